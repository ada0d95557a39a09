#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavolin {

// What decodeUtf8 gives for a byte that starts no well-formed UTF-8 sequence.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point that starts at byte `pos` of `text` (pos < text.size()),
// with `pos` moved past it. A byte that starts no well-formed sequence
// (overlong forms, surrogates and values past U+10FFFF included) gives
// kNotUtf8 and moves `pos` by one.
char32_t decodeUtf8(std::string_view text, size_t& pos);

// True when the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Appends a code point (at most U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, char32_t cp);

} // namespace tavolin
