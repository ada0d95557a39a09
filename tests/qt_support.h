#pragma once

// Helpers for the Qt tests: answering modal boxes and loading the real
// palette; the warning recorder and the rest come from the editor tests.

#include "editor/test_support.h"
#include "picture/pictures.h"
#include "ui/window/frmmain.h"
#include "ui/common/warning_box.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tavolin::test {

// Points the window's state folder at a folder of this run's own, for the
// tests that empty it: run by hand rather than by ctest, XDG_STATE_HOME is
// the user's, and emptying it would take the user's kept grids with it.
// Call before the first window is made.
inline void useOwnStateFolder()
{
    static QTemporaryDir folder;
    qputenv("XDG_STATE_HOME", QFile::encodeName(folder.path()));
}

// Runs `answer` on the next modal widget that opens (polling, since the
// modal loop starts after the call that opens it). Gives up after ~5 s.
inline void whenModal(std::function<void(QWidget*)> answer, QWidget* notThis = nullptr)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer, notThis] {
        QWidget* w = QApplication::activeModalWidget();
        if ((w && w != notThis && w->isVisible()) || ++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            if (w && w != notThis)
                answer(w);
        }
    });
    timer->start(10);
}

// What the next message box showed: its title, text, icon, buttons and
// parent. The box is then accepted.
struct ShownMessage {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
};

inline void whenMessageBox(ShownMessage& shown)
{
    whenModal([&shown](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        QVERIFY(box);
        shown = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->parentWidget()};
        box->accept();
    });
}

// Shows a window and waits until it is exposed and active, so that keys reach it.
inline bool showActive(QWidget* w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QApplication::setActiveWindow(w);
    return QTest::qWaitForWindowActive(w);
}

// The action a menu shows under `objectName`; null when it shows none.
inline QAction* actionIn(QMenu* menu, const QString& objectName)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

// Presses OK in the mosaic preview `window` has open (after Make from
// picture, or a picture pasted or dropped on the grid); false when none is.
inline bool acceptMosaicPreview(frmMAIN& window)
{
    MosaicPreview* preview = window.mosaicPreview();
    if (!preview)
        return false;
    auto* buttons = preview->findChild<QDialogButtonBox*>();
    if (!buttons || !buttons->button(QDialogButtonBox::Ok)->isEnabled())
        return false;
    buttons->button(QDialogButtonBox::Ok)->click();
    return true;
}

// The palette with the program's own pictures, as the window loads it.
inline Palette realPalette()
{
    auto p = loadPalette();
    if (!std::holds_alternative<Palette>(p))
        qFatal("the palette pictures did not load");
    return std::get<Palette>(std::move(p));
}

// What Qt's file dialog gives back when the user picks `path` with file type
// `filterIndex`: the path and the file's name, each padded with NULs to its
// buffer as that dialog pads them (a longer one is not cut).
inline FileDialogReply chosenFile(const std::string& path, std::int32_t filterIndex = 1, std::uint32_t flags = 0)
{
    const auto padded = [](std::string s) {
        if (s.size() < kNameBufferChars)
            s.resize(kNameBufferChars, '\0');
        return s;
    };
    FileDialogReply r;
    r.confirmed = true;
    r.fileBuffer = padded(path);
    r.titleBuffer = padded(path.substr(path.find_last_of("/\\") + 1));
    r.filterIndex = filterIndex;
    r.flags = flags;
    return r;
}

// The file dialogs as a test scripts them: each picks `path` with file type
// `filterIndex`, or, while no path is set, gives `reply` (as it stands: the
// dialog cancelled). Each request is kept, unless `keepRequests` is off (in
// a test that fails each allocation in turn, where keeping it would be one).
struct ScriptedDialogs : FileDialogBackend {
    std::string path;
    std::int32_t filterIndex = 1;
    FileDialogReply reply;
    bool keepRequests = true;
    std::vector<FileDialogRequest> requests;
    FileDialogReply run(const FileDialogRequest& request) override
    {
        if (keepRequests)
            requests.push_back(request);
        return path.empty() ? reply : chosenFile(path, filterIndex);
    }
};

// The window a Qt test drives, made afresh for each test function over the
// real palette, its warnings recorded.
class WindowFixture {
protected:
    std::unique_ptr<frmMAIN> w;
    RecordingWarnings warnings;

    // Makes the window over `dialogs` (none: Qt's own) and shows it; with
    // `active`, waits until it holds the keyboard too. False when it could
    // not be shown so.
    bool openWindow(FileDialogBackend* dialogs = nullptr, bool active = true)
    {
        warnings.texts.clear();
        warnings.informed.clear();
        w = std::make_unique<frmMAIN>(realPalette(), &warnings, dialogs);
        if (active)
            return showActive(w.get());
        w->show();
        return QTest::qWaitForWindowExposed(w.get());
    }
    void closeWindow() { w.reset(); }

    // The window's area below the menu bar, where the controls stand at
    // their designed places, and the bar's height (0 while hidden).
    QSize area() const { return w->clientArea()->size(); }
    QSize bar() const { return QSize(0, w->menuBarShown() ? w->menuBar()->height() : 0); }
    // Resizes the window so that the area below the bar is `size`.
    void resizeArea(QSize size) { w->resize(size + bar()); }

    // The grid's cells as a test reaches them: a point inside cell `i` of
    // the grid widget (where a picture box took its clicks), the cell's place
    // in the window, a click on it, the picture it shows, and which cell has
    // the keyboard focus (-1 when the grid has not).
    QPoint inCell(int i) const { return w->picVAL->cellRect(i).topLeft() + QPoint(10, 10); }
    QRect cellGeometry(int i) const
    {
        const QRect r = w->picVAL->cellRect(i);
        return QRect(w->picVAL->mapTo(w->clientArea(), r.topLeft()), r.size());
    }
    // The centre of cell i in the window (below its menu bar), where a
    // pointer aimed at the window presses.
    QPoint cellInWindow(int i) const { return w->picVAL->mapTo(w.get(), w->picVAL->cellRect(i).center()); }
    void clickCell(int i, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(w->picVAL, button, modifiers, inCell(i));
        if (button == Qt::RightButton) {
            // The platform follows a right press with a context-menu event.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, inCell(i), w->picVAL->mapToGlobal(inCell(i)), modifiers);
            QApplication::sendEvent(w->picVAL, &menu);
        }
    }
    qint64 cellPicture(int i) const { return w->picVAL->cellPicture(i).cacheKey(); }
    int focusedCell() const
    {
        return QApplication::focusWidget() == w->picVAL ? w->picVAL->focusedCell() : -1;
    }
    // What screen readers see of cell `i`.
    QAccessibleInterface* cellAccess(int i) const
    {
        return QAccessible::queryAccessibleInterface(w->picVAL)->child(i);
    }
};

} // namespace tavolin::test
