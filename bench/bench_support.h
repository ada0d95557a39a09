#pragma once

// What the model benchmarks share: a picture type and a silent warning box.

#include "base/failure.h"
#include "editor/picture.h"

namespace tavolin::bench {

struct Pic : Image {};

struct NoWarnings : WarningBox {
    using WarningBox::show;
    void show(int, std::string_view, std::string_view) override {}
    void inform(std::string_view) override {}
    void problem(std::string_view) override {}
};

} // namespace tavolin::bench
