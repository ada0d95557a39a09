#pragma once
// What the editor fuzz targets share: a palette of empty pictures and a
// warning box that shows nothing.
#include "editor/editor.h"

#include <memory>

namespace tavolin::fuzz {

struct Pic : Image {};

struct NoWarnings : WarningBox {
    using WarningBox::show;
    void show(int, std::string_view, std::string_view) override {}
    void inform(std::string_view) override {}
    void problem(std::string_view) override {}
};

inline const Palette& palette()
{
    static const Palette p([](const PaletteSlot&) { return std::make_shared<const Pic>(); });
    return p;
}

} // namespace tavolin::fuzz
