/*
 * Runs the dialog in which a photograph is framed, adjusted and turned into an emoji mosaic. The
 * controls' signals lead to changed(), which marks the mosaic stale and restarts a short timer;
 * the timer calls remake(), which reads the controls in prepare() and leaves the long computation
 * to the worker. The entries found come back to show(), which turns them into codes and a picture.
 * The maker is shared with the worker, so codes(), mosaicPicture() and done() first wait for it,
 * and the first two then make a stale mosaic on the spot.
 */
#include "ui/mosaic/mosaic_preview.h"

#include "emoji/emoji_kinds.h"
#include "emoji/emoji_table.h"
#include "picture/custom_emoji.h"
#include "picture/qt_text.h"
#include "picture/render.h"
#include "picture/swatches.h"
#include "ui/mosaic/crop_view.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavolin {

namespace {

// The mosaic is shown within this room (a 12 by 10 grid at 2x), at a whole
// scale where it fits, so that its pixels stay crisp.
constexpr int kMosaicWidth = 528, kMosaicHeight = 440;
// How long after a change the mosaic is made again: a slider dragged makes
// it once it rests, not at every step.
constexpr int kUpdateDelayMs = 40;

// The items of m_background by index: the order here must be the order buildControls() adds them
// in, since choices() and setChoices() go by the index alone.
enum BackgroundItem { kLightItem, kDarkItem, kColourItem };

// The range is the one kept brightness and contrast are clamped to, so the slider does not cut a
// kept value.
QSlider* percentSlider(const QString& name, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(-100, 100);
    s->setSingleStep(5);
    s->setPageStep(20);
    s->setAccessibleName(name);
    return s;
}

} // namespace

// The members are initialised in the order they are declared, so m_photo already holds the image
// when m_pictureSize falls back on its size. A photograph that is not reducible drops `reread`,
// which makes readForNeed() return at once. m_reduced is at least 1 because crops are multiplied
// by it. The worker's calls are queued to this dialog's thread with the dialog as their receiver,
// so Qt discards those still waiting when it is destroyed.
MosaicPreview::MosaicPreview(QWidget* parent, MosaicPicture photo, Session& session, const MosaicChoices& choices,
                             Reread reread)
    : QDialog(parent), m_photo(std::move(photo.image)), m_reduced(std::max(1, photo.reduced)),
      m_pictureSize(photo.size.isValid() ? photo.size : m_photo.size()),
      m_reread(photo.reducible ? std::move(reread) : Reread()), m_session(session), m_editor(session.editor()),
      m_maker(session.mosaics()), m_custom(!session.customEmoji().emoji().empty()), m_warnings(session.warnings()),
      m_shown(m_editor.palette(), m_warnings),
      m_worker([this](std::function<void()> call) { QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection); },
               [this](Outcome out) { show(out.job, out.status, std::move(out.entries)); })
{
    setObjectName(QStringLiteral("MosaicPreview"));
    setWindowTitle(QStringLiteral("Mosaic Preview"));
    pixelView(m_photo); // in the layout the search reads, once
    m_size = m_editor.gridSize();
    m_shown.setCodePictures(m_editor.codePictures());
    m_shown.setGridSize(m_size);
    m_update = new QTimer(this);
    m_update->setSingleShot(true);
    m_update->setInterval(kUpdateDelayMs);
    connect(m_update, &QTimer::timeout, this, [this] { remake(); });
    buildControls();
    // The controls are connected by now, so each one this moves calls changed(), which needs
    // m_update to exist already.
    setChoices(choices);
    m_crop->setShape(m_size.columns, m_size.rows);
    m_stale = true;
    // The first mosaic as soon as the window is up (the timer keeps its wait
    // for the changes after).
    QTimer::singleShot(0, this, [this] {
        // Where setChoices() moved a control, the timer is already running and will make the
        // mosaic; making it here too would do the work twice.
        if (m_stale && !m_update->isActive())
            remake();
    });
}

MosaicPreview::~MosaicPreview() = default;

