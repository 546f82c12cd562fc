// The program's life in the notification area, on a real X display with a
// tray host: it starts hidden with its tray icon, a left click on the icon
// opens the window and the close button only hides it.

#include "MainWindow1600Probe.h"
#include "TestMain.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"

#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

class TestMainWindow1600Tray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsIntoTheTray();
    void leftClickShowsAndCloseHides();
    void rightClickShowsPanel();

private:
    QProcess mTrayHost;
    MainWindow1600 *mWindow = nullptr;
};

void TestMainWindow1600Tray::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: run under xvfb-run (tools/test.sh does)");
    for (const char *tool : {"trayer", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + QLatin1String(tool)));
    mTrayHost.start(QStringLiteral("trayer"),
                    {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                     "32", "--SetDockType", "true", "--expand", "true"});
    QVERIFY(mTrayHost.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    mWindow = MainWindow1600::getInstance();
    mWindow->hide();
}

void TestMainWindow1600Tray::cleanupTestCase()
{
    if (mTrayHost.state() != QProcess::NotRunning) {
        mTrayHost.terminate();
        mTrayHost.waitForFinished(3000);
    }
}

void TestMainWindow1600Tray::startsIntoTheTray()
{
    QVERIFY(mWindow->isHidden());
    QSystemTrayIcon *tray = MainWindow1600Probe(mWindow).trayIcon();
    QVERIFY(tray);
    QVERIFY(tray->isVisible());
    QCOMPARE(tray->toolTip(), QStringLiteral("Voxmira"));
    QTRY_VERIFY_WITH_TIMEOUT(!tray->geometry().isEmpty(), 5000);
}

void TestMainWindow1600Tray::leftClickShowsAndCloseHides()
{
    QSystemTrayIcon *tray = MainWindow1600Probe(mWindow).trayIcon();
    // The tray host settles its layout after embedding the icon.
    QTest::qWait(500);
    const QPoint centre = tray->geometry().center();
    qDebug().noquote() << "tray icon at" << tray->geometry();
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QProcess click;
    click.start(QStringLiteral("xdotool"),
                {"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y()),
                 "sleep", "0.2", "click", "1"});
    QVERIFY(click.waitForFinished(5000));
    QCOMPARE(click.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(mWindow->isVisible(), 5000);
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));

    auto *close = mWindow->findChild<QPushButton *>(QStringLiteral("mButtonClose"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(mWindow->isHidden());
    // Closing the last window ends nothing: the program goes on in the tray.
    QTest::qWait(300);
    QCOMPARE(quitting.count(), 0);
    QVERIFY(tray->isVisible());
}

void TestMainWindow1600Tray::rightClickShowsPanel()
{
    QSystemTrayIcon *tray = MainWindow1600Probe(mWindow).trayIcon();
    MenuDialog1600 *panel = MenuDialog1600::getInstance();
    QVERIFY(panel->isHidden());
    const QPoint centre = tray->geometry().center();
    QProcess click;
    // A --sync move to where the pointer already is never ends: leave first.
    click.start(QStringLiteral("xdotool"),
                {"mousemove", "0", "0", "sleep", "0.1", "mousemove", "--sync",
                 QString::number(centre.x()), QString::number(centre.y()), "sleep", "0.2", "click",
                 "3"});
    QVERIFY(click.waitForFinished(5000));
    QCOMPARE(click.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 5000);
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QVERIFY(mWindow->isHidden());
    panel->hideView();
}

VOXMIRA_TEST_MAIN(TestMainWindow1600Tray)
#include "tst_mainwindow1600_tray.moc"
