#pragma once

#include "editor/cell.h"
#include "editor/palette.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavolin {

// How the grid is written for one kind of chat. Classic is the output text
// (the codes, a blank as ":)", CR LF after every row); every other target
// writes each cell as its emoji in its fully-qualified form, a blank cell as
// the background emoji, and a row ended by LF.
enum class ChatTarget { Classic, Discord, Slack, Telegram, WhatsApp, Matrix, GitHub };

// What one message may hold there, in the unit the platform counts.
enum class ChatUnit {
    None,          // no limit (classic)
    CodePoints,    // Discord (with its custom emoji counted as sent), WhatsApp, GitHub
    Utf16Units,    // Telegram, Slack
    Utf8Bytes,     // Matrix
};

struct ChatTargetInfo {
    ChatTarget target;
    std::string_view name;  // "discord", as the command line takes it
    std::string_view title; // "Discord", as the window shows it
    ChatUnit unit;
    size_t limit; // of one message; 0 with ChatUnit::None
};

// Every target, classic first.
const std::array<ChatTargetInfo, 7>& chatTargets();
const ChatTargetInfo& chatTargetInfo(ChatTarget target);
// The target of that name ("discord"); nullopt for none.
std::optional<ChatTarget> chatTargetNamed(std::string_view name);

// The background emoji a blank cell is written as, unless another is chosen.
inline constexpr std::string_view kWhiteBackground = "\u2B1C"; // ⬜
inline constexpr std::string_view kBlackBackground = "\u2B1B"; // ⬛

// Whether a code is written as a custom emoji of a chat: ":name:", the name
// of 1 to 100 lower-case letters, digits, "_", "-" and "+".
bool isCustomEmojiCode(std::string_view code);

// One code as the target writes it (classic: as it is, "" as ":)"): a palette
// code as its emoji, an emoji in its fully-qualified form, for Slack and
// GitHub as its shortcode where the list has one (Slack writes flags as
// emoji: its own flag names differ), anything else as typed.
std::string chatCellText(std::string_view code, ChatTarget target, const Palette& palette);

// How much `text`, one code as chatCellText wrote it, counts towards the
// target's limit: for Discord a custom emoji counts as the "<:name:ID>" the
// client sends (its name and 23), an animated one as "<a:name:ID>" (its name
// and 24).
size_t chatCount(std::string_view text, ChatTarget target, bool animated = false);

// Whether the custom emoji of a code is animated.
using AnimatedCodes = std::function<bool(std::string_view code)>;

// The grid written for a target, split on row boundaries into the fewest
// messages that each fit the limit. A row that cannot fit one message on its
// own stands alone in its part, never cut: `rowTooLong` names it.
struct ChatParts {
    std::vector<std::string> parts; // each ends with its last row's line end
    std::vector<size_t> counts;     // of each part, as the target counts
    size_t total = 0;               // of the whole text
    int rowTooLong = -1;            // the first row (0 on) over the limit alone
    size_t rowTooLongCount = 0;
};
ChatParts writeForChat(const Cells& cells, GridSize size, ChatTarget target, const Palette& palette,
                       std::string_view background = kWhiteBackground, const AnimatedCodes& animated = {});
// The same at a designed size (size mode 1: 15 by 8, else 12 by 10).
ChatParts writeForChat(const Cells& cells, int sizeMode, ChatTarget target, const Palette& palette,
                       std::string_view background = kWhiteBackground, const AnimatedCodes& animated = {});

// The parts joined, as one text.
std::string joinedParts(const ChatParts& parts);

// "1,234"
std::string groupedNumber(size_t n);

// What the window says of a target's text: "Discord: 1 message, 1,234 of
// 2,000", "Discord: 3 messages", "Discord: row 2 is too long for one message
// (2,345 of 2,000)", "Classic: the output text".
std::string describeChatParts(const ChatParts& parts, ChatTarget target);

} // namespace tavolin
