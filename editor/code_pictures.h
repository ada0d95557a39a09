#pragma once

#include "editor/picture.h"

#include <string_view>
#include <vector>

namespace tavolin {

// Pictures for codes that no palette entry carries: the window gives each
// emoji its picture this way. Asked only when a cell's picture is derived
// from its code (a load, a paste, a mosaic).
class CodePictures {
public:
    virtual ~CodePictures() = default;
    // The picture for a cell whose code is `code`; nullptr when there is none.
    virtual Picture pictureOf(std::string_view code) const = 0;
    // Told, before many cells ask for theirs, the codes they hold (those no
    // palette entry carries, in cell order), so that their pictures can be
    // made together. Nothing by default.
    virtual void prepareCodes(const std::vector<std::string_view>& codes) const { (void)codes; }
    // Whether the picture of `code` is animated (a chat sends such a custom
    // emoji otherwise). None is by default.
    virtual bool animated(std::string_view code) const
    {
        (void)code;
        return false;
    }
};

} // namespace tavolin
