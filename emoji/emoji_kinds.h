#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

// The kinds of emoji a mosaic may leave out, a bit each: the table's groups
// (group g is bit g) and, apart from them, the skin-toned forms. Each has a
// name: its group's in lower case, words joined by hyphens ("people-body",
// "flags"), and "skin-tones".
inline constexpr int kSkinTonedKind = 31;

// The kinds emoji `index` is of: its group, and skin-tones for a toned form.
std::uint32_t emojiKinds(int index);

// The kinds' names, the groups' in the table's order, then "skin-tones".
std::vector<std::string> emojiKindNames();

// The bit of the kind named `name`; nothing for no such kind.
std::optional<std::uint32_t> emojiKindNamed(std::string_view name);

} // namespace tavolin
