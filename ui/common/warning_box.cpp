/*
 * Shows the program's messages as modal boxes, each method returning only once its box is closed.
 * show joins its three pieces through warningText, while the other two take finished UTF-8 text.
 */
#include "ui/common/warning_box.h"

#include <QApplication>
#include <QMessageBox>

namespace tavolin {

void QtWarningBox::show(int number, std::string_view literal, std::string_view description)
{
    const std::string text = warningText(number, literal, description);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Warning"), QString::fromStdString(text),
                    QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("Warning"));
    box.exec();
}

void QtWarningBox::inform(std::string_view text)
{
    // A string_view need not end in a null character, so the length is passed along.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Tavolin"), QString::fromUtf8(text.data(), qsizetype(text.size())),
                    QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("Information"));
    box.exec();
}

void QtWarningBox::problem(std::string_view text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavolin"), QString::fromUtf8(text.data(), qsizetype(text.size())),
                    QMessageBox::Ok, m_parent);
    // Shares its title with the information box; the object name tells them apart.
    box.setObjectName(QStringLiteral("Problem"));
    box.exec();
}

} // namespace tavolin
