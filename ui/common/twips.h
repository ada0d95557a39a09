#pragma once

namespace tavolin {

// Twips to pixels at 96 dots per inch.
inline int twipsToPixels(float twips)
{
    return static_cast<int>(twips / 15.0f + 0.5f);
}

// The window frame taken from the outer width to give the client width.
inline constexpr float kFrameTwips = 120;
inline constexpr float kClientHeightTwips = 5685;

} // namespace tavolin
