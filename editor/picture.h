#pragma once

#include <memory>

namespace tavolin {

// An image as the editor sees it: opaque. The window layer decodes the
// pictures and derives its own type from this; the model only shares handles.
class Image {
public:
    virtual ~Image() = default;
};

// A shared, immutable image handle, or none (nullptr). Assigning a picture to a
// cell or to the current selection shares the handle; pixels are never copied.
using Picture = std::shared_ptr<const Image>;

} // namespace tavolin
