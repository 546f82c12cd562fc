// Typing a dictation result: how long from the result arriving at the
// presenter to its last key event (typing pause 0), against the bare cost of
// sending the same keys in a loop; and the longest time the event loop is
// held up while a 500-character result types at the real pace, against the
// same probe with nothing typing. The journal stands in for the system.
// Under an X server it then types through the X11 backend into a line edit
// of another process: from each final result to its last character in that
// window, against 50 ms + 10 ms per unit still to type, beside `xdotool
// type` on the same units. Run under xvfb-run for that part.
#include "BenchTarget.h"
#include "FakeReceiver.h"
#include "Hid/DeviceManager.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/GlobalInputHook.h"
#include "Platform/HidApi.h"
#include "Platform/HidApiFake.h"
#include "Platform/InputSynthJournal.h"
#include "RecordingInputView.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QElapsedTimer gClock;

// Records like the journal and notes when the last event went out.
class TimedSynth : public JournalInputSynth
{
public:
    void keyEvent(int virtualKey, bool up) override
    {
        JournalInputSynth::keyEvent(virtualKey, up);
        lastEventNs = gClock.nsecsElapsed();
    }
    int sendUnicode(ushort unit) override
    {
        const int sent = JournalInputSynth::sendUnicode(unit);
        lastEventNs = gClock.nsecsElapsed();
        return sent;
    }
    qint64 lastEventNs = 0;
};

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QString sampleText(int length, int round)
{
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    QString text;
    while (text.size() < length)
        text += words;
    text.truncate(length);
    text[0] = QChar(u'A' + round % 26);  // each round differs from the start
    return text;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Longest gap between the ticks of a 1 ms timer while the loop runs for ms.
double longestBlockMs(int ms)
{
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 last = gClock.nsecsElapsed();
    qint64 worst = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = gClock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    probe.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return worst / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    QTemporaryDir sandbox;
    qputenv("VOXMIRA_ROOT", sandbox.filePath(QStringLiteral("root")).toLocal8Bit());
    qputenv("VOXMIRA_PROGRAM_DIR", sandbox.filePath(QStringLiteral("program")).toLocal8Bit());
    qputenv("VOXMIRA_HOOK", "none");
    QDir(sandbox.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(sandbox.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    gClock.start();
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;

    TimedSynth synth;
    InputSynth::setInstanceForTest(&synth);
    ScriptedDesktopWindows desktop;
    DesktopWindows::setInstanceForTest(&desktop);

    // A receiver past its handshake, so a dictation can run.
    FakeHidApi hid;
    FakeReceiver receiver;
    receiver.attach(&hid);
    HidApi::setInstanceForTest(&hid);
    DeviceManager *device = DeviceManager::getInstance();
    device->open(receiver.profile().vendorId, receiver.profile().productId);
    device->deviceAuth();
    if (!waitFor([device] { return device->isAuth(); }, 3000)) {
        std::printf("the receiver did not pass its handshake\n");
        return 1;
    }

    RecordingInputView view;
    InputPresenter presenter(&view);
    TypingQueue *queue = presenter.typingQueue();
    presenter.startDictation();

    // 1. Result to last key event, typing pause 0.
    WinUtils::setTypingPauseForTest(0);
    std::vector<double> presenterMs;
    std::vector<double> bareMs;
    for (int round = 0; round < rounds; ++round) {
        const QString text = sampleText(500, round);
        const qint64 start = gClock.nsecsElapsed();
        presenter.onRecResult(text);
        waitFor([queue] { return queue->isIdle(); }, 10000);
        presenterMs.push_back((synth.lastEventNs - start) / 1e6);

        const qint64 bareStart = gClock.nsecsElapsed();
        for (const QChar unit : text)
            WinUtils::getInstance()->sendUnicode(wchar_t(unit.unicode()));
        bareMs.push_back((gClock.nsecsElapsed() - bareStart) / 1e6);
        synth.clear();
    }
    std::sort(presenterMs.begin(), presenterMs.end());
    std::sort(bareMs.begin(), bareMs.end());
    const double medianPresenter = presenterMs[presenterMs.size() / 2];
    const double medianBare = bareMs[bareMs.size() / 2];
    std::printf("500-character result to its last key event (pause 0): median %.2f ms; "
                "the same keys in a bare loop %.2f ms; ratio %.1f\n",
                medianPresenter, medianBare, medianPresenter / std::max(medianBare, 1e-3));

    // 2. The event loop while 500 characters type at 10 ms each.
    WinUtils::setTypingPauseForTest(10);
    const double idleBlock = longestBlockMs(1000);
    const qint64 typingStart = gClock.nsecsElapsed();
    presenter.onRecResult(sampleText(500, rounds));
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    qint64 last = gClock.nsecsElapsed();
    qint64 worst = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = gClock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    probe.start();
    waitFor([queue] { return queue->isIdle(); }, 20000);
    probe.stop();
    const double typingMs = (synth.lastEventNs - typingStart) / 1e6;
    const double typingBlock = worst / 1e6;
    std::printf(
        "500 characters at the real pace: typed in %.0f ms; longest event-loop block %.2f ms "
        "(idle loop %.2f ms, ratio %.1f); limit 20 ms: %s\n",
        typingMs, typingBlock, idleBlock, typingBlock / std::max(idleBlock, 1e-3),
        typingBlock < 20.0 ? "kept" : "EXCEEDED");
    std::fflush(stdout);

    // 3. Through the X11 backend into another process's window: final
    // result to its last character there.
    InputSynth *x11 = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : createX11InputSynth();
    DesktopWindows *x11Desktop = x11 ? createX11DesktopWindows() : nullptr;
    BenchTarget target;
    if (x11 && x11Desktop && target.start({})) {
        InputSynth::setInstanceForTest(x11);
        // The real focus guard asks the X server.
        DesktopWindows::setInstanceForTest(x11Desktop);
        QString expected;
        std::vector<std::pair<qint64, int>> finals;  // sent at, units typed by then
        std::vector<int> remaining;
        for (int round = 0; round < 5; ++round) {
            const QString running = sampleText(60, round);
            presenter.onRecFlushResult(running);
            waitFor([queue] { return queue->typedText().size() >= 30; }, 10000);
            const QString final = running + QStringLiteral(" end ");
            remaining.push_back(final.size() - queue->typedText().size());
            finals.emplace_back(monotonicNs(), 0);
            presenter.onRecResult(final);
            waitFor([queue] { return queue->isIdle(); }, 10000);
            expected += final;
            finals.back().second = expected.size();
        }
        const TypingTarget::Report report = target.finish(expected);
        const QString disorder = report.firstDisorder(expected);
        std::printf("final result to its last character in another process (X11, pace 10 ms): %s\n",
                    disorder.isEmpty() ? "all arrived in order" : qPrintable(disorder));
        QString now;
        int change = 0;
        for (size_t i = 0; i < finals.size(); ++i) {
            while (change < report.changes.size() && now.size() < finals[i].second) {
                now.chop(report.changes.at(change).removed);
                now += report.changes.at(change).added;
                ++change;
            }
            const double ms =
                change > 0 ? (report.changes.at(change - 1).ns - finals[i].first) / 1e6 : -1;
            const int goal = 50 + 10 * remaining[i];
            std::printf(
                "  round %zu: %d units left, last character after %.0f ms (goal %d ms): %s\n",
                i + 1, remaining[i], ms, goal, ms >= 0 && ms <= goal ? "kept" : "MISSED");
        }
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        BenchTarget other;
        if (!xdotool.isEmpty() && !remaining.empty() && other.start({})) {
            const QString tail = expected.right(remaining.back());
            const qint64 start = monotonicNs();
            QProcess::execute(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), tail});
            const TypingTarget::Report theirs = other.finish(tail, 2000);
            const double ms =
                theirs.changes.isEmpty() ? -1 : (theirs.changes.back().ns - start) / 1e6;
            std::printf(
                "  xdotool type --delay 20 on the last %d units: last character after %.0f ms\n",
                remaining.back(), ms);
        }
        DesktopWindows::setInstanceForTest(&desktop);
        InputSynth::setInstanceForTest(&synth);
    } else {
        std::printf("final result to its last character: needs an X display with XTest\n");
    }
    std::fflush(stdout);

    // The process-wide services outlive this function's fakes.
    device->close();
    HidApi::setInstanceForTest(nullptr);
    InputSynth::setInstanceForTest(nullptr);
    DesktopWindows::setInstanceForTest(nullptr);
    delete x11;
    delete x11Desktop;
    return typingBlock < 20.0 ? 0 : 2;
}
