/*
 * Builds a closed world around the real program and drives it from outside: fake servers, a
 * receiver simulator, a text field in another process, sound and a tray host. setUp must run
 * first, because it starts the servers and writes the services, preferences and database that the
 * program reads at its start. The start methods then launch the program with programEnvironment(),
 * and tests act through sim, speak, click and keys. Results are read back from the log, the
 * requests the fakes recorded, the field's answers and screen grabs. tearDown ends the processes
 * and may run more than once.
 */
#include "EndToEndRig.h"

#include "Database/DBManager.h"
#include "Platform/AppPaths.h"
#include "Platform/DesktopEntries.h"
#include "Platform/Registry.h"
#include "Sandbox.h"
#include "TestTiming.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <csignal>
#include <utility>

namespace {
// These three values go both to the fake web socket server in setUp and to the services file in
// writeServices, so the two sides agree on them.
const QString kAppKey = QStringLiteral("EneVpBxhSkqPtx58");
const QString kSecret =
    QStringLiteral("e2e0123456789abcdef0123456789abcdef0123456789abcdef0123456789a");
const QString kDeviceId = QStringLiteral("123456789012345");

// QTest::qWaitFor handles events between its checks, so sockets and processes owned by the test go
// on working during a wait. Limits given here pass through TestTiming::ms, while direct QProcess
// waits such as waitForStarted(5000) take their number as it is.
bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, TestTiming::ms(ms));
}
}  // namespace

EndToEndRig::EndToEndRig() = default;

// The processes end before ws is deleted, so the program does not lose its web socket server while
// it is still running.
EndToEndRig::~EndToEndRig()
{
    tearDown();
    delete ws;
}

// Sets default answers keyed by path below appPrefix(). setUp gives them to app before any program
// starts.
void EndToEndRig::answerStartUp(FakeHttpServer &server)
{
    const QString p = appPrefix();
    // A short opening delay, so the receiver opens soon after the start.
    server.setReply(p + QStringLiteral("deviceOpenTime/query"),
                    FakeReply::json(R"({"code":1,"data":{"id":2,"time":100}})"));
    server.setReply(
        p + QStringLiteral("version/appVersion"),
        FakeReply::json(R"({"code":1,"data":{"id":1,"version":"2.1.3.0","description":""}})"));
    // The ids are hexadecimal text here and must stay in step with saveVid 0x3554 and savePid
    // 0xF50D, which setUp stores as numbers.
    server.setReply(
        p + QStringLiteral("deviceInfo/query"),
        FakeReply::json(
            R"({"code":1,"data":[{"id":1,"vid":"3554","pid":"F50D","customerName":"M1",)"
            R"("url":"","enable":1}]})"));
    // This body is the bare address, not a JSON object like the other replies here.
    server.setReply(p + QStringLiteral("server/ipAddress"), FakeReply::json("192.0.2.7"));
    server.setReply(p + QStringLiteral("ipinfo/upload"),
                    FakeReply::json(R"({"code":1,"data":{"id":12}})"));
    server.setReply(p + QStringLiteral("device/register"),
                    FakeReply::json(R"({"code":1,"data":{"id":34}})"));
    server.setReply(p + QStringLiteral("calendarPhrases/getCalendarPhrases"),
                    FakeReply::json(R"({"code":1,"data":{"id":1}})"));
    server.setReply(p + QStringLiteral("directui/queryAll"),
                    FakeReply::json(R"({"code":1,"data":[]})"));
    server.setReply(p + QStringLiteral("heartbeat/heartbeat"),
                    FakeReply::json(R"({"code":1,"data":{}})"));
    server.setReply(p + QStringLiteral("textrecord/upload"),
                    FakeReply::json(R"({"code":1,"data":{"id":5}})"));
    // The only reply here with code 0: by default a parsing request is turned down, with "no" as
    // its message.
    server.setReply(p + QStringLiteral("semanticParsing/semanticParsing"),
                    FakeReply::json(R"({"code":0,"msg":"no"})"));
}

