#pragma once

#include <QFont>

namespace tavolin {

// The window's fonts: Verdana for the controls, Courier New for the output
// box, at 8.25 points, or their stand-ins from Debian.
struct WindowFonts {
    QFont window;
    QFont output;
};
WindowFonts windowFonts();

} // namespace tavolin
