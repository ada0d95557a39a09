#pragma once

#include <QString>

#include <memory>
#include <string>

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
// The same, with the file named by its bytes as the command line gave them
// (which need not be UTF-8); an empty name loads nothing.
std::unique_ptr<frmMAIN> Main(const std::string& fileToOpen);

} // namespace basMAIN
} // namespace tavolin
