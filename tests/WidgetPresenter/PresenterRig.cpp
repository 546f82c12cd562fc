/*
 * Runs an input presenter against loopback fakes: a speech service, an HTTP server, a microphone,
 * a receiver and a journal of synthetic key presses. setUp installs them once as the process-wide
 * instances, then each test makes a presenter or only a view, pushes key reports and reads back
 * what was typed. dropPresenter waits for the recognition to end before the next test begins.
 * Because the services outlive the rig, its destructor has to detach them from the fakes again.
 */
#include "PresenterRig.h"

#include "Device/DeviceController.h"
#include "FakeAudioSource.h"
#include "Hid/DeviceManager.h"
#include "Hook/HookManager.h"
#include "LoopWait.h"
#include "Platform/AudioSource.h"
#include "Platform/GlobalInputHook.h"
#include "Platform/HidApi.h"
#include "Sandbox.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/TypingQueue.h"
#include "ZevazoViv/ZevazovivWSSpeech.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QString kAppKey = QStringLiteral("RigAppKey0001");
const QString kSecret =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789ab");
const QString kDeviceId = QStringLiteral("123456789012345");
constexpr int kBackspace = 0x08;
}  // namespace

PresenterRig::PresenterRig() = default;

PresenterRig::~PresenterRig()
{
    // The presenter goes while the fakes are still installed, because dropping it waits for the
    // speech service's last answers.
    dropPresenter();
    controller.reset();
    // The process-wide services outlive the rig: they let go of its fakes.
    DeviceManager::getInstance()->close();
    HidApi::setInstanceForTest(nullptr);
    HookManager::getInstance()->stopHook();
    GlobalInputHook::setInstanceForTest(nullptr);
    // The engine is told that the mouse is gone before the fake service it talks to is deleted.
    ZevazovivWSSpeech::getInstance()->onMouseActiveState(false);
    AudioSource::setInstanceForTest(nullptr);
    InputSynth::setInstanceForTest(nullptr);
    DesktopWindows::setInstanceForTest(nullptr);
    delete ws;
}

bool PresenterRig::setUp(const QVector<qint16> &microphone,
                         const QList<QPair<QString, QString>> &extraServices)
{
    Sandbox::reset();
    if (!cert.make(Sandbox::root() + QStringLiteral("/tls")))
        return false;
    ws = new FakeWebSocketServer;
    if (!ws->start(cert.certPath, cert.keyPath) || !http.listen())
        return false;
    // The service gets the same key, secret and device id that are written to the services file
    // below, so the engine's credentials match the ones it expects.
    ws->setCredentials(kAppKey, kSecret, kDeviceId);
    http.setDefaultReply(FakeReply::json("{\"code\":1,\"msg\":\"ok\"}"));
    QList<QPair<QString, QString>> services{
        {QStringLiteral("zevazovivWsListHost"), QStringLiteral("localhost")},
        {QStringLiteral("zevazovivWsListPort"), QString::number(ws->httpsPort())},
        {QStringLiteral("zevazovivWsListCaBundle"), cert.certPath},
        {QStringLiteral("zevazovivAppKey"), kAppKey},
        {QStringLiteral("zevazovivAppSecret"), kSecret},
        {QStringLiteral("zevazovivDeviceId"), kDeviceId},
        {QStringLiteral("appServerHost"), http.host()},
        {QStringLiteral("appServerPort"), QString::number(http.port())}};
    Sandbox::writeServices(services + extraServices);

    if (microphone.isEmpty()) {
        // A microphone that opens and says nothing.
        const QString silence = Sandbox::root() + QStringLiteral("/silence.wav");
        if (!writeWavFile(silence, {}, 16000))
            return false;
        audio.reset(new FakeAudioSource({QStringLiteral("Silent microphone")}, 0, silence));
        AudioSource::setInstanceForTest(audio.data());
    } else {
        // The program's own choice of microphone: the WAV source, in
        // chunks of 20 ms as a sound card would deliver them.
        const QString wav = Sandbox::root() + QStringLiteral("/microphone.wav");
        if (!writeWavFile(wav, microphone, 16000))
            return false;
        qputenv("VOXMIRA_AUDIO", QByteArray("file:") + wav.toLocal8Bit());
        qputenv("VOXMIRA_AUDIO_CHUNK_MS", "20");
    }
    InputSynth::setInstanceForTest(&journal);
    desktop.hasForeground = true;
    desktop.foreground.className = QStringLiteral("Editor");
    desktop.foreground.handle = 1;
    DesktopWindows::setInstanceForTest(&desktop);
    GlobalInputHook::setInstanceForTest(&hook);
    WinUtils::setTypingPauseForTest(0);

    // Counts the ends the engine reports over the whole life of the rig; dropPresenter compares
    // the count with the stops in the service's log.
    QObject::connect(ZevazovivWSSpeech::getInstance(), &ZevazovivWSSpeech::signalEnd, &mCounter,
                     [this] { ++mEngineEnds; });

    receiver.attach(&hid);
    HidApi::setInstanceForTest(&hid);
    DeviceManager *device = DeviceManager::getInstance();
    const ReceiverProfile p = receiver.profile();
    if (!device->open(p.vendorId, p.productId))
        return false;
    device->deviceAuth();
    // The receiver's answers need a running event loop, so the wait spins one instead of blocking.
    if (!waitInLoop([device] { return device->isAuth(); }, 3000))
        return false;
    controller.reset(new DeviceController);
    return true;
}

