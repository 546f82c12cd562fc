// A desktop without a notification area, on an X display of its own: the
// program tells so on the screen, with the settings window at hand, and a
// tray host that starts later gets the icon.

#include "LogCapture.h"
#include "MainWindow1600Probe.h"
#include "TestMain.h"
#include "Widget/MainWindow1600.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>

namespace {

// What the X server shows at a place of the screen.
QImage screenAt(const QRect &place)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Mean difference of two pictures of one size, per colour channel.
double difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

int colours(const QImage &image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return seen.size();
}

// The window whose text speaks of the missing notification area.
QWidget *noticeWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->text().contains(QLatin1String("gnome-shell-extension-appindicator")))
                return label->window();
    return nullptr;
}

}  // namespace

class TestMainWindow1600NoTray : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void toldOnScreenUntilATrayAppears();

private:
    QProcess mTrayHost;
};

void TestMainWindow1600NoTray::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X display: runs on an Xvfb of its own (with-display.sh)");
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
        QSKIP("needs trayer");
    QVERIFY2(!QSystemTrayIcon::isSystemTrayAvailable(), "this display has a tray host already");
}

void TestMainWindow1600NoTray::cleanupTestCase()
{
    if (mTrayHost.state() != QProcess::NotRunning) {
        mTrayHost.terminate();
        mTrayHost.waitForFinished(3000);
    }
}

void TestMainWindow1600NoTray::toldOnScreenUntilATrayAppears()
{
    LogCapture log;
    MainWindow1600 *window = MainWindow1600::getInstance();
    window->hide();

    // The notice, as the screen shows it: its own picture at its place.
    QWidget *notice = nullptr;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (notice = noticeWindow()) && notice->isVisible(),
        qPrintable(log.lines()
                       .filter(QRegularExpression(QStringLiteral("notification area|told")))
                       .join(QLatin1Char('\n'))),
        10000);
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    const QRect place(notice->mapToGlobal(QPoint(0, 0)), notice->size());
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(place));
    const QImage own = notice->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT(difference(shown = screenAt(place), own) < 2.0, 5000);
    QVERIFY(colours(shown) > 20);  // text and pictures, not a blank
    QVERIFY(log.lines().contains(
        QStringLiteral("no notification area: the tray icon cannot show until one appears")));
    QVERIFY(window->isHidden());

    // The settings window is a click away.
    auto *open = notice->findChild<QPushButton *>(QStringLiteral("mNoTrayButtonSettings"));
    QVERIFY(open);
    QTest::mouseClick(open, Qt::LeftButton);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->hide();

    // A tray host that starts now gets the icon; the notice goes.
    notice->show();
    QTRY_VERIFY(difference(screenAt(place), own) < 2.0);
    mTrayHost.start(QStringLiteral("trayer"),
                    {"--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                     "32", "--SetDockType", "true", "--expand", "true"});
    QVERIFY(mTrayHost.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(
        log.lines().contains(QStringLiteral("notification area found: tray icon shown")), 10000);
    QSystemTrayIcon *tray = MainWindow1600Probe(window).trayIcon();
    QVERIFY(tray);
    QTRY_VERIFY_WITH_TIMEOUT(!tray->geometry().isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(colours(screenAt(tray->geometry())) > 3, 5000);
    QTRY_VERIFY(difference(screenAt(place), own) > 20);
    QVERIFY(notice->isHidden());
}

VOXMIRA_TEST_MAIN(TestMainWindow1600NoTray)
#include "tst_mainwindow1600_notray.moc"
