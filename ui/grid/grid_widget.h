#pragma once

// The grid as the window shows it: one widget that paints every cell (the
// pictures, the previews of the shapes under way, the focus ring and the
// mirror axis over them), knows which cell lies under a point, takes the
// pointer and the keys on the cells, and shows each cell to screen readers
// as an element of its own. It sits in a scrolling area that zooms it.
// Everything that draws the grid is here.

#include "editor/drawing.h"
#include "editor/selection.h"
#include "editor/editor.h"
#include "picture/pictures.h"
#include "ui/common/picture_box.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>

#include <functional>

#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavolin {

// The grid's columns and rows, as the editor holds them: the one place the
// window reads them from.
struct GridShape {
    int columns = 12;
    int rows = 10;
    int cells() const { return columns * rows; }
    bool operator==(const GridShape&) const = default;
};
GridShape gridShapeOf(const Editor& editor);

// The side of a cell in pixels at actual size, and the sides the zoom steps
// through: a border of one pixel each side around 19 pixels of picture at
// actual size, 38 at twice (40), 57 at three times (59), 76 at four (78).
inline constexpr int kActualCellSide = 21;
inline constexpr int kZoomSides[] = {6, 8, 11, 14, 17, 21, 26, 31, 40, 50, 59, 78};
inline constexpr int kSmallestCellSide = kZoomSides[0];
inline constexpr int kLargestCellSide = kZoomSides[std::size(kZoomSides) - 1];

// The grid control (`picVAL`). Each cell is drawn as a picture box draws
// itself: a single-line border, a light background (setBackground), the
// picture from the top-left corner of the inside, and with the keyboard focus
// a ring two pixels wide inside the border. At any other side than the actual
// one the picture is drawn at that size from a picture made for it.
class GridWidget : public QWidget {
    Q_OBJECT
public:
    GridWidget(const Editor& editor, QWidget* parent = nullptr);

    GridShape shape() const { return m_shape; }
    int cellCount() const { return m_shape.cells(); }
    // The side of a cell in pixels, the border included.
    int cellSide() const { return m_side; }
    void setCellSide(int side);

    // Cell `cell`'s place in this widget, and in the window.
    QRect cellRect(int cell) const;
    QRect cellGeometry(int cell) const;
    // The cell at `position` in this widget, or -1 off the grid.
    int cellAt(const QPoint& position) const;
    // The cell shown at `globalPosition`, or -1 where none is (off the grid,
    // or scrolled out of sight).
    int cellAtGlobal(const QPoint& globalPosition) const;

    // The pictures of `cells` as the editor holds them, named anew for
    // screen readers, who hear of the change.
    void showCells(const CellSet& cells);
    // Of the `changed` cells, those `shown` with the current picture (a
    // shape under way), the others as they are.
    void showPreview(const CellSet& changed, const CellSet& shown);
    // The editor's size changed: every cell shown and named anew.
    void shapeChanged();
    // The axes of symmetry `s` over the grid: the line down its vertical
    // centre (Left and right, Four ways), the one across its horizontal
    // centre (Top and bottom, Four ways), the main diagonal, or a ring round
    // the centre the turns turn about. None for Off, nor for a symmetry that
    // does not fit the grid.
    void showSymmetry(Symmetry s);
    QWidget* mirrorAxis() const { return m_mirrorAxis; }
    QWidget* horizontalAxis() const { return m_horizontalAxis; }
    // Where the diagonal and the centre of the turns are drawn.
    QWidget* symmetryOverlay() const { return m_symmetryOverlay; }
    // The selection's dashed outline round the cells of `rect` (none
    // hidden), a floating one's in the highlight colour; told to screen
    // readers by the outline's name.
    void showSelection(const std::optional<CellRect>& rect, bool floating);
    QWidget* selectionOutline() const { return m_selectionOutline; }
    // A picture drawn under the cells' pictures, scaled to the whole grid, at
    // `opacity` (0 to 1; 0 shows none): for tracing by hand. Null for none.
    // The window's only: nothing that is saved or copied draws it.
    void setTracePicture(const QImage& image, qreal opacity);
    void setTraceOpacity(qreal opacity);
    const QImage& tracePicture() const { return m_trace; }
    qreal traceOpacity() const { return m_traceOpacity; }
    // Cells that show a floating selection's pictures over the grid's: those
    // given now; the others shown before show the grid's again.
    void showFloating(const std::vector<std::pair<int, Picture>>& cells);
    // What the cells are painted on (the pictures are made over white, as
    // the classic chats show them; a chat's own background may be chosen).
    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }

    // The cell that has, or last had, the keyboard focus.
    int focusedCell() const { return m_focused; }
    // Moves the keyboard focus to `cell`, scrolled into sight.
    void focusCell(int cell, Qt::FocusReason reason = Qt::OtherFocusReason);

    // What `cell` shows (its picture at its own size; null for none), and
    // what screen readers hear of it.
    QPixmap cellPicture(int cell) const;
    QString cellName(int cell) const;
    QString cellToolTip(int cell) const;
    int cellValue(int cell) const; // the palette entry it holds, -1 for none
    // What Space, Enter and a screen reader's press do on `cell`.
    void activateCell(int cell) { report(BoxAction::Activate, cell); }

