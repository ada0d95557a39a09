// The mosaic preview in the real window on the offscreen platform: its
// choices change the mosaic shown (each as the mosaic maker makes it with
// them), the crop frame gives the mosaic of the cropped photograph, OK puts
// the mosaic on the grid as one undo step and keeps the choices, the chat's
// background then shows on the grid and in Save picture and Copy as picture,
// and Cancel changes nothing.
#include "../../qt_support.h"
#include "emoji/emoji_kinds.h"
#include "picture/render.h"
#include "ui/mosaic/crop_view.h"
#include "ui/window/frmmain.h"
#include "ui/mosaic/mosaic_preview.h"
#include "ui/grid/grid_widget.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QMenu>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavolin;

namespace {

// A grey ramp (where Smooth gradients makes another mosaic) with colour
// over it, light and dark: every choice has something to change.
QImage photograph()
{
    QImage image(600, 500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / 599, x * 255 / 599, x * 255 / 599));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 40));
    painter.drawEllipse(QPoint(300, 250), 60, 60);
    painter.setBrush(QColor(200, 30, 60));
    painter.drawRect(0, 420, 150, 80);
    return image;
}

} // namespace

class TestMosaicPreview : public QObject, protected test::WindowFixture {
    Q_OBJECT

    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QImage photo = photograph();
    QString photoPath;

    MosaicPreview* open()
    {
        w->makeMosaicFrom(photoPath);
        MosaicPreview* preview = w->mosaicPreview();
        return preview && QTest::qWaitForWindowExposed(preview) ? preview : nullptr;
    }
    template<typename Control>
    static Control* control(MosaicPreview* preview, const char* name)
    {
        auto* c = preview->findChild<Control*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    static QPushButton* button(MosaicPreview* preview, QDialogButtonBox::StandardButton which)
    {
        return preview->findChild<QDialogButtonBox*>()->button(which);
    }
    // The mosaic the window's own mosaic maker makes of `image` with `choices`.
    std::vector<std::pair<int, std::string>> madeOf(QImage image, const MosaicChoices& choices,
                                                    std::optional<Crop> crop = std::nullopt,
                                                    GridSize size = kDesignedSize)
    {
        MosaicMaker maker(w->editor().palette(), &w->emojiPictures());
        maker.setEveryEmoji(choices.everyEmoji);
        maker.setBackground(choices.background);
        MosaicOptions options = choices.options();
        options.crop = crop;
        return maker.codesOf(maker.fromImage(image, size, options));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        photoPath = dir.filePath("photo.png");
        QVERIFY(photo.save(photoPath));
    }
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin"))
            .clear();
        // Mosaics of the palette's 47 pictures, unless a test chooses others.
        keepMosaicChoices(MosaicChoices{});
        dialogs = {};
        QVERIFY(openWindow(&dialogs, false));
    }
    void cleanup() { closeWindow(); }

