#pragma once

#include "base/failure.h"
#include "editor/editor.h"

#include <functional>
#include <new>
#include <string_view>

namespace tavolin {

// Runs a command of the window: `work`, with what goes wrong on the way
// (memory that runs short) told with `literal`. The window hands one to each
// room whose menus and buttons run commands.
using CommandRunner = std::function<void(std::string_view literal, const std::function<void()>& work)>;

// Runs `work`, one of the window's commands, within the boundary of a
// command (base/failure.h): memory that runs short anywhere below ends it as
// 7 Out of memory, with the grid as it was; so does an edit the history had
// no room for.
template<typename Work>
Status runWithinBoundary(Editor& editor, const Work& work)
{
    return commandBoundary([&]() -> Status {
        editor.takeEditLost();
        work();
        if (editor.takeEditLost()) // the history had no room for the edit
            throw std::bad_alloc();
        return Done{};
    });
}

} // namespace tavolin
