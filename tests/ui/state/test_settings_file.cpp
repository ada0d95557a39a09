// Settings whose file is a named pipe: the real window on the offscreen
// platform starts at once (it never waits on the pipe) with the defaults,
// says so once, keeps this session's changes in memory, and leaves the pipe
// as it is. A process of its own: the settings' place is chosen once.
#include "../../qt_support.h"
#include "ui/state/settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace tavolin;

class TestSettingsFile : public QObject, protected test::WindowFixture {
    Q_OBJECT

    QTemporaryDir m_config;
    QString pipe() const { return m_config.path() + "/Vennaby/Tavolin.conf"; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QVERIFY(QDir(m_config.path()).mkpath(QStringLiteral("Vennaby")));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe()).constData(), 0600), 0);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void startsWithTheDefaultsAndSaysSoOnce()
    {
        QVERIFY(openWindow(nullptr, false));
        QTRY_COMPARE(warnings.informed.size(), size_t(1));
        QVERIFY2(warnings.informed[0].starts_with("The settings file " + pipe().toStdString() +
                                                  " is not a regular file"),
                 warnings.informed[0].c_str());
        QVERIFY(warnings.texts.empty());
        // Changes last for the session, in memory; the pipe stays a pipe.
        QCOMPARE(setting(QStringLiteral("grid/zoom"), 7).toInt(), 7);
        keepSetting(QStringLiteral("grid/zoom"), 3);
        QCOMPARE(setting(QStringLiteral("grid/zoom"), 7).toInt(), 3);
        closeWindow();
        QVERIFY(openWindow(nullptr, false));
        QTest::qWait(50);
        QVERIFY(warnings.informed.empty());
        closeWindow();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(pipe()).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
};

QTEST_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