    void choicesChangeThePreview()
    {
        MosaicPreview* preview = open();
        QVERIFY(preview);
        QVERIFY(preview->choices() == MosaicChoices{});
        const auto plain = preview->codes();
        QCOMPARE(plain, madeOf(photo, {}));
        const QImage plainPicture = preview->mosaicPicture();
        QCOMPARE(plainPicture.size(), QSize(12 * kPictureCell, 10 * kPictureCell));

        const std::uint32_t smileys = emojiKindNamed("smileys-emotion").value();
        struct Change {
            const char* name;
            std::function<void()> make;
            std::function<void(MosaicChoices&)> expected;
        };
        const std::vector<Change> changes = {
            {"every emoji", [&] { control<QComboBox>(preview, "cboPICTURES")->setCurrentIndex(1); },
             [](MosaicChoices& c) { c.everyEmoji = true; }},
            {"smooth gradients", [&] { control<QCheckBox>(preview, "chkSMOOTH")->setChecked(true); },
             [](MosaicChoices& c) { c.smooth = true; }},
            {"prefer solid, every emoji",
             [&] {
                 control<QComboBox>(preview, "cboPICTURES")->setCurrentIndex(1);
                 control<QCheckBox>(preview, "chkSOLID")->setChecked(true);
             },
             [](MosaicChoices& c) { c.everyEmoji = c.preferSolid = true; }},
            {"smileys left out", [&] { control<QCheckBox>(preview, "chkWITHOUT-smileys-emotion")->setChecked(true); },
             [&](MosaicChoices& c) { c.without = smileys; }},
            {"brighter", [&] { control<QSlider>(preview, "sldBRIGHTNESS")->setValue(60); },
             [](MosaicChoices& c) { c.brightness = 60; }},
            {"less contrast", [&] { control<QSlider>(preview, "sldCONTRAST")->setValue(-60); },
             [](MosaicChoices& c) { c.contrast = -60; }},
            {"dark background", [&] { control<QComboBox>(preview, "cboBACKGROUND")->setCurrentIndex(1); },
             [](MosaicChoices& c) { c.background = kDarkBackground; }},
        };
        for (const Change& change : changes) {
            preview->setChoices({});
            QTRY_VERIFY(preview->codes() == plain);
            const int made = preview->mosaicsMade();
            change.make();
            // Made again once, shortly after the change, by itself.
            QTRY_COMPARE_WITH_TIMEOUT(preview->mosaicsMade(), made + 1, 5000);
            QTest::qWait(100);
            QCOMPARE(preview->mosaicsMade(), made + 1);
            MosaicChoices expected;
            change.expected(expected);
            QVERIFY2(preview->choices() == expected, change.name);
            const auto codes = preview->codes();
            QVERIFY2(codes != plain || preview->mosaicPicture() != plainPicture, change.name);
            QVERIFY2(codes == madeOf(photo, expected), change.name);
        }
        // Smileys left out: none of the palette's smileys are chosen.
        preview->setChoices({});
        control<QCheckBox>(preview, "chkWITHOUT-smileys-emotion")->setChecked(true);
        for (const auto& [cell, code] : preview->codes())
            QVERIFY2(code != ":)" && code != ":D" && code != ":(", code.c_str());
        // On dark, the picture's background is dark.
        control<QComboBox>(preview, "cboBACKGROUND")->setCurrentIndex(1);
        QCOMPARE(preview->mosaicPicture().pixel(0, 0), QColor::fromRgb(kDarkBackground).rgb());
        QVERIFY(warnings.texts.empty());
    }

    void cropGivesTheMosaicOfTheCroppedPhoto()
    {
        MosaicPreview* preview = open();
        QVERIFY(preview);
        CropView* crop = preview->cropView();
        QVERIFY(crop->fitted() && !preview->crop());
        QCOMPARE(crop->frame(), QRect(0, 0, 600, 500)); // the grid's shape, in the middle
        const auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(crop, Qt::LeftButton, {}, crop->widgetPoint(from));
            QTest::mouseMove(crop, crop->widgetPoint((from + to) / 2));
            QTest::mouseMove(crop, crop->widgetPoint(to));
            QTest::mouseRelease(crop, Qt::LeftButton, {}, crop->widgetPoint(to));
        };
        // Its corner dragged in: the grid's shape from the opposite corner.
        drag({600, 500}, {240, 210});
        QVERIFY2(std::abs(crop->frame().width() - 252) <= 3 && crop->frame().topLeft() == QPoint(0, 0),
                 qPrintable(QStringLiteral("%1 by %2").arg(crop->frame().width()).arg(crop->frame().height())));
        // Dragged out from outside the frame: the grid's shape from the press.
        drag({300, 250}, {540, 400});
        const QRect drawn = crop->frame();
        QVERIFY2(std::abs(drawn.left() - 300) <= 3 && std::abs(drawn.top() - 250) <= 3, qPrintable(QString::number(drawn.left())));
        QVERIFY(std::abs(drawn.width() * 10 - drawn.height() * 12) <= 12);
        QVERIFY(std::abs(drawn.width() - 240) <= 4); // as far as the pointer went, either way
        // Moved by dragging inside it.
        drag(drawn.center(), drawn.center() - QPoint(120, 80));
        const QRect moved = crop->frame();
        QCOMPARE(moved.size(), drawn.size());
        QVERIFY((moved.topLeft() - drawn.topLeft() + QPoint(120, 80)).manhattanLength() <= 6);
        // And by the keys.
        crop->setFocus();
        QTest::keyClick(crop, Qt::Key_Left);
        QCOMPARE(crop->frame(), moved.translated(-moved.width() / 20, 0));
        // A frame dragged past the photograph stays within it.
        drag(crop->frame().center(), {2000, 2000});
        QVERIFY(QRect(QPoint(), photo.size()).contains(crop->frame()));
        QCOMPARE(crop->frame().size(), moved.size());

