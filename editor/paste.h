#pragma once

#include "editor/cell.h"
#include "editor/palette.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavolin {

// Where a line's user-perceived characters end: ascending byte offsets into
// the line, the last one its length.
using ClusterEnds = std::vector<size_t>;
using ClusterSplitter = std::function<ClusterEnds(std::string_view line)>;

// Every UTF-8 code point a character of its own (a byte that is no valid
// UTF-8 too): for text without emoji. The window splits with the platform's
// text boundaries instead.
ClusterEnds codePointEnds(std::string_view line);

// A chat's own way of writing a cell, found where a character starts:
// `length`, the bytes it takes of the rest of the line (0: none starts here),
// and the cell's code ("" a blank), or none for a form that shows nothing;
// with `typedText`, `code` is instead characters of the typed code they
// stand in (an escaped character stands for itself).
struct ChatForm {
    size_t length = 0;
    std::optional<std::string> code;
    bool typedText = false;
};
// Asked at every character with the rest of the line from there and that
// character (as the splitter cut it), before anything else.
using ChatFormReader = std::function<ChatForm(std::string_view rest, std::string_view character)>;

// Reads pasted text back into cell codes, the reverse of the output text and
// of "Copy as emoji". Each line (ended by CR LF, LF or CR) is the next row of
// `size.columns` cells from cell 0, of at most `size.rows` rows. Within a line, taken character by character
// (as `split` cuts it): the longest palette code that starts there; else a
// palette picture's emoji, with or without its variation selector; else an
// emoji or other pictograph, a typed code of its own; else the character
// joins the text up to the next code, one typed code (so a line of codes
// reads as the output text writes it); a character of invisible format
// characters alone (a byte-order mark, a zero-width space) is skipped. Codes
// past the end of a row, and lines
// past the last row, are left out.
//
// The pasted block replaces the grid: the result has every cell in order,
// those the text does not reach blank (""). Text with no code at all gives
// nothing, and changes nothing.
std::vector<std::pair<int, std::string>> codesFromText(std::string_view text, GridSize size, const Palette& palette,
                                                       const ClusterSplitter& split = codePointEnds,
                                                       const ChatFormReader& read = {});

// The text with every palette code in it (the longest that matches, left to
// right) replaced by the emoji its picture shows; everything else, typed
// codes and line ends included, stays as it is. For chats that no longer turn
// codes into pictures.
std::string toEmojiText(std::string_view text, const Palette& palette);

} // namespace tavolin
