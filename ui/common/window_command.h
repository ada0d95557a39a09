#pragma once

#include "base/failure.h"
#include "editor/editor.h"

#include <new>

namespace tavolin {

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
