// The unsaved grid kept in the state folder, through real windows on the
// offscreen platform: what comes back (blank cells blank, "0" and "1" as
// codes), windows open at once and one that crashed, when a run of edits is
// kept, and when a restored grid's file goes.
#include "../../qt_support.h"
#include "session/kept_grids.h"
#include "ui/state/kept_grid.h"
#include "ui/window/frmmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace tavolin;

class TestKeptGrid : public QObject, protected test::WindowFixture {
    Q_OBJECT

    QString folder;
    test::ScriptedDialogs dialogs;

    // The grids the state folder holds, by name.
    QStringList keptFiles() const
    {
        return QDir(folder).entryList({QStringLiteral("unsaved*.tvl")}, QDir::Files, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The codes of the window's grid, row by row as the text shows them.
    std::vector<std::string> codes(frmMAIN& window) const
    {
        std::vector<std::string> c;
        for (const GridCell& cell : window.editor().cells())
            c.push_back(cell.code);
        return c;
    }
    // Another window, as a second start of the program makes it.
    std::unique_ptr<frmMAIN> secondWindow()
    {
        auto other = std::make_unique<frmMAIN>(test::realPalette(), &warnings, &dialogs);
        other->show();
        return other;
    }
    // The grid menu's "Restore unsaved grid", when it shows.
    static QAction* restoreEntry(frmMAIN& window)
    {
        QMenu* menu = window.gridMenu();
        emit menu->aboutToShow();
        QAction* restore = test::actionIn(menu, QStringLiteral("actRestoreUnsaved"));
        return restore && restore->isVisible() ? restore : nullptr;
    }
    void save(const QString& path)
    {
        dialogs.path = path.toStdString();
        QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
    }

private slots:
    void initTestCase() { test::useOwnStateFolder(); }
    void init()
    {
        folder = QString::fromStdString(windowStateFolder());
        QVERIFY(!folder.isEmpty());
        QDir(folder).removeRecursively();
        QVERIFY(openWindow(&dialogs, false));
    }
    void cleanup()
    {
        closeWindow();
        QDir(folder).removeRecursively();
    }

    // Typed "1" in Current: and painted, with palette cells and blanks: the
    // kept grid restores as it was, at 12 by 10, its blanks blank, so that
    // Fill blanks then fills them.
    void theKeptGridComesBackAsItWas()
    {
        QTest::mouseClick(w->picICON[40], Qt::LeftButton); // ":D"
        clickCell(7);
        w->txtCURRENT->setText(QStringLiteral("1"));
        clickCell(3);
        clickCell(4);
        const std::vector<std::string> painted = codes(*w);
        const std::string text = w->editor().outputText();
        w->keptGrid()->keepNow();
        closeWindow();

        QVERIFY(openWindow(&dialogs, false));
        QAction* restore = restoreEntry(*w);
        QVERIFY(restore);
        restore->trigger();
        QVERIFY(warnings.texts.empty());
        QCOMPARE(w->editor().gridSize(), kDesignedSize);
        QVERIFY(codes(*w) == painted);
        QCOMPARE(w->editor().outputText(), text);
        QTest::mouseClick(w->picICON[42], Qt::LeftButton); // "(Y)"
        QTest::mouseClick(w->cmdFILL, Qt::LeftButton);
        QCOMPARE(w->editor().cell(0).code, std::string("(Y)"));
        QCOMPARE(w->editor().cell(3).code, std::string("1"));
        QCOMPARE(w->editor().cell(7).code, std::string(":D"));
    }

    // Two windows open at once: each keeps its own grid, and nothing the
    // one does (saving, clearing, undoing to a fresh grid, closing) removes
    // or replaces the other's. Then the next window offers the grid kept.
    void twoWindowsKeepTheirOwnGrids()
    {
        std::unique_ptr<frmMAIN> b = secondWindow();
        QVERIFY(!restoreEntry(*b));
        b->editor().choosePaletteEntry(42);
        b->editor().paintCell(9);
        const std::vector<std::string> painted = codes(*b);
        b->keptGrid()->keepNow();
        const QString bKept = QString::fromStdString(b->keptGrid()->keptPath());
        const QByteArray bBytes = bytesOf(bKept);
        QVERIFY(bBytes != "<missing>");

        // A paints and saves, clears, undoes to fresh: B's file stays.
        QTest::mouseClick(w->picICON[40], Qt::LeftButton);
        clickCell(1);
        w->keptGrid()->keepNow();
        QCOMPARE(keptFiles().size(), 2);
        save(QDir(folder).filePath(QStringLiteral("../saved.tvl")));
        QTest::mouseClick(w->cmdCLEAR, Qt::LeftButton);
        w->history().undo();
        w->history().undo();
        w->keptGrid()->keepNow();
        QCOMPARE(bytesOf(bKept), bBytes);
        b.reset();
        QCOMPARE(bytesOf(bKept), bBytes);
        closeWindow(); // A, with nothing unsaved
        QCOMPARE(keptFiles(), QStringList{QFileInfo(bKept).fileName()});
        QCOMPARE(bytesOf(bKept), bBytes);

        QVERIFY(openWindow(&dialogs, false));
        QVERIFY(w->keptGrid()->restore());
        QVERIFY(codes(*w) == painted);
    }

    // A past grid one window offers is left alone by a window started
    // after it: not offered there, not moved or replaced, and the first
    // window still restores it.
    void aPastGridIsOfferedByOneWindowAtATime()
    {
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(2);
        const std::vector<std::string> past = codes(*w);
        closeWindow();
        QCOMPARE(keptFiles().size(), 1);
        const QString pastFile = QDir(folder).filePath(keptFiles().front());
        const QByteArray pastBytes = bytesOf(pastFile);

        QVERIFY(openWindow(&dialogs, false));
        QVERIFY(restoreEntry(*w));
        std::unique_ptr<frmMAIN> b = secondWindow();
        QVERIFY(!restoreEntry(*b));
        b->editor().choosePaletteEntry(40);
        b->editor().paintCell(5);
        b.reset();
        QCOMPARE(bytesOf(pastFile), pastBytes);
        QCOMPARE(w->keptGrid()->pastGrids().size(), size_t(2)); // B's, closed, too: newest first
        QCOMPARE(QString::fromStdString(w->keptGrid()->pastGrids().back().path), pastFile);
        QVERIFY(w->keptGrid()->restore(pastFile.toStdString()));
        QVERIFY(codes(*w) == past);
        QVERIFY(warnings.texts.empty());
    }

    // A window killed outright leaves its grid under a lock no process
    // holds: the next window offers it.
    void aCrashedWindowsGridIsOffered()
    {
        GridState grid;
        grid.cells[0].code = "(Y)";
        grid.cells[1].code = "0";
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            KeptGridFiles files(folder.toStdString());
            _exit(files.keep(KeptGridFiles::bytesOf(grid)) ? 0 : 1); // no destructor: as a crash leaves it
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 2); // its and this window's

        QVERIFY(restoreEntry(*w));
        restoreEntry(*w)->trigger();
        QCOMPARE(w->editor().cell(0).code, std::string("(Y)"));
        QCOMPARE(w->editor().cell(1).code, std::string("0"));
        QCOMPARE(w->editor().cell(2).code, std::string());
    }

    // A run of edits half a second apart is kept about two seconds after its
    // first edit, while it still goes on, not only once it stops.
    void aRunOfEditsIsKeptWhileItGoesOn()
    {
        QTemporaryDir there;
        KeptGrid keeper(w->session(), there.path().toStdString());
        const QString kept = QString::fromStdString(keeper.keptPath());
        w->editor().choosePaletteEntry(42);
        QElapsedTimer clock;
        clock.start();
        qint64 keptAt = -1;
        for (int edit = 0; edit < 10; ++edit) { // 4.5 s of edits
            w->editor().paintCell(edit);
            while (clock.elapsed() < 500 * (edit + 1)) {
                QTest::qWait(20);
                if (keptAt < 0 && QFile::exists(kept))
                    keptAt = clock.elapsed();
            }
        }
        QVERIFY2(keptAt >= 1500 && keptAt < 4500, qPrintable(QStringLiteral("kept after %1 ms").arg(keptAt)));
    }

    // After a restore, the past grid's file stays through edits and a save
    // of the edited grid; a save of the grid as restored removes it. A
    // window closed holding the grid as restored leaves one file of it.
    void aRestoredGridsFileGoesOnlyWhenSavedAsRestored()
    {
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(2);
        closeWindow();
        const QString pastFile = QDir(folder).filePath(keptFiles().front());
        const QString saved = QDir(folder).filePath(QStringLiteral("../saved.tvl"));

        QVERIFY(openWindow(&dialogs, false));
        QVERIFY(w->keptGrid()->restore());
        clickCell(8);
        save(saved);
        QVERIFY(QFile::exists(saved));
        QVERIFY(QFile::exists(pastFile));
        w->history().undo(); // the grid as restored
        save(saved);
        QVERIFY(!QFile::exists(pastFile));
        QVERIFY(warnings.texts.empty());

        // Restored, not saved, the window closed: the grid stays kept once.
        QTest::mouseClick(w->cmdCLEAR, Qt::LeftButton);
        w->editor().choosePaletteEntry(40);
        w->editor().paintCell(6);
        closeWindow();
        QCOMPARE(keptFiles().size(), 1);
        QVERIFY(openWindow(&dialogs, false));
        QVERIFY(w->keptGrid()->restore());
        closeWindow();
        QCOMPARE(keptFiles().size(), 1);
        QVERIFY(openWindow(&dialogs, false));
        QCOMPARE(w->keptGrid()->pastGrids().size(), size_t(1));
        QVERIFY(w->keptGrid()->restore());
        QCOMPARE(w->editor().cell(6).code, std::string(":D"));
    }
};

QTEST_MAIN(TestKeptGrid)
#include "test_kept_grid.moc"