// Returns false at the first required step that fails and leaves what already runs to tearDown,
// which skips processes that never started. The order matters: servers listen before their ports
// are written down, and the files are in place before a program can read them.
bool EndToEndRig::setUp()
{
    Sandbox::clear();
    // Kept because tearDown finds the sound server's pid file below this folder.
    mRuntime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    mBin = QDir::tempPath() + QStringLiteral("/bin");
    QDir().mkpath(mBin);
    logPath = AppPaths::logDir() + QStringLiteral("/VoxmiraIntlLog.txt");

    // The certificate comes first: the web socket server starts with its files, and writeServices
    // names the same certificate as the program's CA bundle.
    if (!cert.make(Sandbox::root() + QStringLiteral("/tls")))
        return false;
    ws = new FakeWebSocketServer;
    if (!ws->start(cert.certPath, cert.keyPath) || !app.listen() || !ip.listen()
        || !translate.listen() || !tts.listen())
        return false;
    ws->setCredentials(kAppKey, kSecret, kDeviceId);
    answerStartUp(app);
    ip.setReply(QStringLiteral("/service/getIpInfo.php"),
                FakeReply::json(R"({"data":{"ip":"192.0.2.7"}})"));
    // Only possible after the listen calls above, since the file holds the ports the fakes were
    // given.
    if (!writeServices())
        return false;

    // The mouse this computer met before, found again by its ids, and the
    // program already set to start with the session, so no prompt takes
    // the focus from the text field.
    UserPreferences prefs;
    prefs.saveVid = 0x3554;
    prefs.savePid = 0xF50D;
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    {
        const QString path = QStringLiteral(VOXMIRA_PROGRAM);
        Registry run(AppAutoRunUtils::runKey());
        // The path is quoted so that one with spaces in it still reads as a single program name.
        run.setValue(AppAutoRunUtils::valueName(), QLatin1Char('"') + path + QLatin1Char('"'));
        if (!DesktopEntries::writeAutostart(AppAutoRunUtils::valueName(), path))
            return false;
    }

    // Command words of the user's, in the database the program loads at
    // start: one written with its scheme, one as the add page suggests.
    {
        DBManager *db = DBManager::getInstance();
        bool added = db->open();
        for (const auto &[keyword, target] :
             {std::pair<const char *, const char *>{"open news", "https://news.e2e.test/today"},
              {"open site", "www.site.e2e.test"}}) {
            CommandWord word;
            word.keyword = QLatin1String(keyword);
            word.target = QLatin1String(target);
            word.type = CommandWord::WebSite;
            // After a failed open or add, the && skips the remaining words. close() runs either
            // way, so the test does not keep the database open when the program starts.
            added = added && db->addCommandWord(word);
        }
        db->close();
        if (!added)
            return false;
    }
    // Drive D is a folder of the test; drive E is not set.
    {
        QDir().mkpath(driveD());
        QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("drives/D"), driveD());
        // sync() writes the value out now, so that status() can report a failed write and the
        // program finds the drive in the file.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }

    // The address opener: Qt hands web addresses to "xdg-open", which here
    // writes them down.
    QFile opener(mBin + QStringLiteral("/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly))
        return false;
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    opener.close();
    // Without the execute bit the lookup through PATH would pass over this script and could reach
    // a real xdg-open.
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);

    // The tray host.
    if (!QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        // The tray host is optional: without trayer the set-up goes on, and trayIcon() finds no
        // panel and returns a null point.
        tray.setProgram(QStringLiteral("trayer"));
        tray.setArguments({QStringLiteral("--edge"), QStringLiteral("top"),
                           QStringLiteral("--align"), QStringLiteral("right"),
                           QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                           QStringLiteral("--width"), QStringLiteral("120"),
                           QStringLiteral("--height"), QStringLiteral("28")});
        tray.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tray.start();
        tray.waitForStarted(5000);
    }

    // The receiver simulator.
    simSocket = QDir::tempPath() + QStringLiteral("/receiver-sim.sock");
    receiver.setProgram(QStringLiteral(RECEIVER_SIM));
    receiver.setArguments({QStringLiteral("--socket"), simSocket});
    receiver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    receiver.start();
    QByteArray seen;
    // The program is handed this socket through its environment, so the simulator has to report
    // ready before any launch.
    if (!readUntil(receiver, "ready", 5000, &seen))
        return false;

    mPulse = startPulse();
    if (!mPulse)
        makeWavMicrophone();

    // The text field of another program, focused (no window manager runs).
    field.setProgram(QStringLiteral(TEXT_FIELD));
    // The accessibility bus starts before the field because the field takes the bus from its
    // environment, which is fixed once it starts.
    if (accessibility) {
        if (!a11y.start()) {
            qWarning("%s", qPrintable(a11y.error()));
            return false;
        }
        field.setProcessEnvironment(a11y.environment());
    }
    field.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    field.start();
    QByteArray out;
    if (!readUntil(field, "window:", 10000, &out))
        return false;
    // One read can end in the middle of the line, so the window id is used only once its line end
    // has arrived. Output is added to out, so nothing read earlier is lost.
    if (!waitFor(
            [&] {
                return (out += field.readAllStandardOutput()).indexOf('\n', out.indexOf("window:"))
                       > 0;
            },
            2000))
        return false;
    // The 7 is the length of "window:". For "window:8388614\n" at the start of out, at is 7 and
    // the line end is at 14, so mid(7, 7) gives "8388614".
    const int at = out.indexOf("window:") + 7;
    mFieldWindow = QString::fromLatin1(out.mid(at, out.indexOf('\n', at) - at).trimmed());
    if (!focusField())
        return false;
    // "ready" may already have been read into out along with the window line. readUntil starts
    // with an empty buffer here, so waiting for it again would then time out.
    return out.contains("ready") || readUntil(field, "ready", 10000);
}

// Builds a microphone out of a null sink: what is played into vmicsink comes out of its monitor,
// which is remapped as the source Ulvanta_mic. speak() plays into that sink. False means no sound
// server, and setUp then turns to the WAV file.
bool EndToEndRig::startPulse()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        return false;
    QProcess daemon;
    daemon.setProcessChannelMode(QProcess::ForwardedChannels);
    // With --daemonize=yes the started process returns while the server runs on by itself. That is
    // why its exit code can be checked below, and why tearDown needs the pid file to stop it.
    daemon.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
         QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=vspk"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=vmicsink"), QStringLiteral("-L"),
         QStringLiteral("module-remap-source source_name=Ulvanta_mic master=vmicsink.monitor"),
         QStringLiteral("-L"), QStringLiteral("module-always-sink")});
    if (!daemon.waitForFinished(10000) || daemon.exitCode() != 0)
        return false;
    const bool up = waitFor(
        [] {
            QProcess info;
            info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            return info.waitForFinished(2000) && info.exitCode() == 0;
        },
        5000);
    // Playback goes to vspk by default, which keeps the program's own sound out of the
    // microphone's sink.
    if (up)
        QProcess::execute(QStringLiteral("pactl"),
                          {QStringLiteral("set-default-sink"), QStringLiteral("vspk")});
    return up;
}