void MosaicPreview::buildControls()
{
    m_crop = new CropView(m_photo, this);
    connect(m_crop, &CropView::frameChanged, this, [this] { changed(); });
    auto* fit = new QPushButton(QStringLiteral("&Fit to grid"), this);
    fit->setObjectName(QStringLiteral("cmdFIT"));
    fit->setToolTip(QStringLiteral("The largest frame of the grid's shape, in the photograph's middle"));
    // Push buttons in a dialog are auto-default, so Enter could press this one in place of OK.
    fit->setAutoDefault(false);
    connect(fit, &QPushButton::clicked, m_crop, &CropView::fitFrame);

    m_mosaic = new QLabel(this);
    m_mosaic->setObjectName(QStringLiteral("lblMOSAIC"));
    m_mosaic->setAccessibleName(QStringLiteral("Mosaic preview"));
    m_mosaic->setAlignment(Qt::AlignCenter);
    m_mosaic->setMinimumSize(kMosaicWidth, kMosaicHeight);

    m_pictures = new QComboBox(this);
    m_pictures->setObjectName(QStringLiteral("cboPICTURES"));
    m_pictures->addItems({QStringLiteral("The palette's 47 pictures"), QStringLiteral("Every emoji")});
    m_customEmoji = new QCheckBox(QStringLiteral("Custom emoji too"), this);
    m_customEmoji->setObjectName(QStringLiteral("chkCUSTOM"));
    // Disabled but not cleared: setChoices() can still tick it and choices() still reports it, so
    // the wish is not lost in a session without custom emoji. prepare() leaves it out of what the
    // maker is set to.
    m_customEmoji->setEnabled(m_custom);
    if (!m_custom)
        m_customEmoji->setToolTip(QStringLiteral("Add custom emoji in the grid's menu first"));
    // Layouts are held until a parent takes them, so that memory short in
    // between leaves nothing behind.
    auto pictures = std::make_unique<QHBoxLayout>();
    pictures->addWidget(m_pictures);
    pictures->addWidget(m_customEmoji);
    pictures->addStretch();

    m_columns = new QSpinBox(this);
    m_columns->setObjectName(QStringLiteral("spnCOLUMNS"));
    m_columns->setAccessibleName(QStringLiteral("Columns"));
    m_rows = new QSpinBox(this);
    m_rows->setObjectName(QStringLiteral("spnROWS"));
    m_rows->setAccessibleName(QStringLiteral("Rows"));
    for (QSpinBox* side : {m_columns, m_rows}) {
        // The range goes first because a spin box cuts a value to the range in force, and the
        // signal is connected last so that filling in the size does not count as a change.
        side->setRange(1, kMaxGridSide);
        side->setValue(side == m_columns ? m_size.columns : m_size.rows);
        connect(side, &QSpinBox::valueChanged, this,
                [this] { setGridSize(GridSize{m_columns->value(), m_rows->value()}); });
    }
    auto* shape = new QPushButton(QStringLiteral("Photograph's s&hape"), this);
    shape->setObjectName(QStringLiteral("cmdPHOTOSHAPE"));
    shape->setAutoDefault(false);
    shape->setToolTip(QStringLiteral("As many rows as the photograph's shape gives the columns"));
    connect(shape, &QPushButton::clicked, this, [this] { setGridSize(photographShape(m_size.columns)); });
    auto size = std::make_unique<QHBoxLayout>();
    size->addWidget(m_columns);
    size->addWidget(new QLabel(QStringLiteral("by"), this));
    size->addWidget(m_rows);
    size->addWidget(shape);
    size->addStretch();

    m_smooth = new QCheckBox(QStringLiteral("Smooth gradients (error diffusion)"), this);
    m_smooth->setObjectName(QStringLiteral("chkSMOOTH"));
    m_solid = new QCheckBox(QStringLiteral("Prefer solid emoji"), this);
    m_solid->setObjectName(QStringLiteral("chkSOLID"));
    m_solid->setToolTip(QStringLiteral("A patch of colour is drawn with a picture of that colour, "
                                       "not with signs and faces"));

    auto without = std::make_unique<QGridLayout>();
    const std::vector<std::string> kinds = emojiKindNames();
    for (size_t k = 0; k < kinds.size(); ++k) {
        // A name without a bit gets 0: its box then adds nothing in choices() and is left unticked
        // by setChoices().
        const std::uint32_t bit = emojiKindNamed(kinds[k]).value_or(0);
        // The last kind is captioned here and the others take the name of the emoji group at the
        // same index, so emojiKindNames() has to follow the order of the groups with the
        // skin-toned forms at its end.
        QString caption = k + 1 == kinds.size() ? QStringLiteral("Skin-toned forms") : fromUtf8(emojiGroupName(int(k)));
        // A single & in a caption would mark a shortcut key, so it is doubled. replace() changes
        // `caption` itself, which is why the accessible name below turns the pairs back.
        auto* box = new QCheckBox(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), this);
        box->setObjectName(QStringLiteral("chkWITHOUT-%1").arg(QString::fromStdString(kinds[k])));
        box->setAccessibleName(QStringLiteral("Leave out %1").arg(caption.replace(QStringLiteral("&&"), QStringLiteral("&"))));
        // Three boxes to a row: the fifth, k = 4, lands in row 1, column 1.
        without->addWidget(box, int(k) / 3, int(k) % 3);
        m_without.emplace_back(box, bit);
    }

    m_brightness = percentSlider(QStringLiteral("Brightness"), this);
    m_brightness->setObjectName(QStringLiteral("sldBRIGHTNESS"));
    m_contrast = percentSlider(QStringLiteral("Contrast"), this);
    m_contrast->setObjectName(QStringLiteral("sldCONTRAST"));

    m_background = new QComboBox(this);
    m_background->setObjectName(QStringLiteral("cboBACKGROUND"));
    m_background->addItems({QStringLiteral("Light"), QStringLiteral("Dark"), QStringLiteral("Colour")});
    m_background->setToolTip(QStringLiteral("The chat's background the pictures are seen on"));
    m_colourButton = new QPushButton(this);
    m_colourButton->setObjectName(QStringLiteral("cmdCOLOUR"));
    m_colourButton->setAutoDefault(false);
    m_colourButton->setAccessibleName(QStringLiteral("Choose the background colour"));
    connect(m_colourButton, &QPushButton::clicked, this, [this] { chooseColour(); });
    auto background = std::make_unique<QHBoxLayout>();
    background->addWidget(m_background);
    background->addWidget(m_colourButton);
    background->addStretch();

    auto form = std::make_unique<QFormLayout>();
    // Each label names its control for screen readers, and its key reaches it.
    const auto row = [this, &form](const QString& caption, QWidget* control, std::unique_ptr<QBoxLayout> field) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        form->addRow(label, field.get());
        field.release(); // the form's
    };
    row(QStringLiteral("&Pictures:"), m_pictures, std::move(pictures));
    row(QStringLiteral("&Grid size:"), m_columns, std::move(size));
    form->addRow(QString(), m_smooth);
    form->addRow(QString(), m_solid);
    form->addRow(QStringLiteral("Leave out:"), without.get());
    without.release();
    for (QSlider* slider : {m_brightness, m_contrast}) {
        auto* value = new QLabel(QStringLiteral("0"), this);
        // Room for the widest value is reserved, so the slider beside it does not change its
        // length as the number grows.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-100")));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(slider, &QSlider::valueChanged, value, [value](int v) { value->setNum(v); });
        auto field = std::make_unique<QHBoxLayout>();
        field->addWidget(slider, 1);
        field->addWidget(value);
        row(slider == m_brightness ? QStringLiteral("&Brightness:") : QStringLiteral("C&ontrast:"), slider,
            std::move(field));
    }
    row(QStringLiteral("Chat &background:"), m_background, std::move(background));

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto photoSide = std::make_unique<QVBoxLayout>();
    photoSide->addWidget(m_crop, 1);
    photoSide->addWidget(fit, 0, Qt::AlignLeft);
    auto top = std::make_unique<QHBoxLayout>();
    top->addLayout(photoSide.get(), 1);
    photoSide.release();
    top->addWidget(m_mosaic);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top.get(), 1);
    top.release();
    all->addLayout(form.get());
    form.release();
    all->addWidget(m_buttons);

    for (QCheckBox* box : {m_customEmoji, m_smooth, m_solid})
        connect(box, &QCheckBox::toggled, this, [this] { changed(); });
    for (const auto& [box, bit] : m_without)
        connect(box, &QCheckBox::toggled, this, [this] { changed(); });
    for (QSlider* slider : {m_brightness, m_contrast})
        connect(slider, &QSlider::valueChanged, this, [this] { changed(); });
    // Connected after the items were added: the first item moves the index from -1 to 0, which
    // would otherwise count as a change.
    for (QComboBox* box : {m_pictures, m_background})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    setTabOrder(m_crop, fit);
}

