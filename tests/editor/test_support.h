#pragma once

#include "base/failure.h"
#include "editor/editor.h"
#include "editor/palette.h"

#include <memory>
#include <string>
#include <vector>

namespace tavolin::test {

// A picture that only knows which palette entry it stands for.
struct TestImage : Image {
    explicit TestImage(int i) : index(i) {}
    int index;
};

inline Palette makePalette()
{
    return Palette([](const PaletteSlot& s) { return std::make_shared<const TestImage>(s.index); });
}

// Records warnings instead of showing them.
struct RecordingWarnings : WarningBox {
    std::vector<std::string> texts;
    using WarningBox::show;
    void show(int number, std::string_view literal, std::string_view description) override
    {
        texts.push_back(warningText(number, literal, description));
    }
    // What was told as information, apart from the warnings.
    std::vector<std::string> informed;
    void inform(std::string_view text) override { informed.emplace_back(text); }
    // What was told as a problem in plain words, among the warnings after "Problem: ".
    void problem(std::string_view text) override { texts.push_back("Problem: " + std::string(text)); }
};

// A palette, warnings and an editor, as the window sets them up.
struct EditorFixture {
    Palette palette = makePalette();
    RecordingWarnings warnings;
    Editor editor{palette, warnings};

    const Picture& pictureOf(int entry) const { return palette.entry(entry).picture; }
};

// Everything undo must bring back: cells, size, layout and text.
struct Snapshot {
    GridState state;
    GridLayout layout;
    std::string text;
    explicit Snapshot(const Editor& e) : state(e.state()), layout(e.layout()), text(e.outputText()) {}
    bool operator==(const Snapshot&) const = default;
};

// The output text of a grid whose every cell prints as `code`.
inline std::string uniformText(const std::string& code, int columns)
{
    std::string row;
    for (int c = 0; c < columns; ++c)
        row += code;
    row += "\r\n";
    std::string text;
    for (int r = 0; r < kCellCount / columns; ++r)
        text += row;
    return text;
}

} // namespace tavolin::test
