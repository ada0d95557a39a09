#include "picture/paste_text.h"

#include "base/utf8.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavolin {

namespace {

bool isRegionalIndicator(char32_t c)
{
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Qt 6.4 cuts a flag after another character in two (its regional
// indicators are paired from the text's start, not from where they start):
// within each run of regional indicators, characters end after every second
// one, as Unicode pairs them.
ClusterEnds withFlagsWhole(std::string_view line, ClusterEnds ends)
{
    std::vector<std::pair<size_t, size_t>> cuts; // each run of two or more
    ClusterEnds pairEnds;
    for (size_t at = 0; at < line.size();) {
        size_t next = at;
        if (!isRegionalIndicator(decodeUtf8(line, next))) {
            at = next;
            continue;
        }
        const size_t start = at;
        size_t count = 0;
        while (at < line.size()) {
            size_t after = at;
            if (!isRegionalIndicator(decodeUtf8(line, after)))
                break;
            at = after;
            if (++count % 2 == 0 && at < line.size())
                pairEnds.push_back(at);
        }
        if (count > 1)
            cuts.emplace_back(start, at);
    }
    if (cuts.empty())
        return ends;
    // Leave out every end strictly inside a run, then put the pairs' in.
    auto inside = [&](size_t end) {
        return std::any_of(cuts.begin(), cuts.end(), [&](const auto& run) { return end > run.first && end < run.second; });
    };
    std::erase_if(ends, inside);
    for (size_t end : pairEnds) {
        if (inside(end))
            ends.push_back(end);
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    return ends;
}

} // namespace

ClusterEnds graphemeEnds(std::string_view line)
{
    // The line as UTF-16, with the byte offset where each unit's code point
    // starts (and the line's length at the end).
    QString text;
    std::vector<size_t> offsets;
    text.reserve(static_cast<qsizetype>(line.size()));
    offsets.reserve(line.size() + 1);
    for (size_t at = 0; at < line.size();) {
        const size_t start = at;
        char32_t cp = decodeUtf8(line, at);
        if (cp == kNotUtf8) // a byte that is no valid UTF-8 is read alone
            cp = QChar::ReplacementCharacter;
        if (QChar::requiresSurrogates(cp)) {
            text += QChar(QChar::highSurrogate(cp));
            text += QChar(QChar::lowSurrogate(cp));
            offsets.push_back(start);
        } else {
            text += QChar(static_cast<char16_t>(cp));
        }
        offsets.push_back(start);
    }
    offsets.push_back(line.size());

    ClusterEnds ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary()) {
        // Qt 6.4 may put a boundary between the halves of a surrogate pair
        // that follows a line end: never inside a code point.
        const size_t end = offsets[static_cast<size_t>(p)];
        if (end > (ends.empty() ? 0 : ends.back()))
            ends.push_back(end);
    }
    return withFlagsWhole(line, std::move(ends));
}

std::vector<std::pair<int, std::string>> pastedCodes(std::string_view text, GridSize size, const Palette& palette,
                                                     std::string_view background,
                                                     const CustomEmojiCheck& isCustomEmoji)
{
    return codesFromText(text, size, palette, graphemeEnds, chatTextReader(text, palette, background, isCustomEmoji));
}

} // namespace tavolin
