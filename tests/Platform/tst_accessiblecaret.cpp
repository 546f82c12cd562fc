#include "AccessibilityBus.h"
#include "Platform/AccessibleCaret.h"
#include "Platform/DesktopWindows.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/WinUtils.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRasterWindow>

#include <memory>

#include <X11/Xlib.h>

// How long a change of focus or caret may take to reach us over the bus: a
// second process and the bus daemon share a loaded machine with the suite.
static int settle()
{
    return TestTiming::ms(15000);
}

// The caret of a Qt line edit in another process, followed over a private
// accessibility bus on the X display.
class TestAccessibleCaret : public QObject
{
    Q_OBJECT
    AccessibilityBus mBus;
    std::unique_ptr<DesktopWindows> mDesktop;
    QProcess mTarget;
    QByteArray mOutput;
    unsigned long mTargetWindow = 0;

    // No window manager runs: the test hands the X focus out itself.
    void focusTarget()
    {
        Display *display = XOpenDisplay(nullptr);
        QVERIFY(display);
        XSetInputFocus(display, mTargetWindow, RevertToParent, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }

    // The target's next answer line after a command.
    QByteArray command(const QByteArray &line)
    {
        mOutput.clear();
        mTarget.write(line + '\n');
        QDeadlineTimer deadline(TestTiming::ms(10000));
        while (!mOutput.contains('\n') && !deadline.hasExpired()) {
            mTarget.waitForReadyRead(50);
            mOutput += mTarget.readAllStandardOutput();
        }
        return mOutput.left(mOutput.indexOf('\n')).trimmed();
    }
    QRect cursor(const QByteArray &line)
    {
        const QByteArray answer = command(line);
        const QList<QByteArray> parts = answer.mid(7).split(',');
        if (!answer.startsWith("cursor:") || parts.size() != 4)
            return QRect();
        return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    }
    QPoint lowerRight()
    {
        QPoint point;
        return mDesktop->guiThreadCaret(&point) ? point : QPoint();
    }
    QPoint upperLeft()
    {
        QPoint point;
        return mDesktop->focusCaret(&point) ? point : QPoint();
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")
            || QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        QVERIFY2(mBus.start(), qPrintable(mBus.error()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", mBus.sessionAddress().toUtf8());
        mDesktop.reset(createX11DesktopWindows());
        QVERIFY(mDesktop);
        // Applications send only events someone registered for: listen first.
        QTRY_VERIFY_WITH_TIMEOUT(mBus.hasEventListeners(), TestTiming::ms(10000));

        mTarget.setProgram(QStringLiteral(CARET_TARGET));
        mTarget.setProcessEnvironment(mBus.environment());
        mTarget.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mTarget.start();
        QVERIFY(mTarget.waitForStarted(TestTiming::ms(5000)));
        QTRY_VERIFY_WITH_TIMEOUT((mOutput += mTarget.readAllStandardOutput()).contains("ready"),
                                 TestTiming::ms(10000));
        const int at = mOutput.indexOf("window:") + 7;
        mTargetWindow = mOutput.mid(at, mOutput.indexOf('\n', at) - at).trimmed().toULong();
        QVERIFY(mTargetWindow != 0);
        // Qt joins the accessibility bus a moment after its window shows, and
        // a focus change before that goes unheard: move the focus until one
        // is heard.
        QDeadlineTimer deadline(TestTiming::ms(20000));
        while (lowerRight().isNull() && !deadline.hasExpired()) {
            QVERIFY(cursor("edit").isValid());
            // The next move a moment later.
            QTest::qWait(200);
        }
        QVERIFY2(!lowerRight().isNull(), "no focus event came over the accessibility bus");
    }
    void cleanupTestCase()
    {
        DesktopWindows::setInstanceForTest(nullptr);
        if (mTarget.state() != QProcess::NotRunning) {
            mTarget.write("quit\n");
            if (!mTarget.waitForFinished(TestTiming::ms(3000)))
                mTarget.kill();
            mTarget.waitForFinished(TestTiming::ms(3000));
        }
        mDesktop.reset();
        mBus.stop();
    }

    void followsTheCaret_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("left");
        QTest::newRow("first character") << QByteArray("a") << 0;
        QTest::newRow("a word") << QByteArray("hello") << 0;
        QTest::newRow("two words") << QByteArray("hello world") << 0;
        QTest::newRow("moved left") << QByteArray("hello world") << 5;
        QTest::newRow("at the start") << QByteArray("abc") << 3;
    }
    // The caret bar stands where the edit draws its cursor: horizontally at
    // the cursor's middle, within the cursor's height.
    void followsTheCaret()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, left);
        QVERIFY(cursor("clear").isValid());
        QRect expected = cursor("type " + text);
        if (left > 0)
            expected = cursor("left " + QByteArray::number(left));
        QVERIFY(expected.isValid());
        const int x = expected.center().x();
        auto near = [&](QPoint upper, QPoint lower) {
            return qAbs(upper.x() - x) <= 3 && qAbs(lower.x() - upper.x()) <= 2
                   && upper.y() >= expected.top() - 4 && lower.y() <= expected.bottom() + 5
                   && lower.y() > upper.y();
        };
        QTRY_VERIFY_WITH_TIMEOUT(near(upperLeft(), lowerRight()), settle());
        // The program's own question answers the same point.
        DesktopWindows::setInstanceForTest(mDesktop.get());
        QCOMPARE(WinUtils::getInstance()->getCaretPos(), lowerRight());
        DesktopWindows::setInstanceForTest(nullptr);
        QVERIFY2(near(upperLeft(), lowerRight()),
                 qPrintable(QStringLiteral("caret %1,%2 to %3,%4, cursor %5,%6 %7x%8")
                                .arg(upperLeft().x())
                                .arg(upperLeft().y())
                                .arg(lowerRight().x())
                                .arg(lowerRight().y())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
    }

    // An empty field has no character to measure: the caret is at its left edge.
    void emptyFieldAtItsLeftEdge()
    {
        const QRect expected = cursor("clear");
        QVERIFY(expected.isValid());
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(upperLeft().x() - expected.center().x()) <= 8
                                     && upperLeft().y() <= expected.top()
                                     && lowerRight().y() >= expected.bottom(),
                                 settle());
    }

    void noCaretWithoutText()
    {
        QCOMPARE(command("button"), QByteArray("ok"));
        QTRY_COMPARE_WITH_TIMEOUT(lowerRight(), QPoint(), settle());
        QCOMPARE(upperLeft(), QPoint());
        QVERIFY(cursor("edit").isValid());
        QTRY_VERIFY_WITH_TIMEOUT(!lowerRight().isNull(), settle());
    }

    // Typing goes to the X11 foreground window: a caret elsewhere is none.
    void noCaretOutsideTheForegroundWindow()
    {
        QVERIFY(cursor("type abc").isValid());
        QTRY_VERIFY_WITH_TIMEOUT(!lowerRight().isNull(), settle());
        QRasterWindow other;
        other.setGeometry(700, 100, 200, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(other.isActive(), settle());
        QTRY_COMPARE_WITH_TIMEOUT(lowerRight(), QPoint(), settle());
        QCOMPARE(upperLeft(), QPoint());
        other.hide();
        focusTarget();
        QVERIFY(cursor("edit").isValid());
        // The hide reaches the server on Qt's own connection, possibly after
        // our focus change: focus the target again until it is the foreground.
        // Each focus change clears the caret for a moment, so focus only while
        // there is none, and keep the first caret seen (the wait looks twice).
        bool back = false;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     back = back || !lowerRight().isNull();
                                     if (!back)
                                         focusTarget();
                                     return back;
                                 }()),
                                 settle());
    }

    void passwordFieldIsTold_data()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<QByteArray>("echo");
        QTest::addColumn<bool>("password");
        QTest::newRow("line edit") << QByteArray("edit") << QByteArray("off") << false;
        QTest::newRow("password field") << QByteArray("edit") << QByteArray("on") << true;
        QTest::newRow("a button beside it") << QByteArray("button") << QByteArray("on") << false;
    }
    // The focused object's role tells a password field.
    void passwordFieldIsTold()
    {
        QFETCH(QByteArray, focus);
        QFETCH(QByteArray, echo);
        QFETCH(bool, password);
        QCOMPARE(command("password " + echo), QByteArray("ok"));
        QVERIFY(!command(focus).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(mDesktop->focusIsPasswordField(), password, settle());
        QCOMPARE(command("password off"), QByteArray("ok"));
        QVERIFY(cursor("edit").isValid());
    }

    // A program that does not answer holds the worker, never the caller.
    void aHungProgramDoesNotHoldTheCaller()
    {
        QVERIFY(cursor("type x").isValid());
        // On a busy machine one query may miss its bound and find nothing:
        // keep the first caret seen (the wait looks twice).
        bool seen = false;
        QTRY_VERIFY_WITH_TIMEOUT((seen = seen || !lowerRight().isNull()), settle());
        QCOMPARE(command("stall 1500"), QByteArray("ok"));
        QElapsedTimer timer;
        timer.start();
        qint64 longest = 0;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer one;
            one.start();
            lowerRight();
            longest = qMax(longest, one.elapsed());
        }
        QVERIFY2(longest < 100, qPrintable(QStringLiteral("one call took %1 ms").arg(longest)));
        QVERIFY(timer.elapsed() < 1000);
    }

    // A field taller than its line draws the line in its middle: the caret
    // bar's lower end is the drawn line's, so a box placed there clears it.
    void onTheLineTheFieldDraws()
    {
        QVERIFY(cursor("clear").isValid());
        QVERIFY(cursor("tall").isValid());
        const QRect expected = cursor("type hello");
        QVERIFY(expected.isValid());
        auto onTheLine = [&] {
            const QPoint upper = upperLeft();
            const QPoint lower = lowerRight();
            return qAbs(upper.y() - expected.top()) <= 2 && lower.y() >= expected.bottom()
                   && lower.y() <= expected.bottom() + 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(onTheLine(), settle());
    }

    void noCaretWithoutABus_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("no session bus") << QByteArray();
        QTest::newRow("session bus gone") << QByteArray("unix:path=/nonexistent/voxmira-bus");
    }
    void noCaretWithoutABus()
    {
        QFETCH(QByteArray, address);
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", "/nonexistent");
        {
            AccessibleCaret caret;
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < 10; ++i) {
                QVERIFY(!caret.caret(nullptr));
                QVERIFY(!caret.focusIsPassword(4));
            }
            QVERIFY(timer.elapsed() < 200);
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
};

VOXMIRA_TEST_MAIN(TestAccessibleCaret)
#include "tst_accessiblecaret.moc"
