/*
 * Asks for a grid file's name in a dialog and hands it to the session to load or save. Both
 * commands take an empty name as a cancelled dialog and return false without calling the session.
 */
#include "ui/files/file_commands.h"

#include "gridfile/grid_format.h"
#include "ui/state/settings_table.h"

namespace tavolin {

bool LoadCommand(Session& session, FileDialogBackend& dialogs, OwnerWindow owner, std::string* chosen)
{
    // The size mode is left alone until a file is really loaded, so that a
    // cancelled dialog changes nothing and view and flag stay in step.
    const FileAnswer file = askForFile(
        dialogs, owner, {.title = "Load Macro", .filter = kGridFileFilter, .extension = kGridFileExtension,
                         .startFolder = currentDirectory()});
    // Set before loading is tried, so the caller has the name even when the load fails.
    if (chosen)
        *chosen = file.name;
    return file.name != "" && session.LoadFile(FileSource::file(file.name));
}

namespace {

// Positions in kDesignedSaveFilter, counted from 1; they must follow its order.
constexpr std::int32_t kBrennickType = 1, kBlanksKeptType = 2;
const QString kBlanksKeptSetting = QStringLiteral("blanks-kept");

} // namespace

bool SaveCommand(Session& session, FileDialogBackend& dialogs, OwnerWindow owner, std::string* chosen)
{
    const GridState& grid = session.editor().state();
    const bool twoTypes = grid.designedSize();
    std::int32_t start = kBrennickType;
    if (twoTypes && (settings::kSaveType.get() == kBlanksKeptSetting ||
                     failed(unsavableCell(grid))))
        start = kBlanksKeptType;
    const FileAnswer file = askForFile(
        dialogs, owner,
        {.save = true, .title = "Save Macro", .filter = twoTypes ? kDesignedSaveFilter : kGridFileFilter,
         .extension = kGridFileExtension, .startFolder = currentDirectory(), .filterIndex = start});
    if (chosen)
        *chosen = file.name;
    if (file.name == "")
        return false;
    std::int32_t type = start;
    // In kGridFileFilter, index 2 is All Files, so the index names a form only when twoTypes
    // holds. In kDesignedSaveFilter, All Files is 3: type stays at start and the setting is
    // untouched.
    if (twoTypes && (file.filterIndex == kBrennickType || file.filterIndex == kBlanksKeptType)) {
        type = file.filterIndex;
        // Kept before the save runs, so the choice stays even if saving fails.
        settings::kSaveType.set(type == kBlanksKeptType ? kBlanksKeptSetting : QStringLiteral("brennick"));
    }
    return session.SaveFile(OutputTarget::file(file.name),
                        type == kBlanksKeptType ? GridFileType::BlanksKept : GridFileType::Brennick);
}

} // namespace tavolin
