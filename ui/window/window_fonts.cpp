#include "ui/window/window_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace tavolin {

namespace {

// The named family where it is installed, else its metric-compatible stand-in
// from Debian. Asking for a missing family would make every font load search
// fontconfig's fallbacks first. The installed list is read as it is: asking
// the database about one family resolves fontconfig's aliases, which costs
// more than the rest of the start-up's font work together.
QString familyOrStandIn(const QStringList& installed, const QString& family, const QString& standIn)
{
    return installed.contains(family, Qt::CaseInsensitive) || !installed.contains(standIn, Qt::CaseInsensitive)
               ? family
               : standIn;
}

} // namespace

WindowFonts windowFonts()
{
    const QStringList installed = QFontDatabase::families();
    WindowFonts fonts{QFont(familyOrStandIn(installed, QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"))),
                      QFont(familyOrStandIn(installed, QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")))};
    fonts.window.setPointSizeF(8.25);
    fonts.window.setStyleHint(QFont::SansSerif);
    fonts.output.setPointSizeF(8.25);
    fonts.output.setStyleHint(QFont::TypeWriter);
    fonts.output.setFixedPitch(true);
    return fonts;
}

} // namespace tavolin