// Without a sound server the WAV source stands in: speech made by
// espeak-ng, at the recorder's 16 kHz.
void EndToEndRig::makeWavMicrophone()
{
    // When a tool is missing no file is made and the run goes on: programEnvironment() sets
    // VOXMIRA_AUDIO only if the file exists.
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty())
        return;
    const QString raw = QDir::tempPath() + QStringLiteral("/speech-22k.wav");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-w"), raw,
                           QStringLiteral("hello world, this is the voxmira mouse speaking")})
        != 0)
        return;
    QProcess::execute(QStringLiteral("sox"),
                      {raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                       QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                       Sandbox::root() + QStringLiteral("/microphone.wav")});
}

// Writes the services file that points the program at the fakes. It needs their ports, so they
// must be listening already.
bool EndToEndRig::writeServices()
{
    const QString host = app.host();
    quint16 appPort = app.port();
    // With appServer off the program gets a port that was free a moment ago: a listener takes it,
    // its number is noted, and leaving the block closes it again. Connections to it are then
    // refused, as with a server that is down.
    if (!appServer) {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            return false;
        appPort = closed.serverPort();
    }
    QList<QPair<QString, QString>> v{
        {QStringLiteral("appServerHost"), host},
        {QStringLiteral("appServerPort"), QString::number(appPort)},
        {QStringLiteral("ipLookupHost"), host},
        {QStringLiteral("ipLookupPort"), QString::number(ip.port())},
        {QStringLiteral("zevazovivWsListHost"), QStringLiteral("localhost")},
        {QStringLiteral("zevazovivWsListPort"), QString::number(ws->httpsPort())},
        {QStringLiteral("zevazovivWsListCaBundle"), cert.certPath},
        {QStringLiteral("zevazovivAppKey"), kAppKey},
        {QStringLiteral("zevazovivAppSecret"), kSecret},
        {QStringLiteral("zevazovivDeviceId"), kDeviceId},
        {QStringLiteral("webSearchHost"), QStringLiteral("search.e2e.test")},
        {QStringLiteral("searchBingHost"), QStringLiteral("bing.e2e.test")},
        {QStringLiteral("searchGoogleHost"), QStringLiteral("google.e2e.test")},
        {QStringLiteral("searchBaiduHost"), QStringLiteral("baidu.e2e.test")},
        {QStringLiteral("searchYahooHost"), QStringLiteral("yahoo.e2e.test")},
        {QStringLiteral("baiduTranslateAppId"), QStringLiteral("e2eapp")},
        {QStringLiteral("baiduTranslateKey"), QStringLiteral("e2ekey")},
        {QStringLiteral("baiduTtsClientId"), QStringLiteral("e2eclient")},
        {QStringLiteral("baiduTtsClientSecret"), QStringLiteral("e2esecret")},
    };
    // Each prefix yields two keys, for example googleTranslateHost and googleTranslatePort. The
    // three translators share one fake, as the three speech entries below share another.
    for (const char *prefix : {"googleTranslate", "baiduTranslate", "zevazovivTranslate"}) {
        v.append({QLatin1String(prefix) + QStringLiteral("Host"), host});
        v.append(
            {QLatin1String(prefix) + QStringLiteral("Port"), QString::number(translate.port())});
    }
    for (const char *prefix : {"zevazovivTts", "baiduTts", "baiduOauth"}) {
        v.append({QLatin1String(prefix) + QStringLiteral("Host"), host});
        v.append({QLatin1String(prefix) + QStringLiteral("Port"), QString::number(tts.port())});
    }
    v.append(moreServices);
    Sandbox::writeServices(v);
    return QFile::exists(ServiceSettings::filePath());
}