        // The mosaic is that of the photograph cut to the frame, exactly.
        const QRect frame = crop->frame();
        const std::optional<Crop> cut = preview->crop();
        QVERIFY(cut && cut->x == frame.x() && cut->y == frame.y() && cut->width == frame.width());
        QTRY_VERIFY(preview->codes() == madeOf(photo.copy(frame), {}));
        QVERIFY(preview->codes() != madeOf(photo, {}));
        // Fitted again: the whole photograph's middle.
        control<QPushButton>(preview, "cmdFIT")->click();
        QVERIFY(crop->fitted() && !preview->crop());
        QCOMPARE(preview->codes(), madeOf(photo, {}));
        // OK puts the cropped one on the grid.
        crop->setFrame(frame);
        const auto codes = preview->codes();
        QVERIFY(test::acceptMosaicPreview(*w));
        for (const auto& [cell, code] : codes)
            QCOMPARE(w->editor().cell(cell).code, code);
    }

    void okIsOneUndoStepAndKeepsTheChoices()
    {
        w->editor().pasteCodes({{0, "(Y)"}, {5, "hello"}, {119, "(L)"}});
        const GridState before = w->editor().state();
        MosaicPreview* preview = open();
        QVERIFY(preview);
        QVERIFY(w->editor().state() == before); // nothing until OK
        MosaicChoices chosen;
        chosen.everyEmoji = chosen.preferSolid = true;
        chosen.background = kDarkBackground;
        chosen.without = emojiKindNamed("flags").value() | emojiKindNamed("skin-tones").value();
        chosen.brightness = 10;
        preview->setChoices(chosen);
        const auto codes = preview->codes();
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY(!w->mosaicPreview());
        for (const auto& [cell, code] : codes)
            QCOMPARE(w->editor().cell(cell).code, code);
        const GridState mosaic = w->editor().state();
        w->history().undo();
        QVERIFY(w->editor().state() == before);
        w->history().redo();
        QVERIFY(w->editor().state() == mosaic);

        // The chat's background on the grid, in Save picture and Copy as picture.
        const QColor dark = QColor::fromRgb(kDarkBackground);
        QCOMPARE(w->picVAL->background(), dark);
        w->editor().clearAll();
        // Painted so: the middle of a blank cell.
        const QImage grid = w->picVAL->grab().toImage();
        QCOMPARE(grid.pixelColor(grid.width() / 24, grid.height() / 20), dark);
        dialogs.path = dir.filePath("dark.png").toStdString();
        w->savePicture();
        const QImage saved(dir.filePath("dark.png"));
        QCOMPARE(saved.size(), QSize(12 * kPictureCell, 10 * kPictureCell));
        QCOMPARE(saved.pixel(0, 0), dark.rgb());
        QCOMPARE(saved.pixel(saved.width() - 1, saved.height() - 1), dark.rgb());
        w->copyAsPicture();
        QCOMPARE(QGuiApplication::clipboard()->image().pixel(0, 0), dark.rgb());

        // Kept for the next session: the grid and the next preview show them.
        QVERIFY(keptMosaicChoices() == chosen);
        QVERIFY(openWindow(&dialogs, false));
        QCOMPARE(w->picVAL->background(), dark);
        preview = open();
        QVERIFY(preview && preview->choices() == chosen);
        QVERIFY(warnings.texts.empty());
    }

    void theFirstPreviewChoosesAmongEveryEmojiForAPhotograph()
    {
        // Every emoji, solid ones preferred, people and skin-toned forms
        // left out; the grid menu's "Use every emoji" shows the same.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"), QStringLiteral("Tavolin"))
            .clear();
        MosaicPreview* preview = open();
        QVERIFY(preview);
        const MosaicChoices first = preview->choices();
        QVERIFY(first.everyEmoji && first.preferSolid && !first.smooth && !first.customEmoji);
        QCOMPARE(first.without, emojiKindNamed("people-body").value() | emojiKindNamed("skin-tones").value());
        button(preview, QDialogButtonBox::Cancel)->click();
        QVERIFY(w->everyEmoji());
        // The palette's pictures, once chosen, are kept as any choice is.
        MosaicChoices classic = first;
        classic.everyEmoji = false;
        keepMosaicChoices(classic);
        QVERIFY(!w->everyEmoji());
        preview = open();
        QVERIFY(preview && preview->choices() == classic);
        button(preview, QDialogButtonBox::Cancel)->click();
    }

    void cancelChangesNothing()
    {
        w->editor().pasteCodes({{0, "(Y)"}, {7, ":("}});
        w->history().clear();
        const GridState before = w->editor().state();
        MosaicPreview* preview = open();
        QVERIFY(preview);
        MosaicChoices other;
        other.smooth = other.everyEmoji = true;
        other.background = 0x336699;
        preview->setChoices(other);
        preview->cropView()->setFrame(QRect(10, 10, 60, 50));
        QVERIFY(!preview->codes().empty());
        button(preview, QDialogButtonBox::Cancel)->click();
        QVERIFY(!w->mosaicPreview());
        QVERIFY(w->editor().state() == before);
        QVERIFY(!w->history().canUndo());
        QVERIFY(keptMosaicChoices() == MosaicChoices{}); // as the test began
        QCOMPARE(w->picVAL->background(), QColor(Qt::white));
        QVERIFY(warnings.texts.empty());
    }

    // The grid's size among the choices, the photograph's shape offered: OK
    // gives the grid that size and the mosaic in one undo step.
    void gridSizeAmongTheChoices()
    {
        w->editor().pasteCodes({{0, "(Y)"}, {119, "(L)"}});
        const GridState before = w->editor().state();
        MosaicPreview* preview = open();
        QVERIFY(preview);
        QVERIFY(preview->gridSize() == kDesignedSize);
        auto* columns = control<QSpinBox>(preview, "spnCOLUMNS");
        auto* rows = control<QSpinBox>(preview, "spnROWS");
        QCOMPARE(columns->value(), 12);
        QCOMPARE(rows->value(), 10);
        columns->setValue(30);
        rows->setValue(30);
        QVERIFY((preview->gridSize() == GridSize{30, 30}));
        QCOMPARE(preview->cropView()->frame(), QRect(50, 0, 500, 500)); // fitted to the new shape
        auto codes = preview->codes();
        QCOMPARE(codes.size(), size_t(900));
        QVERIFY(codes == madeOf(photo, {}, std::nullopt, {30, 30}));
        QCOMPARE(preview->mosaicPicture().size(), QSize(30 * kPictureCell, 30 * kPictureCell));
        // The photograph's shape: 600 by 500 at 30 columns is 25 rows.
        control<QPushButton>(preview, "cmdPHOTOSHAPE")->click();
        QVERIFY((preview->gridSize() == GridSize{30, 25}));
        QCOMPARE(rows->value(), 25);
        codes = preview->codes();
        QVERIFY(codes == madeOf(photo, {}, std::nullopt, {30, 25}));
        QVERIFY(test::acceptMosaicPreview(*w));
        QVERIFY((w->editor().gridSize() == GridSize{30, 25}));
        for (const auto& [cell, code] : codes)
            QCOMPARE(w->editor().cell(cell).code, code);
        const GridState mosaic = w->editor().state();
        w->history().undo();
        QVERIFY(w->editor().state() == before);
        w->history().redo();
        QVERIFY(w->editor().state() == mosaic);
        // The next preview starts at the grid's size.
        preview = open();
        QVERIFY(preview && (preview->gridSize() == GridSize{30, 25}));
        QVERIFY(warnings.texts.empty());
    }

    // Changes in quick succession while mosaics are made off the window's
    // thread: the mosaic shown at the end is the last change's; closing the
    // window while one is under way waits for it.
    void changesWhileAMosaicIsMade()
    {
        MosaicPreview* preview = open();
        QVERIFY(preview);
        preview->setGridSize({30, 30});
        MosaicChoices c;
        c.everyEmoji = true;
        for (int brightness = -40; brightness <= 40; brightness += 10) {
            c.brightness = brightness;
            preview->setChoices(c);
            QTest::qWait(25); // past the wait after a change, now and then mid-mosaic
        }
        const int made = preview->mosaicsMade();
        QTRY_VERIFY_WITH_TIMEOUT(preview->mosaicsMade() > made, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(preview->codes() == madeOf(photo, c, std::nullopt, {30, 30}), 10000);
        QCOMPARE(preview->mosaicPicture().size(), QSize(30 * kPictureCell, 30 * kPictureCell));
        c.brightness = 0;
        preview->setChoices(c);
        QTest::qWait(60); // under way
        button(preview, QDialogButtonBox::Cancel)->click();
        QVERIFY(!w->mosaicPreview());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w->editor().gridSize() == kDesignedSize);
        QVERIFY(warnings.texts.empty());
    }

    // The grid menu's Chat background: the same choice as the preview's,
    // shown on the grid and kept.
    void chatBackgroundInTheGridMenu()
    {
        QMenu* chat = w->gridMenu()->findChild<QMenu*>(QStringLiteral("mnuChatBackground"));
        QVERIFY(chat);
        QAction* light = test::actionIn(chat, QStringLiteral("actBackgroundLight"));
        QAction* dark = test::actionIn(chat, QStringLiteral("actBackgroundDark"));
        QAction* colour = test::actionIn(chat, QStringLiteral("actBackgroundColour"));
        QVERIFY(light && dark && colour && light->isChecked());
        dark->trigger();
        QCOMPARE(w->picVAL->background(), QColor::fromRgb(kDarkBackground));
        QCOMPARE(keptChatBackground(), kDarkBackground);
        MosaicPreview* preview = open();
        QVERIFY(preview && preview->choices().background == kDarkBackground);
        button(preview, QDialogButtonBox::Cancel)->click();
        // A colour of one's own, from the colour dialog.
        test::whenModal([](QWidget* m) {
            auto* dialog = qobject_cast<QColorDialog*>(m);
            QVERIFY(dialog);
            dialog->setCurrentColor(QColor(0x33, 0x66, 0x99));
            dialog->accept();
        });
        colour->trigger();
        QCOMPARE(w->picVAL->background(), QColor(0x33, 0x66, 0x99));
        QCOMPARE(keptChatBackground(), 0x336699u);
        QVERIFY(colour->isChecked());
        light->trigger();
        QCOMPARE(w->picVAL->background(), QColor(Qt::white));
        QVERIFY(warnings.texts.empty());
    }

    // Every kind left out, with the palette only and with every emoji:
    // nothing to make, the preview says so in place of the mosaic, and OK
    // cannot be pressed.
    void nothingLeftNothingToPut()
    {
        MosaicPreview* preview = open();
        QVERIFY(preview);
        auto* shown = preview->findChild<QLabel*>(QStringLiteral("lblMOSAIC"));
        QVERIFY(shown);
        for (const bool every : {false, true}) {
            MosaicChoices none;
            none.everyEmoji = every;
            for (const std::string& name : emojiKindNames())
                none.without |= emojiKindNamed(name).value();
            preview->setChoices(none);
            QVERIFY(preview->codes().empty());
            QVERIFY(!button(preview, QDialogButtonBox::Ok)->isEnabled());
            QCOMPARE(shown->text().toStdString(), nothingToChooseFrom().description);
            QVERIFY(warnings.texts.empty());
            preview->setChoices({});
            QVERIFY(!preview->codes().empty());
            QVERIFY(button(preview, QDialogButtonBox::Ok)->isEnabled());
            QVERIFY(shown->text().isEmpty());
        }
    }
};

QTEST_MAIN(TestMosaicPreview)
#include "test_mosaic_preview.moc"
