// The settings as declared: no key twice, each read back typed through its
// declaration (from the file's text forms too), its default when never kept
// or kept as another type, and a change told to whatever shows it (the grid
// menu's entries follow the mosaic preview's choices without reading them on
// each opening).
#include "../../qt_support.h"
#include "ui/mosaic/mosaic_choices.h"
#include "ui/state/settings_table.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>

using namespace tavolin;

class TestSettings : public QObject, protected test::WindowFixture {
    Q_OBJECT

    static QString file()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Vennaby"),
                         QStringLiteral("Tavolin"))
            .fileName();
    }

    static QString storedText()
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    // A settings file as an earlier version wrote it, and as a user may edit
    // it: every value is text there.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(QFileInfo(file()).path()));
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[mosaic]\nsmooth=true\nbrightness=-30\ncontrast=lots\nwithout=flags, animals\n"
                "background=dark\npreferSolid=maybe\n"
                "[emoji]\nfavourites=\xF0\x9F\x98\x80\nskinTone=3\n"
                "[trace]\npicture=@ByteArray(/tmp/a picture.png)\nopacity=25\n");
    }

    void eachKeyDeclaredOnce()
    {
        QSet<QString> keys;
        for (const SettingDeclaration* d : settingDeclarations()) {
            QVERIFY2(!keys.contains(d->key()), qPrintable(d->key()));
            QVERIFY2(d->key().count('/') == 1, qPrintable(d->key()));
            keys.insert(d->key());
        }
        QVERIFY(keys.contains(QStringLiteral("mosaic/everyEmoji")));
        QVERIFY(keys.contains(QStringLiteral("window/menuBar")));
    }

    // What the file holds reads back typed; what is not of the setting's
    // type, or is not there, gives its default.
    void readsTheFilesTextTyped()
    {
        QCOMPARE(settings::kSmoothGradients.get(), true);
        QCOMPARE(settings::kBrightness.get(), -30);
        QCOMPARE(settings::kContrast.get(), 0); // "lots"
        QCOMPARE(settings::kWithoutKinds.get(), QStringList({QStringLiteral("flags"), QStringLiteral("animals")}));
        QCOMPARE(settings::kMosaicBackground.get(), QStringLiteral("dark"));
        QCOMPARE(settings::kPreferSolid.get(), false); // "maybe"
        QCOMPARE(settings::kFavouriteEmoji.get(), QStringList({QString::fromUtf8("\xF0\x9F\x98\x80")})); // a list of one
        QCOMPARE(settings::kSkinTone.get(), 3);
        QCOMPARE(settings::kTracePicture.get(), QByteArray("/tmp/a picture.png"));
        QCOMPARE(settings::kTraceOpacity.get(), 25);
        QCOMPARE(settings::kTraceShown.get(), true);    // never kept: its default
        QCOMPARE(settings::kChatBackground.get(), QStringLiteral("white"));
        QVERIFY(!settings::kSymmetry.kept());
    }

    void writtenAndReadBackTyped()
    {
        settings::kEveryEmoji.set(true);
        settings::kTraceOpacity.set(75);
        settings::kChatTarget.set(QStringLiteral("Slack"));
        settings::kCustomEmojiFolders.set({QStringLiteral("/a, b"), QStringLiteral("/c")});
        settings::kRecentEmoji.set({});
        settings::kTracePicture.set(QByteArray("/x/\xC3\xA9.png"));
        QCOMPARE(settings::kEveryEmoji.get(), true);
        QCOMPARE(settings::kTraceOpacity.get(), 75);
        QCOMPARE(settings::kChatTarget.get(), QStringLiteral("Slack"));
        QCOMPARE(settings::kCustomEmojiFolders.get(), QStringList({QStringLiteral("/a, b"), QStringLiteral("/c")}));
        QCOMPARE(settings::kRecentEmoji.get(), QStringList());
        QCOMPARE(settings::kTracePicture.get(), QByteArray("/x/\xC3\xA9.png"));
        // Stored as before: the file a later version reads is the same.
        const QString text = storedText();
        QVERIFY2(text.contains(QStringLiteral("everyEmoji=true")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("opacity=75")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("target=Slack")), qPrintable(text));
    }

    void anotherTypeGivesTheDefault_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("a list") << QVariant(QStringList({QStringLiteral("1")}));
        QTest::newRow("nothing") << QVariant();
        QTest::newRow("a colour") << QVariant(QColor(Qt::red));
    }
    void anotherTypeGivesTheDefault()
    {
        QFETCH(QVariant, stored);
        keepSetting(settings::kTraceShown.key(), stored);
        keepSetting(settings::kTraceOpacity.key(), stored);
        keepSetting(settings::kChatBackground.key(), stored);
        keepSetting(settings::kTracePicture.key(), stored);
        QCOMPARE(settings::kTraceShown.get(), true);
        QCOMPARE(settings::kTraceOpacity.get(), 50);
        QCOMPARE(settings::kChatBackground.get(), QStringLiteral("white"));
        QCOMPARE(settings::kTracePicture.get(), QByteArray());
        keepSetting(settings::kFavouriteEmoji.key(), QVariant(7));
        QCOMPARE(settings::kFavouriteEmoji.get(), QStringList());
    }

    // The mosaic preview keeps its choices; the grid menu's entries show them
    // at once, with no opening of the menu.
    void theGridMenuFollowsTheMosaicsChoices()
    {
        settings::kSmoothGradients.set(true);
        settings::kEveryEmoji.set(true);
        settings::kUseCustomEmoji.set(true);
        keepChatBackground(kLightBackground);
        QVERIFY(openWindow(nullptr, false));
        QAction* smooth = test::actionIn(w->gridMenu(), QStringLiteral("actErrorDiffusion"));
        QAction* every = test::actionIn(w->gridMenu(), QStringLiteral("actEveryEmoji"));
        QAction* custom = test::actionIn(w->gridMenu(), QStringLiteral("actUseCustomEmoji"));
        QMenu* chat = w->gridMenu()->findChild<QMenu*>(QStringLiteral("mnuChatBackground"));
        QAction* dark = chat ? test::actionIn(chat, QStringLiteral("actBackgroundDark")) : nullptr;
        QVERIFY(smooth && every && custom && dark);
        QVERIFY(smooth->isChecked() && every->isChecked() && custom->isChecked() && !dark->isChecked());
        MosaicChoices choices = keptMosaicChoices();
        QVERIFY(choices.smooth && choices.everyEmoji && choices.customEmoji);
        choices.smooth = choices.everyEmoji = choices.customEmoji = false;
        choices.background = kDarkBackground;
        keepMosaicChoices(choices);
        QVERIFY(!smooth->isChecked() && !every->isChecked() && !custom->isChecked() && dark->isChecked());
        QVERIFY(!w->errorDiffusion() && !w->everyEmoji());
        // And the entries keep what is chosen there.
        every->setChecked(true);
        QCOMPARE(settings::kEveryEmoji.get(), true);
        QCOMPARE(keptMosaicChoices().everyEmoji, true);
        closeWindow();
        settings::kSmoothGradients.set(false); // told to no window
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
