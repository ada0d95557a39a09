#pragma once

namespace tavolin::cli {

// The program: reads the command line and does what it asks. The help, the
// version, a usage error (the error and the usage on standard error, status
// 2) and --print are done here with Qt Core alone; the window, --mosaic and
// --render are done by the program's window library, loaded only for them.
// The batch commands need no display: status 0, or on a failure the warning
// box's text on standard error, nothing written, status 1.
int run(int argc, char* argv[]);

} // namespace tavolin::cli
