#include "editor/paste.h"

#include "editor/cell.h"
#include "base/utf8.h"
#include "editor/lines.h"

#include <algorithm>

namespace tavolin {

namespace {

bool isVariationSelector(char32_t c)
{
    return c == 0xFE0E || c == 0xFE0F;
}

// The text without variation selectors: an emoji as chats write it, with or
// without them.
std::string withoutSelectors(std::string_view s)
{
    std::string out;
    for (size_t pos = 0; pos < s.size();) {
        const size_t start = pos;
        if (!isVariationSelector(decodeUtf8(s, pos)))
            out += s.substr(start, pos - start);
    }
    return out;
}

// Whether a character is an emoji or another pictograph, a cell of its own:
// it holds a code point of the symbol, arrow, dingbat or emoji blocks, a
// regional indicator or a keycap, or asks for emoji presentation.
bool isPictograph(std::string_view s)
{
    for (size_t pos = 0; pos < s.size();) {
        const char32_t c = decodeUtf8(s, pos);
        if ((c >= 0x2190 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF) || c == 0xFE0F || c == 0x20E3 ||
            c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299 || c == 0x00A9 || c == 0x00AE)
            return true;
    }
    return false;
}

// Whether a code point is an invisible format character: a byte-order mark,
// a zero-width space or joiner, a direction mark or embedding, a word joiner
// or invisible operator, a soft hyphen, an interlinear annotation mark, a tag.
bool isInvisibleFormat(char32_t c)
{
    return c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206F) ||
           c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
           (c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F);
}

// A character made of invisible format characters alone (a byte-order mark
// at the start of a line, say): it shows nothing, so it is no cell and no
// part of a typed code. Joined to a visible character, as a zero-width
// joiner in an emoji, it belongs to that character.
bool isInvisible(std::string_view character)
{
    for (size_t pos = 0; pos < character.size();) {
        if (!isInvisibleFormat(decodeUtf8(character, pos)))
            return false;
    }
    return !character.empty();
}

// The palette entry whose emoji a character is, variation selectors aside.
class EmojiIndex {
public:
    explicit EmojiIndex(const Palette& palette)
    {
        for (const PaletteEntry& e : palette.entries())
            if (!e.emoji.empty())
                m_entries.emplace_back(withoutSelectors(e.emoji), &e);
    }
    const PaletteEntry* find(std::string_view character) const
    {
        const std::string bare = withoutSelectors(character);
        for (const auto& [emoji, entry] : m_entries)
            if (emoji == bare)
                return entry;
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, const PaletteEntry*>> m_entries;
};

} // namespace

ClusterEnds codePointEnds(std::string_view line)
{
    ClusterEnds ends;
    size_t at = 0;
    while (at < line.size()) {
        decodeUtf8(line, at);
        ends.push_back(at);
    }
    return ends;
}

std::vector<std::pair<int, std::string>> codesFromText(std::string_view text, GridSize size, const Palette& palette,
                                                       const ClusterSplitter& split, const ChatFormReader& read)
{
    std::vector<std::pair<int, std::string>> cells;
    if (!size.valid())
        return cells;
    const int columns = size.columns;
    const EmojiIndex emoji(palette);
    std::vector<std::string> codes(static_cast<size_t>(size.cellCount()));
    bool any = false;
    const std::vector<std::string_view> lines = splitLines(text);
    const int rows = std::min(size.rows, static_cast<int>(lines.size()));
    for (int row = 0; row < rows; ++row) {
        const std::string_view line = lines[static_cast<size_t>(row)];
        const ClusterEnds ends = split(line);
        int column = 0;
        std::string typed;
        auto put = [&](std::string code) {
            if (column < columns)
                codes[static_cast<size_t>(row * columns + column)] = std::move(code);
            ++column;
            any = true;
        };
        auto endTyped = [&] {
            if (!typed.empty())
                put(std::exchange(typed, std::string()));
        };
        size_t at = 0;
        for (size_t k = 0; k < ends.size() && column < columns;) {
            // Ends that go backwards or past the line are a splitter's fault:
            // the rest of the line is then one character.
            const size_t end = ends[k] > at && ends[k] <= line.size() ? ends[k] : line.size();
            const std::string_view rest = line.substr(at);
            auto endsACharacter = [&](size_t codeEnd) {
                return std::binary_search(ends.begin() + static_cast<std::ptrdiff_t>(k), ends.end(), codeEnd);
            };
            auto moveTo = [&](size_t codeEnd) {
                at = codeEnd;
                while (k < ends.size() && ends[k] <= at)
                    ++k;
            };
            if (read) {
                ChatForm form = read(rest, line.substr(at, end - at));
                if (form.length > 0 && form.length <= rest.size() && endsACharacter(at + form.length)) {
                    if (form.typedText) {
                        typed += form.code.value_or(std::string());
                        moveTo(at + form.length);
                        continue;
                    }
                    endTyped();
                    if (form.code)
                        put(std::move(*form.code));
                    moveTo(at + form.length);
                    continue;
                }
            }
            if (const PaletteEntry* known = palette.longestCodeAt(rest)) {
                const size_t codeEnd = at + known->code.size();
                // A code ends where a character does (codes are plain ASCII).
                if (endsACharacter(codeEnd)) {
                    endTyped();
                    put(known->code);
                    moveTo(codeEnd);
                    continue;
                }
            }
            const std::string_view character = line.substr(at, end - at);
            if (isInvisible(character)) {
                // skipped
            } else if (const PaletteEntry* e = emoji.find(character)) {
                endTyped();
                put(e->code);
            } else if (isPictograph(character)) {
                endTyped();
                put(std::string(character));
            } else {
                typed += character;
            }
            at = end;
            while (k < ends.size() && ends[k] <= at)
                ++k;
            if (k == ends.size() && at < line.size()) // ends that stop short of the line
                typed += line.substr(at), at = line.size();
        }
        endTyped();
    }
    if (!any)
        return cells;
    cells.reserve(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        cells.emplace_back(static_cast<int>(i), std::move(codes[i]));
    return cells;
}

std::string toEmojiText(std::string_view text, const Palette& palette)
{
    std::string out;
    out.reserve(text.size() * 2);
    while (!text.empty()) {
        if (const PaletteEntry* e = palette.longestCodeAt(text)) {
            out += e->emoji;
            text.remove_prefix(e->code.size());
        } else {
            out += text.front();
            text.remove_prefix(1);
        }
    }
    return out;
}

} // namespace tavolin