// Starts from the test's own environment and lays the rig's settings over it. Both launch methods
// use it, so a variable added here reaches either way of starting.
QProcessEnvironment EndToEndRig::programEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VOXMIRA_HID"), QStringLiteral("sim"));
    env.insert(QStringLiteral("VOXMIRA_HID_SIM_SOCKET"), simSocket);
    // The machine's routes say nothing about loopback fakes.
    if (fakeNetwork)
        env.insert(QStringLiteral("VOXMIRA_NETWORK"), QStringLiteral("fake"));
    // mBin stands ahead of the inherited PATH, so the script written by setUp is found before an
    // installed xdg-open.
    env.insert(QStringLiteral("PATH"), mBin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    // Qt picks the address opener by the desktop it finds; none here.
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    env.remove(QStringLiteral("DESKTOP_SESSION"));
    env.remove(QStringLiteral("KDE_FULL_SESSION"));
    env.remove(QStringLiteral("GNOME_DESKTOP_SESSION_ID"));
    if (accessibility)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), a11y.sessionAddress());
    // The test's own variables come after the fixed ones and so can replace them, VOXMIRA_HID for
    // instance. The WAV source below is set later still, so it wins over a VOXMIRA_AUDIO given
    // here when there is no sound server and the file exists.
    for (auto it = environment.constBegin(); it != environment.constEnd(); ++it)
        env.insert(it.key(), it.value());
    if (!mPulse) {
        const QString wav = Sandbox::root() + QStringLiteral("/microphone.wav");
        if (QFile::exists(wav))
            env.insert(QStringLiteral("VOXMIRA_AUDIO"), QStringLiteral("file:") + wav);
    }
    return env;
}

