/*
 * Loads an image file, holds it scaled down where needed, and hands it to the grid with an
 * opacity. The constructor restores the saved choices and starts a background read of the saved
 * path, whose result comes back through arrived(); a picture chosen later goes through trace() and
 * is read at once. Two paths carry the state: m_kept while the background read is pending, m_path
 * once a picture is in the grid. Changes to either, or to the opacity or visibility, are followed
 * by show() or refreshMenu() to bring the grid and the menu into line.
 */
#include "ui/window/trace_picture.h"

#include "picture/picture_reading.h"
#include "ui/files/file_commands.h"
#include "ui/grid/grid_widget.h"
#include "ui/state/settings_table.h"
#include "ui/common/warning_box.h"
#include "ui/common/window_literals.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMetaObject>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tavolin {

namespace {

// The picture in `path` as the grid holds it: pixels beyond what a screen
// shows of the grid would only hold memory and slow every zoom's scaling.
// (Short of memory for the smaller one, the picture is held as read.)
Result<QImage> tracedImage(const std::string& path)
{
    Result<MosaicPicture> picture = readMosaicFile(path);
    if (failed(picture))
        return failureOf(picture);
    QImage image = std::get<MosaicPicture>(std::move(picture)).image;
    // One side over the limit is enough, and the ratio is kept: 8000 by 6000 becomes 4096 by 3072.
    if (image.width() > TracePicture::kMaxSide || image.height() > TracePicture::kMaxSide) {
        if (QImage smaller = image.scaled(TracePicture::kMaxSide, TracePicture::kMaxSide, Qt::KeepAspectRatio,
                                          Qt::SmoothTransformation);
            !smaller.isNull())
            image = std::move(smaller);
    }
    return image;
}

} // namespace

TracePicture::TracePicture(QWidget& window, GridWidget& grid, FileDialogBackend& dialogs, WarningBox& warnings,
                           Runner run)
    : m_window(window), m_grid(grid), m_dialogs(dialogs), m_warnings(warnings), m_run(std::move(run)),
      m_reading(
          [this](std::function<void()> call) {
              // Queued on the window, so the call runs later from the event loop of the window's
              // thread, where the grid and the menu may be touched.
              QMetaObject::invokeMethod(&m_window, std::move(call), Qt::QueuedConnection);
          },
          [this](std::optional<QImage> image) { arrived(std::move(image)); })
{
    const int kept = settings::kTraceOpacity.get();
    // A saved value that is not one of kOpacities, such as 60, becomes 50, so that one menu entry
    // always matches m_opacity.
    m_opacity = std::find(std::begin(kOpacities), std::end(kOpacities), kept) != std::end(kOpacities) ? kept : 50;
    m_shown = settings::kTraceShown.get();
    // m_path is still empty here, so this sets the grid's opacity to 0 until a picture arrives.
    show();
    m_kept = settings::kTracePicture.get().toStdString();
    if (m_kept.empty())
        return;
    // The job holds its own copy of the path, because m_kept can be cleared on the window's thread
    // while the read runs.
    m_reading.start([path = m_kept]() -> LatestJobWorker<std::optional<QImage>>::Job {
        return [path]() -> std::optional<QImage> {
            Result<QImage> image = tracedImage(path);
            if (failed(image))
                return std::nullopt;
            return std::get<QImage>(std::move(image));
        };
    });
}

void TracePicture::arrived(std::optional<QImage> image)
{
    // A picture chosen, or removed, meanwhile holds.
    if (!image || m_kept.empty())
        return;
    m_grid.setTracePicture(*image, 0);
    // The path moves to m_path before show(), which goes by has() and would otherwise keep the
    // opacity at 0.
    m_path = std::exchange(m_kept, std::string());
    show();
    refreshMenu();
}

