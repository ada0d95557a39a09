#pragma once

#include <string_view>

namespace tavolin {

// The chats whose own lists of emoji names are compiled in: Slack's (iamcal's
// emoji-data, which Slack uses) and GitHub's (gemoji), kept in emoji/names/.
enum class NameList { Slack, GitHub };

// The name that list gives exactly this emoji, ":thumbsup:", or for Slack an
// emoji of one skin tone as Slack writes it, ":wave::skin-tone-3:";
// variation selectors in `emoji` are passed over. "" when the list names no
// such emoji.
std::string_view chatNameOf(std::string_view emoji, NameList list);

// The emoji, fully qualified, that the list names `name` (":+1:", any of its
// names, or Slack's ":wave::skin-tone-3:"); "" for a name the list does not
// have.
std::string_view emojiNamed(std::string_view name, NameList list);

// The entries of the list as written: how many, and the emoji (without
// variation selectors) and name of entry `index`.
int chatNameCount(NameList list);
std::string_view chatNameEmojiAt(NameList list, int index);
std::string_view chatNameAt(NameList list, int index);

} // namespace tavolin
