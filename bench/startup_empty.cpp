// The yardsticks for start-up: an empty Qt window of the main window's size,
// shown and ended the same way. With --label it also shows one text label, the
// least a window that shows any text pays (fonts and their engines). With
// --controls it shows stock Qt controls of the kinds and numbers the main
// window has (a label, a line edit, a plain-text edit, seven buttons and 168
// bordered boxes) in the default font, with no pictures and no model.
#include "startup_support.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("empty"));
    window.setFixedSize(468, 379);
    const bool controls = argc > 1 && std::strcmp(argv[1], "--controls") == 0;
    if (controls || (argc > 1 && std::strcmp(argv[1], "--label") == 0))
        (new QLabel(QStringLiteral("Current:"), &window))->setGeometry(8, 152, 57, 17);
    if (controls) {
        (new QLineEdit(&window))->setGeometry(72, 152, 25, 19);
        auto* text = new QPlainTextEdit(&window);
        text->setGeometry(208, 226, 252, 145);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setPlainText(QStringLiteral(":):):):):):):):):):):):)\n:):):):):):):):):):):):)"));
        for (int i = 0; i < 7; ++i)
            (new QPushButton(QStringLiteral("Fill blanks with current."), &window))->setGeometry(8, 184 + 32 * i, 193, 25);
        for (int i = 0; i < 168; ++i) {
            auto* box = new QFrame(&window);
            box->setFrameStyle(QFrame::Box | QFrame::Plain);
            box->setGeometry(8 + (i % 12) * 24, 8 + (i / 12) * 24, 21, 21);
        }
    }
    window.show();
    new tavolin::bench::QuitWhenShown(window);
    return QApplication::exec();
}
