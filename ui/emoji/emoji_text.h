#pragma once

#include <QList>
#include <QTextLayout>

#include <functional>

class QLineEdit;
class QTextBlock;
class QTextDocument;
class QPainter;
class QTextLine;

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

// Laying out a colour emoji glyph makes the font library decode its picture,
// every time, which at thousands of emoji is seconds. A text box can lay its
// emoji out instead in the emoji font's layout twin: the same glyphs, joins
// and widths, with no pictures (every glyph empty); drawEmojiGlyphs() then
// draws each emoji glyph from a picture of the emoji font's glyph, made once
// per glyph and size.

// The emoji sequences of `text` as emojiRanges() finds them, in the layout
// twin of the emoji font matching `base` (the emoji font itself when the twin
// cannot be made). With `pieces` (where each piece of the text begins, in
// order: a grid cell's code each), each piece is split into sequences alone,
// and shaped apart from a neighbour wherever the two could join, so that
// what stands beside a piece (a flag's half, a joiner) never joins with it.
QList<QTextLayout::FormatRange> emojiLayoutRanges(const QString& text, const QFont& base,
                                                  const QList<int>& pieces = {});

// Draws the emoji glyphs of `line` (of a layout placed at `origin` in the
// painter's coordinates) that fall within `clip`, from their pictures.
void drawEmojiGlyphs(QPainter& painter, const QTextLine& line, QPointF origin, const QRectF& clip);

// Lays the emoji of a multi-line text box's document (QPlainTextEdit,
// QTextEdit) out in the layout twin, each sequence whole, as its text
// changes; the box draws them with drawEmojiGlyphs(). Each changed row's
// formats are set straight on its layout, so that rows are laid out again
// only where they are drawn, when they are.
// `piecesOf` gives a row's pieces for emojiLayoutRanges() (none: the row
// is split as one text).
void layOutEmojiWhole(QTextDocument* document, std::function<QList<int>(const QTextBlock&)> piecesOf = {});

// Draws the emoji of `box` whole, now and whenever its text changes.
void drawEmojiWhole(QLineEdit* box);

} // namespace tavolin
