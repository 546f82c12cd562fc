/*
 * Checks the folders AppPaths derives from the environment: a root that is set in several
 * spellings, a root that is unset, and the program folder with and without its override. Each test
 * saves the variable it changes, asks AppPaths straight after the change and then writes the saved
 * value back. That works only while AppPaths reads the environment again on each call, as a cached
 * first answer would fail the later checks.
 */
#include "Platform/AppPaths.h"
#include "TestMain.h"

class TestAppPaths : public QObject
{
    Q_OBJECT
private slots:
    void folders_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("download");
        QTest::newRow("plain") << "/tmp/vx"
                               << "/tmp/vx/data"
                               << "/tmp/vx/Log"
                               << "/tmp/vx/Download";
        // The slash at the end must not be doubled: the answer is /tmp/vx/data, not /tmp/vx//data.
        QTest::newRow("trailing slash") << "/tmp/vx/"
                                        << "/tmp/vx/data"
                                        << "/tmp/vx/Log"
                                        << "/tmp/vx/Download";
        // The ".." cancels "a", so the root has to be reduced to /tmp/vx before the folder names
        // are appended.
        QTest::newRow("dot segments") << "/tmp/a/../vx"
                                      << "/tmp/vx/data"
                                      << "/tmp/vx/Log"
                                      << "/tmp/vx/Download";
    }
    void folders()
    {
        QFETCH(QString, root);
        QFETCH(QString, data);
        QFETCH(QString, log);
        QFETCH(QString, download);
        const QByteArray saved = qgetenv("VOXMIRA_ROOT");
        qputenv("VOXMIRA_ROOT", root.toLocal8Bit());
        QCOMPARE(AppPaths::dataDir(), data);
        QCOMPARE(AppPaths::logDir(), log);
        QCOMPARE(AppPaths::downloadDir(), download);
        qputenv("VOXMIRA_ROOT", saved);
    }

    void defaultRootIsInUserDataFolder()
    {
        const QByteArray saved = qgetenv("VOXMIRA_ROOT");
        qunsetenv("VOXMIRA_ROOT");
        const QString root = AppPaths::root();
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // the variable unset for the next test.
        qputenv("VOXMIRA_ROOT", saved);
        QVERIFY(root.endsWith(QStringLiteral("/VoxmiraIntl")));
        QVERIFY(!root.startsWith(QStringLiteral("C:")));
    }

    void programDir()
    {
        const QByteArray saved = qgetenv("VOXMIRA_PROGRAM_DIR");
        qputenv("VOXMIRA_PROGRAM_DIR", "/tmp/vxprog");
        QCOMPARE(AppPaths::programDir(), QStringLiteral("/tmp/vxprog"));
        qunsetenv("VOXMIRA_PROGRAM_DIR");
        QCOMPARE(AppPaths::programDir(), QCoreApplication::applicationDirPath());
        qputenv("VOXMIRA_PROGRAM_DIR", saved);
    }
};

VOXMIRA_TEST_MAIN(TestAppPaths)
#include "tst_apppaths.moc"
