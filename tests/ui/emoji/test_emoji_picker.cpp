// The emoji picker in the real window on the offscreen platform: search,
// choosing by key and by click, the palette's own emoji, skin tones, the
// recent row and the favourites and what is kept between sessions, what a
// screen reader is told, the looks; and, run again with LANG=de_DE.UTF-8,
// the names in the user's language.
#include "../../qt_support.h"
#include "emoji/emoji_names.h"
#include "emoji/emoji_table.h"
#include "ui/emoji/emoji_picker.h"
#include "ui/window/frmmain.h"
#include "ui/common/picture_box.h"
#include <QSettings>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QAbstractButton>
#include <QToolButton>
#include <QtTest>

using namespace tavolin;

namespace {

// The picker and the emoji table speak of an emoji by its index, while the tests compare what the
// user sees, so this turns an index into its text.
QString text(int emoji)
{
    return QString::fromStdString(std::string(emojiAt(emoji).text));
}

} // namespace

// Each private slot runs as a test, apart from init() and cleanup(), which Qt Test calls around
// every test and data row, and the _data slot, which supplies rows. A test gets a fresh window
// over cleared settings. Replacing w inside a test stands for a new session: the settings are not
// cleared then, so what the first window kept must come back. Any picker pointer taken before that
// belongs to the old window.
class TestEmojiPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMAIN> w;
    // Every window is handed this recorder's address. cleanup() has dropped the window before the
    // members are destroyed, so no window outlives it.
    test::RecordingWarnings warnings;

    // Opens the picker as a user does, with Ctrl+. on the grid, and returns the window's own
    // picker, which may be null. It only warns on trouble, because QVERIFY returns without a value
    // and so cannot stand in a function that returns a pointer.
    EmojiPicker* openPicker()
    {
        // The picker is a window of its own and tests open it repeatedly, so the main window is
        // made active again before the key goes to its grid.
        if (!test::showActive(w.get()))
            qWarning("the window is not active");
        QTest::keyClick(w->picVAL, Qt::Key_Period, Qt::ControlModifier);
        EmojiPicker* picker = w->emojiPicker();
        if (picker && !QTest::qWaitForWindowExposed(picker))
            qWarning("the picker was not shown");
        return picker;
    }
    // Types the query key by key, so the list follows the same path as real typing. The box is
    // cleared first, as keyClicks adds to what is there: "cat" after "tree" would search for
    // "treecat".
    void search(EmojiPicker* picker, const QString& query)
    {
        picker->searchBox()->clear();
        QTest::keyClicks(picker->searchBox(), query);
    }

