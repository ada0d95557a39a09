#pragma once

#include "editor/cell.h"
#include "mosaic/mosaic.h"

#include <QString>

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

namespace tavolin::cli {

// What the command line asks for.
enum class Command {
    Window,     // start the window, with a grid file to load or none
    Help,       // --help
    Version,    // --version
    UsageError, // the arguments make no command; `error` says why
    Mosaic,     // --mosaic PICTURE -o OUT.tvl
    Render,     // --render GRID -o OUT.png
    Print,      // --print GRID
    Text,       // --text TEXT --foreground CODE -o OUT.tvl
};

// The command line, read. File names are the bytes given, whatever their
// encoding; "-" as input means standard input, as output standard output.
struct CommandLine {
    Command command = Command::Window;
    std::string error;
    std::string input; // the grid file (window, --render, --print) or picture (--mosaic)
    std::string output = "-";
    GridSize size = kDesignedSize; // of --mosaic: --columns 15 or --size CxR
    bool diffuse = false;
    bool keepBlanks = false; // --keep-blanks: a grid file with its blank cells kept
    bool everyEmoji = false; // --palette all
    std::string customFolder; // --palette FOLDER: the palette and that folder's custom emoji
    // --prefer-solid, --without, --crop, --brightness and --contrast (the
    // crop in the picture's pixels); diffusion is `diffuse`.
    MosaicOptions mosaic;
    // --background light|dark|#RRGGBB of --mosaic and --render, 0xRRGGBB.
    std::uint32_t chatBackground = kLightBackground;
    int scale = 1;
    bool emoji = false;
    std::string target;     // --target NAME of --print ("" for none)
    int part = 0;           // --part N of --print (1 on; 0 for every part)
    std::string background; // --background CODE of --print and --text ("" for the default, none)
    // --text: the text, the code it is painted with, the font, and whether
    // --size chose the grid (else `size` is the text's own).
    std::string text;
    std::string foreground;
    std::string font = "5x7";
    bool sized = false;
    // The toolkit's own options for the window ("-style", "fusion", ...), as
    // given, for QApplication to take; never the file name.
    std::vector<std::string> toolkitArguments;
};

// Reads the arguments (argv[1] on). Never fails: a bad command line comes back
// as Command::UsageError.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help, --version and the usage printed after a usage error.
std::string helpText();
std::string versionText();
std::string usageText();

// Command-line bytes as a QString and back, losing nothing: valid UTF-8 is
// decoded as such, every other byte b becomes the lone surrogate U+DC00 + b
// (as Python's surrogateescape does), which toArgument turns back into b.
QString fromArgument(std::string_view bytes);
std::string toArgument(const QString& text);

} // namespace tavolin::cli
