// CDLG against a scripted dialog layer, and the Load and Save commands
// against Qt's real file dialog on the offscreen platform.
#include "../qt_support.h"
#include "dialogs/cdlg.h"
#include "dialogs/qt_file_dialog.h"
#include "ui/files/file_commands.h"
#include "ui/state/settings_table.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace tavolin {

namespace {

using namespace std::string_literals;

using test::ScriptedDialogs;

// A dialog event sink that records its calls in the order they arrive, so that dialogHookDispatch
// can compare the whole sequence at once. Handlers given a handle write it into their entry and
// answer ten times its value, which lets a test see both that the handler ran and that its answer
// came back through DialogHook. ConfirmOK answers whatever the test last put in `confirm`.
struct Sink : DialogEventSink {
    std::vector<std::string> calls;
    bool confirm = true;
    std::optional<long> InitDialog(std::int32_t h) override { return note("InitDialog", h); }
    std::optional<long> FileChange(std::int32_t h) override { return note("FileChange", h); }
    std::optional<long> FolderChange(std::int32_t h) override { return note("FolderChange", h); }
    std::optional<long> TypeChange(std::int32_t h) override { return note("TypeChange", h); }
    bool ConfirmOK() override
    {
        calls.push_back("ConfirmOK");
        return confirm;
    }
    void DialogClose() override { calls.push_back("DialogClose"); }
    // Records the name and handle as one entry and makes the answer from the handle: InitDialog
    // with handle 5 leaves "InitDialog 5" and returns 50. The inner parentheses make a std::string
    // first; without them the expression would try to add two char pointers, which does not
    // compile.
    std::optional<long> note(const char* name, std::int32_t h)
    {
        calls.push_back(name + (" " + std::to_string(h)));
        return h * 10;
    }
};

// Tests copy this list into a local string before passing a filter by pointer, because the call
// replaces that string with the chosen pair, or empties it after a cancel.
const std::string kSystemList = kGridFileFilter;


// Gives null when the widget is not a QFileDialog. typeAndAccept checks for that; callers that use
// the result directly rely on the modal widget being the file dialog.
QFileDialog* fileDialog(QWidget* w)
{
    return qobject_cast<QFileDialog*>(w);
}

// Types a name into the dialog's name field and presses its accept button.
void typeAndAccept(QWidget* w, const QString& name)
{
    QFileDialog* d = fileDialog(w);
    // QVERIFY returns from this helper only, so after a failure the calling test goes on with the
    // dialog still open.
    QVERIFY(d);
    // The field is found by the object name Qt gives it inside its own file dialog, so this works
    // only while the dialog is Qt's widget and not a native one.
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
    // QFileDialog declares accept() protected, so it is called by name through the meta-object.
    // The direct connection runs it before this line returns, including a message box it may open;
    // a callback for such a box must therefore be registered before typeAndAccept is called.
    QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
}

// Whether the dialog's file list shows a file of that name in its folder.
bool listed(QFileDialog* d, const QString& name)
{
    // The model fills in the background, so rowCount covers just the rows loaded so far and a file
    // may be missing at first. Callers that expect a file poll with QTRY_VERIFY.
    auto* files = d->findChild<QFileSystemModel*>();
    if (!files)
        return false;
    const QModelIndex folder = files->index(d->directory().absolutePath());
    for (int row = 0; row < files->rowCount(folder); ++row) {
        if (files->index(row, 0, folder).data().toString() == name)
            return true;
    }
    return false;
}

// Returns null when the dialog has no such box, which is what noReadOnlyBoxWhereNoneBelongs tests
// for.
QCheckBox* readOnlyBox(QWidget* dialog)
{
    return dialog->findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
}

// A file that cannot be opened yields the marker text instead of empty bytes, so a comparison can
// tell a missing file from an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What saving an untouched grid writes in the Brennick form: the line "0", then one ":)" line for
// each of the 120 cells, blank ones included. That is 3 + 120 * 4 = 483 bytes. The first cell's
// line ends at byte 7, so mid(7) gives the lines of cells 1 to 119.
QByteArray freshGridBytes()
{
    QByteArray b = "0\r\n";
    for (int i = 0; i < 120; ++i)
        b += ":)\r\n";
    return b;
}

} // namespace

// Runs the dialog code at two levels. CDLG is called with ScriptedDialogs, which records requests
// and returns a prepared reply, to check flags, buffers and out-parameters; the window's buttons
// and menu actions are driven with Qt's real dialog to check files and grid contents. Each test
// gets its own temporary folder, made the current directory before the window opens, since the
// dialogs start there. A test that opens a real dialog registers a whenModal callback first and
// then triggers the command, and it checks results after the dialog has closed.
class TestCDLG : public QObject, protected test::WindowFixture {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The window is given a pointer to this object, so it has to outlive every window the tests
    // open; as a member of the test class it does.
    QtFileDialogBackend qtDialogs;
    QString startDir;

