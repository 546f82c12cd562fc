// Typing a dictation result: how long from the result arriving at the
// presenter to its last key event (typing pause 0), against the bare cost of
// sending the same keys in a loop; and the longest time the event loop is
// held up while a 500-character result types at the real pace, against the
// same probe with nothing typing. The journal stands in for the system.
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

    // The process-wide services outlive this function's fakes.
    device->close();
    HidApi::setInstanceForTest(nullptr);
    InputSynth::setInstanceForTest(nullptr);
    DesktopWindows::setInstanceForTest(nullptr);
    return typingBlock < 20.0 ? 0 : 2;
}