MosaicChoices MosaicPreview::choices() const
{
    MosaicChoices c;
    c.everyEmoji = m_pictures->currentIndex() == 1;
    c.customEmoji = m_customEmoji->isChecked();
    c.smooth = m_smooth->isChecked();
    c.preferSolid = m_solid->isChecked();
    for (const auto& [box, bit] : m_without)
        if (box->isChecked())
            c.without |= bit;
    c.brightness = m_brightness->value();
    c.contrast = m_contrast->value();
    // The Colour item stands for whatever m_colour holds; no selection at all (-1) counts as
    // light.
    switch (m_background->currentIndex()) {
    case kDarkItem: c.background = kDarkBackground; break;
    case kColourItem: c.background = m_colour; break;
    default: c.background = kLightBackground; break;
    }
    return c;
}

// Controls whose value differs signal changed() one by one; each call restarts the timer, so a
// whole set of choices still leads to one mosaic.
void MosaicPreview::setChoices(const MosaicChoices& c)
{
    m_pictures->setCurrentIndex(c.everyEmoji ? 1 : 0);
    m_customEmoji->setChecked(c.customEmoji);
    m_smooth->setChecked(c.smooth);
    m_solid->setChecked(c.preferSolid);
    for (const auto& [box, bit] : m_without)
        box->setChecked(c.without & bit);
    m_brightness->setValue(c.brightness);
    m_contrast->setValue(c.contrast);
    // Light and dark leave m_colour alone, so the button goes on offering the last colour chosen.
    if (c.background != kLightBackground && c.background != kDarkBackground)
        m_colour = c.background;
    m_colourButton->setText(backgroundName(m_colour));
    m_background->setCurrentIndex(c.background == kLightBackground  ? kLightItem
                                  : c.background == kDarkBackground ? kDarkItem
                                                                    : kColourItem);
}

