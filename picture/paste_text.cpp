#include "picture/paste_text.h"

#include "editor/utf8.h"

#include <QTextBoundaryFinder>

namespace tavolin {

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
    return ends;
}

std::vector<std::pair<int, std::string>> pastedCodes(std::string_view text, GridSize size, const Palette& palette,
                                                     std::string_view background,
                                                     const CustomEmojiCheck& isCustomEmoji)
{
    return codesFromText(text, size, palette, graphemeEnds, chatTextReader(text, palette, background, isCustomEmoji));
}

} // namespace tavolin
