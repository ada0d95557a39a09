#pragma once

#include <cstdint>

namespace tavolin {

// Pictures larger than this are not made into mosaics, whichever reader
// reads them.
inline constexpr std::int64_t kMaxMosaicPixels = 100'000'000;

} // namespace tavolin
