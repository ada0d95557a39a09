#pragma once

// The layout of the generated emoji table (tools/make_emoji_table.py writes
// the data). Read through emoji/emoji_table.h, not directly.

#include <cstdint>

namespace tavolin::emoji_data {

// One emoji. Texts are offsets of NUL-ended UTF-8 strings in kPool.
struct EmojiRecord {
    std::uint32_t text;     // the fully-qualified sequence
    std::uint32_t key;      // the same without variation selectors
    std::uint32_t name;     // "grinning face"
    std::uint32_t keywords; // "face|grin", lower case; "" for a toned form
    std::uint16_t base;     // the emoji without skin tones (itself when it has none)
    std::uint8_t group;     // index into kGroups
    std::uint8_t tone;      // 0 none, 1-5 light to dark, 6 mixed tones
    std::uint8_t takesTones;
};

// A base emoji's five toned forms, light to dark.
struct EmojiTones {
    std::uint16_t base;
    std::uint16_t forms[5];
};

extern const char kPool[];
extern const EmojiRecord kRecords[];
extern const int kRecordCount;
extern const std::uint16_t kByKey[]; // record indices sorted by key bytes
extern const EmojiTones kTones[];    // sorted by base
extern const int kToneCount;
extern const char* const kGroups[];
extern const int kGroupCount;

} // namespace tavolin::emoji_data
