#pragma once

#include <QString>

#include <memory>

namespace tavolin {

class frmMAIN;

namespace basMAIN {

// Starts the program: decodes the palette pictures, creates the main window
// (whose Load event clears the grid and lays it out at 12 columns), centres
// it on the screen and shows it, not modally; then loads `fileToOpen` when one
// was named on the command line (a bad one shows the usual warning). A failure
// while starting shows the warning box (":Error in Main.  Error Message: ")
// and yields no window.
std::unique_ptr<frmMAIN> Main(const QString& fileToOpen = {});

} // namespace basMAIN
} // namespace tavolin