// Waits only until the process exists, not until the program is usable; startProgram() adds the
// wait for the log line.
bool EndToEndRig::launchProgram()
{
    program.setProgram(QStringLiteral(VOXMIRA_PROGRAM));
    program.setProcessEnvironment(programEnvironment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    return program.waitForStarted(10000);
}

// Starts the program through run.sh with its data below demoRoot instead of the sandbox. Like
// launchProgram(), it returns as soon as the process has started.
bool EndToEndRig::launchRunSim(const QString &demoRoot)
{
    const QString data = demoRoot + QStringLiteral("/data");
    // QFile::copy does not overwrite, so a file left by an earlier run would make the copy below
    // fail.
    QFile::remove(data + QStringLiteral("/services.ini"));
    if (!QDir().mkpath(data)
        || !QFile::copy(ServiceSettings::filePath(), data + QStringLiteral("/services.ini")))
        return false;
    QProcessEnvironment env = programEnvironment();
    // run.sh chooses these itself, for its demo root.
    for (const char *name : {"VOXMIRA_HID", "VOXMIRA_HID_SIM_SOCKET", "VOXMIRA_ROOT",
                             "VOXMIRA_PROGRAM_DIR", "XDG_CONFIG_HOME", "VOXMIRA_AUDIO"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("VOXMIRA_RUN_PREBUILT"), QStringLiteral("1"));
    env.insert(QStringLiteral("VOXMIRA_BUILD_DIR"), QStringLiteral(VOXMIRA_BUILD_DIR));
    env.insert(QStringLiteral("VOXMIRA_DEMO_ROOT"), demoRoot);
    // log() and waitLog() read this path, so from here on they follow the demo's log.
    logPath = demoRoot + QStringLiteral("/Log/VoxmiraIntlLog.txt");
    program.setProgram(QStringLiteral(VOXMIRA_SOURCE_DIR "/tools/run.sh"));
    program.setArguments({QStringLiteral("--sim")});
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    return program.waitForStarted(10000);
}

bool EndToEndRig::startProgram()
{
    if (!launchProgram())
        return false;
    return waitLog(QStringLiteral("tray tool tip: Voxmira"), 15000);
}

// Ends the program if it runs, changes its stored preferences and starts it again. The change is
// written only after the old process has ended and before the new one starts, so the new one reads
// it.
bool EndToEndRig::restartWith(const std::function<void(UserPreferences &)> &change)
{
    if (program.state() != QProcess::NotRunning) {
        program.terminate();
        if (!program.waitForFinished(10000)) {
            qWarning("the program did not end");
            return false;
        }
    }
    UserPreferences prefs = PreferencesUtils::getInstance()->getUserPreferences();
    change(prefs);
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    // waitReady() looks for any recorded device/register request, so one left from the previous
    // run would count as the new registration.
    app.clearRequests();
    // The search below begins at the log's present length, so a tool tip line from an earlier run
    // cannot match.
    const int mark = log().size();
    if (!startProgram() || !waitLog(QStringLiteral("tray tool tip: Voxmira"), 15000, mark)) {
        qWarning("the program did not start again");
        return false;
    }
    if (!waitReady(30000)) {
        qWarning("the program did not register the mouse again");
        return false;
    }
    return true;
}

// Returns while the sound is still playing, so the caller can work the mouse meanwhile. Without
// the sound server or espeak-ng nothing is played and nothing is reported.
void EndToEndRig::speak(const QString &words)
{
    if (!mPulse || QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty())
        return;
    const QString wav = QDir::tempPath() + QStringLiteral("/speech.wav");
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"),
                           QStringLiteral("150"), QStringLiteral("-w"), wav, words})
        != 0)
        return;
    // Played beside the run: the recorder takes what arrives meanwhile.
    if (player.state() != QProcess::NotRunning) {
        // A QProcess cannot be started while it is running, so speech still playing is cut off
        // first.
        player.kill();
        player.waitForFinished(2000);
    }
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmicsink"), wav});
}

// Ready means the program has sent its device/register request to the fake app server; the
// recorded request is the sign, not a log line.
bool EndToEndRig::waitReady(int ms)
{
    return waitFor(
        [this] {
            return !app.requestsTo(appPrefix() + QStringLiteral("device/register")).isEmpty();
        },
        ms);
}

