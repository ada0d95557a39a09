/*
 * Builds a small form and checks it live: a change in any box runs update(), which draws the text
 * in the chosen font, shows its size or the letters the font lacks, and enables OK only for a
 * picture that can be used. choice() reads the boxes afresh each time, so the check and the final
 * answer come from the same values. ask() wraps this in one modal call.
 */
#include "ui/grid/text_dialog.h"

#include "editor/editor.h"
#include "editor/pixel_font.h"
#include "base/utf8.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavolin {

TextDialog::TextDialog(GridSize grid, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("textDialog"));
    setWindowTitle(QStringLiteral("Text"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("textLine"));
    m_font = new QComboBox(this);
    m_font->setObjectName(QStringLiteral("textFont"));
    for (const std::string& name : builtInFontNames())
        m_font->addItem(QString::fromStdString(name));
    const PixelFont* large = builtInFont(kDefaultFont);
    // Index 1 is taken for the lower font, so this leans on the order of builtInFontNames(). With
    // a single font the first entry stays chosen.
    if (large && grid.rows < large->height() && m_font->count() > 1)
        m_font->setCurrentIndex(1);
    m_background = new QLineEdit(this);
    m_background->setObjectName(QStringLiteral("textBackground"));
    m_background->setPlaceholderText(QStringLiteral("none: the cells around the letters stay as they are"));
    m_background->setToolTip(QStringLiteral("An emoticon code or an emoji for the cells around the letters"));
    form->addRow(QStringLiteral("&Text:"), m_text);
    form->addRow(QStringLiteral("&Font:"), m_font);
    form->addRow(QStringLiteral("&Background:"), m_background);
    layout->addLayout(form);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("textStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* note = new QLabel(QStringLiteral("The letters, in the current emoticon, float over the grid from the focused "
                                           "cell: the arrows move them, a click or Enter puts them down, Ctrl+Z "
                                           "takes them back."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // Connected only after the boxes, the label and the buttons exist, because update() uses them
    // all; filling the font box above therefore triggers nothing. This update() hides
    // QWidget::update() and does not repaint.
    for (QLineEdit* box : {m_text, m_background})
        connect(box, &QLineEdit::textChanged, this, &TextDialog::update);
    connect(m_font, &QComboBox::currentIndexChanged, this, &TextDialog::update);
    // The text is still empty, so this first run disables OK.
    update();
    m_text->setFocus();
}

TextDialog::Choice TextDialog::choice() const
{
    // Composed: a letter typed as a base and its accent is the font's accented letter.
    Choice c{m_text->text().normalized(QString::NormalizationForm_C).toStdString(), m_font->currentText().toStdString(),
             std::nullopt};
    // An empty code leaves the background unset, which means that the cells around the letters
    // stay as they are.
    const std::string background = codeFromText(m_background->text().toStdString());
    if (!background.empty())
        c.background = background;
    return c;
}

void TextDialog::update()
{
    const Choice c = choice();
    const PixelFont* font = builtInFont(c.font);
    std::vector<char32_t> missing;
    // The text goes through codeFromText only for this drawing; Choice::text keeps what was typed.
    // An unknown font gives an empty picture, which disables OK below.
    const TextPicture picture = font ? drawText(*font, codeFromText(c.text), &missing) : TextPicture{};
    QString status;
    // Missing letters come before the size, so a text that is only partly drawable reports what is
    // wrong instead of its measurements.
    if (!missing.empty()) {
        std::string told;
        for (const char32_t ch : missing) {
            told += told.empty() ? "" : " ";
            appendUtf8(told, ch);
        }
        status = QStringLiteral("The font %1 has no letter for %2").arg(m_font->currentText(), QString::fromStdString(told));
    } else if (picture.columns > 0) {
        status = QStringLiteral("%1 by %2 cells").arg(picture.columns).arg(picture.rows);
    }
    m_status->setText(status);
    // Text that draws no columns is refused as well as text with missing letters.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(missing.empty() && picture.columns > 0);
}

std::optional<TextDialog::Choice> TextDialog::ask(QWidget* parent, GridSize grid)
{
    TextDialog dialog(grid, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists, since the choice comes from its boxes.
    return dialog.choice();
}

} // namespace tavolin
