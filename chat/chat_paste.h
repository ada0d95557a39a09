#pragma once

#include "chat/targets.h"
#include "editor/palette.h"
#include "editor/paste.h"

#include <functional>
#include <string_view>

namespace tavolin {

// Whether ":name:" is a custom emoji the user has added.
using CustomEmojiCheck = std::function<bool(std::string_view code)>;

// Reads what any target wrote back into the cells it came from, for
// codesFromText: Slack's and GitHub's names (from the lists they are written
// from; ":wave::skin-tone-3:" too), Discord's custom emoji "<:name:ID>" and
// "<a:name:ID>" (as ":name:" where that custom emoji is added, else as
// typed), an emoji with or without its variation selectors (as its palette
// code, or in its fully-qualified form), the background emoji (in any of
// those forms) as a blank, any other ":name:" of two characters or more as a
// cell of its own, GitHub's hard break at a line's end as nothing, and
// GitHub's backslash before a typed code's punctuation as that character. A name both lists have for different emoji (":umbrella:") reads as
// the list that knows more of the text's names has it. The reader is for one
// paste of `text`.
ChatFormReader chatTextReader(std::string_view text, const Palette& palette, std::string_view background,
                              CustomEmojiCheck isCustomEmoji = {});

} // namespace tavolin
