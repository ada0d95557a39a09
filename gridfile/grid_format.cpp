#include "gridfile/grid_format.h"

#include "base/utf8.h"
#include "editor/lines.h"
#include "editor/palette.h"
#include "files/file_service.h"

#include <algorithm>

namespace tavolin {

// The longest file a grid can make: the size line, then every cell at the
// longest code, each line with its CR LF. It must load back.
static_assert(3 + kCellCount * (kMaxCodeBytes + 2) <= kMaxGridFileBytes,
              "a grid of the longest codes must save to a file the reader accepts");
namespace {
constexpr size_t kLongestSizeLine = 9; // "100x100" and its CR LF

constexpr size_t longestFile(size_t cells, size_t sizeLine)
{
    return sizeLine + cells * (kMaxCodeBytes + 2);
}
} // namespace
static_assert(longestFile(size_t{kMaxGridSide} * kMaxGridSide, kLongestSizeLine) <= kMaxAnyGridFileBytes,
              "a grid of the largest size and the longest codes must save to a file the reader accepts");

size_t maxGridFileBytes(GridSize size)
{
    const size_t cells = static_cast<size_t>(size.valid() ? size.cellCount() : 0);
    return std::max(kMaxGridFileBytes, longestFile(cells, kLongestSizeLine));
}

namespace {

// A cell the reader would take for a size line, outside a "CxR" file.
bool looksLikeSizeLine(std::string_view code)
{
    return code == "0" || code == "1";
}

} // namespace

std::string writeGridFile(const GridState& grid, GridFileType type)
{
    const bool brennick = type == GridFileType::Brennick && grid.designedSize();
    const bool sized = !grid.designedSize() ||
                       (!brennick && std::any_of(grid.cells.begin(), grid.cells.end(),
                                                 [](const GridCell& c) { return looksLikeSizeLine(c.code); }));
    // The room it takes, made at once: a grid of long codes is one
    // allocation of its own size, not one that doubles on the way.
    size_t length = kLongestSizeLine;
    for (const GridCell& c : grid.cells)
        length += (c.code.empty() && brennick ? std::string_view(kBlankCellCode).size() : c.code.size()) + 2;
    std::string out;
    out.reserve(length);
    if (sized)
        out += std::to_string(grid.size.columns) + "x" + std::to_string(grid.size.rows);
    else
        out += grid.sizeMode() != 0 ? "1" : "0";
    out += "\r\n";
    for (const GridCell& c : grid.cells) {
        out += c.code.empty() && brennick ? kBlankCellCode : std::string_view(c.code);
        out += "\r\n";
    }
    return out;
}

namespace {

// Windows-1252 for 0x80..0x9F; the five unassigned bytes keep their C1 value.
constexpr unsigned kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isControlByte(unsigned char c)
{
    return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

} // namespace

std::string toUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x80 && c <= 0x9F)
            appendUtf8(out, kCp1252High[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

Failure sizeLineFailure(const GridState& grid, int cell, std::string_view keepIt)
{
    const int columns = grid.size.columns > 0 ? grid.size.columns : 1;
    return Failure{kErrInvalidProcedureCall, "The code \"" + grid.cells[static_cast<size_t>(cell)].code + "\" in row " +
                                                 std::to_string(cell / columns + 1) + ", column " +
                                                 std::to_string(cell % columns + 1) + " would load back as a size line; " +
                                                 std::string(keepIt) + " to keep it, or change that cell"};
}

std::optional<int> sizeLineCell(const GridState& grid, GridFileType type)
{
    // Inside a "CxR" file only the first line is a size line.
    if (!grid.designedSize() || type != GridFileType::Brennick)
        return std::nullopt;
    for (int i = 0; i < static_cast<int>(grid.cells.size()); ++i)
        if (looksLikeSizeLine(grid.cells[static_cast<size_t>(i)].code))
            return i;
    return std::nullopt;
}

Status unsavableCell(const GridState& grid, GridFileType type)
{
    if (const std::optional<int> cell = sizeLineCell(grid, type))
        return sizeLineFailure(grid, *cell, "save as \"" + std::string(kBlanksKeptTypeName) + "\"");
    for (int i = 0; i < static_cast<int>(grid.cells.size()); ++i)
        if (!isAllowedCode(grid.cells[static_cast<size_t>(i)].code))
            return Failure{kErrInvalidProcedureCall, "Cell " + std::to_string(i) + " holds a code a grid file cannot hold"};
    return Done{};
}

std::variant<GridFileContent, Failure> readGridFile(std::string_view bytes)
{
    // A byte-order mark, as some editors write, is no part of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    GridFileContent content;
    // A size line is plain ASCII: read before anything else, it sets the limits.
    const std::string_view firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (const std::optional<GridSize> size = sizeLine(firstLine)) {
        if (!size->valid())
            return Failure::of(kErrInvalidFileFormat);
        content.size = *size;
    }
    const size_t limit = maxGridFileBytes(content.size.value_or(kDesignedSize));
    if (bytes.size() > limit)
        return fileTooLarge(limit);
    for (const char ch : bytes) {
        if (isControlByte(static_cast<unsigned char>(ch)))
            return Failure::of(kErrInvalidFileFormat);
    }
    const std::string text = toUtf8(bytes);
    const std::vector<std::string_view> lines = splitLines(text);
    const size_t cells = content.size ? static_cast<size_t>(content.size->cellCount()) : size_t{kCellCount};
    content.codes.reserve(std::min(cells, lines.size()));
    for (size_t k = content.size ? 1 : 0; k < lines.size(); ++k) {
        const std::string_view line = lines[k];
        // Inside a "CxR" file only the first line is a size line.
        if (!content.size && (line == "0" || line == "1")) {
            content.sizeMode = line == "1" ? 1 : 0;
        } else {
            if (content.codes.size() == cells)
                return Failure::of(kErrSubscriptOutOfRange);
            // A code the editor could not hold is not from a grid file.
            if (!isAllowedCode(line))
                return Failure::of(kErrInvalidFileFormat);
            content.codes.emplace_back(line);
        }
    }
    return content;
}

std::optional<GridSize> sizeLine(std::string_view line)
{
    const size_t x = line.find_first_of("xX");
    if (x == std::string_view::npos)
        return std::nullopt;
    auto number = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 9)
            return std::nullopt;
        int n = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    const std::optional<int> columns = number(line.substr(0, x));
    const std::optional<int> rows = number(line.substr(x + 1));
    if (!columns || !rows)
        return std::nullopt;
    return GridSize{*columns, *rows};
}

} // namespace tavolin
