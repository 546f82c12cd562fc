// The windows the voice input shows beside the user's work, on an X display
// of their own, without a window manager and under two (openbox, xfwm4): shown,
// clicked and typed past while another program's window holds the focus,
// which keeps it. A box the user edits takes the focus and hands it back to
// that window before the translation goes there; when that window was
// closed, the translation stays in the box.
#include "FakeHttpServer.h"
#include "FastIntervals.h"
#include "Platform/InputSynth.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "TypingTarget.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/TextEdit.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "WidgetPresenter/FloatingBoxPresenter.h"
#include "XWindowProperties.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

const QString kGooglePath = QStringLiteral("/translate_a/single");
// How long the focus is watched once the window manager has taken a window
// on: openbox gives a window it focuses the focus in the same turn.
const int kWatchMs = 200;

bool xdotool(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(TestTiming::ms(5000)) || tool.exitCode() != 0)
        return false;
    if (output)
        *output = tool.readAllStandardOutput().trimmed();
    return true;
}

// Any X client's errors on windows that come and go are no fault here.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

}  // namespace

class TestNoFocusWindowsX11 : public QObject
{
    Q_OBJECT
    FastIntervals mFast{0.1};
    Display *mDisplay = nullptr;
    QProcess mManager;
    QString mManagerName = QStringLiteral("none");
    QProcess mBus;  // xfwm4's session bus, where it finds its settings daemon
    QProcess mTarget;
    quint64 mTargetWindow = 0;
    FakeHttpServer mHttp;

