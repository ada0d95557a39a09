#include "chat/chat_text.h"

#include "base/utf8.h"
#include "editor/output_text.h"
#include "emoji/chat_names.h"
#include "emoji/emoji_table.h"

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
    for (pos = 0; pos < emoji.size();) {
        const char32_t c = decodeUtf8(emoji, pos);
        if (c >= 0xE0020 && c <= 0xE007F) // the tags of a subdivision's flag
            return true;
    }
    return false;
}

bool isNameCharacter(char c, bool capitals)
{
    return (c >= 'a' && c <= 'z') || (capitals && c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '+';
}

bool isEmojiCode(std::string_view code, bool capitals)
{
    if (code.size() < 3 || code.size() > 102 || code.front() != ':' || code.back() != ':')
        return false;
    return std::all_of(code.begin() + 1, code.end() - 1, [&](char c) { return isNameCharacter(c, capitals); });
}

// What a byte takes in a JSON string: a quote or backslash and the control
// characters with a short escape two, other control characters six ("\u001b").
size_t jsonBytes(unsigned char c)
{
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t')
        return 2;
    return c < 0x20 ? 6 : 1;
}

size_t countIn(std::string_view text, ChatUnit unit)
{
    size_t n = 0;
    for (size_t pos = 0; pos < text.size();) {
        const size_t start = pos;
        const char32_t c = decodeUtf8(text, pos);
        switch (unit) {
        case ChatUnit::Utf8JsonBytes:
            // A byte that is no UTF-8 is sent as U+FFFD, three bytes.
            n += c == kNotUtf8 ? 3 : c < 0x80 ? jsonBytes(static_cast<unsigned char>(c)) : pos - start;
            break;
        case ChatUnit::Utf16Units:
            n += c != kNotUtf8 && c >= 0x10000 ? 2 : 1;
            break;
        case ChatUnit::None:
        case ChatUnit::CodePoints:
            ++n;
            break;
        }
    }
    return n;
}

// How long Slack keeps an emoji as: its name, or for one of two or more
// skin tones, which its list has no one name for, the name of the emoji
// without them and a ":skin-tone-N:" for each (the long side of what Slack
// may store); 0 for an emoji it keeps as it is.
size_t slackStoredLength(std::string_view emoji, int index)
{
    if (const std::string_view name = chatNameOf(emoji, NameList::Slack); !name.empty())
        return countIn(name, ChatUnit::Utf16Units);
    const EmojiInfo info = emojiAt(index);
    const std::string_view base = info.base >= 0 && info.base != index ? chatNameOf(emojiAt(info.base).text, NameList::Slack)
                                                                       : std::string_view();
    if (base.empty())
        return 0;
    size_t tones = 0;
    for (size_t pos = 0; pos < emoji.size();) {
        const char32_t c = decodeUtf8(emoji, pos);
        tones += c >= 0x1F3FB && c <= 0x1F3FF;
    }
    return countIn(base, ChatUnit::Utf16Units) + tones * std::string_view(":skin-tone-2:").size();
}

// A typed code as GitHub's Markdown shows it as typed: each ASCII
// punctuation character but the colon (which marks nothing there) after a
// backslash, so that none is read as markup (a backslash at a row's end
// would take its hard break, "¯\_(ツ)_/¯" would lose its arm, a row of "-"
// would make the row above a heading, "<b>" would be dropped).
std::string markdownEscaped(std::string_view code)
{
    std::string out;
    out.reserve(code.size() + code.size() / 2);
    for (const char c : code) {
        const bool punctuation = (c >= '!' && c <= '/') || (c >= ';' && c <= '@') || (c >= '[' && c <= '`') ||
                                 (c >= '{' && c <= '~');
        if (punctuation)
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

bool isCustomEmojiCode(std::string_view code)
{
    return isEmojiCode(code, false);
}

std::string chatCellText(std::string_view code, ChatTarget target, const Palette& palette)
{
    if (target == ChatTarget::Classic)
        return std::string(code.empty() ? kBlankCellCode : code);
    std::string_view emoji = code;
    if (const PaletteEntry* e = code.empty() ? nullptr : palette.find(code))
        emoji = e->emoji;
    const int index = findEmoji(emoji);
    if (index < 0)
        return target == ChatTarget::GitHub ? markdownEscaped(code) : std::string(code);
    emoji = emojiAt(index).text;
    std::string_view name;
    if (target == ChatTarget::GitHub)
        name = chatNameOf(emoji, NameList::GitHub);
    else if (target == ChatTarget::Slack && !isFlag(emoji))
        name = chatNameOf(emoji, NameList::Slack);
    return std::string(name.empty() ? emoji : name);
}

size_t chatCount(std::string_view text, ChatTarget target, bool animated)
{
    const size_t n = countIn(text, chatTargetInfo(target).unit);
    if (target == ChatTarget::Discord && isEmojiCode(text, true))
        return n + kDiscordCustomExtra + (animated ? 1 : 0);
    if (const int index = target == ChatTarget::Slack ? findEmoji(text) : -1; index >= 0)
        return std::max(n, slackStoredLength(text, index)); // Slack keeps an emoji as its name
    return n;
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
    const size_t columns = static_cast<size_t>(size.columns > 0 ? size.columns : 1);
    // GitHub ends a row with a hard break but the last of a message (where a
    // backslash would show): each row counts its backslash, and a part as
    // many less one.
    const std::string_view hardBreak = target == ChatTarget::GitHub ? "\\" : "";
    const size_t lineEnd = countIn(hardBreak, info.unit) + countIn("\n", info.unit);
    const size_t lastLess = countIn(hardBreak, info.unit);
    // The background is written as any cell is.
    const std::string blank = chatCellText(background, target, palette);
    const size_t blankCount = chatCount(blank, target, animated && animated(background));
    std::string row;
    for (size_t start = 0, r = 0; start < cells.size(); start += columns, ++r) {
        row.clear();
        size_t count = lineEnd;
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
        if (count - lastLess > info.limit)
            out.rowsTooLong.push_back({static_cast<int>(r), count - lastLess});
        // Greedy filling gives the fewest parts: a row joins the last part
        // while it fits there, and starts the next otherwise.
        if (!out.parts.empty() && out.counts.back() + count <= info.limit) {
            out.parts.back().insert(out.parts.back().size() - 1, hardBreak);
            out.parts.back() += row;
            out.counts.back() += count;
        } else {
            out.parts.push_back(row);
            out.counts.push_back(count - lastLess);
        }
    }
    if (out.total > 0)
        out.total -= lastLess;
    if (!out.rowsTooLong.empty()) {
        out.rowTooLong = out.rowsTooLong.front().row;
        out.rowTooLongCount = out.rowsTooLong.front().count;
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

} // namespace tavolin
