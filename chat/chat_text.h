#pragma once

#include "chat/targets.h"
#include "editor/cell.h"
#include "editor/palette.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

// Whether a code is written as a custom emoji of a chat: ":name:", the name
// of 1 to 100 lower-case letters, digits, "_", "-" and "+".
bool isCustomEmojiCode(std::string_view code);

// One code as the target writes it (classic: as it is, "" as ":)"): a palette
// code as its emoji, an emoji in its fully-qualified form; for Slack and
// GitHub an emoji as the name that platform's own list gives exactly it
// (Slack: ":wave::skin-tone-3:" for a toned one; flags stay emoji), else as
// its emoji; anything else as typed (for GitHub with every ASCII punctuation
// character but ":" escaped by a backslash, so that Markdown shows it as typed).
std::string chatCellText(std::string_view code, ChatTarget target, const Palette& palette);

// How much `text`, one code as chatCellText wrote it, counts towards the
// target's limit. Discord counts a custom emoji, whatever the case of its
// name, as the "<:name:ID>" the client sends (its name and 23), an animated
// one as "<a:name:ID>" (its name and 24); Slack an emoji as the name it
// stores it as, where that is longer; Matrix the bytes of the text as JSON
// escapes them.
size_t chatCount(std::string_view text, ChatTarget target, bool animated = false);

// Whether the custom emoji of a code is animated.
using AnimatedCodes = std::function<bool(std::string_view code)>;

// A row and what it counts.
struct RowCount {
    int row = -1; // 0 on
    size_t count = 0;
    bool operator==(const RowCount&) const = default;
};

// The grid written for a target, split on row boundaries into the fewest
// messages that each fit the limit. A row that cannot fit one message on its
// own stands alone in its part, never cut: `rowsTooLong` names every one.
// GitHub's rows end with a backslash (a hard line break in Markdown, which
// keeps the rows apart in a file as in a comment) but a part's last.
struct ChatParts {
    std::vector<std::string> parts; // each ends with its last row's line end
    std::vector<size_t> counts;     // of each part, as the target counts
    size_t total = 0;               // of the whole text, as one message
    std::vector<RowCount> rowsTooLong; // every row over the limit alone, in order
    int rowTooLong = -1;               // the first of them (as rowsTooLong[0])
    size_t rowTooLongCount = 0;
};
ChatParts writeForChat(const Cells& cells, GridSize size, ChatTarget target, const Palette& palette,
                       std::string_view background = kWhiteBackground, const AnimatedCodes& animated = {});

// The parts joined, as one text.
std::string joinedParts(const ChatParts& parts);

} // namespace tavolin