    Window inputFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        return focus;
    }

    // A window manager runs: its check window names itself (a manager that
    // ended leaves the root's property behind).
    bool managerRuns() { return XWindowProperties::managerRuns(mDisplay); }

    bool hasProperty(Window window, const char *name)
    {
        const Atom atom = XInternAtom(mDisplay, name, True);
        if (atom == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char *data = nullptr;
        const bool found = XGetWindowProperty(mDisplay, window, atom, 0, 1, False, AnyPropertyType,
                                              &type, &format, &count, &remaining, &data)
                               == Success
                           && type != None;
        if (data)
            XFree(data);
        return found;
    }

    bool viewable(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(mDisplay, window, &attributes)
               && attributes.map_state == IsViewable;
    }

    // Runs this window manager ("openbox", "xfwm4" or "none") on the display;
    // false when it did not come up.
    bool useWindowManager(const QString &name)
    {
        if (name == mManagerName && (name == QLatin1String("none") || managerRuns()))
            return true;
        for (QProcess *p : {&mManager, &mBus}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                // A loaded machine can keep a manager busy past its bound:
                // then it goes the hard way, or the next one finds it still
                // managing.
                if (!p->waitForFinished(TestTiming::ms(5000))) {
                    p->kill();
                    p->waitForFinished(TestTiming::ms(5000));
                }
            }
        }
        mManagerName = name;
        if (!waitInLoop([&] { return !managerRuns(); }, 5000)) {
            qWarning("the last window manager still manages the display");
            return false;
        }
        if (name == QLatin1String("none"))
            return true;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (name == QLatin1String("xfwm4")) {
            mBus.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address")});
            if (!mBus.waitForStarted(TestTiming::ms(5000))
                || !waitInLoop([&] { return mBus.canReadLine(); }, 5000)) {
                qWarning("the session bus for xfwm4 did not start");
                return false;
            }
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromUtf8(mBus.readLine()).trimmed());
            mManager.setArguments(
                {QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable")});
        } else {
            mManager.setArguments({QStringLiteral("--sm-disable")});
        }
        mManager.setProgram(name);
        mManager.setProcessEnvironment(env);
        // openbox warns about the menu file a menu generator would write,
        // xfwm4 about its settings.
        mManager.setProcessChannelMode(QProcess::SeparateChannels);
        mManager.setStandardOutputFile(QProcess::nullDevice());
        mManager.setStandardErrorFile(QProcess::nullDevice());
        mManager.start();
        if (!mManager.waitForStarted(TestTiming::ms(5000))
            || !waitInLoop([&] { return managerRuns(); }, 10000)) {
            qWarning("%s did not come up", qPrintable(name));
            return false;
        }
        return true;
    }

    static bool waitInLoop(const std::function<bool()> &done, int ms)
    {
        return QTest::qWaitFor(done, TestTiming::ms(ms));
    }

    // The target window holds the focus, as the user left it.
    bool focusTarget()
    {
        const bool managed = mManagerName != QLatin1String("none");
        const QString id = QString::number(mTargetWindow);
        if (!xdotool({managed ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"),
                      QStringLiteral("--sync"), id}))
            return false;
        return waitInLoop([&] { return inputFocus() == mTargetWindow; }, 5000);
    }

    // Waits until the window shows (and the window manager has taken it
    // on), then watches the focus a while: every window that held it, the
    // target named as such.
    QString focusWhileShown(QWidget *window)
    {
        QSet<quint64> seen;
        const auto look = [&] { seen.insert(inputFocus()); };
        const bool managed = mManagerName != QLatin1String("none");
        const bool shown = waitInLoop(
            [&] {
                look();
                const Window id = Window(window->winId());
                return window->isVisible() && viewable(id)
                       && (!managed || hasProperty(id, "WM_STATE"));
            },
            5000);
        if (!shown)
            return QStringLiteral("<never shown>");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < TestTiming::ms(kWatchMs)) {
            QCoreApplication::processEvents();
            look();
            QThread::msleep(2);
        }
        QStringList names;
        for (quint64 id : qAsConst(seen))
            names << (id == mTargetWindow ? QStringLiteral("target")
                      : id == quint64(window->winId())
                          ? QStringLiteral("ours")
                          : QStringLiteral("0x") + QString::number(id, 16));
        names.sort();
        return names.join(QLatin1Char(','));
    }

    // A click of the real pointer on the window where it takes the pointer
    // (a translucent window without a compositing manager takes it only
    // where it draws; a click beside that is a click on the desktop).
    bool clickInto(QWidget *window)
    {
        const QSize size = window->size();
        const QList<QPoint> spots{
            QPoint(size.width() / 2, 8), QPoint(size.width() / 2, size.height() / 2),
            QPoint(8, size.height() / 2), QPoint(size.width() - 8, size.height() / 2)};
        for (const QPoint &spot : spots) {
            const QPoint at = window->mapToGlobal(spot);
            QByteArray where;
            if (!xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("getmouselocation"),
                          QStringLiteral("--shell")},
                         &where))
                return false;
            // Under a window manager the frame it put around the window.
            const int found = where.indexOf("WINDOW=");
            const quint64 under = where.mid(found + 7).trimmed().split('\n').value(0).toULongLong();
            if (found < 0 || under == DefaultRootWindow(mDisplay) || under == mTargetWindow)
                continue;
            return clickAt(at);
        }
        qWarning("no spot of the window takes the pointer");
        return false;
    }
    bool clickAt(const QPoint &at)
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // A window manager the machine lacks.
    static void skipWithout(const QString &manager)
    {
        if (manager != QLatin1String("none") && QStandardPaths::findExecutable(manager).isEmpty())
            QSKIP(qPrintable(QStringLiteral("needs ") + manager));
    }

    static void setPreferences(const std::function<void(UserPreferences &)> &change)
    {
        UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
        change(p);
        PreferencesUtils::getInstance()->setUserPreferences(p);
    }

    void startTarget()
    {
        QByteArray id;
        const QString failed = TypingTarget::start(mTarget, QStringLiteral(TYPING_TARGET), {}, &id);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        mTargetWindow = id.toULongLong(nullptr, 0);
        QVERIFY(mTargetWindow);
    }

