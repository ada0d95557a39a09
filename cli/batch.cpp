#include "cli/batch.h"

#include "cli/batch_support.h"
#include "cli/command_line.h"
#include "cli/gui_module.h"
#include "editor/paste.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace tavolin::cli {

namespace {

// The part of a warning that names the work when the output text of --print
// cannot be written.
constexpr std::string_view kPrintLiteral = ":Error in Print.  Error Message: ";

// The output text needs the palette's codes only: no pictures, no Qt
// application.
Made print(const CommandLine& line, WarningBox& warnings)
{
    const Palette palette;
    Editor editor(palette, warnings);
    startGrid(editor);
    if (!loadGrid(editor, line.input, warnings))
        return std::nullopt;
    return line.emoji ? toEmojiText(editor.outputText(), palette) : editor.outputText();
}

// The folder of the running program.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string program(path, static_cast<size_t>(n));
    return program.substr(0, program.rfind('/'));
}

// Loads the window library, beside the program in a build, or where it is
// installed relative to the program; runs its entry.
int runGui(const CommandLine& line, char* program)
{
    const std::string folder = programFolder();
    std::string tried;
    for (const std::string& path : {folder + "/" + kGuiLibrary, folder + "/" TAVOLIN_GUI_FOLDER "/" + kGuiLibrary}) {
        if (::access(path.c_str(), F_OK) != 0) {
            tried += " " + path;
            continue;
        }
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = library ? reinterpret_cast<GuiMain>(::dlsym(library, kGuiEntry)) : nullptr;
        if (!entry) {
            writeAll(STDERR_FILENO, std::string("tavolin: cannot load ") + path + ": " + ::dlerror() + "\n");
            return 1;
        }
        return entry(&line, program); // the library stays loaded until the end
    }
    writeAll(STDERR_FILENO, std::string("tavolin: the window's library is missing; looked for") + tried + "\n");
    return 1;
}

} // namespace

int run(int argc, char* argv[])
{
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.command) {
    case Command::Help:
        return writeAll(STDOUT_FILENO, helpText()) ? 0 : 1;
    case Command::Version:
        return writeAll(STDOUT_FILENO, versionText()) ? 0 : 1;
    case Command::UsageError:
        writeAll(STDERR_FILENO, "tavolin: " + line.error + "\n" + usageText());
        return 2;
    case Command::Print:
        return runBatch(line, [&line](WarningBox& w) { return print(line, w); }, kPrintLiteral);
    case Command::Window:
    case Command::Mosaic:
    case Command::Render:
        break;
    }
    return runGui(line, argv[0]);
}

} // namespace tavolin::cli
