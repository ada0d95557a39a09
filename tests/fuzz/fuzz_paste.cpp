// Feeds any bytes to the paste parser, cut into characters by Qt's text
// boundaries as the window does, with every chat's forms read back (on the
// white square, and on a custom emoji as the background), in both grid sizes,
// and pastes what it gives into a real editor.
#include "../editor/test_support.h"
#include "editor/editor.h"
#include "picture/paste_text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const tavolin::Palette palette = tavolin::test::makePalette();
    tavolin::test::RecordingWarnings warnings;
    tavolin::Editor editor(palette, warnings);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Character ends rise and end at the line's end.
    const tavolin::ClusterEnds ends = tavolin::graphemeEnds(text);
    size_t last = 0;
    for (size_t end : ends) {
        if (end <= last || end > text.size())
            std::abort();
        last = end;
    }
    if (last != text.size())
        std::abort();

    for (int columns : {12, 15}) {
        const std::string_view background = columns == 12 ? tavolin::kWhiteBackground : std::string_view(":abc:");
        const auto codes = tavolin::pastedCodes(text, {columns, tavolin::kCellCount / columns}, palette, background,
                                                [](std::string_view code) { return code == ":abc:"; });
        // Nothing, or every cell in order; no code holds a line end.
        if (!codes.empty() && codes.size() != 120)
            std::abort();
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i].first != static_cast<int>(i) ||
                codes[i].second.find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
        editor.SetGridSize(columns == 15 ? 1 : 0);
        editor.pasteCodes(codes);
    }
    return 0;
}