void PresenterRig::newPresenter(const std::function<void(UserPreferences &)> &settings,
                                RecordingInputView *ownView)
{
    newView(settings, ownView);
    presenter = new InputPresenter(view);
}

// Starts from default preferences by removing the file, then applies the test's changes. The rig
// takes ownership of ownView and deletes it in dropPresenter. Without a presenter this serves
// tests that need only the view.
void PresenterRig::newView(const std::function<void(UserPreferences &)> &settings,
                           RecordingInputView *ownView)
{
    QFile::remove(PreferencesUtils::preferencesFilePath());
    if (settings) {
        UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
        settings(prefs);
        PreferencesUtils::getInstance()->setUserPreferences(prefs);
    }
    journal.clear();
    // The log and the counter are cleared together, since dropPresenter compares one with the
    // other; clearing only one would make it wait in vain or not at all.
    ws->clearLog();
    mEngineEnds = 0;
    view = ownView ? ownView : new RecordingInputView;
    // A fresh program: the gain the last presenter's controller learnt is gone.
    controller.reset(new DeviceController);
}

void PresenterRig::dropPresenter()
{
    // Without a presenter only the view is deleted and the speech service is left alone. ws is not
    // touched on this path, so it also works before setUp has created it.
    if (!presenter) {
        delete view;
        view = nullptr;
        return;
    }
    delete presenter;
    presenter = nullptr;
    // A recognition still running ends here, and every end the service
    // owes arrives before the next test's presenter listens.
    ZevazovivWSSpeech::getInstance()->stop();
    // Every start of this test has its stop at the service, and every stop
    // its end here.
    const auto count = [this](const char *what) {
        return ws->log().filter(QLatin1String(what)).size();
    };
    // In the service's log state 0 is a start and state 1 a stop. One start needs one stop logged
    // and one end counted; a test without any recognition gives 0 >= 0 twice and passes at once.
    // After 3 seconds the teardown goes on with a warning instead of hanging.
    const bool settled = waitInLoop(
        [&] {
            return count("prepare state=1") >= count("prepare state=0")
                   && mEngineEnds >= count("prepare state=1");
        },
        3000);
    if (!settled)
        qWarning().noquote().nospace()
            << "PresenterRig: the recognition did not end: " << mEngineEnds << " ends; "
            << ws->log().join(QStringLiteral(" / "));
    delete view;
    view = nullptr;
}

// Unlike newView this keeps the stored preferences and changes only what the callback touches.
void PresenterRig::setPreferences(const std::function<void(UserPreferences &)> &change)
{
    UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
    change(prefs);
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
}

void PresenterRig::pushKey(int key, int status)
{
    hid.pushReport(receiver.keyNotice(key, status));
}

void PresenterRig::setMouseActive(bool active)
{
    hid.pushReport(receiver.linkNotice(active));
}

// Needs a presenter made by newPresenter, whose typing queue it watches. False means that the
// queue was still busy after 10 seconds.
bool PresenterRig::waitTyped()
{
    TypingQueue *queue = presenter->typingQueue();
    return waitInLoop([queue] { return queue->isIdle(); }, 10000);
}

// Turns the journal into raw text: one UTF-16 unit for each Unicode key press and '\b' for each
// backspace. Releases are skipped, or each character would count twice, and other keys leave no
// trace.
QString PresenterRig::typedStream() const
{
    QString out;
    for (const JournalInputSynth::Event &e : journal.events()) {
        if (e.up)
            continue;
        if (e.kind == JournalInputSynth::Event::Unicode)
            out.append(QChar(ushort(e.code)));
        else if (e.code == kBackspace)
            out.append(QLatin1Char('\b'));
    }
    return out;
}

// Replays the typed stream as an editor would, so corrections cancel out: "helo", a backspace and
// "lo" give "hello".
QString PresenterRig::screen() const
{
    QString out;
    for (const QChar c : typedStream()) {
        if (c != QLatin1Char('\b')) {
            // Units are added one by one, so a character outside the basic plane occupies two
            // places in the result.
            out.append(c);
        } else if (out.size() >= 2 && out.at(out.size() - 1).isLowSurrogate()
                   && out.at(out.size() - 2).isHighSurrogate()) {
            // One backspace removes such a pair as a whole; taking one unit would leave half a
            // character behind.
            out.chop(2);
        } else {
            // On an empty text chop does nothing, so surplus backspaces have no effect here;
            // typedStream still shows them.
            out.chop(1);
        }
    }
    return out;
}