void MosaicPreview::setGridSize(GridSize size)
{
    // An unchanged size stops here, so a crop the user has drawn is not replaced by the fitted
    // frame.
    if (!size.valid() || size == m_size)
        return;
    m_size = size;
    for (QSpinBox* side : {m_columns, m_rows}) {
        // Without this, writing the first box would call back with the other's old value: going
        // from 12 by 10 to 20 by 15 would pass through 20 by 10 and fit the frame to that.
        const QSignalBlocker quiet(side);
        side->setValue(side == m_columns ? size.columns : size.rows);
    }
    m_crop->setShape(size.columns, size.rows); // the frame fitted to the new shape
    changed();
}

// Rows are columns times height over width, rounded: a 640 by 480 photograph at 10 columns gives
// 7.5, so 8 rows. A very wide photograph still gets one row and a very tall one at most
// kMaxGridSide; the lower bound on the width avoids dividing by zero for an empty image.
GridSize MosaicPreview::photographShape(int columns) const
{
    const int rows = int(std::lround(double(columns) * m_photo.height() / std::max(1, m_photo.width())));
    return {columns, std::clamp(rows, 1, kMaxGridSide)};
}

std::optional<Crop> MosaicPreview::crop() const
{
    if (m_crop->fitted())
        return std::nullopt;
    const QRect f = m_crop->frame();
    return Crop{f.x(), f.y(), f.width(), f.height()};
}

void MosaicPreview::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(m_colour), this, QStringLiteral("Chat Background"));
    if (!chosen.isValid())
        return;
    // rgb() sets the alpha byte, 0xFF336699 for #336699. It is dropped so that the number compares
    // equal to backgrounds kept without it.
    m_colour = chosen.rgb() & 0xFFFFFF;
    m_colourButton->setText(backgroundName(m_colour));
    // Selecting an item that is already current sends no signal, so changed() is called directly;
    // otherwise the move to Colour calls it through currentIndexChanged.
    if (m_background->currentIndex() == kColourItem)
        changed();
    else
        m_background->setCurrentIndex(kColourItem);
}

