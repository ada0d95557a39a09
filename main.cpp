#include "cli/batch.h"
#include "cli/command_line.h"
#include "files/file_service.h"
#include "ui/window/basmain.h"
#include "ui/window/frmmain.h"

#include <QApplication>

#include <vector>

int main(int argc, char* argv[])
{
    using namespace tavolin;
    prepareProcessForFiles();
    cli::CommandLine line = cli::parseCommandLine(argc, argv);
    if (line.command != cli::Command::Window)
        return cli::runCommand(line);

    // The window: the toolkit gets its own options only, so that a file
    // named like one of them ("tavolin -- -reverse") stays a file.
    std::vector<char*> toolkitArgv{argv[0]};
    for (std::string& argument : line.toolkitArguments)
        toolkitArgv.push_back(argument.data());
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(toolkitArgv.size()) - 1;
    QApplication app(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    const auto window = basMAIN::Main(line.input);
    if (!window)
        return 1;
    return QApplication::exec();
}
