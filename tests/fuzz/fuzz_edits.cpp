// Runs any bytes as an edit script (every way a code enters the editor),
// then writes the grid file and reads it back: every code the editor holds
// keeps the code rule, and a grid that Save accepts comes back the same,
// codes and size, from a file within the reader's limit.
#include "fuzz_support.h"
#include "gridfile/edit_script.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tavolin;
    fuzz::NoWarnings warnings;
    Editor editor(fuzz::palette(), warnings);
    test::EditScript(editor, std::string_view(reinterpret_cast<const char*>(data), size)).run();

    if (!isAllowedCode(editor.currentCode()))
        std::abort();
    for (const GridCell& c : editor.cells())
        if (!isAllowedCode(c.code))
            std::abort();
    // Blank cells kept, every grid saves, and reads back as it is.
    if (failed(unsavableCell(editor.state(), GridFileType::BlanksKept)))
        std::abort();
    auto kept = readGridFile(writeGridFile(editor.state(), GridFileType::BlanksKept));
    const auto* keptContent = std::get_if<GridFileContent>(&kept);
    if (!keptContent || keptContent->codes != test::savedCodes(editor.state(), GridFileType::BlanksKept) ||
        keptContent->size.value_or(GridLayout::sizeFor(keptContent->sizeMode.value_or(0))) != editor.gridSize())
        std::abort();
    if (failed(unsavableCell(editor.state()))) {
        if (!test::holdsSizeLineCode(editor.state()))
            std::abort(); // refused for another reason than the one it may have
        return 0;
    }
    const std::string file = writeGridFile(editor.state());
    if (file.size() > kMaxGridFileBytes)
        std::abort();
    auto read = readGridFile(file);
    const auto* content = std::get_if<GridFileContent>(&read);
    if (!content || content->sizeMode != editor.SizeMode() || content->codes != test::savedCodes(editor.state()))
        std::abort();
    return 0;
}
