/*
 * Replaces whatever the system clipboard holds with a single piece of plain text.
 */
#include "ui/chat/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavolin {

void setClipboardText(const QString& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace tavolin
