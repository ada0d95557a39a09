/*
 * Turns the grid's cells into the text one chat takes, and tells how that text stands against the
 * chat's limit. A fixed table gives the unit and limit of a target; writeForChat writes each cell
 * with chatCellText, measures it with chatCount and packs whole rows into parts. describeChatParts
 * then words the finished result, so it must be given the target the parts were written for.
 */
#include "chat/targets.h"

#include "editor/utf8.h"
#include "editor/output_text.h"
#include "emoji/emoji_table.h"
#include "emoji/shortcodes.h"

#include <algorithm>

namespace tavolin {

namespace {

// Discord sends a custom emoji as "<:name:ID>", its ID 19 digits (as every
// ID made until about 2090 is): the name and 23 where the text holds the
// name and 2; an animated one as "<a:name:ID>", one more.
constexpr size_t kDiscordCustomExtra = 21;

bool isFlag(std::string_view emoji)
{
    size_t pos = 0;
    const char32_t first = emoji.empty() ? 0 : decodeUtf8(emoji, pos);
    if (first >= 0x1F1E6 && first <= 0x1F1FF) // regional indicators
        return true;
    // Scans again from the first byte, since the first decode moved pos. decodeUtf8 moves it on,
    // so the loop header has no step.
    for (pos = 0; pos < emoji.size();) {
        const char32_t c = decodeUtf8(emoji, pos);
        if (c >= 0xE0020 && c <= 0xE007F) // the tags of a subdivision's flag
            return true;
    }
    return false;
}

// U+1F600 counts 1 in code points, 2 in UTF-16 units (a surrogate pair) and 4 in UTF-8 bytes.
// ChatUnit::None is counted as code points.
size_t countIn(std::string_view text, ChatUnit unit)
{
    if (unit == ChatUnit::Utf8Bytes)
        return text.size();
    size_t n = 0;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = decodeUtf8(text, pos);
        // A byte that does not decode counts 1; the test for kNotUtf8 keeps that marker's value
        // from being measured as a character.
        n += unit == ChatUnit::Utf16Units && c != kNotUtf8 && c >= 0x10000 ? 2 : 1;
    }
    return n;
}

} // namespace

const std::array<ChatTargetInfo, 7>& chatTargets()
{
    // The rows stand in the order of the enumerators, because chatTargetInfo uses the enumerator's
    // value as the index. A new target needs its row at the same place.
    static const std::array<ChatTargetInfo, 7> targets = {{
        {ChatTarget::Classic, "classic", "Classic", ChatUnit::None, 0},
        {ChatTarget::Discord, "discord", "Discord", ChatUnit::CodePoints, 2000},
        {ChatTarget::Slack, "slack", "Slack", ChatUnit::Utf16Units, 4000},
        {ChatTarget::Telegram, "telegram", "Telegram", ChatUnit::Utf16Units, 4096},
        {ChatTarget::WhatsApp, "whatsapp", "WhatsApp", ChatUnit::CodePoints, 65536},
        {ChatTarget::Matrix, "matrix", "Matrix", ChatUnit::Utf8Bytes, 60000},
        {ChatTarget::GitHub, "github", "GitHub", ChatUnit::CodePoints, 65536},
    }};
    return targets;
}

const ChatTargetInfo& chatTargetInfo(ChatTarget target)
{
    return chatTargets()[static_cast<size_t>(target)];
}

std::optional<ChatTarget> chatTargetNamed(std::string_view name)
{
    for (const ChatTargetInfo& t : chatTargets()) {
        if (t.name == name)
            return t.target;
    }
    return std::nullopt;
}

bool isCustomEmojiCode(std::string_view code)
{
    // Two colons around 1 to 100 characters make 3 to 102 bytes. The size is tested first, so
    // front and back are never asked of an empty view.
    if (code.size() < 3 || code.size() > 102 || code.front() != ':' || code.back() != ':')
        return false;
    return std::all_of(code.begin() + 1, code.end() - 1, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
    });
}

std::string chatCellText(std::string_view code, ChatTarget target, const Palette& palette)
{
    if (target == ChatTarget::Classic)
        return std::string(code.empty() ? kBlankCellCode : code);
    std::string_view emoji = code;
    // A code the palette lacks is looked up as an emoji itself.
    if (const PaletteEntry* e = code.empty() ? nullptr : palette.find(code))
        emoji = e->emoji;
    const int index = findEmoji(emoji);
    if (index < 0)
        return std::string(code);
    emoji = emojiAt(index).text;
    if (target == ChatTarget::GitHub || (target == ChatTarget::Slack && !isFlag(emoji))) {
        if (const std::string_view shortcode = shortcodeOf(emoji); !shortcode.empty())
            return std::string(shortcode);
    }
    return std::string(emoji);
}

