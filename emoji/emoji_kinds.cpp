/*
 * Turns an emoji into bits for its group and skin tone, and kind names into the same bits. Groups
 * count only below kSkinTonedKind in each function, so bit 31 is left to skin tones alone.
 */
#include "emoji/emoji_kinds.h"

#include "emoji/emoji_table.h"

namespace tavolin {

namespace {

// "Smileys & Emotion" as "smileys-emotion".
std::string kindName(std::string_view group)
{
    std::string out;
    bool gap = false;
    for (const char c : group) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter) {
            // The hyphen waits for the next letter or digit, so " & " gives just one and none
            // comes first or last.
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += '-';
        gap = false;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

} // namespace

std::uint32_t emojiKinds(int index)
{
    if (index < 0 || index >= emojiCount())
        return 0;
    const EmojiInfo e = emojiAt(index);
    // A toned form in group 1 gets bits 1 and 31, 0x80000002.
    std::uint32_t kinds = e.groupIndex >= 0 && e.groupIndex < kSkinTonedKind ? 1u << e.groupIndex : 0u;
    if (e.tone != 0)
        kinds |= 1u << kSkinTonedKind;
    return kinds;
}

std::vector<std::string> emojiKindNames()
{
    std::vector<std::string> names;
    for (int g = 0; g < emojiGroupCount() && g < kSkinTonedKind; ++g)
        names.push_back(kindName(emojiGroupName(g)));
    // Its place in the list is not its bit: after 10 groups it is at 10, yet has bit 31.
    names.emplace_back("skin-tones");
    return names;
}

std::optional<std::uint32_t> emojiKindNamed(std::string_view name)
{
    if (name == "skin-tones")
        return 1u << kSkinTonedKind;
    for (int g = 0; g < emojiGroupCount() && g < kSkinTonedKind; ++g)
        if (kindName(emojiGroupName(g)) == name)
            return 1u << g;
    return std::nullopt;
}

} // namespace tavolin
