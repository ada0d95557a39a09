#pragma once

#include "chat/chat_text.h"

#include <string>

namespace tavolin {

// "1,234"
std::string groupedNumber(size_t n);

// The rows too long for one message and what they count: "row 2 is too long
// for one message (2,345 of 2,000)", "rows 2 and 3 are too long for one
// message (2,345 and 2,400 of 2,000)"; "" when none is.
std::string describeRowsTooLong(const ChatParts& parts, ChatTarget target);

// What the window says of a target's text: "Discord: 1 message, 1,234 of
// 2,000", "Discord: 3 messages", "Discord: row 2 is too long for one message
// (2,345 of 2,000)", "Classic: the output text".
std::string describeChatParts(const ChatParts& parts, ChatTarget target);

} // namespace tavolin