QMenu* TracePicture::menu()
{
    // Built on the first call and owned by the window; later calls return the same menu.
    if (m_menu)
        return m_menu;
    m_menu = new QMenu(QStringLiteral("Trace picture"), &m_window);
    m_menu->setObjectName(QStringLiteral("mnuTracePicture"));
    m_menu->menuAction()->setObjectName(QStringLiteral("actTracePictureMenu"));
    m_menu->setToolTip(QStringLiteral("A picture under the grid to paint over by hand; never in what is saved or copied"));
    QAction* choose = m_menu->addAction(QStringLiteral("Trace picture..."));
    choose->setObjectName(QStringLiteral("actTracePicture"));
    QObject::connect(choose, &QAction::triggered, &m_window, [this] { m_run(literals::kTracePicture, [this] { this->choose(); }); });
    m_show = m_menu->addAction(QStringLiteral("Show trace picture"));
    m_show->setObjectName(QStringLiteral("actShowTracePicture"));
    m_show->setCheckable(true);
    // Connected to triggered, which setChecked() does not emit, so refreshMenu() can set the ticks
    // without running these handlers.
    QObject::connect(m_show, &QAction::triggered, &m_window, [this](bool on) {
        m_run(literals::kTracePicture, [this, on] { setShown(on); });
    });
    m_menu->addSeparator();
    auto* group = new QActionGroup(m_menu);
    for (const int percent : kOpacities) {
        QAction* a = m_menu->addAction(QStringLiteral("Opacity %1%").arg(percent));
        a->setObjectName(QStringLiteral("actTraceOpacity%1").arg(percent));
        a->setCheckable(true);
        group->addAction(a);
        m_opacityActions << a;
        QObject::connect(a, &QAction::triggered, &m_window, [this, percent] {
            m_run(literals::kTracePicture, [this, percent] { setOpacity(percent); });
        });
    }
    m_menu->addSeparator();
    m_remove = m_menu->addAction(QStringLiteral("Remove trace picture"));
    m_remove->setObjectName(QStringLiteral("actRemoveTracePicture"));
    QObject::connect(m_remove, &QAction::triggered, &m_window, [this] { m_run(literals::kTracePicture, [this] { remove(); }); });
    QObject::connect(m_menu, &QMenu::aboutToShow, m_menu, [this] { refreshMenu(); });
    refreshMenu();
    return m_menu;
}

void TracePicture::refreshMenu()
{
    // The state can change before menu() has been called, when there are no actions to update.
    if (!m_menu)
        return;
    m_show->setChecked(m_shown);
    for (QAction* a : {m_show, m_remove})
        a->setEnabled(has());
    // Entry k belongs to kOpacities[k], since menu() appends the actions in that order.
    for (qsizetype k = 0; k < m_opacityActions.size(); ++k)
        m_opacityActions[k]->setChecked(kOpacities[k] == m_opacity);
}

void TracePicture::choose()
{
    const FileAnswer file = askForFile(m_dialogs, &m_window,
                                       {.title = "Trace Picture",
                                        .filter = "Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"
                                                  "|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.webp|All Files (*.*)|*.*",
                                        .keepCurrentDirectory = true,
                                        .hideReadOnly = true});
    if (!file.name.empty())
        trace(file.name);
}

bool TracePicture::trace(const std::string& path)
{
    // Read first: on failure the earlier picture, its path and the settings all stay as they were.
    if (!read(path))
        return false;
    m_path = path;
    m_shown = true;
    settings::kTracePicture.set(QByteArray::fromStdString(path));
    settings::kTraceShown.set(true);
    show();
    refreshMenu();
    return true;
}

bool TracePicture::read(const std::string& path)
{
    Result<QImage> image = tracedImage(path);
    if (failed(image)) {
        m_warnings.show(failureOf(image), literals::kTracePicture);
        return false;
    }
    m_grid.setTracePicture(std::get<QImage>(image), 0);
    // With m_kept empty, arrived() drops a background read that finishes later, so it cannot
    // replace this picture.
    m_kept.clear();
    return true;
}

void TracePicture::setOpacity(int percent)
{
    m_opacity = percent;
    settings::kTraceOpacity.set(percent);
    show();
    refreshMenu();
}

void TracePicture::setShown(bool on)
{
    m_shown = on;
    settings::kTraceShown.set(on);
    show();
    refreshMenu();
}

void TracePicture::remove()
{
    // Opacity and visibility are left alone; only the picture and its saved path go.
    m_path.clear();
    m_kept.clear();
    settings::kTracePicture.set(QByteArray());
    m_grid.setTracePicture(QImage(), 0);
    refreshMenu();
}

void TracePicture::show()
{
    // Percent to fraction, 75 giving 0.75; without a picture, or when hidden, the grid gets 0
    // while m_opacity keeps the choice.
    m_grid.setTraceOpacity(has() && m_shown ? m_opacity / 100.0 : 0.0);
}

} // namespace tavolin
