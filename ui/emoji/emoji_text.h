#pragma once

#include <QList>
#include <QSyntaxHighlighter>
#include <QTextLayout>

class QLineEdit;

namespace tavolin {

// Text boxes draw an emoji sequence (joined by U+200D, with skin tones, a
// keycap, a flag, a text-default emoji with U+FE0F) as one picture only when
// one colour font shapes the whole of it; left to font fallback, a sequence
// whose parts the box's own font also has is drawn in pieces (🧛🏿‍♂️ as a
// vampire and a black ♂). These put each emoji sequence in the emoji font,
// sized so that a line holding one is no taller than a line without.

// The emoji sequences of `text` (the table's emoji, a text-default one only
// with U+FE0F), each as a range in the emoji font matching `base`.
QList<QTextLayout::FormatRange> emojiRanges(const QString& text, const QFont& base);

// Draws the emoji of a multi-line text box (QPlainTextEdit, QTextEdit) whole.
class EmojiHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override;
};

// Draws the emoji of `box` whole, now and whenever its text changes.
void drawEmojiWhole(QLineEdit* box);

} // namespace tavolin
