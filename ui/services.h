#pragma once

#include "editor/failure.h"
#include "editor/palette.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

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

// Pictures: an image decoded once, shared by every box that shows it.
class QtImage : public Image {
public:
    explicit QtImage(QPixmap pixmap) : m_pixmap(std::move(pixmap)) {}
    const QPixmap& pixmap() const { return m_pixmap; }

private:
    QPixmap m_pixmap;
};

// The pixmap behind a picture handle; a null pixmap for none.
QPixmap pixmapOf(const Picture& picture);

// The resource path of palette entry k's picture.
QString palettePicturePath(int index);

// The bytes of a compiled-in resource; empty when there is none.
QByteArray readResource(const QString& path);

// The window icon, decoded from the program's resources.
QIcon loadWindowIcon();

// Decodes the 47 palette pictures from the program's resources and builds the
// palette. The first picture that cannot be decoded is the failure.
std::variant<Palette, Failure> loadPalette();

} // namespace tavolin