private slots:
    void init()
    {
        // This comes before the window is built, so that no tone, recent emoji or favourites from
        // an earlier test reach this one. The favourites test begins by requiring an empty list.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin")).clear();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(test::showActive(w.get()));
        w->picVAL->focusCell(0);
    }
    // The window goes before the next init() clears the settings, so whatever it might store while
    // closing is cleared as well.
    void cleanup() { w.reset(); }

    void searchEnterAndPaint()
    {
        // Taken before the picker opens, to show below that opening it leaves the main window's
        // size alone.
        const QSize windowSize = w->size();
        QVERIFY(!w->emojiPicker()); // made when first opened
        EmojiPicker* picker = openPicker();
        QVERIFY(picker && picker->isVisible() && picker->isWindow());
        QVERIFY(test::showActive(picker));
        QCOMPARE(QApplication::focusWidget(), picker->searchBox());
        QCOMPARE(w->size(), windowSize);

        QTest::keyClicks(picker->searchBox(), QStringLiteral("unicorn"));
        // Checked first because front() on an empty vector is undefined.
        QVERIFY(!picker->shownEmoji().empty());
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("🦄"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("🦄"));
        // The unicorn has no palette code, so the text itself becomes the current code and its
        // picture comes from the emoji pictures.
        const Picture unicorn = w->emojiPictures().pictureOf("🦄");
        QCOMPARE(w->editor().currentPicture(), unicorn);
        // Two pixmaps have the same cache key only when they share the same contents, so this
        // compares them without looking at pixels.
        QCOMPARE(w->picCURRENT->picture().cacheKey(), pixmapOf(unicorn).cacheKey());

        QTest::mouseClick(w->picVAL, Qt::LeftButton, {}, w->picVAL->cellRect(5).center());
        QCOMPARE(w->editor().cell(5).code, std::string("🦄"));
        // Cells 0 to 4 are blank and each gives ":)", so five of them stand before the unicorn of
        // cell 5, and the blank cell 6 follows it.
        QVERIFY(w->outputBoxText().startsWith(QStringLiteral(":):):):):)🦄:)")));
        QCOMPARE(w->picVAL->cellPicture(5).cacheKey(), pixmapOf(unicorn).cacheKey());
        // Spoken rows and columns count from 1, so cell 5 is column 6.
        QCOMPARE(w->picVAL->cellName(5), QStringLiteral("row 1, column 6: 🦄 unicorn"));
    }

    // An emoji that the palette has a picture for must choose the palette's code, as thumbs up
    // gives (Y). One without such an entry gives its own text.
    void paletteEmojiChoosesItsEntry_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("code");
        QTest::newRow("thumbs up") << "thumbs up" << "(Y)";
        QTest::newRow("red heart") << "red heart" << "(L)";
        QTest::newRow("not a palette picture") << "blue heart" << "💙";
    }
    void paletteEmojiChoosesItsEntry()
    {
        QFETCH(QString, query);
        QFETCH(QString, code);
        EmojiPicker* picker = openPicker();
        search(picker, query);
        // The keypad's Enter, where the other tests press Return: both must choose the first
        // result.
        QTest::keyClick(picker->searchBox(), Qt::Key_Enter);
        QCOMPARE(w->txtCURRENT->text(), code);
        // find() gives null for a code outside the palette, and that decides which picture is
        // expected: the entry's own, or the one made for the emoji.
        if (const PaletteEntry* e = w->editor().palette().find(code.toStdString()))
            QCOMPARE(w->editor().currentPicture(), e->picture);
        else
            QCOMPARE(w->editor().currentPicture(), w->emojiPictures().pictureOf(code.toStdString()));
    }

    void arrowsClickAndEscape()
    {
        EmojiPicker* picker = openPicker();
        search(picker, QStringLiteral("tree"));
        QVERIFY(picker->shownEmoji().size() > 3);
        // Read before choosing. Down lands on the first result, index 0, and two Rights lead to
        // index 2.
        const int third = picker->shownEmoji()[2];
        QTest::keyClick(picker->searchBox(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), picker->results());
        QTest::keyClick(picker->results(), Qt::Key_Right);
        QTest::keyClick(picker->results(), Qt::Key_Right);
        QTest::keyClick(picker->results(), Qt::Key_Return);
        // Comparing with the emoji's text works only for emoji without a palette code. If the
        // third result had one, the box would hold that code instead, as (Y) for thumbs up.
        QCOMPARE(w->txtCURRENT->text(), text(third));

        // A click chooses too.
        picker = openPicker();
        picker->setCurrentTab(2); // Animals & Nature
        // The "tree" search from the last opening must not linger.
        QVERIFY(picker->searchBox()->text().isEmpty());
        // Rows of the model follow shownEmoji(), so row 1 is shownEmoji()[1].
        const QModelIndex second = picker->results()->model()->index(1, 0);
        // An item view takes its mouse events on the viewport, and visualRect() is in the
        // viewport's coordinates.
        QTest::mouseClick(picker->results()->viewport(), Qt::LeftButton, {},
                          picker->results()->visualRect(second).center());
        QCOMPARE(w->txtCURRENT->text(), text(picker->shownEmoji()[1]));

        // Escape closes and changes nothing.
        const QString before = w->txtCURRENT->text();
        picker = openPicker();
        search(picker, QStringLiteral("cat"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Escape);
        QVERIFY(!picker->isVisible());
        QCOMPARE(w->txtCURRENT->text(), before);
    }

    void groupsAndNoResults()
    {
        EmojiPicker* picker = openPicker();
        QCOMPARE(picker->tabCount(), 10); // Unicode's nine groups, then the custom emoji
        // Stops before the tenth tab, since custom emoji belong to no Unicode group. For the other
        // nine the tab's number equals the groupIndex of all it shows.
        for (int g = 0; g < 9; ++g) {
            QTest::mouseClick(picker->tab(g), Qt::LeftButton);
            QCOMPARE(picker->currentTab(), g);
            QVERIFY(!picker->shownEmoji().empty());
            for (int e : picker->shownEmoji())
                QCOMPARE(emojiAt(e).groupIndex, g);
        }
        QCOMPARE(picker->tab(0)->accessibleName(), QStringLiteral("Smileys & Emotion"));
        QCOMPARE(picker->tab(0)->toolTip(), QStringLiteral("Smileys & Emotion"));
        // The loop ended on tab 8, so the status line names Flags and its count.
        QCOMPARE(picker->status()->text(), QStringLiteral("Flags: %1 emoji").arg(picker->shownEmoji().size()));
        search(picker, QStringLiteral("xyzzy"));
        QVERIFY(picker->shownEmoji().empty());
        QCOMPARE(picker->status()->text(), QStringLiteral("No emoji found"));
        // Enter with nothing found chooses nothing.
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        // A fresh window starts with ":)" as its current code, so finding it here means that Enter
        // changed nothing.
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral(":)"));
    }

    void skinToneAndRecentAreKept()
    {
        EmojiPicker* picker = openPicker();
        picker->tones()->setCurrentIndex(3); // medium
        search(picker, QStringLiteral("thumbs up"));
        // The tone applies to the results themselves: the list holds the toned emoji, not the
        // plain one with a tone added on choosing.
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("👍🏽"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("👍🏽")); // not the palette's (Y)
        picker = openPicker();
        search(picker, QStringLiteral("unicorn")); // takes no tone
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("🦄"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);

        // A new session: the tone and the recent row, newest first.
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(test::showActive(w.get()));
        // The pointer still names the old window's picker, so it is fetched again from the new
        // window.
        picker = openPicker();
        QCOMPARE(picker->skinTone(), 3);
        // A copy, so the choice made below cannot reorder it.
        const std::vector<int> recent = picker->recentEmoji();
        QCOMPARE(recent.size(), size_t(2));
        QCOMPARE(text(recent[0]), QStringLiteral("🦄"));
        QCOMPARE(text(recent[1]), QStringLiteral("👍🏽"));
        // Choosing from the recent row.
        QTest::mouseClick(picker->recent()->viewport(), Qt::LeftButton, {},
                          picker->recent()->visualRect(picker->recent()->model()->index(1, 0)).center());
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("👍🏽"));
        // Choosing from the recent row moves the emoji to the front: it was second, after the
        // unicorn.
        QCOMPARE(text(w->emojiPicker()->recentEmoji()[0]), QStringLiteral("👍🏽"));
    }

    void favouritesKeptAndReachedByKeyboard()
    {
        EmojiPicker* picker = openPicker();
        QVERIFY(picker->favouriteEmoji().empty());
        // Until then the row says how to add one.
        auto* hint = picker->findChild<QLabel*>(QStringLiteral("emojiNoFavourites"));
        QVERIFY(hint && hint->isVisible());
        // The menu key on the current result, then its one entry.
        search(picker, QStringLiteral("unicorn"));
        // Besides moving the focus, this makes the first result current, and a menu asked for by
        // keyboard acts on the current result.
        QTest::keyClick(picker->searchBox(), Qt::Key_Down);
        // The menu key, as the platform tells it.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), QPoint(0, 0));
        QApplication::sendEvent(picker->results(), &menuKey);
        // Polled, as the menu may appear only after the event loop has run.
        QTRY_VERIFY(picker->emojiMenu());
        QAction* add = test::actionIn(picker->emojiMenu(), QStringLiteral("actFavourite"));
        QVERIFY(add);
        QCOMPARE(add->text(), QStringLiteral("Add to favourites"));
        add->trigger();
        // Triggering an action from code does not close its menu, so it is closed by hand before
        // the next one is asked for.
        picker->emojiMenu()->close();
        // A right click on another.
        search(picker, QStringLiteral("tears of joy"));
        const QModelIndex first = picker->results()->model()->index(0, 0);
        const QPoint at = picker->results()->visualRect(first).center();
        // Unlike the menu key, a mouse event carries a place. It goes to the viewport, whose
        // coordinates the result's rectangle is in.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, picker->results()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(picker->results()->viewport(), &click);
        QTRY_VERIFY(picker->emojiMenu());
        test::actionIn(picker->emojiMenu(), QStringLiteral("actFavourite"))->trigger();
        picker->emojiMenu()->close();
        QCOMPARE(picker->favouriteEmoji().size(), size_t(2));
        // The hint leaves as soon as there is a favourite, without reopening the picker.
        QVERIFY(!hint->isVisible());
        QTest::keyClick(picker->searchBox(), Qt::Key_Escape);

        // A new session: the favourites, above the recent row, in the order
        // they were added; one chosen from there by keyboard.
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(test::showActive(w.get()));
        picker = openPicker();
        QCOMPARE(picker->favouriteEmoji().size(), size_t(2));
        QCOMPARE(text(picker->favouriteEmoji()[0]), QStringLiteral("🦄"));
        QCOMPARE(text(picker->favouriteEmoji()[1]), QStringLiteral("😂"));
        QVERIFY(picker->favourites()->isVisible());
        QVERIFY(picker->favourites()->geometry().bottom() < picker->recent()->geometry().top());
        QTest::keyClick(picker->searchBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), picker->favourites());
        // Index 0 is the unicorn, and Right moves on to the tears of joy at index 1. The menu
        // therefore removes the second favourite, and Return afterwards must choose the unicorn,
        // the one that remains.
        picker->favourites()->setCurrentIndex(picker->favourites()->model()->index(0, 0));
        QTest::keyClick(picker->favourites(), Qt::Key_Right);
        // Shift+F10 is the usual substitute for the menu key.
        QTest::keyClick(picker->favourites(), Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(picker->emojiMenu());
        QAction* remove = test::actionIn(picker->emojiMenu(), QStringLiteral("actFavourite"));
        // The same action adds or removes, and its text tells which it will do for this emoji.
        QCOMPARE(remove->text(), QStringLiteral("Remove from favourites"));
        remove->trigger();
        picker->emojiMenu()->close();
        QCOMPARE(picker->favouriteEmoji().size(), size_t(1));
        QTest::keyClick(picker->favourites(), Qt::Key_Return);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("🦄"));
        // The removal is kept too.
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(test::showActive(w.get()));
        picker = openPicker();
        QCOMPARE(picker->favouriteEmoji().size(), size_t(1));
    }

    // Favourites hold 36: the 37th drops the oldest, and the order (the
    // oldest first) holds in the next session.
    void theThirtySeventhFavouriteDropsTheOldest()
    {
        EmojiPicker* picker = openPicker();
        const std::vector<int> shown = picker->shownEmoji();
        // Strictly more than 36, because the loop below reads indexes 36 down to 0, which is 37
        // emoji.
        QVERIFY(shown.size() > size_t(EmojiPicker::kFavouriteCount));
        // Added out of the table's order, so that no sorting passes for keeping.
        std::vector<int> added;
        for (int k = EmojiPicker::kFavouriteCount; k >= 0; --k)
            added.push_back(shown[size_t(k)]);
        for (int e : added)
            picker->setFavourite(e, true);
        // All but the first one added: shown[36] went in first and is dropped, leaving shown[35]
        // down to shown[0].
        const std::vector<int> kept(added.begin() + 1, added.end());
        QCOMPARE(picker->favouriteEmoji(), kept);
        QVERIFY(!picker->isFavourite(added.front()));
        // Here the old window is gone before the new one is built, whereas assigning a new window
        // over w builds it while the old one still exists. The new session can only know what was
        // stored.
        w.reset();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QCOMPARE(openPicker()->favouriteEmoji(), kept);
    }

    void looks()
    {
        EmojiPicker* picker = openPicker();
        // Every tab shows whole at the picker's own width.
        const QRect room = picker->rect();
        for (int g = 0; g < picker->tabCount(); ++g) {
            QAbstractButton* tab = picker->tab(g);
            QVERIFY(tab->isVisible());
            QVERIFY(!tab->icon().isNull());
            // Mapped into the picker's coordinates, since a widget's own position is relative to
            // its parent, which need not be the picker.
            const QRect place(tab->mapTo(picker, QPoint(0, 0)), tab->size());
            QVERIFY2(room.contains(place), qPrintable(tab->accessibleName()));
        }
        // While a search is shown no tab is; after it, the one before.
        picker->setCurrentTab(3);
        search(picker, QStringLiteral("cat"));
        // A search looks through all groups, so no tab is current and the index is -1.
        QCOMPARE(picker->currentTab(), -1);
        for (int g = 0; g < picker->tabCount(); ++g)
            QVERIFY(!picker->tab(g)->isChecked());
        picker->searchBox()->clear();
        // Emptying the box restores the tab that was chosen before the search.
        QCOMPARE(picker->currentTab(), 3);
        // The arrow keys go from tab to tab.
        picker->tab(3)->setFocus();
        QTest::keyClick(picker->tab(3), Qt::Key_Right);
        QCOMPARE(picker->currentTab(), 4);
        QCOMPARE(emojiAt(picker->shownEmoji().front()).groupIndex, 4);
        // Each skin tone shows its swatch, a hand in that tone.
        QCOMPARE(picker->tones()->count(), 6);
        std::vector<QImage> swatches;
        // Each swatch is compared with all earlier ones, so every pair of the six is checked.
        for (int t = 0; t < 6; ++t) {
            swatches.push_back(picker->tones()->itemIcon(t).pixmap(19, 19).toImage());
            QVERIFY(!swatches.back().isNull());
            for (int other = 0; other < t; ++other)
                QVERIFY(swatches[size_t(other)] != swatches.back());
        }
        // The selected emoji is drawn as it is, framed in the highlight colour.
        search(picker, QStringLiteral("unicorn"));
        QListView* view = picker->results();
        // The frame is compared with the palette's Active highlight below, so the list must have
        // the focus.
        view->setFocus();
        const QRect cell = view->visualRect(view->model()->index(0, 0));
        QVERIFY(view->selectionModel()->isSelected(view->model()->index(0, 0)));
        // Positions in the grabbed image match those of the view only at a device pixel ratio of
        // 1.
        const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage unicorn = pixmapOf(w->emojiPictures().pictureOf("🦄")).toImage().convertToFormat(QImage::Format_ARGB32);
        // Pixel for pixel somewhere about the cell's middle: never tinted.
        int best = 0, opaque = 0;
        // The exact centring is left open by up to two pixels each way: the emoji is tried at 25
        // places, and the best match counts.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint origin = cell.center() - QPoint(unicorn.width() / 2 + dx, unicorn.height() / 2 + dy);
                int same = 0;
                // Reset for each place, so that it ends as the count of a single pass and can be
                // compared with the best match.
                opaque = 0;
                for (int y = 0; y < unicorn.height(); ++y)
                    for (int x = 0; x < unicorn.width(); ++x) {
                        const QRgb p = unicorn.pixel(x, y);
                        // Partly transparent pixels blend with the background and have no fixed
                        // colour to expect.
                        if (qAlpha(p) < 255)
                            continue;
                        ++opaque;
                        // The alpha byte is masked off, leaving only the colours to be compared.
                        same += (shown.pixel(origin + QPoint(x, y)) & 0xFFFFFF) == (p & 0xFFFFFF);
                    }
                best = std::max(best, same);
            }
        // Guards the next check: a blank picture would match with 0 of 0 pixels.
        QVERIFY(opaque > 50);
        QCOMPARE(best, opaque);
        const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
        // One pixel inside the left edge at mid-height, where the frame runs and the emoji does
        // not reach.
        const QColor edge = shown.pixelColor(cell.left() + 1, cell.center().y());
        // The channel differences are added up, and a sum below 60 allows for a slightly blended
        // frame line.
        QVERIFY2(qAbs(edge.red() - highlight.red()) + qAbs(edge.green() - highlight.green())
                         + qAbs(edge.blue() - highlight.blue()) < 60,
                 qPrintable(edge.name()));
    }

    void namesInTheUsersLanguage()
    {
        // The language comes from the environment the program was started in, so this test runs
        // only under the German locale.
        if (messageLocale() != "de_DE")
            QSKIP("run with LANG=de_DE.UTF-8 (test_emoji_picker_de)");
        EmojiPicker* picker = openPicker();
        search(picker, QStringLiteral("Einhorn"));
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("🦄"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->results());
        QVERIFY(list && list->childCount() >= 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("Einhorn"));
        QCOMPARE(picker->results()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Einhorn"));
        QCOMPARE(picker->status()->text(), QStringLiteral("1 found, first: Einhorn"));
        // English still finds, and shows the German name.
        search(picker, QStringLiteral("thumbs up"));
        // The part after "first: " is compared and the count left out, as an English query may
        // find several emoji.
        QCOMPARE(picker->status()->text().section(QStringLiteral(": "), 1), QStringLiteral("Daumen hoch"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("(Y)"));
        picker = openPicker();
        // An emoji ranks by its best language: a query that is an emoji's
        // English name lists it first, whatever German words start with it;
        // a word of an English name ranks before a German or English keyword.
        // ("Mann" and "Roboter" start with the English names, "man" is a
        // whole word of "man judge": both rank below the name itself.)
        for (const auto& [query, first] : {std::pair{"man", "👨"}, std::pair{"robot", "🤖"}, std::pair{"ant", "🐜"},
                                           std::pair{"unicorn", "🦄"}, std::pair{"pin", "🧷"}}) {
            search(picker, QString::fromUtf8(query));
            QVERIFY2(!picker->shownEmoji().empty(), query);
            QCOMPARE(text(picker->shownEmoji().front()), QString::fromUtf8(first));
        }
        // The loop's last query was "pin", so these are its results. Adding a query after it would
        // change what is checked here.
        const std::vector<int> pins = picker->shownEmoji();
        const auto place = [&](const char* e) {
            // An emoji missing from the results gets the place pins.size(), so a place below that
            // means it was found.
            return std::find(pins.begin(), pins.end(), findEmoji(e)) - pins.begin();
        };
        // The safety pin, named in full by a query word, must come before the pushpin. The round
        // pushpin need only be found, at any place.
        QVERIFY(place("🧷") < place("📌") && place("📌") < qsizetype(pins.size()) && place("📍") < qsizetype(pins.size()));
    }

    void menuEntryOpensIt()
    {
        QAction* more = test::actionIn(w->gridMenu(), QStringLiteral("actMoreEmoji"));
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("More emoji..."));
        more->trigger();
        // The picker is made when first opened, so the pointer is null if the menu entry did
        // nothing.
        QVERIFY(w->emojiPicker() && w->emojiPicker()->isVisible());
    }

    void namesForScreenReaders()
    {
        // An empty message locale means the built-in English names. In any other the names checked
        // below could be translated.
        if (!messageLocale().empty())
            QSKIP("the English names are heard with LANG=C.UTF-8");
        // What AT-SPI reads (the end-to-end accessibility test hears it).
        EmojiPicker* picker = openPicker();
        search(picker, QStringLiteral("unicorn"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->results());
        QVERIFY(list && list->childCount() >= 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("unicorn"));
        QCOMPARE(picker->results()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("unicorn"));
        // The status line names what the results became.
        QCOMPARE(QAccessible::queryAccessibleInterface(picker->status())->text(QAccessible::Name),
                 QStringLiteral("1 found, first: unicorn"));
    }
};

// Provides main() with a QApplication, which the widgets need. The moc output is included after
// the class because a Q_OBJECT class defined in a .cpp has no header for moc to serve.
QTEST_MAIN(TestEmojiPicker)
#include "test_emoji_picker.moc"
