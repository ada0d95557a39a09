#pragma once

// What the model benchmarks share: a picture type, a silent warning box and
// the long typed codes.

#include "base/failure.h"
#include "editor/editor.h"
#include "editor/picture.h"

#include <string>

namespace tavolin::bench {

struct Pic : Image {};

struct NoWarnings : WarningBox {
    using WarningBox::show;
    void show(int, std::string_view, std::string_view) override {}
    void inform(std::string_view) override {}
    void problem(std::string_view) override {}
};

// A typed code of 8 KB (the most a code may hold), numbered, so that no two
// are alike.
inline std::string longCode(int n)
{
    std::string code;
    const std::string piece = "Tavolin, a long typed code \xF0\x9F\x87\xAB\xF0\x9F\x87\xB7 ";
    for (int k = 0; code.size() + piece.size() + 16 <= kMaxCodeBytes; ++k)
        code += piece + std::to_string(n) + "." + std::to_string(k) + " ";
    return code;
}

} // namespace tavolin::bench