void EndToEndRig::tearDown()
{
    // The program comes first, so that it ends while its receiver, field and tray host are still
    // there. The field and the simulator are asked to quit on their standard input, the others by
    // terminate(); whichever is left after 5 seconds is killed.
    for (QProcess *p : {&program, &field, &receiver, &tray, &player}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        if (p == &field || p == &receiver)
            p->write("quit\n");
        else
            p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
    if (mPulse) {
        QFile pid(mRuntime + QStringLiteral("/pulse/pid"));
        if (pid.open(QIODevice::ReadOnly)) {
            const int value = pid.readAll().trimmed().toInt();
            // toInt() gives 0 for an empty or unreadable file, and kill() with 0 would signal the
            // test's own process group.
            if (value > 0)
                ::kill(value, SIGTERM);
        }
        // Cleared so that a second call, such as the destructor's, does not signal the same pid
        // again.
        mPulse = false;
    }
    a11y.stop();
}

QString EndToEndRig::log()
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// from counts characters in the text log() returns, not bytes in the file. The whole file is read
// again at each check.
bool EndToEndRig::waitLog(const QString &needle, int ms, int from)
{
    return waitFor([&] { return log().indexOf(needle, from) >= 0; }, ms);
}

// Sends one command and returns the simulator's answer, or a null string if no full line comes in
// time. Old output is dropped first so that it is not taken for this answer.
QString EndToEndRig::sim(const QString &line)
{
    receiver.readAllStandardOutput();
    receiver.write(line.toUtf8() + '\n');
    QByteArray seen;
    if (!readUntil(receiver, "\n", 3000, &seen))
        return QString();
    return QString::fromUtf8(seen).trimmed();
}

// windowfocus sets the X input focus directly, which works without a window manager. With --sync,
// xdotool returns only once the focus has changed.
bool EndToEndRig::focusField()
{
    QProcess focus;
    focus.start(QStringLiteral("xdotool"),
                {QStringLiteral("windowfocus"), QStringLiteral("--sync"), mFieldWindow});
    return focus.waitForFinished(5000) && focus.exitCode() == 0;
}

// True means the field answered with a line in time; what the line says is not looked at.
bool EndToEndRig::fieldCommand(const QByteArray &line)
{
    field.readAllStandardOutput();
    field.write(line + '\n');
    return readUntil(field, "\n", 3000);
}

// The answer carries x, y, width and height: "cursor:10,20,1,16" becomes QRect(10, 20, 1, 16). A
// missing answer or another number of parts gives a null rectangle.
QRect EndToEndRig::fieldCursor()
{
    field.readAllStandardOutput();
    field.write("cursor\n");
    QByteArray seen;
    if (!readUntil(field, "\n", 3000, &seen) || !seen.contains("cursor:"))
        return QRect();
    const QList<QByteArray> parts = seen.mid(seen.indexOf("cursor:") + 7).trimmed().split(',');
    if (parts.size() != 4)
        return QRect();
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

// The text travels as hex of its UTF-8 bytes, so line breaks in it cannot end the answer early:
// "text:6869" is "hi". The two markers in angle brackets keep a failed read apart from an empty
// field.
QString EndToEndRig::fieldText()
{
    field.readAllStandardOutput();
    field.write("text\n");
    QByteArray seen;
    if (!readUntil(field, "\n", 3000, &seen))
        return QStringLiteral("<no answer>");
    const int at = seen.indexOf("text:");
    if (at < 0)
        return QStringLiteral("<no text>");
    return QString::fromUtf8(QByteArray::fromHex(seen.mid(at + 5).trimmed()));
}

// Adds to what seen already holds, so text from before the call can satisfy the wait. It may read
// past what; without seen those extra bytes are gone, so callers that need them must pass a
// buffer.
bool EndToEndRig::readUntil(QProcess &process, const QByteArray &what, int ms, QByteArray *seen)
{
    QByteArray local;
    QByteArray &buffer = seen ? *seen : local;
    return waitFor(
        [&] {
            buffer += process.readAllStandardOutput();
            return buffer.contains(what);
        },
        ms);
}

namespace {
// One named window from the xwininfo listing. depth is the number of leading spaces on its line,
// not a level, so it is only good for comparing windows of the same listing.
struct XWindow
{
    QString id;
    QString title;
    int depth;
    QRect rect;  // on the screen
};

QList<XWindow> windowTree()
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!tree.waitForFinished(5000))
        return {};
    // The position relative to the parent is matched but not captured; the last pair, on the
    // screen, is used. A line ending in "120x28+0+0  +1800+0" gives QRect(1800, 0, 120, 28).
    // Windows without a name have no quoted title and drop out.
    static const QRegularExpression line(QStringLiteral(
        R"re(^(\s*)(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))re"));
    QList<XWindow> out;
    for (const QString &text :
         QString::fromUtf8(tree.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch())
            out.append({m.captured(2), m.captured(3), m.captured(1).size(),
                        QRect(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(4).toInt(),
                              m.captured(5).toInt())});
    }
    return out;
}

bool viewable(const QString &id)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    return info.waitForFinished(5000) && info.readAllStandardOutput().contains("IsViewable");
}
}  // namespace

