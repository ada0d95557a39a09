#include "chat/chat_paste.h"

#include "chat/chat_text.h"
#include "emoji/chat_names.h"
#include "emoji/emoji_table.h"

#include <string>
#include <utility>
#include <vector>

namespace tavolin {

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+';
}

// What GitHub's text escapes in a typed code: ASCII punctuation but ":".
bool isEscapable(char c)
{
    return (c >= '!' && c <= '/') || (c >= ';' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// The length of the ":name:" that starts `text`; 0 for none.
size_t nameLength(std::string_view text)
{
    if (text.size() < 3 || text[0] != ':')
        return 0;
    size_t end = 1;
    while (end < text.size() && end <= 101 && isNameCharacter(text[end]))
        ++end;
    return end > 1 && end < text.size() && text[end] == ':' ? end + 1 : 0;
}

// The length of Discord's "<:name:ID>" or "<a:name:ID>" that starts `text`,
// and its ":name:"; 0 for none.
size_t discordEmojiLength(std::string_view text, std::string& name)
{
    const size_t colon = text.starts_with("<a:") ? 2 : text.starts_with("<:") ? 1 : 0;
    if (colon == 0)
        return 0;
    const size_t n = nameLength(text.substr(colon));
    if (n == 0)
        return 0;
    size_t end = colon + n;
    const size_t digits = end;
    while (end < text.size() && end - digits < 25 && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end == digits || end >= text.size() || text[end] != '>')
        return 0;
    name = std::string(text.substr(colon, n));
    return end + 1;
}

// Whether the text is escaped as GitHub's is: at least one escape, and
// every ASCII punctuation character outside a ":name:" escaped. Text typed
// into a grid (":\(Y)\_") seldom is, and a one-row part has no hard break
// to tell GitHub's text by.
bool escapedThroughout(std::string_view text)
{
    bool escaped = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (const size_t n = nameLength(text.substr(at)); n > 0) {
            at += n - 2; // the closing colon may open the next name
            continue;
        }
        if (text[at] == '\\' && at + 1 < text.size() && isEscapable(text[at + 1])) {
            escaped = true;
            ++at;
        } else if (isEscapable(text[at])) {
            return false;
        }
    }
    return escaped;
}

// Which list the text's names are read with: the one that knows more of
// them; a tie goes to GitHub where a line ends with its hard break or the
// text's punctuation is escaped throughout.
NameList listOf(std::string_view text)
{
    int slack = 0, github = 0;
    bool hardBreaks = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\' && (at + 1 == text.size() || text[at + 1] == '\n' || text[at + 1] == '\r'))
            hardBreaks = true;
        if (const size_t n = nameLength(text.substr(at)); n > 0) {
            const std::string_view name = text.substr(at, n);
            slack += !emojiNamed(name, NameList::Slack).empty();
            github += !emojiNamed(name, NameList::GitHub).empty();
            at += n - 2; // the closing colon may open the next name
        }
    }
    return github > slack || (github == slack && (hardBreaks || escapedThroughout(text))) ? NameList::GitHub
                                                                                          : NameList::Slack;
}

class Reader {
public:
    Reader(std::string_view text, const Palette& palette, std::string_view background, CustomEmojiCheck custom)
        : m_list(listOf(text)), m_custom(std::move(custom))
    {
        for (const PaletteEntry& e : palette.entries()) {
            if (const int index = e.emoji.empty() ? -1 : findEmoji(e.emoji); index >= 0)
                m_paletteCodes.emplace_back(index, e.code);
        }
        m_background = cellCode(std::string(background));
    }

    ChatForm operator()(std::string_view rest, std::string_view character) const
    {
        if (rest == "\\") // GitHub's hard break
            return {1, std::nullopt};
        // GitHub's text escapes a typed code's punctuation with a backslash.
        if (m_list == NameList::GitHub && rest.size() >= 2 && rest[0] == '\\' && isEscapable(rest[1]))
            return {2, std::string(1, rest[1]), true};
        std::string name;
        if (const size_t n = discordEmojiLength(rest, name); n > 0)
            return {n, blankIfBackground(isCustom(name) ? name : std::string(rest.substr(0, n)))};
        if (const size_t n = nameLength(rest); n > 0) {
            name = std::string(rest.substr(0, n));
            if (isCustom(name))
                return {n, blankIfBackground(name)};
            // Slack's skin tone follows the name: ":wave::skin-tone-3:".
            if (const size_t tone = nameLength(rest.substr(n)); tone > 0 && m_list == NameList::Slack) {
                const std::string toned(rest.substr(0, n + tone));
                if (const std::string_view emoji = emojiNamed(toned, NameList::Slack); !emoji.empty())
                    return {toned.size(), blankIfBackground(cellCode(std::string(emoji)))};
            }
            std::string_view emoji = emojiNamed(name, m_list);
            if (emoji.empty())
                emoji = emojiNamed(name, m_list == NameList::Slack ? NameList::GitHub : NameList::Slack);
            if (!emoji.empty())
                return {n, blankIfBackground(cellCode(std::string(emoji)))};
            // A name no list has, of two characters or more, is a cell of its
            // own as a chat shows it (":D:D" is the output text's two grins).
            if (n > 4)
                return {n, name};
            return {};
        }
        // An emoji, in whatever form: its palette code or its qualified form.
        if (findEmoji(character) >= 0)
            return {character.size(), blankIfBackground(cellCode(std::string(character)))};
        return {};
    }

private:
    bool isCustom(const std::string& code) const { return m_custom && m_custom(code); }

    // The code a cell that shows `text` holds: the palette code whose emoji
    // it is, else an emoji in its fully-qualified form, else the text.
    std::string cellCode(std::string text) const
    {
        const int index = findEmoji(text);
        if (index < 0)
            return text;
        for (const auto& [emoji, code] : m_paletteCodes) {
            if (emoji == index)
                return code;
        }
        return std::string(emojiAt(index).text);
    }

    std::string blankIfBackground(std::string code) const
    {
        return code == m_background ? std::string() : code;
    }

    NameList m_list;
    std::vector<std::pair<int, std::string>> m_paletteCodes; // the emoji of each palette code
    CustomEmojiCheck m_custom;
    std::string m_background; // as a cell code
};

} // namespace

ChatFormReader chatTextReader(std::string_view text, const Palette& palette, std::string_view background,
                              CustomEmojiCheck isCustomEmoji)
{
    return Reader(text, palette, background, std::move(isCustomEmoji));
}

} // namespace tavolin
