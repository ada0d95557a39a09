// Short of memory in the real window, on the offscreen platform: each of a
// command's allocations is made to fail in turn (every thread's, through this
// program's own operator new). Each time the command either does all it does
// when memory is plenty, or ends with "7 ... Out of memory", the grid and the
// output text as they were and nothing new to undo; the window goes on.
#include "../qt_support.h"

#include "session/kept_grids.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/state/settings_table.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QGuiApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace {

// The allocation numbered g_failAt (counted from 0 since the count was
// armed) fails; none while g_failAt is negative. Only the program's own
// allocations of at least kFailingSize bytes count: those made from this
// executable's code, into which the program's libraries are linked. Qt's own
// are left alone, since Qt is not written to unwind from a failed one.
// A test may count smaller ones too (g_failingSize).
constexpr std::size_t kFailingSize = 64;
std::atomic<std::size_t> g_failingSize{kFailingSize};
const std::string kSetTextShort = "7:Error in SetText.  Error Message: Out of memory";
const std::string kFillPicsShort = "7:Error in FillPicsFromTags.  Error Message: Out of memory";
std::atomic<long> g_failAt{-1};
std::atomic<long> g_counted{0};
// The failing allocation throws std::length_error instead, as a size past
// what a container can hold does.
std::atomic<bool> g_lengthError{false};

// Whether `address` lies in this executable's code.
bool ours(const void* address)
{
    static const void* base = [] {
        Dl_info self{};
        return dladdr(reinterpret_cast<const void*>(&ours), &self) ? self.dli_fbase : nullptr;
    }();
    Dl_info info{};
    return dladdr(address, &info) && info.dli_fbase == base;
}

} // namespace