// Title and size must match exactly, since one title can belong to several windows. viewable()
// comes last because it starts a process for each window it checks. A null rectangle means no such
// window is shown.
QRect EndToEndRig::shownWindow(const QString &title, const QSize &size) const
{
    for (const XWindow &w : windowTree())
        if (w.title == title && w.rect.size() == size && viewable(w.id))
            return w.rect;
    return QRect();
}

QPoint EndToEndRig::trayIcon(const QString &program) const
{
    // Docked: a window of the program inside the tray host's panel.
    const QList<XWindow> tree = windowTree();
    for (int i = 0; i < tree.size(); ++i) {
        if (tree[i].title != QLatin1String("panel"))
            continue;
        // The listing puts children right after their parent, indented further, so the panel's
        // windows end at the first line that is not deeper. With the panel at 5 and then 8, 11 and
        // 5, the two middle windows are looked at.
        for (int j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j)
            if (tree[j].title == program)
                return tree[j].rect.center();
    }
    return QPoint();
}

namespace {
bool xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    return xdotool.waitForFinished(TestTiming::ms(10000)) && xdotool.exitCode() == 0;
}
}  // namespace

// Moves and clicks in one xdotool run. Buttons have X numbers, 1 for left and 3 for right, and a
// count of 2 sends two clicks 80 ms apart.
bool EndToEndRig::click(const QPoint &at, int button, int count)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                    QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

bool EndToEndRig::pointAt(const QPoint &at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Names are xdotool's, such as "ctrl+a", pressed one after another. No window is named, so the
// keys go to whichever holds the focus; focusField() has to come first if they are meant for the
// field.
bool EndToEndRig::keys(const QStringList &names)
{
    QProcess xdotool;
    xdotool.start(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")}
            + names);
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// Does nothing unless VOXMIRA_SNAPSHOT_DIR is set. Window 0 stands for the whole screen.
void EndToEndRig::snapshot(const QString &name)
{
    QString dir = QString::fromLocal8Bit(qgetenv("VOXMIRA_SNAPSHOT_DIR"));
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen)
        screen->grabWindow(0).save(dir + QStringLiteral("/e2e_") + name + QStringLiteral(".png"));
}

QImage EndToEndRig::grabArea(const QRect &area) const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QImage();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Waits until the area differs from before and two grabs in a row are equal. If before is A and
// the grabs are A, B, C, C, the first is still the old picture, B and C are changes, and the last
// C settles it. The picture is saved after a timeout too; only the return value tells the two
// apart.
bool EndToEndRig::snapshotWhenRepainted(const QString &name, const QRect &area,
                                        const QImage &before, int ms)
{
    QImage last = before;
    const bool settled = QTest::qWaitFor(
        [&] {
            const QImage now = grabArea(area);
            const bool still = now == last && now != before;
            last = now;
            return still;
        },
        TestTiming::ms(ms));
    snapshot(name);
    return settled;
}

QString EndToEndRig::driveD() const
{
    return AppPaths::root() + QStringLiteral("/drive D");
}

QStringList EndToEndRig::openedAddresses() const
{
    QFile file(mBin + QStringLiteral("/opened.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString EndToEndRig::preference(const QString &key, const QString &byDefault) const
{
    QSettings settings(PreferencesUtils::preferencesFilePath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");  // as the program writes it
    return settings.value(QStringLiteral("config/") + key, byDefault).toString();
}

// The paths come in recorded order with the common prefix cut off, so a registration reads
// "device/register". A path outside the prefix stays whole.
QStringList EndToEndRig::appServerPaths() const
{
    QStringList paths;
    for (const RecordedRequest &r : app.requests())
        paths.append(r.path.startsWith(appPrefix()) ? r.path.mid(appPrefix().size()) : r.path);
    return paths;
}
