#pragma once

#include "cli/command_line.h"

#define TAVOLIN_GUI_EXPORT __attribute__((visibility("default")))

// The entry of the program's window library (tavolin-gui.so): starts the
// window for Command::Window, or runs --mosaic or --render; returns the exit
// status. `program` is argv[0].
extern "C" TAVOLIN_GUI_EXPORT int tavolin_gui_main(const tavolin::cli::CommandLine* line, char* program);

// Its name, and the type of its entry, for the program that loads it.
inline constexpr const char* kGuiLibrary = "tavolin-gui.so";
inline constexpr const char* kGuiEntry = "tavolin_gui_main";
using GuiMain = int (*)(const tavolin::cli::CommandLine*, char*);
