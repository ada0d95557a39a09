#pragma once

// "Text...": a small dialog asking for a line of text, the pixel font to
// draw it in and, if wanted, the code of the cells around its letters. It
// tells the text's size in cells as it is typed, and what the font cannot
// draw.

#include "editor/cell.h"

#include <QDialog>

#include <optional>
#include <string>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace tavolin {

class TextDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        std::string text;
        std::string font;
        std::optional<std::string> background; // none: the cells around the letters keep what they hold
    };

    // The font chosen at first: the small one on a grid too low for the
    // large one's letters.
    TextDialog(GridSize grid, QWidget* parent = nullptr);

    Choice choice() const;
    QLineEdit* textBox() const { return m_text; }
    QComboBox* fontBox() const { return m_font; }
    QLineEdit* backgroundBox() const { return m_background; }
    QLabel* status() const { return m_status; }

    // Opens the dialog over `parent`; the choice, or nothing when cancelled.
    static std::optional<Choice> ask(QWidget* parent, GridSize grid);

private:
    void update();

    QLineEdit* m_text;
    QComboBox* m_font;
    QLineEdit* m_background;
    QLabel* m_status;
    QDialogButtonBox* m_buttons;
};

} // namespace tavolin