// m_stale tells codes() and mosaicPicture() that what they hold is out of date, and the generation
// lets show() recognise a mosaic begun before this change. start() begins the wait afresh: changes
// at 0, 20 and 35 ms make one mosaic, at 75 ms.
void MosaicPreview::changed()
{
    m_stale = true;
    ++m_generation;
    m_update->start();
}

// Replaces m_photo, m_reduced and the crop frame together, since the frame is measured in the
// photograph's pixels and reduced() relates those to the picture's. If the reduction in use
// already suits the need, nothing is read.
void MosaicPreview::readForNeed()
{
    if (!m_reread)
        return;
    // What the command line reads the picture at for this size and crop,
    // the crop in the picture's own pixels.
    MosaicNeed need{m_size, std::nullopt};
    if (const std::optional<Crop> frame = crop()) {
        // Scaled up, a frame can reach past the picture's edge, because a reduced size may have
        // been rounded up. With a picture 1597 wide read at a reduction of 4, a frame at 100 and
        // 300 wide becomes 400 and 1200, and the width is cut to 1197.
        const int k = m_reduced, x = frame->x * k, y = frame->y * k;
        need.crop = Crop{x, y, std::clamp(frame->width * k, 1, std::max(1, m_pictureSize.width() - x)),
                         std::clamp(frame->height * k, 1, std::max(1, m_pictureSize.height() - y))};
    }
    if (jpegReductionFor(m_pictureSize, need) == m_reduced)
        return;
    std::optional<MosaicPicture> read = m_reread(need);
    if (!read || read->image.isNull()) {
        m_reread = nullptr; // told once; the photograph as it was read stays
        return;
    }
    // Worked out from the picture's own pixels rather than from the old frame, and before the
    // image is moved out of `read`, which cropInImage() is given whole. A crop that fails there
    // falls back to the fitted frame.
    std::optional<Crop> frame = need.crop;
    if (failed(cropInImage(frame, *read)))
        frame.reset();
    m_photo = std::move(read->image);
    pixelView(m_photo);
    m_reduced = std::max(1, read->reduced);
    // No frame, whether there was none or it was reset, is passed as a null rectangle, for which
    // setPhoto() fits one. It sends no frameChanged, so reading again inside prepare() does not
    // set off another mosaic.
    m_crop->setPhoto(m_photo, frame ? QRect(frame->x, frame->y, frame->width, frame->height) : QRect());
}

// Reads the controls and sets the shared maker, so it belongs on the window's thread with no
// mosaic under way. readForNeed() comes first because it may replace the photograph, and crop()
// further down must be in the pixels of the one that will be used.
MosaicPreview::Job MosaicPreview::prepare()
{
    readForNeed();
    const MosaicChoices c = choices();
    // Custom emoji only while there are any to choose among.
    MosaicChoices chosen = c;
    chosen.customEmoji = c.customEmoji && m_custom;
    m_session.mosaicsFor(chosen).makeSwatches(); // here, where the pictures are drawn
    Job job{m_generation, m_size, c.options(), c.background};
    job.options.crop = crop();
    return job;
}

// Works in two steps: the outer function reads the controls and prepares the maker, and the
// function it returns does the computation for the worker. When preparing fails, the failure is
// shown at once and an empty job returned, so there is nothing to compute.
void MosaicPreview::remake()
{
    m_update->stop();
    // Made once the mosaic under way, if any, is shown, for the choices as
    // they stand then.
    m_worker.start([this]() -> LatestJobWorker<Outcome>::Job {
        // Cleared before the controls are read, so that a change arriving later sets it again and
        // is not lost.
        m_stale = false;
        Job job;
        if (const Status prepared = commandBoundary([&]() -> Status {
                job = prepare();
                return Done{};
            });
            failed(prepared)) {
            show(job, prepared, {});
            return {};
        }
        // The job and image are captured by value, so the window may replace m_photo or alter its
        // controls meanwhile. QImage shares its pixels between copies, so this costs little.
        return [this, job, image = m_photo]() mutable {
            Outcome out{job, Done{}, {}};
            // A failure travels in the outcome, so that show() tells of it instead of the worker.
            out.status = commandBoundary([&]() -> Status {
                out.entries = m_maker.fromImage(image, job.size, job.options);
                return Done{};
            });
            return out;
        };
    });
}

