#pragma once

#include "chat/chat_paste.h"
#include "editor/paste.h"

#include <QString>

namespace tavolin {

// Where a line's user-perceived characters (grapheme clusters: an emoji with
// its variation selector, skin tone or joined parts is one) end, as Qt's text
// boundaries cut it. Any bytes: one that is no valid UTF-8 is a character.
ClusterEnds graphemeEnds(std::string_view line);

// Pasted text as cell codes (see codesFromText), cut into user-perceived
// characters, with what any chat target wrote read back (chatTextReader):
// `background` is the emoji blank cells were written as.
std::vector<std::pair<int, std::string>> pastedCodes(std::string_view text, GridSize size, const Palette& palette,
                                                     std::string_view background = kWhiteBackground,
                                                     const CustomEmojiCheck& isCustomEmoji = {});

} // namespace tavolin
