#pragma once

#include "editor/gestures.h"

#include <memory>

class QShortcut;
class QWidget;

namespace tavolin {

class Editor;
class GridWidget;

// The window's drawing tools: the gestures (editor/gestures.h) that the grid
// boxes' presses, drags and releases drive, with their previews on the grid,
// Escape for a line or rectangle under way, and the symmetry painted with
// (mirror painting is its Left and right) with its axes, kept between
// sessions.
class DrawingTools final : private GestureView {
public:
    DrawingTools(QWidget& window, Editor& editor, GridWidget& grid);
    ~DrawingTools() override;

    DrawingGestures& gestures() { return *m_gestures; }
    // The symmetry painted with, kept in the settings, its axes shown.
    void setSymmetry(Symmetry s);
    void placeAxes();

private:
    // GestureView
    void previewChanged(const CellSet& changed, const CellSet& shown) override;
    void shapeUnderway(bool underway) override;

    GridWidget* picVAL;
    std::unique_ptr<DrawingGestures> m_gestures;
    QShortcut* m_cancelShape = nullptr;
};

} // namespace tavolin
