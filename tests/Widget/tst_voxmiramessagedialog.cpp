/*
 * Checks the small message window that appears in the bottom right corner of the work area and
 * hides by itself. Most tests create a toast of their own and read its geometry, flags and label,
 * while the last one looks at the shared instance. The work area is replaced through a
 * process-wide override, which must be set before the toast is created and is withdrawn after each
 * test. The timing test runs on scaled intervals and measures real elapsed time against them.
 */
#include "FastIntervals.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"
#include "Widget/VoxmiraMessageDialog1600.h"

#include <QElapsedTimer>
#include <QLabel>

class TestVoxmiraMessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void window();
    void placement_data();
    void placement();
    void placementIsFixedAtCreation();
    void hidesAfterTheLastMessage();
    void longTextWrapsInsideTheBox();
    void oneToastForEveryCaller();
};

// A null rectangle withdraws the work area that a placement test set, so it does not leak into the
// toasts of the next test.
void TestVoxmiraMessageDialog::cleanup()
{
    WinUtils::setScreenRectForTest(QRect());
}

void TestVoxmiraMessageDialog::window()
{
    VoxmiraMessageDialog1600 toast;
    QCOMPARE(toast.objectName(), QStringLiteral("VoxmiraMessageDialog1600"));
    QCOMPARE(toast.size(), QSize(250, 120));
    QCOMPARE(toast.windowTitle(), QStringLiteral("Voxmira"));
    QCOMPARE(toast.locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    const Qt::WindowFlags flags = toast.windowFlags();
    QVERIFY(flags.testFlag(Qt::Tool));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The focus stays in the application the user types into.
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(toast.testAttribute(Qt::WA_TranslucentBackground));
    auto *label = toast.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("bgFrame"));
    QCOMPARE(label->parentWidget()->parentWidget()->objectName(), QStringLiteral("shadowFrame"));
    QCOMPARE(label->geometry(), QRect(0, 0, 250, 120));
    QCOMPARE(label->text(), QString());
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));
    QVERIFY(toast.isHidden());
}

// The expected point is the right and bottom edge of the work area less the toast's 250 by 120.
// For the first row that is 1920 - 250 = 1670 and 1040 - 120 = 920; with the area starting at y =
// 40 the second value is 40 + 1040 - 120 = 960.
void TestVoxmiraMessageDialog::placement_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("task bar at the bottom") << QRect(0, 0, 1920, 1040) << QPoint(1670, 920);
    // The corner of the work area, wherever that area starts.
    QTest::newRow("task bar at the top") << QRect(0, 40, 1920, 1040) << QPoint(1670, 960);
    QTest::newRow("task bar on the left") << QRect(60, 0, 1860, 1080) << QPoint(1670, 960);
    QTest::newRow("screen right of another")
        << QRect(1920, 300, 1280, 760) << QPoint(1920 + 1280 - 250, 300 + 760 - 120);
    QTest::newRow("small screen") << QRect(0, 0, 800, 600) << QPoint(550, 480);
}

void TestVoxmiraMessageDialog::placement()
{
    QFETCH(QRect, workArea);
    QFETCH(QPoint, position);
    WinUtils::setScreenRectForTest(workArea);
    VoxmiraMessageDialog1600 toast;
    QCOMPARE(toast.pos(), position);
    toast.showMessage(QStringLiteral("hello"));
    // The position is compared again after the message, since showing the window must not move it.
    QCOMPARE(toast.pos(), position);
}

void TestVoxmiraMessageDialog::placementIsFixedAtCreation()
{
    WinUtils::setScreenRectForTest(QRect(0, 0, 1920, 1040));
    VoxmiraMessageDialog1600 toast;
    // A toast that placed itself anew on showing would land at (1030, 600) in this smaller area.
    WinUtils::setScreenRectForTest(QRect(0, 0, 1280, 720));
    toast.showMessage(QStringLiteral("later"));
    QCOMPARE(toast.pos(), QPoint(1670, 920));
}

void TestVoxmiraMessageDialog::hidesAfterTheLastMessage()
{
    // The toast shows a message 1500 ms; here scaled, as is every time below.
    FastIntervals fast(0.4);
    VoxmiraMessageDialog1600 toast;
    auto *label = toast.findChild<QLabel *>(QStringLiteral("label"));
    QElapsedTimer clock;
    clock.start();
    toast.showMessage(QStringLiteral("first"));
    QVERIFY(toast.isVisible());
    QCOMPARE(label->text(), QStringLiteral("first"));

    QTest::qWait(Intervals::ms(1000));
    QVERIFY(toast.isVisible());
    toast.showMessage(QStringLiteral("second"));
    // Started after the second message is shown, so this clock alone measures how long that
    // message stays.
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    QCOMPARE(label->text(), QStringLiteral("second"));

    // The second message restarts the full time: still shown past the
    // first message's 1500 ms.
    QTest::qWait(Intervals::ms(1000));
    QVERIFY(toast.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(toast.isHidden(), TestTiming::ms(2000));
    // Qt may fire a coarse timer up to 5 % early.
    QVERIFY2(sinceSecond.elapsed() >= Intervals::ms(1420),
             qPrintable(QString::number(sinceSecond.elapsed())));
    // The 1000 ms wait before the second message plus its 1420 ms.
    QVERIFY(clock.elapsed() >= Intervals::ms(2420));
}

void TestVoxmiraMessageDialog::longTextWrapsInsideTheBox()
{
    VoxmiraMessageDialog1600 toast;
    auto *label = toast.findChild<QLabel *>(QStringLiteral("label"));
    // The 400 letters x hold no space to break at, which is the case that could push the label or
    // the window wider than its fixed size.
    toast.showMessage(QString(40, QLatin1Char('w')) + QLatin1Char(' ')
                      + QString(400, QLatin1Char('x')));
    QCOMPARE(label->geometry(), QRect(0, 0, 250, 120));
    QCOMPARE(toast.size(), QSize(250, 120));
}

void TestVoxmiraMessageDialog::oneToastForEveryCaller()
{
    QVERIFY(VoxmiraMessageDialog1600::getInstance());
    QCOMPARE(VoxmiraMessageDialog1600::getInstance(), VoxmiraMessageDialog1600::getInstance());
    QVERIFY(!VoxmiraMessageDialog1600::getInstance()->parent());
}

VOXMIRA_TEST_MAIN(TestVoxmiraMessageDialog)
#include "tst_voxmiramessagedialog.moc"
