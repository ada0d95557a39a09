#pragma once

#include <string_view>
#include <vector>

namespace tavolin {

// One emoji of the table compiled into the program: every fully-qualified
// emoji of Unicode's emoji list that the Noto Color Emoji font draws, in
// Unicode's order, with its English name, group and keywords.
struct EmojiInfo {
    int index = -1;
    std::string_view text;     // the fully-qualified sequence, UTF-8
    std::string_view name;     // "grinning face"
    std::string_view keywords; // "face|grin", lower case; "" for a toned form
    std::string_view group;    // "Smileys & Emotion"
    int groupIndex = 0;
    int base = -1;             // the same emoji without skin tones (itself when it has none)
    int tone = 0;              // 0 none, 1-5 light to dark, 6 more than one
    bool takesTones = false;   // a base with all five toned forms
};

// How many emoji the table holds, and emoji `index` of them (0 <= index < count).
int emojiCount();
EmojiInfo emojiAt(int index);

// Unicode's groups, in order ("Smileys & Emotion" ... "Flags").
int emojiGroupCount();
std::string_view emojiGroupName(int group);

// The emoji whose sequence is exactly `code`, variation selectors aside (so
// "❤" finds red heart); -1 when `code` is no single emoji of the table.
int findEmoji(std::string_view code);

// Emoji `index` with skin tone `tone` (1-5); the emoji itself for tone 0 or
// when it takes no tones.
int emojiWithTone(int index, int tone);

// The emoji without skin tones (those a picker shows) whose English name or
// keywords match `query`, best first (see emoji/emoji_names.h for the ranking
// and for searching in other languages too). An empty query gives them all,
// in Unicode's order.
std::vector<int> searchEmoji(std::string_view query);

} // namespace tavolin
