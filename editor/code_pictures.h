#pragma once

#include "editor/picture.h"

#include <string_view>

namespace tavolin {

// Pictures for codes that no palette entry carries: the window gives each
// emoji its picture this way. Asked only when a cell's picture is derived
// from its code (a load, a paste, a mosaic).
class CodePictures {
public:
    virtual ~CodePictures() = default;
    // The picture for a cell whose code is `code`; nullptr when there is none.
    virtual Picture pictureOf(std::string_view code) const = 0;
};

} // namespace tavolin