namespace {

void* allocate(std::size_t size, const void* caller)
{
    if (size >= g_failingSize.load() && g_failAt.load() >= 0 && ours(caller) && g_counted.fetch_add(1) == g_failAt.load()) {
        if (g_lengthError.load())
            throw std::length_error("size past the limit");
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace

// Each judges its own caller: operator new[] calling operator new would make
// every array Qt allocates look like the program's own.
void* operator new(std::size_t size)
{
    return allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size)
{
    return allocate(size, __builtin_return_address(0));
}
// The nothrow forms (std::stable_sort's buffer) are never made to fail;
// replaced too, so that what they give goes back through the deletes below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace tavolin;

class TestShortOfMemory : public QObject, protected test::WindowFixture {
    Q_OBJECT

    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;

    // Runs `command` with its allocation `n` failed; the number it made.
    static long failing(long n, const std::function<void()>& command)
    {
        g_counted = 0;
        g_failAt = n;
        command();
        g_failAt = -1;
        return g_counted.load();
    }

    // Fails each allocation of `command` in turn, from a grid of a few
    // codes; `literal` names the command in its warning.
    void eachAllocationFailed(const char* literal, const std::function<void()>& command)
    {
        w->editor().pasteCodes({{0, "(Y)"}, {7, ":("}, {64, "(L)"}, {119, "hello"}});
        const GridState before = w->editor().state();
        auto fresh = [&] {
            w->editor().restore(before);
            w->history().clear();
            warnings.texts.clear();
        };
        fresh();
        const std::string beforeText = w->editor().outputText();
        command();
        const GridState done = w->editor().state();
        QVERIFY2(warnings.texts.empty(), literal);
        QVERIFY2(!(done == before), "the command changes the grid");
        const std::string shortText = std::string("7:Error in ") + literal + ".  Error Message: Out of memory";
        int failedRuns = 0;
        for (long n = 0;; ++n) {
            fresh();
            const long made = failing(n, command);
            const GridState after = w->editor().state();
            if (made <= n) { // nothing failed: the command is done as always
                QVERIFY(after == done);
                QVERIFY(warnings.texts.empty());
                break;
            }
            if (warnings.texts.empty()) {
                // A failure the work got past (a thread that could not be
                // started, say): all the same outcome.
                QVERIFY2(after == done, qPrintable(QString("allocation %1").arg(n)));
                continue;
            }
            if (warnings.texts.size() == 1 && (warnings.texts[0] == kSetTextShort ||
                                               warnings.texts[0] == kFillPicsShort)) {
                // The text's rebuild, or the pictures' search, reported its
                // own failure and the command went on: its codes stand.
                QCOMPARE(after.sizeMode(), done.sizeMode());
                for (int i = 0; i < kCellCount; ++i)
                    QCOMPARE(after.cells[size_t(i)].code, done.cells[size_t(i)].code);
                continue;
            }
            ++failedRuns;
            QCOMPARE(warnings.texts, std::vector<std::string>{shortText});
            QVERIFY2(after == before, qPrintable(QString("allocation %1 left the grid changed").arg(n)));
            QCOMPARE(w->editor().outputText(), beforeText);
            QVERIFY(!w->history().canUndo());
        }
        QVERIFY2(failedRuns > 0, "no allocation failure ended the command");
    }

private slots:
    void initTestCase() { test::useOwnStateFolder(); }
    void init()
    {
        dialogs.keepRequests = false; // a request kept would be one of the command's allocations
        QVERIFY(dir.isValid());
        QVERIFY(openWindow(&dialogs, false));
    }
    void cleanup() { closeWindow(); }

    void makeFromPicture()
    {
        QImage image(240, 200, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x, y, (x * y) % 256));
        dialogs.path = dir.filePath("gradient.png").toStdString();
        QVERIFY(image.save(QString::fromStdString(dialogs.path)));
        QAction* make = w->findChild<QAction*>(QStringLiteral("actMakeFromPicture"));
        QVERIFY(make);
        // The preview's window made, its mosaic and OK, each allocation
        // failing in turn.
        eachAllocationFailed("MakeMosaic", [this, make] {
            make->trigger();
            test::acceptMosaicPreview(*w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
    }

    void pasteCodes()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("(Y)(Y):(\r\n:D hello (L)\r\n\U0001F984\r\n"));
        QAction* paste = test::actionIn(w->gridMenu(), QStringLiteral("actPasteCodes"));
        QVERIFY(paste);
        eachAllocationFailed("Paste", [paste] { paste->trigger(); });
        // A size past what can be allocated is memory short too.
        g_lengthError = true;
        eachAllocationFailed("Paste", [paste] { paste->trigger(); });
        g_lengthError = false;
    }

    // The grid kept a few seconds after an edit, short of memory: each
    // allocation of the keeping failed in turn, the window goes on (the next
    // change tries again).
    void keepingAfterAnEdit()
    {
        for (long n = 0;; ++n) {
            w->editor().pasteCodes({{0, "(Y)"}, {119, n % 2 ? "hello" : "(L)"}});
            const long made = failing(n, [] { QTest::qWait(2600); });
            QVERIFY(warnings.texts.empty());
            if (made <= n)
                break;
        }
    }

    // A search typed in the emoji picker, short of memory: each allocation
    // failed in turn, the window and the picker go on.
    void searchInThePicker()
    {
        w->openEmojiPicker();
        EmojiPicker* picker = w->emojiPicker();
        QVERIFY(picker);
        for (long n = 0;; ++n) {
            picker->searchBox()->clear();
            const long made = failing(n, [picker] { QTest::keyClicks(picker->searchBox(), "he"); });
            if (made <= n)
                break;
        }
        picker->searchBox()->setText(QStringLiteral("heart"));
        QVERIFY(!picker->shownEmoji().empty());
    }

    // A favourite added and removed in the emoji picker, short of memory:
    // each allocation failed in turn, the favourites end as wanted or as
    // they were (shown and kept alike), the status saying "Out of memory".
    void favouritesInThePicker()
    {
        w->openEmojiPicker();
        EmojiPicker* picker = w->emojiPicker();
        QVERIFY(picker);
        // Enough favourites that their list is one of the program's larger allocations.
        const std::vector<int> shown = picker->shownEmoji();
        for (size_t k = 4; k < 24; ++k)
            picker->setFavourite(shown.at(k), true);
        const int e = shown.at(3);
        auto kept = [] { return settings::kFavouriteEmoji.get().size(); };
        for (const bool add : {true, false}) {
            for (long n = 0;; ++n) {
                picker->setFavourite(e, !add);
                const std::vector<int> before = picker->favouriteEmoji();
                picker->status()->clear();
                const long made = failing(n, [&] { picker->setFavourite(e, add); });
                if (picker->isFavourite(e) != add) {
                    QCOMPARE(picker->favouriteEmoji(), before);
                    QCOMPARE(picker->status()->text(), QStringLiteral("Out of memory"));
                }
                QCOMPARE(kept(), qsizetype(picker->favouriteEmoji().size()));
                if (made <= n)
                    break;
            }
            QCOMPARE(picker->isFavourite(e), add);
        }
    }

    // The menus' check items and the menus opening, short of memory: each
    // allocation of the program's own, however small, failed in turn. None
    // escapes its entry's boundary (one made on the way to it, a slot's work
    // copied into a std::function, once did); the window goes on, telling at
    // most the one warning of the entry that ran short; the grid never
    // changes.
    void checkItemsAndMenus()
    {
        QMenu* menu = w->gridMenu();
        const struct {
            const char* literal;
            std::function<void()> act;
        } cases[] = {
            {"Symmetry_Click", [this] {
                 QMenu* symmetry = test::actionIn(w->gridMenu(), QStringLiteral("actSymmetry"))->menu();
                 QAction* entry = test::actionIn(symmetry, QStringLiteral("actSymmetryFourWays"));
                 entry->isChecked() ? test::actionIn(symmetry, QStringLiteral("actSymmetryOff"))->trigger() : entry->trigger();
             }},
            {"UseEveryEmoji_Click", [this] { test::actionIn(w->gridMenu(), QStringLiteral("actEveryEmoji"))->toggle(); }},
            {"UseCustomEmoji_Click",
             [this] { test::actionIn(w->gridMenu(), QStringLiteral("actUseCustomEmoji"))->toggle(); }},
            {"GridMenu_Show", [menu] { emit menu->aboutToShow(); }},
            {"txtOUT_ContextMenu", [this] {
                 emit w->txtOUT->customContextMenuRequested(QPoint(5, 5));
                 for (QMenu* shown : w->txtOUT->findChildren<QMenu*>())
                     shown->close();
             }},
        };
        w->editor().pasteCodes({{0, "(Y)"}, {119, "hello"}});
        const GridState before = w->editor().state();
        // Their work is small: every allocation of the program's own counts.
        g_failingSize = 1;
        for (const auto& c : cases) {
            const std::string shortText = std::string("7:Error in ") + c.literal + ".  Error Message: Out of memory";
            for (long n = 0;; ++n) {
                warnings.texts.clear();
                const long made = failing(n, c.act);
                QVERIFY(w->editor().state() == before);
                if (!warnings.texts.empty())
                    QCOMPARE(warnings.texts, std::vector<std::string>{shortText});
                if (made <= n)
                    break;
            }
        }
        g_failingSize = kFailingSize;
    }

    // Closing the window with something unsaved, short of memory: each
    // allocation of the close failed in turn, the window still goes (what was
    // kept last stays kept), never an abort.
    void closeWithAnUnsavedGrid()
    {
        for (long n = 0;; ++n) {
            if (!w)
                QVERIFY(openWindow(&dialogs, false));
            w->editor().pasteCodes({{0, "(Y)"}, {119, "hello"}});
            const long made = failing(n, [this] { closeWindow(); });
            QVERIFY(!w);
            if (made <= n)
                break;
        }
    }


    // A restored past grid, edited, kept, and undone back to as restored:
    // closed with each allocation failing in turn, the grid as restored
    // stays in a file (the past grid's, or this window's own), never in
    // neither.
    void closeWithARestoredGridShortOfMemory()
    {
        const QString folder = QString::fromStdString(windowStateFolder());
        auto heldInAFile = [&](const std::string& bytes) {
            for (const QString& name : QDir(folder).entryList({QStringLiteral("unsaved*.tvl")}, QDir::Files)) {
                QFile f(QDir(folder).filePath(name));
                if (f.open(QIODevice::ReadOnly) && f.readAll().toStdString() == bytes)
                    return true;
            }
            return false;
        };
        for (long n = 0;; ++n) {
            closeWindow();
            QDir(folder).removeRecursively();
            QVERIFY(openWindow(&dialogs, false));
            w->editor().pasteCodes({{0, "(Y)"}, {119, "hello"}});
            const std::string restored = KeptGridFiles::bytesOf(w->editor().state());
            closeWindow();
            QVERIFY(openWindow(&dialogs, false));
            QVERIFY(w->keptGrid()->restore());
            w->editor().pasteCodes({{5, "(L)"}});
            w->keptGrid()->keepNow();
            w->history().undo();
            const long made = failing(n, [this] { closeWindow(); });
            QVERIFY2(heldInAFile(restored), qPrintable(QString("allocation %1").arg(n)));
            if (made <= n)
                break;
        }
        QDir(folder).removeRecursively();
    }
};

QTEST_MAIN(TestShortOfMemory)
#include "test_short_of_memory.moc"