signals:
    void acted(const tavolin::BoxAction& action);
    // Ctrl and the wheel: `steps` zoom steps, in (> 0) or out, at `position` in this widget.
    void zoomRequested(int steps, const QPoint& position);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void report(BoxAction::Kind kind, int cell, QPoint globalPosition = {}, int dx = 0, int dy = 0,
                Qt::KeyboardModifiers modifiers = {})
    {
        emit acted(BoxAction{kind, cell, globalPosition, dx, dy, modifiers});
    }
    // Whether the cell's picture changed.
    bool show(int cell, const Picture& picture);
    void showChanged(const CellSet& cells, const std::function<const Picture&(int)>& pictureOf, bool announceEach);
    // The axes and the selection's outline, laid over the cells.
    void makeOverlays();
    void placeAxes();
    void announce(int cell, bool focus = false) const;
    void announceTable() const;
    // The most cells whose changes are told one by one.
    static constexpr size_t kAnnouncedCells = 256;
    // The most changed cells repainted each alone.
    static constexpr size_t kRepaintedAlone = 64;
    // `picture` drawn for the cells' present side on this screen.
    const QPixmap& pictureForSide(const Picture& picture);

    const Editor* m_editor;
    GridShape m_shape;
    int m_side = kActualCellSide;
    std::vector<Picture> m_shown; // what each cell shows, previews included
    QColor m_background;
    // On a dark background, the palette's pictures without their light square.
    std::optional<PalettePicturesOnDark> m_onDark;
    QWidget* m_mirrorAxis = nullptr;
    QWidget* m_horizontalAxis = nullptr;
    QWidget* m_symmetryOverlay = nullptr;
    Symmetry m_symmetry = Symmetry::Off;
    QWidget* m_selectionOutline = nullptr;
    std::optional<CellRect> m_selection;
    bool m_selectionFloats = false;
    std::vector<int> m_floated; // the cells a floating selection shows over
    QImage m_trace;
    qreal m_traceOpacity = 0;
    QPixmap m_traceScaled; // m_trace at the grid's present size and screen
    int m_focused = 0;
    int m_pressedCell = -1;
    int m_wheel = 0; // wheel turns not yet a whole zoom step
    // The pictures drawn for the present side and screen, kept while they
    // are; the handle keeps the picture alive so that its key stays its own.
    std::unordered_map<const Image*, std::pair<Picture, QPixmap>> m_sized;
    qreal m_sizedRatio = 0;
    int m_sizedSide = 0;
};

// The area the grid scrolls in when it does not fit, and its zoom.
class GridArea : public QScrollArea {
    Q_OBJECT
public:
    GridArea(GridWidget* grid, QWidget* parent);

    GridWidget* grid() const { return m_grid; }
    // Steps `steps` zoom steps in (> 0) or out, keeping the point `anchor`
    // of the grid widget where it is; by default the middle of what shows.
    void zoomBy(int steps, std::optional<QPoint> anchor = std::nullopt);
    // Cells at their actual size.
    void actualSize();
    // The largest cells with which the whole grid shows in the area.
    void fit();
    void setCellSide(int side, std::optional<QPoint> anchor = std::nullopt);
    // The grid's size at its present zoom, and at actual size.
    QSize gridSize() const;

signals:
    // A zoom was asked for; the cells' side is now `side`.
    void zoomed(int side);

private:
    GridWidget* m_grid;
};

} // namespace tavolin