// The extra is added only when the whole text is one custom code, so cells are counted before they
// are joined. For Discord ":cat:" is 5 + 21 = 26, and 27 when animated.
size_t chatCount(std::string_view text, ChatTarget target, bool animated)
{
    const size_t n = countIn(text, chatTargetInfo(target).unit);
    if (target != ChatTarget::Discord || !isCustomEmojiCode(text))
        return n;
    return n + kDiscordCustomExtra + (animated ? 1 : 0);
}

ChatParts writeForChat(const Cells& cells, int sizeMode, ChatTarget target, const Palette& palette,
                       std::string_view background, const AnimatedCodes& animated)
{
    return writeForChat(cells, sizeMode != 0 ? kWideSize : kDesignedSize, target, palette, background, animated);
}

ChatParts writeForChat(const Cells& cells, GridSize size, ChatTarget target, const Palette& palette,
                       std::string_view background, const AnimatedCodes& animated)
{
    ChatParts out;
    if (target == ChatTarget::Classic) {
        out.parts.push_back(buildOutputText(cells, size));
        out.total = countIn(out.parts.back(), ChatUnit::CodePoints);
        out.counts.push_back(out.total);
        return out;
    }
    const ChatTargetInfo& info = chatTargetInfo(target);
    // At least 1: a step of 0 would never end the row loop.
    const size_t columns = static_cast<size_t>(size.columns > 0 ? size.columns : 1);
    // The background is written as any cell is.
    const std::string blank = chatCellText(background, target, palette);
    const size_t blankCount = chatCount(blank, target, animated && animated(background));
    std::string row;
    // The number of rows follows from the cells, not from the size; the last row may be short.
    for (size_t start = 0, r = 0; start < cells.size(); start += columns, ++r) {
        row.clear();
        size_t count = 1; // the line end
        for (size_t i = start; i < start + columns && i < cells.size(); ++i) {
            const std::string& code = cells[i].code;
            if (code.empty()) {
                row += blank;
                count += blankCount;
            } else {
                const std::string text = chatCellText(code, target, palette);
                row += text;
                count += chatCount(text, target, animated && animated(code));
            }
        }
        row += '\n';
        out.total += count;
        if (count > info.limit && out.rowTooLong < 0) {
            out.rowTooLong = static_cast<int>(r);
            out.rowTooLongCount = count;
        }
        // Greedy filling gives the fewest parts: a row joins the last part
        // while it fits there, and starts the next otherwise.
        if (!out.parts.empty() && out.counts.back() + count <= info.limit) {
            out.parts.back() += row;
            out.counts.back() += count;
        } else {
            // A row over the limit also lands here. Its part's count is then over the limit, so no
            // later row joins it. With a limit of 2,000, three rows of 900 give parts of 1,800 and
            // 900.
            out.parts.push_back(row);
            out.counts.push_back(count);
        }
    }
    return out;
}

std::string joinedParts(const ChatParts& parts)
{
    std::string text;
    for (const std::string& p : parts.parts)
        text += p;
    return text;
}

std::string groupedNumber(size_t n)
{
    std::string digits = std::to_string(n);
    // Works from the right, so an insert does not shift the places still to come: 1234567 becomes
    // 1234,567, then 1,234,567. Stopping at 3 keeps a comma from the front.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string describeChatParts(const ChatParts& parts, ChatTarget target)
{
    const ChatTargetInfo& info = chatTargetInfo(target);
    const std::string title(info.title);
    if (info.unit == ChatUnit::None)
        return title + ": the output text";
    // Tested before the number of parts, since a grid of one row that is too long has just one
    // part. Rows are shown from 1.
    if (parts.rowTooLong >= 0)
        return title + ": row " + std::to_string(parts.rowTooLong + 1) + " is too long for one message (" +
               groupedNumber(parts.rowTooLongCount) + " of " + groupedNumber(info.limit) + ")";
    if (parts.parts.size() == 1)
        return title + ": 1 message, " + groupedNumber(parts.total) + " of " + groupedNumber(info.limit);
    return title + ": " + std::to_string(parts.parts.size()) + " messages";
}

} // namespace tavolin
