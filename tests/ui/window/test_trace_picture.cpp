// The picture to trace, in the real window on the offscreen platform: shown
// under the blank cells at the opacity chosen, hidden and removed, scaled to
// the grid again when its size changes, kept between sessions, and never
// part of Copy as picture or the output text.
#include "../../qt_support.h"
#include "ui/window/trace_picture.h"
#include "ui/window/frmmain.h"
#include "ui/state/settings_table.h"

#include <QClipboard>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavolin;

class TestTracePicture : public QObject, test::WindowFixture {
    Q_OBJECT

    QTemporaryDir folder;
    test::ScriptedDialogs dialogs;

    QAction* entry(const char* name)
    {
        QMenu* trace = test::actionIn(w->gridMenu(), QStringLiteral("actTracePictureMenu"))->menu();
        return test::actionIn(trace, QString::fromLatin1(name));
    }
    // The colour the grid shows in the middle of cell `i`.
    QColor shownAt(int i)
    {
        const QImage grid = w->picVAL->grab().toImage();
        const QPoint centre = w->picVAL->cellRect(i).center() * grid.devicePixelRatio();
        return grid.pixelColor(centre);
    }

private slots:
    void init()
    {
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(folder.filePath(QStringLiteral("red.png"))));
        dialogs.path = folder.filePath(QStringLiteral("red.png")).toStdString();
        QVERIFY(openWindow(&dialogs));
        // As a first session finds them.
        w->trace().setOpacity(50);
        w->trace().setShown(true);
    }
    void cleanup()
    {
        if (w)
            w->trace().remove(); // the setting outlives the window
        closeWindow();
    }

    void shownUnderTheCellsOnlyInTheWindow()
    {
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(0);
        QGuiApplication::clipboard()->clear();
        w->copyAsPicture();
        const QImage before = QGuiApplication::clipboard()->image();
        const std::string text = w->editor().outputText();
        QCOMPARE(shownAt(5), QColor(Qt::white));

        entry("actTracePicture")->trigger();
        QCOMPARE(dialogs.requests.size(), size_t(1));
        QVERIFY(w->trace().has());
        // Half red over white under a blank cell; the painted cell's picture over it.
        const QColor half = shownAt(5);
        QVERIFY2(half.red() > 240 && half.green() > 100 && half.green() < 160, qPrintable(half.name()));
        QCOMPARE(shownAt(0), [&] {
            w->trace().setShown(false);
            const QColor painted = shownAt(0);
            w->trace().setShown(true);
            return painted;
        }());
        entry("actTraceOpacity100")->trigger();
        QCOMPARE(shownAt(5), QColor(Qt::red));
        // Never in what is copied or saved.
        w->copyAsPicture();
        QCOMPARE(QGuiApplication::clipboard()->image(), before);
        QCOMPARE(w->editor().outputText(), text);

        // Scaled to the grid again at another size: its last cell too.
        w->editor().setGridSize({30, 30});
        QCOMPARE(shownAt(899), QColor(Qt::red));
        // Hidden, then shown; kept between sessions with its opacity.
        entry("actShowTracePicture")->trigger();
        QCOMPARE(shownAt(5), QColor(Qt::white));
        entry("actShowTracePicture")->trigger();
        closeWindow();
        QVERIFY(openWindow(&dialogs));
        QVERIFY(w->trace().has());
        QCOMPARE(w->trace().opacity(), 100);
        QCOMPARE(shownAt(5), QColor(Qt::red));
        // Removed: gone, and not there in the next session.
        entry("actRemoveTracePicture")->trigger();
        QCOMPARE(shownAt(5), QColor(Qt::white));
        closeWindow();
        QVERIFY(openWindow(&dialogs));
        QVERIFY(!w->trace().has());
    }

    // A picture far larger than the grid can show is held at a size a
    // screen shows (its shape kept): not its hundreds of megabytes, smoothly
    // scaled again at every change of the zoom.
    void aLargePictureIsHeldAtAScreensSize()
    {
        QImage wide(8000, 2000, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(folder.filePath(QStringLiteral("wide.png"))));
        dialogs.path = folder.filePath(QStringLiteral("wide.png")).toStdString();
        entry("actTracePicture")->trigger();
        QVERIFY(w->trace().has());
        QCOMPARE(w->picVAL->tracePicture().size(), QSize(4096, 1024));
        QVERIFY2(shownAt(5).red() > 240 && shownAt(5).green() < 160, qPrintable(shownAt(5).name()));
    }

    // The kept picture is read while the window opens: the window stands
    // before it arrives and shows it under the grid once it does; a window
    // closed first never gets it; one that can no longer be read is left
    // out quietly.
    void theKeptPictureArrivesAfterTheWindowOpens()
    {
        entry("actTracePicture")->trigger();
        entry("actTraceOpacity100")->trigger();
        closeWindow();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings, &dialogs);
        QVERIFY(w->trace().reading());
        QVERIFY(!w->trace().has());
        QVERIFY(w->picVAL->tracePicture().isNull());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->trace().has());
        QVERIFY(!w->trace().reading());
        QCOMPARE(w->picVAL->tracePicture().size(), QSize(40, 30));
        QCOMPARE(shownAt(5), QColor(Qt::red));
        QCOMPARE(w->trace().path(), dialogs.path);

        // Closed before it arrives.
        closeWindow();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings, &dialogs);
        QVERIFY(w->trace().reading());
        closeWindow();
        QTest::qWait(20);
        // Another chosen before it arrives holds.
        QImage blue(20, 20, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString other = folder.filePath(QStringLiteral("blue.png"));
        QVERIFY(blue.save(other));
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings, &dialogs);
        QVERIFY(w->trace().trace(other.toStdString()));
        w->trace().waitForPicture();
        QCOMPARE(w->trace().path(), other.toStdString());
        QCOMPARE(w->picVAL->tracePicture().size(), QSize(20, 20));
        closeWindow();
        settings::kTracePicture.set(QByteArray::fromStdString(dialogs.path));

        // Gone since: dropped, nothing told; still kept should it come back.
        QVERIFY(QFile::rename(folder.filePath(QStringLiteral("red.png")), folder.filePath(QStringLiteral("away.png"))));
        QVERIFY(openWindow(&dialogs));
        w->trace().waitForPicture();
        QVERIFY(!w->trace().has());
        QVERIFY(w->picVAL->tracePicture().isNull());
        QVERIFY(warnings.texts.empty());
        QCOMPARE(settings::kTracePicture.get().toStdString(), dialogs.path);
    }

    void aPictureThatCannotBeReadIsTold()
    {
        dialogs.path = folder.filePath(QStringLiteral("missing.png")).toStdString();
        entry("actTracePicture")->trigger();
        QVERIFY(!w->trace().has());
        QCOMPARE(warnings.texts.size(), size_t(1));
        QVERIFY2(QString::fromStdString(warnings.texts[0]).contains(QStringLiteral(":Error in TracePicture.")),
                 warnings.texts[0].c_str());
    }
};

QTEST_MAIN(TestTracePicture)
#include "test_trace_picture.moc"
