#pragma once

// What files dragged over the window mean: a grid file loads wherever it is
// dropped; a picture makes a mosaic when dropped on the grid.

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;

namespace tavolin {

// The first local grid file (or picture Qt can read) among what is dragged, or "".
QString draggedGridFile(const QMimeData* mime);
QString draggedPicture(const QMimeData* mime);

// Files dragged over a text box it watches: a grid file loads there too
// (through `loadGrid`); any other file (a picture) is refused, never
// inserted as its address. Text and links go into the box as usual.
class TextBoxDrops : public QObject {
public:
    TextBoxDrops(QObject* parent, std::function<void(const QString&)> loadGrid);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_loadGrid;
};

} // namespace tavolin
