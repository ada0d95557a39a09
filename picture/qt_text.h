#pragma once

// The program's own text (UTF-8, as the layers without Qt keep it) as Qt's.

#include <QString>

#include <string_view>

namespace tavolin {

inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace tavolin
