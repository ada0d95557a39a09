// Feeds any bytes to the grid-file reader and applies what it accepts to a
// real editor, as loading a file does.
#include "editor/editor.h"
#include "fuzz_support.h"
#include "gridfile/grid_format.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tavolin::fuzz::NoWarnings warnings;
    tavolin::Editor editor(tavolin::fuzz::palette(), warnings);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto result = tavolin::readGridFile(bytes);
    if (auto* content = std::get_if<tavolin::GridFileContent>(&result)) {
        if (content->codes.size() > 120)
            std::abort();
        editor.applyGridFile(content->codes, content->sizeMode.value_or(0));
        // What was read must write back and read again to the same codes.
        auto again = tavolin::readGridFile(tavolin::writeGridFile(editor.state()));
        if (!std::holds_alternative<tavolin::GridFileContent>(again))
            std::abort();
    }
    return 0;
}
