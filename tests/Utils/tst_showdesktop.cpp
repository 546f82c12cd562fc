// "Show the desktop" on a display of its own: without a window manager
// nothing reaches the focused program; a window manager is asked to show the
// desktop and does.
#include "Platform/InputSynth.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/WinUtils.h"

#include <QProcess>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

class TestShowDesktop : public QObject
{
    Q_OBJECT
    Display *mDisplay = nullptr;

    // A cardinal or window property of the root; -1 when it is not set.
    long rootValue(const char *name, Atom type)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        long value = -1;
        if (XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay),
                               XInternAtom(mDisplay, name, False), 0, 1, False, type, &actual,
                               &format, &count, &remaining, &data)
                == Success
            && data) {
            if (count == 1)
                value = *reinterpret_cast<long *>(data);
            XFree(data);
        }
        return value;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        mDisplay = XOpenDisplay(nullptr);
        QVERIFY(mDisplay);
    }
    void cleanupTestCase()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    // The chord of another system would type a "d" here.
    void noWindowManagerNothingTyped()
    {
        QProcess target;
        const QString failed =
            TypingTarget::start(target, QStringLiteral(TYPING_TARGET), QStringList());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        WinUtils::getInstance()->pressWinD();
        // A marker typed after it: once it arrived, so had anything before.
        InputSynth::instance()->sendUnicode('x');
        QVERIFY(TypingTarget::waitForText(target, QStringLiteral("x")));
        QCOMPARE(TypingTarget::finishReport(target).text, QStringLiteral("x"));
    }

    void windowManagerShowsTheDesktop()
    {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        QVERIFY2(!openbox.isEmpty(), "openbox is not installed (tools/install-deps.sh)");
        QProcess manager;
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY(manager.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(rootValue("_NET_SUPPORTING_WM_CHECK", XA_WINDOW) > 0,
                                 TestTiming::ms(10000));
        // A window it manages: it runs, past its start.
        QProcess target;
        target.setProgram(QStringLiteral(TYPING_TARGET));
        target.start();
        QVERIFY(target.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(rootValue("_NET_CLIENT_LIST", XA_WINDOW) > 0,
                                 TestTiming::ms(10000));
        QCOMPARE(rootValue("_NET_SHOWING_DESKTOP", XA_CARDINAL), 0L);
        WinUtils::getInstance()->pressWinD();
        QTRY_COMPARE_WITH_TIMEOUT(rootValue("_NET_SHOWING_DESKTOP", XA_CARDINAL), 1L,
                                  TestTiming::ms(5000));
        target.kill();
        target.waitForFinished();
        manager.terminate();
        QVERIFY(manager.waitForFinished(TestTiming::ms(5000)));
    }
};

VOXMIRA_TEST_MAIN(TestShowDesktop)
#include "tst_showdesktop.moc"