private slots:
    void initTestCase()
    {
        const QString missing = TypingTarget::missing(QStringLiteral("for the pointer and keys"));
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        mDisplay = XOpenDisplay(nullptr);
        QVERIFY(mDisplay);
        XSetErrorHandler(ignoreErrors);
        Sandbox::reset();
        QVERIFY(mHttp.listen());
        Sandbox::writeServices({{"googleTranslateHost", mHttp.host()},
                                {"googleTranslatePort", QString::number(mHttp.port())},
                                {"appServerHost", mHttp.host()},
                                {"appServerPort", QString::number(mHttp.port())}});
        mHttp.setDefaultReply(FakeReply::json("{\"code\":1,\"msg\":\"ok\"}"));
        mHttp.setReply(kGooglePath,
                       FakeReply::json("[[[\"bonjour\",\"x\",null,null,1]],null,\"en\"]"));
        setPreferences([](UserPreferences &p) {
            p.voiceTranslateMode = 1;
            p.voiceTranslateTargetLanguage = 15;  // French
            p.isAutoSendMode = 1;
            p.isEnterSend = 1;
            p.isClickMode = 0;
        });
        startTarget();
    }

    void cleanupTestCase()
    {
        if (mTarget.state() != QProcess::NotRunning) {
            mTarget.kill();
            mTarget.waitForFinished(2000);
        }
        if (mDisplay)
            useWindowManager(QStringLiteral("none"));
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    void windowsLeaveTheFocus_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<QString>("window");
        const QStringList windows{QStringLiteral("caret box"),
                                  QStringLiteral("fixed box"),
                                  QStringLiteral("fixed box, translation"),
                                  QStringLiteral("voice bar"),
                                  QStringLiteral("selection toolbar"),
                                  QStringLiteral("translation bubble"),
                                  QStringLiteral("option panel"),
                                  QStringLiteral("toast"),
                                  QStringLiteral("low-battery notice")};
        for (const char *manager : {"openbox", "xfwm4", "none"})
            for (const QString &window : windows)
                QTest::newRow(qPrintable(QLatin1String(manager) + QStringLiteral(", ") + window))
                    << QString::fromLatin1(manager) << window;
    }

    // Shown while another program's window has the focus, clicked, and a
    // key typed after it: the focus and the key stay with that window.
    void windowsLeaveTheFocus()
    {
        QFETCH(QString, manager);
        QFETCH(QString, window);
        PaddleWordsDialog1600::setCursorPosForTest(nullptr);
        skipWithout(manager);
        QVERIFY(useWindowManager(manager));
        QVERIFY(focusTarget());

        QWidget *shown = nullptr;
        if (window == QLatin1String("caret box")) {
            auto *box = FocusFollowDialog1600::getInstance();
            box->setInitDictationView();
            shown = box;
        } else if (window.startsWith(QLatin1String("fixed box"))) {
            auto *box = NoFocusFollowDialog1600::getInstance();
            if (window.endsWith(QLatin1String("translation")))
                box->setInitTranslateView();
            else
                box->setInitDictationView();
            shown = box;
        } else if (window == QLatin1String("voice bar")) {
            shown = InputDialog1600::getInstance();
            shown->show();
        } else if (window == QLatin1String("selection toolbar")) {
            auto *toolbar = PaddleWordsDialog1600::getInstance();
            toolbar->toShow();
            // It hides once the pointer stays away for a few of its checks,
            // which run ten times faster here: a slow build's click came
            // too late. The pointer it sees stays on it for the row.
            static QPoint onIt;
            onIt = toolbar->geometry().center();
            PaddleWordsDialog1600::setCursorPosForTest(&onIt);
            shown = toolbar;
        } else if (window == QLatin1String("translation bubble")) {
            auto *bubble = TextTranslateDialog1600::getInstance();
            bubble->toShow();
            shown = bubble;
        } else if (window == QLatin1String("option panel")) {
            auto *panel = InputMenu1Dialog1600::getInstance();
            panel->move(400, 300);
            // The panel hides once the pointer stays outside it for a few
            // of its checks, which run ten times faster here.
            const QPoint centre = panel->geometry().center();
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                             QString::number(centre.y())}));
            panel->showMenu1();
            shown = panel;
        } else if (window == QLatin1String("toast")) {
            auto *toast = VoxmiraMessageDialog1600::getInstance();
            toast->showMessage(QStringLiteral("Voxmira"));
            shown = toast;
        } else {
            auto *notice = LowbatDialog1600::getInstance();
            notice->showLowbatView();
            shown = notice;
        }
        QCOMPARE(focusWhileShown(shown), QStringLiteral("target"));
        // The toast is gone before a user could click it.
        if (window == QLatin1String("toast"))
            return;

        QVERIFY(clickInto(shown));
        QCOMPARE(focusWhileShown(shown), QStringLiteral("target"));
        // The next key goes where the user types.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("x")}));
        QVERIFY(TypingTarget::waitForTextInLoop(mTarget, QStringLiteral("x"), 5000));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("BackSpace")}));
        QVERIFY(TypingTarget::waitForTextInLoop(mTarget, QString(), 5000));
        shown->hide();
    }

    void editedBoxSendsWhereTheUserTyped_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<bool>("closed");
        QTest::newRow("openbox") << "openbox" << false;
        QTest::newRow("xfwm4") << "xfwm4" << false;
        QTest::newRow("none") << "none" << false;
        QTest::newRow("openbox, target closed") << "openbox" << true;
        QTest::newRow("none, target closed") << "none" << true;
    }

    // The user clicks into the box's source pane, types there and sends with
    // Enter: the box had the focus for the edit, the target has it back when
    // the translation arrives there.
    void editedBoxSendsWhereTheUserTyped()
    {
        QFETCH(QString, manager);
        QFETCH(bool, closed);
        skipWithout(manager);
        QVERIFY(useWindowManager(manager));
        if (mTarget.state() == QProcess::NotRunning)
            startTarget();
        QVERIFY(focusTarget());

        NoFocusFollowDialog1600 *box = NoFocusFollowDialog1600::getInstance();
        box->setInitTranslateView();
        QTRY_VERIFY(box->isVisible());
        box->startTranslateAnimation();
        box->setVoiceTranslateSourceText(QStringLiteral("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(box->boxPresenter()->isTranslateFinish(), TestTiming::ms(5000));
        auto *source = box->findChild<TextEdit *>(QStringLiteral("mTextTranslateSourceOut"));
        auto *target = box->findChild<TextEdit *>(QStringLiteral("mTextTranslateTargetOut"));
        QCOMPARE(target->toPlainText(), QStringLiteral("bonjour"));
        QCOMPARE(focusWhileShown(box), QStringLiteral("target"));

        QVERIFY(clickAt(source->mapToGlobal(source->rect().center())));
        QVERIFY(waitInLoop([&] { return inputFocus() == Window(box->winId()); }, 5000));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("!")}));
        QTRY_COMPARE_WITH_TIMEOUT(source->toPlainText(), QStringLiteral("hello!"),
                                  TestTiming::ms(5000));
        QTRY_VERIFY_WITH_TIMEOUT(box->boxPresenter()->isTranslateFinish(), TestTiming::ms(5000));
        if (closed) {
            mTarget.kill();
            mTarget.waitForFinished(TestTiming::ms(5000));
            QVERIFY(waitInLoop([&] { return !viewable(Window(mTargetWindow)); }, 5000));
        }

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        if (!closed) {
            QVERIFY(TypingTarget::waitForTextInLoop(mTarget, QStringLiteral("bonjour"), 10000));
            QCOMPARE(inputFocus(), Window(mTargetWindow));
            QVERIFY(box->isHidden());
            QVERIFY(xdotool(
                {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}));
            QVERIFY(TypingTarget::waitForTextInLoop(mTarget, QString(), 5000));
            return;
        }
        VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
        QTRY_VERIFY_WITH_TIMEOUT(toast->isVisible(), TestTiming::ms(5000));
        QVERIFY(box->isVisible());
        QCOMPARE(target->toPlainText(), QStringLiteral("bonjour"));
        // The box keeps the focus: nothing falls to the desktop.
        QCOMPARE(inputFocus(), Window(box->winId()));
        box->hide();
        toast->hide();
    }
};

VOXMIRA_TEST_MAIN(TestNoFocusWindowsX11)
#include "tst_nofocuswindows_x11.moc"
