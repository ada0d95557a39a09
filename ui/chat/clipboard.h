#pragma once

#include <QString>

namespace tavolin {

// Clipboard: clears it, then puts `text` on it as plain text.
void setClipboardText(const QString& text);

} // namespace tavolin
