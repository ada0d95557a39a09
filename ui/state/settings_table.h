#pragma once

// Every setting the window keeps, each declared once with its key, its type
// and its default. The keys and the stored forms are those of the settings
// files already written: a key is never renamed, nor its type changed.

#include "ui/state/settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavolin::settings {

// The window.
inline const Setting<bool> kMenuBarShown{"window/menuBar", true};

// Drawing: the symmetry by its name (editor/gestures.h), and mirror
// painting, kept before there were other symmetries and read only when no
// symmetry is kept.
inline const Setting<QString> kSymmetry{"drawing/symmetry"};
inline const Setting<bool> kMirrorPainting{"drawing/mirror", false};

// The trace picture: its path as bytes, its opacity in percent, and whether
// it shows.
inline const Setting<QByteArray> kTracePicture{"trace/picture"};
inline const Setting<int> kTraceOpacity{"trace/opacity", 50};
inline const Setting<bool> kTraceShown{"trace/shown", true};

// The type Save asks with first for a grid of a designed size: "brennick"
// or "blanks-kept".
inline const Setting<QString> kSaveType{"files/saveType"};

// The emoji picker: the skin tone (0, none, to 5), the favourites and the
// recent emoji by their text.
inline const Setting<int> kSkinTone{"emoji/skinTone", 0};
inline const Setting<QStringList> kFavouriteEmoji{"emoji/favourites"};
inline const Setting<QStringList> kRecentEmoji{"emoji/recent"};

// The folders custom emoji are read from, as they were first spelled.
inline const Setting<QStringList> kCustomEmojiFolders{"custom/folders"};

// Copy for: the last chat by its name, and the background emoji ("white",
// "black" or "current", with the current emoticon's code beside it).
inline const Setting<QString> kChatTarget{"chat/target"};
inline const Setting<QString> kChatBackground{"chat/background", QStringLiteral("white")};
inline const Setting<QString> kChatBackgroundCode{"chat/backgroundCode"};

// The choices mosaics are made with (ui/mosaic/mosaic_choices.h). "Use
// every emoji", "Use custom emoji" and Smooth gradients are the grid menu's
// entries too.
inline const Setting<bool> kEveryEmoji{"mosaic/everyEmoji", true}; // the first time, every emoji
inline const Setting<bool> kUseCustomEmoji{"mosaic/customEmoji", false};
inline const Setting<bool> kSmoothGradients{"mosaic/smooth", false};
inline const Setting<bool> kPreferSolid{"mosaic/preferSolid", false};
inline const Setting<QStringList> kWithoutKinds{"mosaic/without"}; // kinds by name, as the command line takes them
inline const Setting<int> kBrightness{"mosaic/brightness", 0};      // -100 to 100
inline const Setting<int> kContrast{"mosaic/contrast", 0};          // -100 to 100
// The chat's background: "light", "dark" or "#rrggbb".
inline const Setting<QString> kMosaicBackground{"mosaic/background", QStringLiteral("light")};

} // namespace tavolin::settings
