// The emoji picker in the real window on the offscreen platform: search,
// choosing by key and by click, the palette's own emoji, skin tones, the
// recent row and what is kept between sessions, what a screen reader is told.
#include "../qt_support.h"
#include "emoji/emoji_table.h"
#include "ui/emoji_picker.h"
#include "ui/frmmain.h"
#include "ui/picture_box.h"
#include <QSettings>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTabBar>
#include <QtTest>

using namespace tavolin;

namespace {

// The argument is an index into the emoji table, the kind of number shownEmoji() and recentEmoji()
// hold. It is not a position in the picker's list, so a position must first be looked up there, as
// in text(shownEmoji()[1]).
QString text(int emoji)
{
    return QString::fromStdString(std::string(emojiAt(emoji).text));
}

} // namespace

// Each test gets a window of its own from init(), opens the picker with openPicker() as a user
// would, and reads the outcome from the window: the Current: box, the editor and the cells.
class TestEmojiPicker : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMAIN> w;
    test::RecordingWarnings warnings;

    // Trouble here is only told with qWarning: QVERIFY returns without a value, which a function
    // returning a pointer cannot do. The result is null when the key made no picker.
    EmojiPicker* openPicker()
    {
        // An earlier picker is a window of its own and may have taken the activation, so the main
        // window is made active again before the key is sent.
        if (!test::showActive(w.get()))
            qWarning("the window is not active");
        QTest::keyClick(w->picVAL[0], Qt::Key_Period, Qt::ControlModifier);
        EmojiPicker* picker = w->emojiPicker();
        if (picker && !QTest::qWaitForWindowExposed(picker))
            qWarning("the picker was not shown");
        return picker;
    }
    // Clearing first keeps a second query from being added to the first. Callers read shownEmoji()
    // straight afterwards, without waiting, so the results must be up to date once the last key is
    // handled.
    void search(EmojiPicker* picker, const QString& query)
    {
        picker->searchBox()->clear();
        QTest::keyClicks(picker->searchBox(), query);
    }

