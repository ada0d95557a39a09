#pragma once

// The mosaic preview: "Make from picture...", and a picture pasted or
// dropped on the grid, show the photograph with its crop frame beside the
// mosaic it makes, with the choices mosaics are made with. The mosaic is made
// again shortly after a choice changes (changes in quick succession make it
// once), from the photograph as it was read and the swatches kept by the
// mosaic maker. OK puts it on the grid as one undo step; Cancel changes
// nothing.

#include "base/failure.h"
#include "base/threads.h"
#include "editor/editor.h"
#include "picture/mosaic_maker.h"
#include "picture/picture_reading.h"
#include "session/session.h"
#include "ui/mosaic/mosaic_choices.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace tavolin {

class CropView;

class MosaicPreview : public QDialog {
    Q_OBJECT
public:
    // Reads the photograph again for a mosaic of `need`; nullopt when it
    // could not be (told by it).
    using Reread = std::function<std::optional<MosaicPicture>(const MosaicNeed&)>;

    // `photo` (read for the grid of `session`'s editor) is made into a
    // mosaic for that grid by the session's mosaic maker, set to the choices
    // before each mosaic; without custom emoji in the session that choice is
    // unavailable. Failures (memory short) are told through the session's
    // warnings. A JPEG is read again with `reread`
    // whenever the grid's size or the crop calls for another reduction
    // (jpegReductionFor), so that the mosaic is the one the command line
    // makes of the same picture, size and crop; a failure to read it again
    // keeps the photograph as it was read.
    MosaicPreview(QWidget* parent, MosaicPicture photo, Session& session, const MosaicChoices& choices,
                  Reread reread = {});
    ~MosaicPreview() override;

    // The choices as the controls show them.
    MosaicChoices choices() const;
    void setChoices(const MosaicChoices& choices);
    // The crop the mosaic is made of, in the photograph's pixels as read:
    // none while the frame is the fitted one (the photograph's middle, as a
    // mosaic without a crop takes it).
    std::optional<Crop> crop() const;
    // How many times smaller than the picture the photograph was read (a
    // JPEG's 2, 4 or 8): the crop in the picture's own pixels is this many
    // times larger.
    int reduced() const { return m_reduced; }
    // The grid's size the mosaic is made for (at first the grid's own); OK
    // gives the grid that size, in the same undo step as the mosaic.
    GridSize gridSize() const { return m_size; }
    void setGridSize(GridSize size);
    // The size of as many columns with rows of the photograph's shape.
    GridSize photographShape(int columns) const;

    // The mosaic's codes for the choices and crop as they stand (made now
    // if a change is still waiting), as Editor::pasteCodes takes them, with
    // `maker` set to the choices; empty when it could not be made (told).
    std::vector<std::pair<int, std::string>> codes();
    // The mosaic as shown (as Save picture draws it, at 1x), made now if a
    // change is still waiting.
    QImage mosaicPicture();
    // How many mosaics the preview has made so far.
    int mosaicsMade() const { return m_made; }

    CropView* cropView() const { return m_crop; }

    // Waits for the mosaic under way, if any, before closing.
    void done(int result) override;

private:
    // One mosaic to make: the choices, crop and size as they stood.
    struct Job {
        int generation = 0;
        GridSize size;
        MosaicOptions options;
        std::uint32_t background = kLightBackground;
    };
    struct Outcome {
        Job job;
        Status status;
        std::vector<int> entries;
    };
    void buildControls();
    void changed(); // a choice or the crop changed: a new mosaic soon
    Job prepare();  // the maker set to the choices, its swatches made
    void readForNeed(); // the photograph read again where the size or crop calls for it
    // The mosaic for the controls as they stand, made on the worker (once
    // the one under way is done), or here.
    void remake();
    void remakeHere();
    void show(const Job& job, const Status& made, std::vector<int> entries);
    void showMosaic();
    void chooseColour();

    QImage m_photo;
    int m_reduced = 1;
    QSize m_pictureSize; // the picture's own
    Reread m_reread;     // none for a picture read once for all
    Session& m_session;
    const Editor& m_editor;
    MosaicMaker& m_maker;
    bool m_custom; // whether the session has custom emoji to choose among
    WarningBox& m_warnings;
    GridSize m_size;
    Editor m_shown; // the mosaic as a grid, to draw it as Save picture does
    std::vector<std::pair<int, std::string>> m_codes;
    QImage m_picture;
    QString m_nothing; // why there is no mosaic to show, when the choices leave nothing to choose from
    bool m_stale = true;
    int m_made = 0;
    int m_generation = 0; // counts the changes
    std::uint32_t m_colour = 0x336699; // the last colour chosen for the background

    QTimer* m_update = nullptr;
    CropView* m_crop = nullptr;
    QLabel* m_mosaic = nullptr;
    QComboBox* m_pictures = nullptr;
    QCheckBox* m_customEmoji = nullptr;
    QCheckBox* m_smooth = nullptr;
    QCheckBox* m_solid = nullptr;
    std::vector<std::pair<QCheckBox*, std::uint32_t>> m_without;
    QSpinBox* m_columns = nullptr;
    QSpinBox* m_rows = nullptr;
    QSlider* m_brightness = nullptr;
    QSlider* m_contrast = nullptr;
    QComboBox* m_background = nullptr;
    QPushButton* m_colourButton = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    // Makes the mosaics off the window's thread, so that the window answers
    // while a large one is made; the maker's choices stay as they are while
    // a mosaic is under way. Last, so that it is gone (its mosaic under way
    // waited for) before anything it uses.
    LatestJobWorker<Outcome> m_worker;
};

} // namespace tavolin
