#pragma once

#include "editor/paste.h"

#include <QString>

namespace tavolin {

// Where a line's user-perceived characters (grapheme clusters: an emoji with
// its variation selector, skin tone or joined parts is one) end, as Qt's text
// boundaries cut it. Any bytes: one that is no valid UTF-8 is a character.
ClusterEnds graphemeEnds(std::string_view line);

// Pasted text as cell codes (see codesFromText), cut into user-perceived
// characters.
std::vector<std::pair<int, std::string>> pastedCodes(std::string_view text, GridSize size, const Palette& palette);

} // namespace tavolin
