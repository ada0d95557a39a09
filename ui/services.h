#pragma once

#include "editor/failure.h"
#include "editor/palette.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QWidget;

namespace tavolin {

// Warning box: a modal box over its parent with the critical icon, one OK
// button, the title "Warning" and the text number + literal + description.
class QtWarningBox : public WarningBox {
public:
    explicit QtWarningBox(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    using WarningBox::show;
    void show(int number, std::string_view literal, std::string_view description) override;

private:
    QWidget* m_parent;
};

// Clipboard: clears it, then puts `text` on it as plain text.
void setClipboardText(const QString& text);

// Pictures: an image decoded once, shared by every box that shows it. It may
// name a resource holding the same picture at twice the size, for screens of
// high density, or a function that draws it; that one is decoded or drawn
// when first asked for.
class QtImage : public Image {
public:
    explicit QtImage(QPixmap pixmap, QString hiDpiPath = {})
        : m_pixmap(std::move(pixmap)), m_hiDpiPath(std::move(hiDpiPath)) {}
    QtImage(QPixmap pixmap, std::function<QImage()> drawHiDpi)
        : m_pixmap(std::move(pixmap)), m_drawHiDpi(std::move(drawHiDpi)) {}
    // The picture at its own size, as the palette's formats give it.
    const QPixmap& pixmap() const { return m_pixmap; }
    // The picture to draw on a screen of `ratio` device pixels to a pixel: at
    // 1.5 and above the double-size one (marked as such, so it takes the same
    // room), when there is one; else pixmap().
    const QPixmap& pixmapFor(qreal ratio) const;

private:
    QPixmap m_pixmap;
    QString m_hiDpiPath;
    std::function<QImage()> m_drawHiDpi;
    mutable std::optional<QPixmap> m_hiDpi;
};

// The pixmap behind a picture handle; a null pixmap for none.
QPixmap pixmapOf(const Picture& picture);

// The resource path of palette entry k's picture; `scale` 2 for its
// double-size version.
QString palettePicturePath(int index, int scale = 1);

// The bytes of a compiled-in resource; empty when there is none.
QByteArray readResource(const QString& path);

// The window icon, decoded from the program's resources.
QIcon loadWindowIcon();

// Decodes the 47 palette pictures from the program's resources and builds the
// palette. The first picture that cannot be decoded is the failure.
std::variant<Palette, Failure> loadPalette();

} // namespace tavolin
