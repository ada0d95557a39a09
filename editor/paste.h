#pragma once

#include "editor/palette.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavolin {

// Reads pasted text back into cell codes, the reverse of the output text:
// each line (ended by CR LF, LF or CR) is the next row of `columns` cells from
// cell 0; within a line codes are taken left to right, each time the longest
// palette code that matches there; text between known codes becomes one typed
// code. Codes past the end of a row, and lines past the last row, are left
// out. Returns (cell, code) pairs in cell order.
std::vector<std::pair<int, std::string>> codesFromText(std::string_view text, int columns, const Palette& palette);

// The text with every palette code in it (the longest that matches, left to
// right) replaced by the emoji its picture shows; everything else, typed
// codes and line ends included, stays as it is. For chats that no longer turn
// codes into pictures.
std::string toEmojiText(std::string_view text, const Palette& palette);

} // namespace tavolin
