// A selection copied out of a program that then stops answering, on a real X
// clipboard: the copy gives up within its bound, the user's clipboard comes
// back, and the GUI thread (the tray panel with it) never waits on that
// program.
#include "LogCapture.h"
#include "Platform/ClipboardBackendQt.h"
#include "Platform/InputSynth.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Widget/MenuDialog1600.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/PresenterRig.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QScopedPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <signal.h>

using namespace InputHook;

namespace {

constexpr int kVkLeftControl = 0xA2;
constexpr int kVkC = 0x43;

bool processStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end > 0 && line.mid(end + 2, 1) == "T";
}

// The X clipboard as a system without a selection of its own has it: only
// there is the copy key's road taken.
class NoSelectionClipboard : public QtClipboardBackend
{
public:
    bool offersSelection() override { return false; }
};

// The application the selection is made in: it answers the copy key by
// taking the clipboard with its selection, and then stops (SIGSTOP) with the
// clipboard held. Keys also reach next.
class StoppingCopyApplication : public InputSynth
{
public:
    StoppingCopyApplication(InputSynth *next, QProcess *program) : mNext(next), mProgram(program) {}

    // Restarted once the program has stopped.
    QElapsedTimer sinceCopy;
    bool copied = false;
    std::function<void()> onStopped;

    void keyEvent(int virtualKey, bool up) override
    {
        mNext->keyEvent(virtualKey, up);
        if (virtualKey == kVkLeftControl)
            mControlDown = !up;
        if (virtualKey != kVkC || up || !mControlDown)
            return;
        mProgram->write("copy-stop hello world\n");
        mProgram->waitForBytesWritten(1000);
        // The test's stand-in waits here, not the program: measured after.
        QElapsedTimer clock;
        clock.start();
        while (!processStopped(mProgram->processId()) && clock.elapsed() < 5000)
            QThread::msleep(1);
        copied = processStopped(mProgram->processId());
        sinceCopy.start();
        if (onStopped)
            onStopped();
    }
    int sendUnicode(ushort unit) override { return mNext->sendUnicode(unit); }

private:
    InputSynth *mNext;
    QProcess *mProgram;
    bool mControlDown = false;
};

// Runs the event loop until done() or the time-out: unlike QTRY and qWait,
// without sleeping on the GUI thread, which the test measures.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start(5);
    if (!done())
        loop.exec();
    return done();
}

// Times the panel's own drawing (its show and expose, its repaints), so the
// blocks measured on the GUI thread are what is left: the panel draws on the
// GUI thread by design, a wait on another program must not happen at all.
class DrawingClock : public QObject
{
public:
    void watch(QObject *object) { object->installEventFilter(this); }
    // Drawing time since the last call.
    qint64 takeMs()
    {
        const qint64 ms = mSpentNs / 1000000;
        mSpentNs = 0;
        return ms;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (mInside
            || (type != QEvent::Expose && type != QEvent::UpdateRequest && type != QEvent::Paint))
            return false;
        time([watched, event] { watched->event(event); });
        return true;
    }

public:
    template <typename F>
    void time(F work)
    {
        QElapsedTimer clock;
        clock.start();
        mInside = true;
        work();
        mInside = false;
        mSpentNs += clock.nsecsElapsed();
    }

private:
    bool mInside = false;
    qint64 mSpentNs = 0;
};

// How long this thread waited for a processor while it could run: on a busy
// machine that is a gap between two ticks too, but not one the thread spent
// blocked.
class RunQueueClock
{
public:
    RunQueueClock() : mLast(readNs()) {}
    qint64 takeMs()
    {
        const qint64 now = readNs();
        const qint64 ms = (now - mLast) / 1000000;
        mLast = now - (now - mLast) % 1000000;
        return ms;
    }

private:
    static qint64 readNs()
    {
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = stat.readAll().split(' ');
        return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
    }
    qint64 mLast;
};

}  // namespace

class TestSelectionRoadX11 : public QObject
{
    Q_OBJECT
    PresenterRig mRig;
    QProcess mOwner;
    StoppingCopyApplication *mApplication = nullptr;
    NoSelectionClipboard mNoSelection;

