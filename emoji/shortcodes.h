#pragma once

#include <string_view>

namespace tavolin {

// The GitHub- and Slack-style shortcode of an emoji (":thumbsup:" for 👍,
// ":heart:" for ❤️), from the list made at build time out of Debian's
// python3-emoji; variation selectors in `emoji` are passed over. "" when the
// list has none for it.
std::string_view shortcodeOf(std::string_view emoji);

// How many emoji the list holds, and the emoji and shortcode of entry `index`.
int shortcodeCount();
std::string_view shortcodeEmojiAt(int index);
std::string_view shortcodeAt(int index);

} // namespace tavolin
