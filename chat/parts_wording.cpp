/*
 * Words the outcome of splitting a grid into messages as one line for the user. The full line
 * starts with the target's title and takes in the wording for over-long rows, which also works
 * alone.
 */
#include "chat/parts_wording.h"

namespace tavolin {

std::string groupedNumber(size_t n)
{
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567
    // with the comma at 4, then 1,234,567 with one at 1.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string describeRowsTooLong(const ChatParts& parts, ChatTarget target)
{
    const std::vector<RowCount>& rows = parts.rowsTooLong;
    if (rows.empty())
        return {};
    // "2, 3 and 7"
    auto listed = [&](auto item) {
        std::string s;
        for (size_t k = 0; k < rows.size(); ++k)
            s += (k == 0 ? "" : k + 1 == rows.size() ? " and " : ", ") + item(rows[k]);
        return s;
    };
    // Rows are stored from 0 but told from 1.
    const std::string numbers = listed([](const RowCount& r) { return std::to_string(r.row + 1); });
    const std::string counts = listed([](const RowCount& r) { return groupedNumber(r.count); });
    return (rows.size() == 1 ? "row " + numbers + " is" : "rows " + numbers + " are") +
           " too long for one message (" + counts + " of " + groupedNumber(chatTargetInfo(target).limit) + ")";
}

std::string describeChatParts(const ChatParts& parts, ChatTarget target)
{
    const ChatTargetInfo& info = chatTargetInfo(target);
    const std::string title(info.title);
    if (info.unit == ChatUnit::None)
        return title + ": the output text";
    // Tested before the number of parts, because a lone part may itself be a row over the limit.
    if (!parts.rowsTooLong.empty())
        return title + ": " + describeRowsTooLong(parts, target);
    if (parts.parts.size() == 1)
        return title + ": 1 message, " + groupedNumber(parts.total) + " of " + groupedNumber(info.limit);
    return title + ": " + std::to_string(parts.parts.size()) + " messages";
}

} // namespace tavolin