    void startOwner()
    {
        mOwner.setProgram(QStringLiteral(CLIPBOARD_OWNER));
        mOwner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mOwner.start();
        QVERIFY(mOwner.waitForStarted(5000));
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += mOwner.readAllStandardOutput()).contains("ready\n"),
                                 TestTiming::ms(10000));
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X display (run under xvfb-run)");
        QVERIFY(mRig.setUp());
        mApplication = new StoppingCopyApplication(&mRig.journal, &mOwner);
        InputSynth::setInstanceForTest(mApplication);
        ClipboardBackend::setInstanceForTest(&mNoSelection);
        // Built and styled once before anything is measured.
        MenuDialog1600 *panel = MenuDialog1600::getInstance();
        panel->showView();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->hideView();
    }
    void cleanupTestCase()
    {
        InputSynth::setInstanceForTest(&mRig.journal);
        ClipboardBackend::setInstanceForTest(nullptr);
        delete mApplication;
    }
    void cleanup()
    {
        MenuDialog1600::getInstance()->hideView();
        if (mOwner.state() != QProcess::NotRunning) {
            ::kill(pid_t(mOwner.processId()), SIGCONT);
            mOwner.kill();
            mOwner.waitForFinished(2000);
        }
        mRig.dropPresenter();
    }

    void copyFromStoppedProgramHoldsNoGuiThread()
    {
        startOwner();  // the user's clipboard, from another program
        if (QTest::currentTestFailed())
            return;
        mRig.newPresenter([](UserPreferences &p) {
            p.textTranslateMode = 1;
            p.textTranslateLanguage = 12;
        });
        QScopedPointer<LogCapture> log(new LogCapture);
        MenuDialog1600 *panel = MenuDialog1600::getInstance();

        // The GUI thread's longest block from the copy on, seen by a 5 ms
        // timer, the panel's own drawing and the time a busy machine kept the
        // thread waiting for a processor aside.
        DrawingClock drawing;
        RunQueueClock queued;
        drawing.watch(panel);
        drawing.watch(panel->windowHandle());
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        qint64 drawn = 0;
        qint64 starvedAll = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        connect(&ticks, &QTimer::timeout, [&] {
            if (!mApplication->copied)
                return;
            const qint64 panelDrawing = drawing.takeMs();
            drawn += panelDrawing;
            const qint64 starved = queued.takeMs();
            starvedAll += starved;
            longestGap = qMax(longestGap, sinceTick.restart() - panelDrawing - starved);
        });
        mApplication->copied = false;
        mApplication->onStopped = [&] {
            sinceTick.start();
            drawing.takeMs();
            queued.takeMs();
            // The tray panel is asked for while the copy is being read.
            QTimer::singleShot(20, panel,
                               [&drawing, panel] { drawing.time([panel] { panel->showView(); }); });
        };
        ticks.start(5);

        // The system offers no selection of its own, so the copy key's road
        // is taken.
        mRig.hook.mouse(WM_LBUTTONDOWN, 300, 300);
        mRig.hook.mouse(WM_LBUTTONUP, 340, 300);
        QVERIFY(spinUntil([this] { return mApplication->copied; }, TestTiming::ms(5000)));
        QVERIFY(spinUntil(
            [panel] { return panel->windowHandle() && panel->windowHandle()->isExposed(); },
            TestTiming::ms(2000)));
        // The copy gives up with its failure line, within its bound.
        const QString failure = QStringLiteral("mTimerCheckClipboard stop()");
        QVERIFY(spinUntil([&] { return !log->lines().filter(failure).isEmpty(); },
                          TestTiming::ms(5000)));
        const qint64 reading = mApplication->sinceCopy.elapsed();
        // The user's clipboard is back, held by this program now.
        QVERIFY(spinUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); },
                          TestTiming::ms(3000)));
        ticks.stop();
        mApplication->onStopped = nullptr;
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("from another program"));
        QVERIFY(!mRig.view->actions().contains(QStringLiteral("showPaddleWordsView")));
        log.reset();
        qInfo().noquote().nospace()
            << "copy read for " << reading << " ms, longest GUI block " << longestGap
            << " ms, the panel drew for " << drawn << " ms, the thread waited for a processor for "
            << starvedAll << " ms";
        QVERIFY2(reading < 1000, qPrintable(QString::number(reading)));
        // A read of the stopped program on this thread would hold it for the
        // read's bound (500 ms); a loaded machine stalls it now and then for
        // some 50-75 ms in ways the run-queue clock does not see.
        QVERIFY2(longestGap < 100, qPrintable(QString::number(longestGap)));
    }
};

VOXMIRA_TEST_MAIN(TestSelectionRoadX11)
#include "tst_selectionroad_x11.moc"