    QString path(const QString& name) const { return dir->filePath(name); }
    // Opened without the Text flag, so the bytes reach the disk exactly as given and "\r\n" is not
    // translated on any platform.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void initTestCase() { startDir = QDir::currentPath(); }

    // Qt Test calls this before each test function, and before each row of a data-driven one. The
    // current directory is changed first so that the window and its dialogs start in the empty
    // temporary folder.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
        QVERIFY(openWindow(&qtDialogs, false));
    }

    // The order matters: the window goes first, then the process leaves the temporary folder, and
    // only then is the folder deleted. Some systems refuse to remove a directory that is a
    // process's current one. Going back to startDir also undoes any move made by a confirmed Load
    // or Save.
    void cleanup()
    {
        closeWindow();
        QDir::setCurrent(startDir);
        dir.reset();
    }

    // --- CDLG ------------------------------------------------------------

    void platformFormOfTheList()
    {
        const std::string form = CDLG::platformFilter(kSystemList);
        // 22 + 1 + 5 + 1 for the first pair with its NULs, 15 + 1 + 3 for the second, and two
        // closing NULs make 50.
        QCOMPARE(form.size(), size_t(50));
        // The `s` suffix keeps the length of the literal. As a plain char pointer it would end at
        // the first embedded NUL and the comparison would see the first description alone.
        QVERIFY(form == "Brennick Files (*.tvl)\0*.tvl\0All Files (*.*)\0*.*\0\0"s);
        QVERIFY(CDLG::platformFilter("a:b") == "a\0b\0\0"s);
        QVERIFY(CDLG::FilterPairAt(form, 1) == "Brennick Files (*.tvl)\0*.tvl"s);
        QVERIFY(CDLG::FilterPairAt(form, 2) == "All Files (*.*)\0*.*"s);
        // Pairs are counted from 1. An empty list, a list without a NUL, an index past the last
        // pair and index 0 all give an empty string and do not throw.
        QVERIFY(CDLG::FilterPairAt("", 1).empty());
        QVERIFY(CDLG::FilterPairAt("no nul", 1).empty());
        QVERIFY(CDLG::FilterPairAt(form, 3).empty());
        QVERIFY(CDLG::FilterPairAt(form, 0).empty());
    }

    // Name buffers are 260 characters padded with NULs, and the text is what stands before the
    // first one. A string without a NUL comes back whole, and a buffer of nothing but NULs comes
    // back empty.
    void trimAtNul()
    {
        std::string buffer = "/home/u/a.tvl";
        buffer.resize(260, '\0');
        QVERIFY(CDLG::TrimAtNul(buffer) == "/home/u/a.tvl");
        QVERIFY(CDLG::TrimAtNul("no nul here") == "no nul here");
        QVERIFY(CDLG::TrimAtNul(std::string(260, '\0')).empty());
    }

    // Each row gives the arguments, the caller's flags and the flag word that must reach the
    // dialog layer. `multi`, `readOnly` and `hideReadOnly` are passed on for open rows only.
    void flagWords_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("first");  // FileMustExist (open) or OverWritePrompt (save)
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("hideReadOnly");
        QTest::addColumn<uint>("flagsIn");
        QTest::addColumn<uint>("word");
        QTest::newRow("load command") << false << true << false << false << false << 0u << 0x1000u;
        QTest::newRow("open nothing") << false << false << false << false << false << 0u << 0x0u;
        QTest::newRow("open multi") << false << false << true << false << false << 0u << 0x200u;
        QTest::newRow("open read-only") << false << false << false << true << false << 0u << 0x1u;
        QTest::newRow("open hide") << false << false << false << false << true << 0u << 0x4u;
        // Bits 0x60 are taken out of the caller's flags and the others stay: 0x6A without 0x60 is
        // 0x0A.
        QTest::newRow("open hook bits removed") << false << false << false << false << false << 0x6Au << 0xAu;
        // Arguments that are false add no bits, but they do not clear bits the caller had already
        // set either.
        QTest::newRow("open false keeps flags") << false << false << false << false << false << 0x1201u << 0x1201u;
        QTest::newRow("save command") << true << true << false << false << false << 0u << 0x6u;
        QTest::newRow("save no prompt") << true << false << false << false << false << 0u << 0x4u;
        // Saving adds 0x4 whatever the arguments: 0x1061 loses 0x60, leaving 0x1001, and with 0x4
        // that is 0x1005.
        QTest::newRow("save flags") << true << false << false << false << false << 0x1061u << 0x1005u;
    }

    void flagWords()
    {
        QFETCH(bool, save);
        QFETCH(bool, first);
        QFETCH(bool, multi);
        QFETCH(bool, readOnly);
        QFETCH(bool, hideReadOnly);
        QFETCH(uint, flagsIn);
        QFETCH(uint, word);
        ScriptedDialogs s;
        CDLG dlg(s);
        std::string name;
        std::uint32_t flags = flagsIn;
        if (save) {
            dlg.VBGetSaveFileName(name, nullptr, first, nullptr, nullptr, {}, {}, {}, kNoOwner, &flags);
        } else {
            bool ro = readOnly;
            dlg.VBGetOpenFileName(name, nullptr, first, multi, &ro, hideReadOnly, nullptr, nullptr, {}, {}, {},
                                  kNoOwner, &flags);
        }
        QCOMPARE(s.requests.size(), size_t(1));
        // The word is read from the recorded request and not from `flags`, because the scripted
        // dialog cancels by default and a cancelled open sets the caller's flags to 0.
        QCOMPARE(uint(s.requests[0].flags), word);
        QCOMPARE(s.requests[0].save, save);
    }

    void commandsAskAsTheyShould()
    {
        // The save dialog's starting file type comes from this setting, which outlives a window.
        // Setting it here makes the check below for filterIndex 1 independent of earlier tests.
        settings::kSaveType.set(QStringLiteral("brennick"));
        ScriptedDialogs s; // cancels
        LoadCommand(w->session(), s, w.get());
        SaveCommand(w->session(), s, w.get());
        QCOMPARE(s.requests.size(), size_t(2));
        const FileDialogRequest& open = s.requests[0];
        const FileDialogRequest& save = s.requests[1];
        QCOMPARE(uint(open.flags), 0x1000u);
        QCOMPARE(uint(save.flags), 0x6u);
        // At the designed sizes Save offers the blank-keeping file type too.
        QVERIFY(open.filter == CDLG::platformFilter(kSystemList));
        QVERIFY(save.filter == CDLG::platformFilter(kDesignedSaveFilter));
        for (const FileDialogRequest& r : s.requests) {
            QCOMPARE(r.filterIndex, 1);
            QCOMPARE(QString::fromStdString(r.initDir), QDir::toNativeSeparators(QDir::currentPath()));
            QVERIFY(r.defaultExt == "tvl");
            QVERIFY(r.owner == w.get());
            // Both commands start with an empty name and title, so the buffers arrive at their
            // full length holding only NULs.
            QVERIFY(r.fileBuffer == std::string(260, '\0'));
            QVERIFY(r.titleBuffer == std::string(260, '\0'));
        }
        QVERIFY(open.title == "Load Macro");
        QVERIFY(save.title == "Save Macro");
        QVERIFY(warnings.texts.empty());
    }

    void outParametersAfterConfirm()
    {
        ScriptedDialogs s;
        // The reply picks the second file type and sets the read-only bit. The checks below follow
        // these values: the index becomes 2, the filter string becomes the second pair, the flags
        // become 0x1001 and `ro` becomes true.
        s.reply = test::chosenFile("/tmp/x/grid.tvl", 2, 0x1000 | OFN_READONLY);
        CDLG dlg(s);
        std::string name = "start", title, filter = kSystemList;
        bool ro = false;
        std::int32_t index = 1;
        std::uint32_t flags = 0;
        QVERIFY(dlg.VBGetOpenFileName(name, &title, true, false, &ro, false, &filter, &index, "/tmp", "T", "tvl",
                                      kNoOwner, &flags));
        // kNoOwner reaches the dialog layer as a null owner.
        QVERIFY(s.requests[0].owner == nullptr);
        // Six characters are compared so that the NUL after "start" is included, showing that the
        // buffer is padded and not merely prefixed.
        QVERIFY(s.requests[0].fileBuffer.substr(0, 6) == "start\0"s);
        QCOMPARE(dlg.APIReturn(), 1);
        QCOMPARE(dlg.ExtendedError(), 0);
        QVERIFY(name == "/tmp/x/grid.tvl");
        QVERIFY(title == "grid.tvl");
        QCOMPARE(index, 2);
        QVERIFY(filter == "All Files (*.*)\0*.*"s);
        QCOMPARE(uint(flags), 0x1001u);
        QVERIFY(ro);

        ScriptedDialogs s2;
        s2.reply = test::chosenFile("/tmp/y.tvl", 1, 0x6);
        CDLG save(s2);
        std::string sname, sfilter = kSystemList;
        // Starts at 2 while the reply says 1, so the check below shows that the index was really
        // written back.
        std::int32_t sindex = 2;
        QVERIFY(save.VBGetSaveFileName(sname, nullptr, true, &sfilter, &sindex));
        QVERIFY(sname == "/tmp/y.tvl");
        QCOMPARE(sindex, 1);
        QVERIFY(sfilter == "Brennick Files (*.tvl)\0*.tvl"s);
    }

    void outParametersAfterCancelOrFailure()
    {
        // Error 0 is a plain cancel and the other value a failure. The out-parameters end up the
        // same for both, and only ExtendedError() tells them apart.
        for (std::int32_t error : {0, 0x3002}) {
            ScriptedDialogs s;
            s.reply.extendedError = error;
            CDLG dlg(s);
            std::string name = "x", title = "y", filter = kSystemList;
            bool ro = true;
            std::int32_t index = 2;
            std::uint32_t flags = 0x1000;
            QVERIFY(!dlg.VBGetOpenFileName(name, &title, true, false, &ro, false, &filter, &index, {}, {}, {},
                                           kNoOwner, &flags));
            QCOMPARE(dlg.APIReturn(), 0);
            QCOMPARE(dlg.ExtendedError(), error);
            QVERIFY(name.empty() && title.empty() && filter.empty());
            // A cancelled open reports index -1, whereas a cancelled save reports 0, as checked
            // below. Callers cannot use one test for both.
            QCOMPARE(index, -1);
            QCOMPARE(uint(flags), 0u);
            QVERIFY(ro); // not touched

            std::string sname = "x", sfilter = kSystemList;
            std::int32_t sindex = 2;
            QVERIFY(!dlg.VBGetSaveFileName(sname, nullptr, true, &sfilter, &sindex));
            QCOMPARE(sindex, 0);
            QVERIFY(sname.empty() && sfilter.empty());
        }
    }

    // The limit is 260 characters inclusive, for the name and the title alike. One character more
    // throws DialogError before a dialog is shown and before an out-parameter is changed; exactly
    // 260 fills the buffer and leaves no room for a NUL.
    void nameBuffersHold260Characters()
    {
        ScriptedDialogs s;
        CDLG dlg(s);
        std::string name(261, 'a'), title;
        std::int32_t index = 7;
        QVERIFY_THROWS_EXCEPTION(DialogError, dlg.VBGetOpenFileName(name, &title, true, false, nullptr, false,
                                                                    nullptr, &index));
        QVERIFY(s.requests.empty()); // no dialog shown
        QCOMPARE(name.size(), size_t(261));
        QCOMPARE(index, 7); // out-parameters untouched
        title = std::string(261, 't');
        std::string ok(260, 'a');
        QVERIFY_THROWS_EXCEPTION(DialogError, dlg.VBGetSaveFileName(ok, &title));
        title.clear();
        dlg.VBGetSaveFileName(ok, &title);
        // Still just one request in all: neither of the calls that threw reached the dialog layer.
        QCOMPARE(s.requests.size(), size_t(1));
        // Compared with a new string because the cancelled save has emptied `ok`.
        QVERIFY(s.requests[0].fileBuffer == std::string(260, 'a'));
        // A returned path longer than the buffer is not cut.
        const std::string longPath = "/" + std::string(300, 'p') + ".tvl";
        s.reply = test::chosenFile(longPath, 1);
        std::string got;
        QVERIFY(dlg.VBGetOpenFileName(got));
        QVERIFY(got == longPath);
    }

    void dialogHookDispatch()
    {
        ScriptedDialogs s;
        CDLG dlg(s);
        Sink sink;
        QVERIFY(!dlg.DialogHook(5, 0x110, 0, nullptr)); // no sink: nothing
        dlg.m_eventSink = &sink;
        DialogNotifyHeader h;
        // Message 0x110 goes to InitDialog with the handle, so handle 5 is answered with 50.
        QCOMPARE(dlg.DialogHook(5, 0x110, 0, nullptr).value_or(0), 50L);
        // Under message 0x4E the header's code selects the handler: -602, -603 and -607 reach
        // FileChange, FolderChange and TypeChange in that order, as the expected list below shows.
        // With handle 6 each answers 60.
        for (auto [code, answer] : {std::pair{-602, 60L}, {-603, 60L}, {-607, 60L}}) {
            h.code = code;
            QCOMPARE(dlg.DialogHook(6, 0x4E, 0, &h).value_or(0), answer);
        }
        // Code -606 asks the sink to confirm. A refusal returns 1 and leaves 1 in messageResult();
        // an acceptance returns no value and sets messageResult() back to 0, so an earlier refusal
        // does not linger.
        h.code = -606;
        sink.confirm = false;
        QCOMPARE(dlg.DialogHook(6, 0x4E, 0, &h).value_or(0), 1L);
        QCOMPARE(dlg.messageResult(), 1L);
        sink.confirm = true;
        QVERIFY(!dlg.DialogHook(6, 0x4E, 0, &h));
        QCOMPARE(dlg.messageResult(), 0L);
        // An unknown code gives no value and calls no handler, so it leaves no entry in the
        // expected list.
        h.code = -999;
        QVERIFY(!dlg.DialogHook(6, 0x4E, 0, &h));
        dlg.DialogHook(6, 0x82, 0, nullptr);
        const std::vector<std::string> expected = {"InitDialog 5", "FileChange 6", "FolderChange 6", "TypeChange 6",
                                                   "ConfirmOK", "ConfirmOK", "DialogClose"};
        QVERIFY(sink.calls == expected);
        // The operations never install a sink, and clear it after a dialog.
        std::string name;
        dlg.VBGetOpenFileName(name, nullptr, true, false, nullptr, false, nullptr, nullptr, {}, {}, {}, kNoOwner,
                              nullptr, true, &sink);
        QVERIFY(dlg.m_eventSink == nullptr);
        QVERIFY((s.requests.back().flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE)) == 0);
    }

    // --- the commands with Qt's file dialog -------------------------------

    void cancelledLoadChangesNothing()
    {
        // The grid gets a painted cell and the other size first, so that a load which reset either
        // one despite the cancel would show up in the comparisons below.
        w->editor().choosePaletteEntry(42);
        w->editor().paintCell(3);
        w->editor().SetGridSize(1);
        const GridState before = w->editor().state();
        const QString text = w->outputBoxText();
        const QRect box = cellGeometry(20);
        QString title;
        // The callback must be registered before the click: the modal dialog runs its own event
        // loop, and the click handler does not get past it until the callback has closed the
        // dialog.
        test::whenModal([&](QWidget* m) {
            title = m->windowTitle();
            QVERIFY(fileDialog(m)->directory().absolutePath() == QDir::currentPath());
            fileDialog(m)->reject();
        });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Load Macro"));
        QVERIFY(w->editor().state() == before);
        QCOMPARE(w->editor().SizeMode(), 1);
        QCOMPARE(w->outputBoxText(), text);
        QCOMPARE(cellGeometry(20), box);
        QVERIFY(warnings.texts.empty());
    }

    void loadWithoutExtensionFindsTheGridFile()
    {
        // The line "1" selects size mode 1, and the single cell line fills cell 0. A file with
        // fewer lines than cells still loads; the remaining cells are written out as ":)", which
        // is why the output text starts with "(Y):)".
        QByteArray bytes = "1\r\n(Y)\r\n";
        write("fifteen.tvl", bytes);
        test::whenModal([&](QWidget* m) { typeAndAccept(m, "fifteen"); });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QVERIFY(warnings.texts.empty());
        QCOMPARE(w->editor().SizeMode(), 1);
        QCOMPARE(w->width(), 531);
        QVERIFY(w->editor().cell(0).code == "(Y)");
        QVERIFY(w->outputBoxText().startsWith("(Y):)"));
    }

    void loadOfAnyFileWithAllFiles()
    {
        write("notes.txt", "0\r\n(L)\r\n");
        test::whenModal([&](QWidget* m) {
            fileDialog(m)->selectNameFilter(QStringLiteral("All Files (*.*)"));
            typeAndAccept(m, "notes.txt");
        });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QVERIFY(w->editor().cell(0).code == "(L)");
    }

    void missingFileIsRefusedByTheOpenDialog()
    {
        bool refused = false;
        test::whenModal([&](QWidget* m) {
            QWidget* dialog = m;
            // Qt's dialog says the file does not exist and stays open.
            test::whenModal(
                [&, dialog](QWidget* box) {
                    // `refused` turns true only if the second modal widget is a message box, so
                    // another kind of window would fail the test.
                    refused = qobject_cast<QMessageBox*>(box) != nullptr;
                    box->close();
                    // A zero timer runs from the event loop after this callback has returned, when
                    // the message box is out of the way and the file dialog can be checked and
                    // rejected. Without that reject the open dialog would stay up and the click
                    // below would not return.
                    QTimer::singleShot(0, dialog, [dialog] {
                        QVERIFY(dialog->isVisible());
                        fileDialog(dialog)->reject();
                    });
                },
                dialog);
            typeAndAccept(m, "nothere.tvl");
        });
        const GridState before = w->editor().state();
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(refused);
        QVERIFY(warnings.texts.empty()); // LoadFile never ran
        QVERIFY(w->editor().state() == before);
    }

    void badFileGivesTheWarningAndChangesNothing()
    {
        // The length is given because the third line is a NUL character; without it QByteArray
        // would stop there and the bad line would never reach the file.
        write("bad.tvl", QByteArray("0\r\n\0\r\n", 6));
        const GridState before = w->editor().state();
        test::whenModal([&](QWidget* m) { typeAndAccept(m, "bad.tvl"); });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QCOMPARE(warnings.texts.size(), size_t(1));
        QCOMPARE(QString::fromStdString(warnings.texts[0]),
                 QStringLiteral("321:Error in LoadFile.  Error Message: Invalid file format"));
        QVERIFY(w->editor().state() == before);
    }

    void saveCompletesTheExtension()
    {
        QString title;
        test::whenModal([&](QWidget* m) {
            title = m->windowTitle();
            typeAndAccept(m, "mygrid");
        });
        QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
        QCOMPARE(title, QStringLiteral("Save Macro"));
        QCOMPARE(fileBytes(path("mygrid.tvl")), freshGridBytes());
    }

    void saveAsksBeforeReplacing()
    {
        write("old.tvl", "old");
        // "No": the save dialog stays open; then cancel. The file is as it was.
        for (bool yes : {false, true}) {
            bool asked = false;
            test::whenModal([&](QWidget* m) {
                QWidget* dialog = m;
                test::whenModal(
                    [&, dialog](QWidget* box) {
                        auto* question = qobject_cast<QMessageBox*>(box);
                        asked = question != nullptr;
                        if (!question)
                            return;
                        question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
                        // After Yes the file dialog closes by itself. After No it stays open and
                        // has to be rejected, or the click on Save would not return.
                        if (!yes) {
                            QTimer::singleShot(0, dialog, [dialog] {
                                QVERIFY(dialog->isVisible());
                                fileDialog(dialog)->reject();
                            });
                        }
                    },
                    dialog);
                typeAndAccept(m, "old.tvl");
            });
            QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
            QTRY_VERIFY(!QApplication::activeModalWidget());
            QVERIFY(asked);
            // The No pass has to come first: once Yes has replaced the file, it no longer holds
            // "old" for the other comparison.
            QCOMPARE(fileBytes(path("old.tvl")), yes ? freshGridBytes() : QByteArray("old"));
        }
    }

    // The Save dialog's two file types at the designed sizes, chosen in Qt's
    // own dialog: the Brennick form as ever, or blank cells kept, which then
    // stays the type the dialog starts with; a grid with a "0" or "1" cell
    // starts with blank cells kept; at another size there is one type.
    void saveOffersTheFileTypeThatKeepsBlanks()
    {
        settings::kSaveType.set(QStringLiteral("brennick"));
        const QString kept = QStringLiteral("Tavolin grid, blank cells kept (*.tvl)");
        // Saves through the dialog, choosing `type` (or leaving it as it
        // started); the file type it started with.
        auto saveAs = [&](const QString& name, const QString& type) -> QString {
            QString started;
            test::whenModal([&](QWidget* m) {
                QFileDialog* d = fileDialog(m);
                // Read before a type is chosen, so the lambda reports what the dialog offered by
                // itself and not what the test then picked.
                started = d->selectedNameFilter();
                if (!type.isEmpty()) {
                    auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                    QVERIFY(types);
                    const int at = types->findText(type);
                    QVERIFY(at >= 0);
                    types->setCurrentIndex(at);
                    // Setting the index from code does not emit activated(), which Qt sends for a
                    // user's choice, so it is emitted by hand to make the dialog take up the new
                    // type.
                    emit types->activated(at);
                }
                typeAndAccept(m, name);
            });
            QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
            // If a modal window is still open when the wait runs out, an empty string is returned,
            // and the caller's comparison with a type name fails.
            return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }) ? started : QString();
        };
        w->editor().choosePaletteEntry(40); // ":D"
        w->editor().paintCell(0);
        QByteArray blanksKept = "0\r\n:D\r\n";
        // Cells 1 to 119 are blank and become empty lines here, where the Brennick form writes
        // ":)" for them.
        for (int i = 1; i < 120; ++i)
            blanksKept += "\r\n";

        QCOMPARE(saveAs("brennick", {}), QStringLiteral("Brennick Files (*.tvl)"));
        // ":D" takes the same 4 bytes with its line end as ":)", so dropping 7 bytes of the fresh
        // file removes its size line and first cell, and the rest can be joined on unchanged.
        QCOMPARE(fileBytes(path("brennick.tvl")), "0\r\n:D\r\n" + freshGridBytes().mid(7));
        QCOMPARE(saveAs("kept", kept), QStringLiteral("Brennick Files (*.tvl)"));
        QCOMPARE(fileBytes(path("kept.tvl")), blanksKept);
        // The choice is kept for later saves and sessions.
        QCOMPARE(settings::kSaveType.get(), QStringLiteral("blanks-kept"));
        closeWindow();
        QVERIFY(openWindow(&qtDialogs, false));
        // The reopened window needs the same cell painted again for its file to equal blanksKept.
        w->editor().choosePaletteEntry(40);
        w->editor().paintCell(0);
        QCOMPARE(saveAs("again", {}), kept);
        QCOMPARE(fileBytes(path("again.tvl")), blanksKept);

        // A "1" the Brennick form cannot hold: blank cells kept to start,
        // even after the Brennick form was chosen, and the file loads back.
        QCOMPARE(saveAs("brennick-again", QStringLiteral("Brennick Files (*.tvl)")), kept);
        w->editor().setCurrentCode("1");
        w->editor().paintCell(5);
        QCOMPARE(saveAs("one", {}), kept);
        const std::string withOne = w->editor().outputText();
        // The grid is emptied first, so the cell and text checks below can only pass on what the
        // file brought back.
        w->editor().clearAll();
        w->loadFile(path("one.tvl"));
        QCOMPARE(w->editor().cell(5).code, std::string("1"));
        QCOMPARE(w->editor().cell(1).code, std::string());
        QCOMPARE(w->editor().outputText(), withOne);

        // 30 by 30: the one file type, blanks as empty lines.
        ScriptedDialogs s;
        w->editor().setGridSize({30, 30});
        SaveCommand(w->session(), s, w.get());
        QVERIFY(s.requests.at(0).filter == CDLG::platformFilter(kSystemList));
        QVERIFY(warnings.texts.empty());
    }

    void cancelledSaveWritesNothing()
    {
        test::whenModal([&](QWidget* m) { fileDialog(m)->reject(); });
        QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
        // The folder was created for this test and is empty at the start, so an empty listing
        // means nothing was written. Hidden files are included in case a temporary one was left
        // behind.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(warnings.texts.empty());
    }

    // A confirmed save in another folder makes the next dialog start there, even though that one
    // belongs to a different command. The second dialog is cancelled because only its starting
    // folder is of interest.
    void confirmedDialogMovesTheStartFolder()
    {
        QVERIFY(QDir(dir->path()).mkdir("sub"));
        test::whenModal([&](QWidget* m) { typeAndAccept(m, dir->filePath("sub/there")); });
        QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
        QVERIFY(QFile::exists(dir->filePath("sub/there.tvl")));
        QString start;
        test::whenModal([&](QWidget* m) {
            start = fileDialog(m)->directory().absolutePath();
            fileDialog(m)->reject();
        });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QCOMPARE(start, QDir(dir->filePath("sub")).absolutePath());
    }

    void allFilesListsFilesWithoutADot()
    {
        write("noext", "0\r\n(L)\r\n");
        write("grid.tvl", "0\r\n(Y)\r\n");
        // Both start at the opposite of what is expected, so the test fails if the callback never
        // runs.
        bool beforeAll = true, afterAll = false;
        test::whenModal([&](QWidget* m) {
            QFileDialog* d = fileDialog(m);
            // Waiting until "grid.tvl" appears shows that the folder has been read; only then does
            // the absence of "noext" mean that it was filtered out.
            QTRY_VERIFY(listed(d, "grid.tvl"));
            beforeAll = listed(d, "noext");
            // The user picks the second file type, as from the keyboard.
            auto* types = d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            QVERIFY(types);
            // A real key press makes the combo box emit activated() itself, so no signal has to be
            // sent by hand here.
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(d->selectedNameFilter(), QStringLiteral("All Files (*.*)"));
            QTRY_VERIFY(listed(d, "noext"));
            afterAll = listed(d, "grid.tvl");
            typeAndAccept(m, "noext"); // the listed file, not "noext.tvl"
        });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QVERIFY(!beforeAll);
        QVERIFY(afterAll);
        QVERIFY(warnings.texts.empty());
        QVERIFY(w->editor().cell(0).code == "(L)");
    }

    // The Load command asks without the 0x4 flag, so its dialog carries the box, visible and
    // unticked at the start.
    void readOnlyBoxOfTheLoadDialog()
    {
        write("grid.tvl", "0\r\n(Y)\r\n");
        bool shown = false, ticked = true;
        QString caption;
        test::whenModal([&](QWidget* m) {
            QCheckBox* box = readOnlyBox(m);
            QVERIFY(box);
            shown = box->isVisible();
            ticked = box->isChecked();
            caption = box->text();
            box->click(); // ticked, the file still loads as usual
            typeAndAccept(m, "grid.tvl");
        });
        QTest::mouseClick(w->cmdLOAD, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(!ticked);
        QCOMPARE(caption, QStringLiteral("Open as &read-only"));
        QVERIFY(w->editor().cell(0).code == "(Y)");
    }

    void readOnlyBoxReachesReadOnly_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::newRow("left unticked") << false;
        QTest::newRow("ticked") << true;
    }
    // CDLG is called directly so that its out-parameters can be read. The tick has to arrive
    // twice, in the ReadOnly argument and as the OFN_READONLY bit of the returned flags.
    void readOnlyBoxReachesReadOnly()
    {
        QFETCH(bool, tick);
        write("grid.tvl", "0\r\n");
        test::whenModal([&](QWidget* m) {
            if (tick)
                readOnlyBox(m)->click();
            typeAndAccept(m, "grid.tvl");
        });
        CDLG dlg(qtDialogs);
        std::string Filename;
        bool ReadOnly = false;
        std::uint32_t flags = 0;
        std::string Filter = kGridFileFilter;
        QVERIFY(dlg.VBGetOpenFileName(Filename, nullptr, true, false, &ReadOnly, false, &Filter, nullptr,
                                      currentDirectory(), "Load Macro", "tvl", w.get(), &flags));
        QCOMPARE(ReadOnly, tick);
        QCOMPARE(bool(flags & OFN_READONLY), tick);
        QCOMPARE(QString::fromStdString(Filename), QDir::toNativeSeparators(path("grid.tvl")));
    }

    void noReadOnlyBoxWhereNoneBelongs()
    {
        // The save dialog, and an open dialog asked to hide it.
        bool saveHasOne = true, hiddenHasOne = true;
        test::whenModal([&](QWidget* m) {
            saveHasOne = readOnlyBox(m) != nullptr;
            fileDialog(m)->reject();
        });
        QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
        test::whenModal([&](QWidget* m) {
            hiddenHasOne = readOnlyBox(m) != nullptr;
            fileDialog(m)->reject();
        });
        CDLG dlg(qtDialogs);
        std::string Filename;
        // The last argument, hideReadOnly, is what puts 0x4 into this open request. Save requests
        // carry that bit in every case.
        dlg.VBGetOpenFileName(Filename, nullptr, true, false, nullptr, true);
        QVERIFY(!saveHasOne);
        QVERIFY(!hiddenHasOne);
    }

    void pictureDialogsKeepTheirOwnFolder()
    {
        const QString here = QDir::currentPath();
        QVERIFY(QDir(dir->path()).mkdir("pictures") && QDir(dir->path()).mkdir("made"));
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(dir->filePath("pictures/red.png")));
        QAction* make = test::actionIn(w->gridMenu(), QStringLiteral("actMakeFromPicture"));
        QAction* save = test::actionIn(w->gridMenu(), QStringLiteral("actSavePicture"));
        // Triggers the action and returns the folder its dialog started in. An empty answer
        // cancels the dialog; any other is typed and accepted. The calls below therefore depend on
        // their order, since an accepted one decides where that action's next dialog starts.
        auto startOf = [](QAction* action, const QString& answer) {
            QString start;
            test::whenModal([&](QWidget* m) {
                start = fileDialog(m)->directory().absolutePath();
                if (answer.isEmpty())
                    fileDialog(m)->reject();
                else
                    typeAndAccept(m, answer);
            });
            action->trigger();
            return start;
        };

        QCOMPARE(startOf(make, dir->filePath("pictures/red.png")), here);
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(!w->editor().cell(0).code.empty()); // the mosaic was made
        // Unlike the Load and Save commands, a confirmed picture dialog leaves the process's
        // current directory alone.
        QCOMPARE(QDir::currentPath(), here);
        QCOMPARE(startOf(save, dir->filePath("made/grid")), here); // its own folder, not the other's
        // The name was typed without an extension, and ".png" was added to it.
        QVERIFY(QFile::exists(dir->filePath("made/grid.png")));
        QCOMPARE(QDir::currentPath(), here);
        // Each starts where it was last confirmed; Save Macro where the process is.
        QCOMPARE(startOf(make, {}), dir->filePath("pictures"));
        QCOMPARE(startOf(save, {}), dir->filePath("made"));
        QString macroStart;
        test::whenModal([&](QWidget* m) {
            macroStart = fileDialog(m)->directory().absolutePath();
            fileDialog(m)->reject();
        });
        QTest::mouseClick(w->cmdSAVE, Qt::LeftButton);
        QCOMPARE(macroStart, here);
    }
};

} // namespace tavolin

// Supplies main() with a QApplication and runs the private slots. The class with Q_OBJECT is
// declared in a .cpp file, so the generated .moc file has to be included after it, or its
// meta-object code would be missing at link time.
QTEST_MAIN(tavolin::TestCDLG)
#include "test_dialogs.moc"