private slots:
    // Qt Test calls this before every test function and every data row, so the three rows of
    // paletteEmojiChoosesItsEntry get three windows.
    void init()
    {
        // Cleared before the window is made, since tone and recent emoji outlive it. A medium tone
        // left by skinToneAndRecentAreKept would turn a later "thumbs up" into 👍🏽 where "(Y)" is
        // expected.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin")).clear();
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        QVERIFY(test::showActive(w.get()));
        w->picVAL[0]->setFocus();
    }
    // The window was given a pointer to warnings, which is declared after w and so would be
    // destroyed before it. Resetting w here ends the window first.
    void cleanup() { w.reset(); }

    void searchEnterAndPaint()
    {
        const QSize windowSize = w->size();
        QVERIFY(!w->emojiPicker()); // made when first opened
        EmojiPicker* picker = openPicker();
        QVERIFY(picker && picker->isVisible() && picker->isWindow());
        QVERIFY(test::showActive(picker));
        QCOMPARE(QApplication::focusWidget(), picker->searchBox());
        QCOMPARE(w->size(), windowSize);

        QTest::keyClicks(picker->searchBox(), QStringLiteral("unicorn"));
        // front() on an empty vector is undefined, so this check has to come before it.
        QVERIFY(!picker->shownEmoji().empty());
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("🦄"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("🦄"));
        const Picture unicorn = w->emojiPictures().pictureOf("🦄");
        QCOMPARE(w->editor().currentPicture(), unicorn);
        // Equal cache keys mean that both pixmaps share the same data, which is stricter than
        // looking alike.
        QCOMPARE(w->picCURRENT->picture().cacheKey(), pixmapOf(unicorn).cacheKey());

        QTest::mouseClick(w->picVAL[5], Qt::LeftButton);
        QCOMPARE(w->editor().cell(5).code, std::string("🦄"));
        // Blank cells are written as ":)". Cells 0 to 4 give five of them, then comes the emoji of
        // cell 5, then blank cell 6.
        QVERIFY(w->outputBoxText().startsWith(QStringLiteral(":):):):):)🦄:)")));
        QCOMPARE(w->picVAL[5]->picture().cacheKey(), pixmapOf(unicorn).cacheKey());
        // The spoken position counts from 1, so index 5 is column 6 of row 1.
        QCOMPARE(w->picVAL[5]->accessibleName(), QStringLiteral("row 1, column 6: 🦄 unicorn"));
    }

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
        QTest::keyClick(picker->searchBox(), Qt::Key_Enter);
        QCOMPARE(w->txtCURRENT->text(), code);
        // "(Y)" and "(L)" are found, and the picture must be the palette's own. "💙" is not, so
        // find() gives null and the picture comes from the emoji pictures.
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
        const int third = picker->shownEmoji()[2];
        QTest::keyClick(picker->searchBox(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), picker->results());
        // Down only moves the focus into the list, on its first item. Two steps right go from 0 to
        // 2, the index third was read from.
        QTest::keyClick(picker->results(), Qt::Key_Right);
        QTest::keyClick(picker->results(), Qt::Key_Right);
        QTest::keyClick(picker->results(), Qt::Key_Return);
        QCOMPARE(w->txtCURRENT->text(), text(third));

        // A click chooses too.
        picker = openPicker();
        picker->groups()->setCurrentIndex(2); // Animals & Nature
        // The box is empty again after "tree", so the list shows the chosen group and not the
        // earlier search.
        QVERIFY(picker->searchBox()->text().isEmpty());
        const QModelIndex second = picker->results()->model()->index(1, 0);
        // visualRect() is in the viewport's coordinates, and an item view takes its mouse events
        // there, so the click goes to the viewport and not to the list itself.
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
        QCOMPARE(picker->groups()->count(), 9);
        for (int g = 0; g < 9; ++g) {
            picker->groups()->setCurrentIndex(g);
            QVERIFY(!picker->shownEmoji().empty());
            // Tab number and the table's groupIndex must agree: tab g shows emoji of group g and
            // no others.
            for (int e : picker->shownEmoji())
                QCOMPARE(emojiAt(e).groupIndex, g);
        }
        // A tab bar takes a single & as the mark of a shortcut letter; doubled, it is drawn as one
        // &.
        QCOMPARE(picker->groups()->tabText(0), QStringLiteral("Smileys && Emotion"));
        search(picker, QStringLiteral("xyzzy"));
        QVERIFY(picker->shownEmoji().empty());
        QCOMPARE(picker->status()->text(), QStringLiteral("No emoji found"));
        // Enter with nothing found chooses nothing.
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        // ":)" is the code the new window started with.
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral(":)"));
    }

    void skinToneAndRecentAreKept()
    {
        EmojiPicker* picker = openPicker();
        picker->tones()->setCurrentIndex(3); // medium
        search(picker, QStringLiteral("thumbs up"));
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("👍🏽"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("👍🏽")); // not the palette's (Y)
        picker = openPicker();
        search(picker, QStringLiteral("unicorn")); // takes no tone
        QCOMPARE(text(picker->shownEmoji().front()), QStringLiteral("🦄"));
        QTest::keyClick(picker->searchBox(), Qt::Key_Return);

        // A new session: the tone and the recent row, newest first.
        w = std::make_unique<frmMAIN>(test::realPalette(), &warnings);
        // The settings are not cleared this time, unlike in init(). The old window is gone, so its
        // picker must not be used again and is fetched anew from this one.
        QVERIFY(test::showActive(w.get()));
        picker = openPicker();
        QCOMPARE(picker->skinTone(), 3);
        const std::vector<int> recent = picker->recentEmoji();
        QCOMPARE(recent.size(), size_t(2));
        QCOMPARE(text(recent[0]), QStringLiteral("🦄"));
        // The recent row keeps the emoji with its tone, not the plain thumb.
        QCOMPARE(text(recent[1]), QStringLiteral("👍🏽"));
        // Choosing from the recent row.
        QTest::mouseClick(picker->recent()->viewport(), Qt::LeftButton, {},
                          picker->recent()->visualRect(picker->recent()->model()->index(1, 0)).center());
        QCOMPARE(w->txtCURRENT->text(), QStringLiteral("👍🏽"));
        // Choosing the second of 🦄, 👍🏽 moves it to the front.
        QCOMPARE(text(w->emojiPicker()->recentEmoji()[0]), QStringLiteral("👍🏽"));
    }

    void menuEntryOpensIt()
    {
        QAction* more = test::actionIn(w->gridMenu(), QStringLiteral("actMoreEmoji"));
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("More emoji..."));
        // trigger() runs the entry without the menu being open. init() made a new window, so the
        // picker seen next was made by this entry.
        more->trigger();
        QVERIFY(w->emojiPicker() && w->emojiPicker()->isVisible());
    }

    void namesForScreenReaders()
    {
        // What AT-SPI reads (the end-to-end accessibility test hears it).
        EmojiPicker* picker = openPicker();
        search(picker, QStringLiteral("unicorn"));
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(picker->results());
        // The count is checked first, since child(0) is used without a null check below. The name
        // expected is the words alone, without the emoji character.
        QVERIFY(list && list->childCount() >= 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("unicorn"));
        QCOMPARE(picker->results()->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("unicorn"));
        // The status line names what the results became.
        QCOMPARE(QAccessible::queryAccessibleInterface(picker->status())->text(QAccessible::Name),
                 QStringLiteral("1 found, first: unicorn"));
    }
};

QTEST_MAIN(TestEmojiPicker)
#include "test_emoji_picker.moc"
