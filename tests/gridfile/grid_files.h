#pragma once

// Grid files saved and loaded as the session saves and loads them: through
// the gridfile functions, a failure shown in the warning box with the
// procedure's literal (SaveFile's, LoadFile's), as Session::SaveFile and
// Session::LoadFile show it, for the tests that cannot start a session (no Qt).

#include "gridfile/gridfile.h"

#include <string>
#include <string_view>

namespace tavolin::test {

// Whether `status` holds no failure; one it holds is shown with `literal`.
inline bool shown(const Status& status, WarningBox& warnings, std::string_view literal)
{
    if (failed(status))
        warnings.show(failureOf(status), literal);
    return !failed(status);
}

inline bool saveGrid(const Editor& editor, const std::string& path, WarningBox& warnings,
                     GridFileType type = GridFileType::Brennick)
{
    return shown(saveGridFile(editor, path, type), warnings, literals::kSaveFile);
}

inline bool loadGrid(Editor& editor, const std::string& path, WarningBox& warnings)
{
    return shown(loadGridFile(editor, path), warnings, literals::kLoadFile);
}

} // namespace tavolin::test
