#pragma once
// Random edit scripts over every way a code enters the editor, for the
// property that every grid the editor can hold saves to a file that loads
// back the same. Read from bytes, so that the unit test (random bytes from a
// seeded generator) and the fuzzer (bytes it chooses) run the same scripts.
#include "editor/drawing.h"
#include "editor/editor.h"
#include "editor/paste.h"
#include "gridfile/grid_format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavolin::test {

class EditScript {
public:
    EditScript(Editor& editor, std::string_view bytes) : m_editor(editor), m_bytes(bytes) {}

    // Runs the whole script.
    void run()
    {
        while (m_pos < m_bytes.size())
            step();
    }

private:
    static std::string repeat(std::string_view piece, int times)
    {
        std::string r;
        for (int i = 0; i < times; ++i)
            r += piece;
        return r;
    }

    unsigned byte() { return m_pos < m_bytes.size() ? static_cast<unsigned char>(m_bytes[m_pos++]) : 0u; }

    // A text made of pieces that matter to the code rule and the file format.
    std::string text()
    {
        static const std::string pieces[] = {
            "", "a", ":)", "(Y)", ":D", "0", "1", "\r", "\n", "\r\n", "\t", std::string("\0", 1), "\x1b",
            "\x7f", "\xC2\x85", "\xC2\x9F", "\xE2\x80\xA8", "\xE2\x80\xA9", "\f", "\v", "é", "€",
            "\xF0\x9F\x99\x82", "\xEF\xBB\xBF", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", " ",
            std::string(3000, 'x'), repeat("é", 1500), "Größe ☺", "a\r\nb\r\n"};
        constexpr unsigned count = sizeof pieces / sizeof pieces[0];
        std::string t;
        for (unsigned n = byte() % 8; n > 0; --n)
            t += pieces[byte() % count];
        return t;
    }

    int cellIndex() { return static_cast<int>(byte() % (kCellCount + 2)) - 1; } // -1 and 120 included

    void step()
    {
        switch (byte() % 13) {
        case 0: m_editor.setCurrentCode(text()); break; // typed or pasted into Current:
        case 1: m_editor.paintCell(cellIndex()); break;
        case 2: m_editor.fillBlanks(); break;
        case 3: m_editor.clearMatching(); break;
        case 4: m_editor.clearAll(); break;
        case 5: m_editor.toggle(); break;
        case 6: m_editor.choosePaletteEntry(static_cast<int>(byte() % (kPaletteSize + 1))); break;
        case 7: m_editor.pickFromCell(cellIndex()); break;
        case 8: { // pasted into the grid, through the paste parser
            const std::string t = text() + "\r\n" + text();
            m_editor.pasteCodes(codesFromText(t, m_editor.gridSize(), m_editor.palette()));
            break;
        }
        case 9: { // codes handed straight to pasteCodes, as a mosaic does
            std::vector<std::pair<int, std::string>> codes;
            for (unsigned n = byte() % 4; n > 0; --n)
                codes.emplace_back(cellIndex(), text());
            m_editor.pasteCodes(codes, "mosaic");
            break;
        }
        case 10: { // a grid file read by someone else's reader
            std::vector<std::string> codes;
            for (unsigned n = byte() % 5; n > 0; --n)
                codes.push_back(text());
            m_editor.applyGridFile(codes, static_cast<int>(byte() % 3));
            break;
        }
        case 11: { // the drawing tools, with cells outside the grid among their ends
            const Symmetry mirror = kSymmetries[byte() % std::size(kSymmetries)];
            switch (byte() % 4) {
            case 0: paintLine(m_editor, cellIndex(), cellIndex(), mirror); break;
            case 1: paintRectangle(m_editor, cellIndex(), cellIndex(), mirror); break;
            case 2: fillRegion(m_editor, cellIndex(), mirror); break;
            default: rearrange(m_editor, static_cast<Rearrangement>(byte() % 6)); break;
            }
            break;
        }
        default: m_editor.SetGridSize(static_cast<int>(byte() % 3)); break;
        }
    }

    Editor& m_editor;
    std::string_view m_bytes;
    size_t m_pos = 0;
};

// True when a cell holds a code that a grid file reads as a size line: such
// a grid is refused by Save before anything is written.
inline bool holdsSizeLineCode(const GridState& grid)
{
    for (const GridCell& c : grid.cells)
        if (c.code == "0" || c.code == "1")
            return true;
    return false;
}

// The codes as a grid file of `type` brings them back: in the Brennick form
// at the designed sizes, a blank cell as ":)".
inline std::vector<std::string> savedCodes(const GridState& grid, GridFileType type = GridFileType::Brennick)
{
    const bool smiles = type == GridFileType::Brennick && grid.designedSize();
    std::vector<std::string> codes;
    for (const GridCell& c : grid.cells)
        codes.emplace_back(c.code.empty() && smiles ? kBlankCellCode : std::string_view(c.code));
    return codes;
}

} // namespace tavolin::test
