/*
 * Holds the middle part of the warnings that name a window command. A command is run together with
 * its literal, and if it fails the warning box joins the error number, the literal and the
 * description into one text. The constants are views of string literals, which last as long as the
 * program, so they can be kept or passed on freely.
 */
#pragma once

#include <string_view>

namespace tavolin {

// The window's own commands' part of a warning's text, for what only the
// boundary of a command reports (memory that runs short).
namespace literals {
// Spacing and punctuation belong to the message: number 7, kUndo and "Out of memory" join as
// "7:Error in Undo.  Error Message: Out of memory". Without the final space the description would
// run into the colon.
inline constexpr std::string_view kPaletteClick = ":Error in picICON_Click.  Error Message: ";
inline constexpr std::string_view kGridClick = ":Error in picVAL_Click.  Error Message: ";
inline constexpr std::string_view kCurrentChange = ":Error in txtCURRENT_Change.  Error Message: ";
inline constexpr std::string_view kClearClick = ":Error in cmdCLEAR_Click.  Error Message: ";
inline constexpr std::string_view kFillClick = ":Error in cmdFILL_Click.  Error Message: ";
inline constexpr std::string_view kClearMatchClick = ":Error in cmdCLEARMATCH_Click.  Error Message: ";
inline constexpr std::string_view kToggleClick = ":Error in cmdTOGGLE_Click.  Error Message: ";
inline constexpr std::string_view kCopyClick = ":Error in cmdCOPY_Click.  Error Message: ";
// From here to kEmoji the text names the command alone, without the control and event form used
// above.
inline constexpr std::string_view kUndo = ":Error in Undo.  Error Message: ";
inline constexpr std::string_view kCopyAsEmoji = ":Error in CopyAsEmoji.  Error Message: ";
inline constexpr std::string_view kRearrange = ":Error in Rearrange.  Error Message: ";
inline constexpr std::string_view kGridSize = ":Error in GridSize.  Error Message: ";
inline constexpr std::string_view kZoom = ":Error in Zoom.  Error Message: ";
inline constexpr std::string_view kSelection = ":Error in Selection.  Error Message: ";
inline constexpr std::string_view kTracePicture = ":Error in TracePicture.  Error Message: ";
inline constexpr std::string_view kText = ":Error in Text.  Error Message: ";
// The constant's name and its text differ, so search for a warning's wording, here ChooseEmoji, to
// find its constant.
inline constexpr std::string_view kEmoji = ":Error in ChooseEmoji.  Error Message: ";
// The menu bar's own commands (Quit, Show menu bar, Help).
inline constexpr std::string_view kMenuBar = ":Error in MenuBar_Click.  Error Message: ";
// The menus' check items, and the menus opening.
inline constexpr std::string_view kSymmetry = ":Error in Symmetry_Click.  Error Message: ";
// The text says UseEveryEmoji_Click, longer than the constant's name.
inline constexpr std::string_view kEveryEmoji = ":Error in UseEveryEmoji_Click.  Error Message: ";
inline constexpr std::string_view kUseCustomEmoji = ":Error in UseCustomEmoji_Click.  Error Message: ";
inline constexpr std::string_view kSmoothGradients = ":Error in SmoothGradients_Click.  Error Message: ";
inline constexpr std::string_view kChatBackground = ":Error in ChatBackground_Click.  Error Message: ";
inline constexpr std::string_view kGridMenu = ":Error in GridMenu_Show.  Error Message: ";
inline constexpr std::string_view kOutputMenu = ":Error in txtOUT_ContextMenu.  Error Message: ";
} // namespace literals

} // namespace tavolin