// Does the same as remake() but blocks until the mosaic is shown. The worker must be idle, as both
// use m_maker; the callers wait for it first.
void MosaicPreview::remakeHere()
{
    m_update->stop();
    m_stale = false;
    Job job;
    std::vector<int> entries;
    const Status made = commandBoundary([&]() -> Status {
        job = prepare();
        entries = m_maker.fromImage(m_photo, job.size, job.options);
        return Done{};
    });
    show(job, made, std::move(entries));
}

// Ends in one of three ways: a note that the choices leave nothing to choose from, a new mosaic,
// or a warning. `shown` starts as the result of making the mosaic and then takes that of drawing
// it, so a failure in either step clears codes and picture alike and no earlier mosaic remains to
// be put on the grid.
void MosaicPreview::show(const Job& job, const Status& made, std::vector<int> entries)
{
    Status shown = made;
    m_nothing.clear();
    if (!failed(shown) && entries.empty() && !m_maker.leavesAnyIn(job.options)) {
        // Said here, in place of the mosaic: the choices are the user's to change.
        m_nothing = QString::fromStdString(nothingToChooseFrom().description);
        m_codes.clear();
        m_picture = QImage();
    } else if (!failed(shown)) {
        shown = commandBoundary([&]() -> Status {
            std::vector<std::pair<int, std::string>> codes = m_maker.codesOf(entries);
            // The job's size, not m_size, which may have changed since: the entries were laid out
            // for this one.
            m_shown.setGridSize(job.size);
            m_shown.pasteCodes(codes, "preview");
            m_picture = renderComposition(m_shown, 1, chatBackgroundColour(job.background));
            m_codes = std::move(codes);
            ++m_made;
            return Done{};
        });
    }
    if (failed(shown)) {
        m_codes.clear();
        m_picture = QImage();
        m_warnings.show(failureOf(shown), literals::kMakeMosaic);
    }
    // A change while it was made: the mosaic for it is still to come.
    if (job.generation != m_generation)
        m_stale = true;
    showMosaic();
}

// OK and Cancel both arrive here, since accept() and reject() call done(). Stopping the timer
// keeps a waiting change from starting a mosaic after the dialog has closed; m_stale stays set, so
// codes() called afterwards still makes it.
void MosaicPreview::done(int result)
{
    m_worker.wait(); // the maker is the window's again
    m_update->stop();
    QDialog::done(result);
}

void MosaicPreview::showMosaic()
{
    // Nothing to put on the grid when every picture is left out.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_codes.empty());
    // After a failure m_nothing is empty and the label goes blank; otherwise it gives the reason.
    // Returning here also keeps a width of zero out of the divisions below.
    if (m_picture.isNull()) {
        m_mosaic->clear();
        m_mosaic->setText(m_nothing);
        m_mosaic->setAccessibleDescription(m_nothing);
        return;
    }
    // Whole-number division gives the largest whole scale that fits: 264 by 220 gives 2 both ways
    // and is doubled without smoothing. A picture 600 wide gives 0, raised to 1, and since it is
    // still too wide it is shrunk smoothly instead.
    const int scale = std::max(1, std::min(kMosaicWidth / m_picture.width(), kMosaicHeight / m_picture.height()));
    QImage shown = m_picture.width() * scale <= kMosaicWidth && m_picture.height() * scale <= kMosaicHeight
                       ? m_picture.scaled(m_picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       : m_picture.scaled(QSize(kMosaicWidth, kMosaicHeight), Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation);
    m_mosaic->setPixmap(QPixmap::fromImage(shown));
    m_mosaic->setAccessibleDescription(QStringLiteral("%1 by %2 cells").arg(m_size.columns).arg(m_size.rows));
}

// The wait comes before the test: remakeHere() needs the maker free, and a mosaic that was under
// way may turn out to be outdated.
std::vector<std::pair<int, std::string>> MosaicPreview::codes()
{
    m_worker.wait();
    if (m_stale)
        remakeHere();
    return m_codes;
}

// Takes the same steps as codes(); show() sets the picture and the codes together, so the two
// belong to the same mosaic.
QImage MosaicPreview::mosaicPicture()
{
    m_worker.wait();
    if (m_stale)
        remakeHere();
    return m_picture;
}

} // namespace tavolin
