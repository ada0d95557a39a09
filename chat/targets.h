#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tavolin {

// The chats the grid is written for. Classic is the output text (the codes,
// a blank as ":)", CR LF after every row); every other target writes each
// cell as its emoji (chat/chat_text.h says how), a blank cell as the
// background emoji, and a row ended by LF.
enum class ChatTarget { Classic, Discord, Slack, Telegram, WhatsApp, Matrix, GitHub };

// What one message may hold there, in the unit the platform counts.
enum class ChatUnit {
    None,          // no limit (classic)
    CodePoints,    // Discord (with its custom emoji counted as sent), WhatsApp, GitHub
    Utf16Units,    // Telegram, Slack (with its emoji counted as the names it stores)
    Utf8JsonBytes, // Matrix: bytes of UTF-8 once the event's JSON escapes them
};

struct ChatTargetInfo {
    ChatTarget target;
    std::string_view name;  // "discord", as the command line takes it
    std::string_view title; // "Discord", as the window shows it
    ChatUnit unit;
    size_t limit; // of one message; 0 with ChatUnit::None
};

// A Matrix event may take 65,536 bytes of JSON, its envelope (the room, the
// sender, the hashes, signatures and the events it follows) included: the
// body is given 60,000 of them as JSON escapes it, which leaves the rest.
inline constexpr size_t kMatrixEventBytes = 65536;
inline constexpr size_t kMatrixBodyBytes = 60000;

// Every target, classic first.
const std::array<ChatTargetInfo, 7>& chatTargets();
const ChatTargetInfo& chatTargetInfo(ChatTarget target);
// The target of that name ("discord"); nullopt for none.
std::optional<ChatTarget> chatTargetNamed(std::string_view name);

// The background emoji a blank cell is written as, unless another is chosen.
inline constexpr std::string_view kWhiteBackground = "\u2B1C"; // ⬜
inline constexpr std::string_view kBlackBackground = "\u2B1B"; // ⬛

} // namespace tavolin
