#pragma once

#include "cli/command_line.h"

namespace tavolin::cli {

// Carries out every command but the window's: the help, the version, a usage
// error (the error and the usage on standard error, status 2), and the batch
// commands --mosaic, --render and --print, which work through the window's
// own functions without a window or a display (status 0; on a failure the
// warning box's text on standard error, nothing written, status 1).
int runCommand(const CommandLine& line);

} // namespace tavolin::cli
