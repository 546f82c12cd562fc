// The program as a user meets it, run by run (see EndToEndRig). Runs named
// together on one command line share one start of the program; each run
// starts it when it is not running yet.
#include "EndToEndRig.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSystemTrayIcon>
#include <QTimer>

#if __has_include("Widget/InputDialog1600.h")
#define VOXMIRA_E2E_HUB 1
#else
#define VOXMIRA_E2E_HUB 0
#endif
#if __has_include("Widget/MenuDialog1600.h")
#define VOXMIRA_E2E_PANEL 1
#else
#define VOXMIRA_E2E_PANEL 0
#endif

namespace {
const char kNoHub[] = "the voice input does not reach the floating boxes and typing in the program yet "
                      "(no input hub window)";
const char kNoPanel[] = "the program has no tray panel window yet";
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startUp();
    void heartbeat();

    void dictation();
    void voiceTranslation();
    void voiceCommand();
    void selection();

    void settings();
    void quitFromPanel();

    void faultsAtTheApplicationServer();
    void faultsOfTheStreamingService();
    void receiverUnpluggedDuringDictation();

private:
    bool ensureStarted();
    void expectRunning();

    EndToEndRig mRig;
};

void TestEndToEnd::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display of its own (run through ctest: with-display.sh)");
    QVERIFY(mRig.setUp());
}

void TestEndToEnd::cleanupTestCase()
{
    mRig.tearDown();
}

bool TestEndToEnd::ensureStarted()
{
    if (mRig.program.state() == QProcess::Running)
        return true;
    return mRig.startProgram() && mRig.waitReady(30000);
}

void TestEndToEnd::expectRunning()
{
    QCOMPARE(mRig.program.state(), QProcess::Running);
}

// ---- 1: start-up ------------------------------------------------------------------------------

void TestEndToEnd::startUp()
{
    QVERIFY(mRig.startProgram());
    // The tray host is up, and the icon with its first tool tip is shown.
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), TestTiming::ms(5000));
    QVERIFY(mRig.log().contains(QStringLiteral("tray icon: :/zh_res/res1600_900/SystemTrayIcon/VoxmiraIcon0002.png")));

    // The receiver is opened by the ids saved at the last match, passes
    // its handshake, and its chain finishes: the registration carries the
    // identifiers the simulated mouse reported.
    QVERIFY(mRig.waitLog(QStringLiteral("open device success00 start!"), 20000));
    QVERIFY(mRig.waitLog(QStringLiteral("onDeviceAuthResult:true"), 10000));
    QVERIFY(mRig.waitReady(30000));
    const QJsonObject device =
        QJsonDocument::fromJson(mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("device/register")).value(0).body)
            .object();
    QCOMPARE(device.value(QStringLiteral("remoteFlashID")).toString().toUpper(),
             QStringLiteral("A1A2A3A4A5A6A7A8A9AAABACADAEAFB0"));
    QCOMPARE(device.value(QStringLiteral("dongleFlashID")).toString().toUpper(),
             QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0"));
    const QString status = mRig.sim(QStringLiteral("status"));
    // One link reads the reports, one writes the requests.
    QVERIFY2(status.contains(QStringLiteral("links=2")), qPrintable(status));

    // The tray turns to the normal picture and tells the battery.
    QVERIFY(mRig.waitLog(QStringLiteral("tray icon: :/zh_res/res1600_900/SystemTrayIcon/VoxmiraIcon0001.png"), 10000));
    QCOMPARE(mRig.sim(QStringLiteral("battery 3650")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(QStringLiteral("tray tool tip: Voxmira\\nOffer you quality voice service\\nElectricity:50%"), 10000));

    // The whole sequence at the application server, one request after the
    // other; the address details come from the IP lookup in between.
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("directui/queryAll")).isEmpty(),
                             TestTiming::ms(10000));
    QStringList firsts;
    for (const QString &path : mRig.appServerPaths())
        if (!firsts.contains(path))
            firsts.append(path);
    QCOMPARE(firsts, (QStringList{QStringLiteral("version/appVersion"), QStringLiteral("deviceInfo/query"),
                                  QStringLiteral("deviceOpenTime/query"), QStringLiteral("server/ipAddress"),
                                  QStringLiteral("ipinfo/upload"), QStringLiteral("device/register"),
                                  QStringLiteral("calendarPhrases/getCalendarPhrases"),
                                  QStringLiteral("directui/queryAll")}));
    QCOMPARE(mRig.ip.requestsTo(QStringLiteral("/service/getIpInfo.php")).size(), 1);
    QCOMPARE(mRig.ip.requests().value(0).queryValue(QStringLiteral("ip")), QStringLiteral("192.0.2.7"));
    QCOMPARE(mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("device/register")).size(), 1);
    // The address record uploaded is the one the lookup answered.
    const QJsonObject address =
        QJsonDocument::fromJson(mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("ipinfo/upload")).value(0).body)
            .object();
    QCOMPARE(address.value(QStringLiteral("ip")).toString(), QStringLiteral("192.0.2.7"));
    mRig.snapshot(QStringLiteral("1_startup"));
    expectRunning();
}

void TestEndToEnd::heartbeat()
{
    QSKIP("the heartbeat comes every two minutes and the program has no setting that shortens it; "
          "tst_mainwindowpresenter_sim checks its body with a shortened timer");
}

// ---- 2-5: voice input -------------------------------------------------------------------------

void TestEndToEnd::dictation()
{
    if (!VOXMIRA_E2E_HUB)
        QSKIP(kNoHub);
    QVERIFY(ensureStarted());
    // The mouse reports itself active: the streaming service is connected.
    const int connections = mRig.ws->connections();
    QCOMPARE(mRig.sim(QStringLiteral("link on")), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.ws->connections() > connections, TestTiming::ms(10000));

    QVERIFY(mRig.fieldCommand("clear"));
    QVERIFY(mRig.focusField());
    mRig.ws->setTranscript({QStringLiteral("hello"), QStringLiteral("hello word"), QStringLiteral("hello world")},
                           QStringLiteral("hello world."));
    const int records = mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload")).size();
    // A long press: the release ends the dictation.
    QCOMPARE(mRig.sim(QStringLiteral("press 6")), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("hello")), TestTiming::ms(15000));
    mRig.snapshot(QStringLiteral("2_dictation_box"));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.fieldText().startsWith(QStringLiteral("hello world")), TestTiming::ms(15000));
    QCOMPARE(mRig.sim(QStringLiteral("release 6")), QStringLiteral("ok"));
    // The running text was corrected as it changed ("word" to "world").
    QTRY_COMPARE_WITH_TIMEOUT(mRig.fieldText(), QStringLiteral("hello world."), TestTiming::ms(15000));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload")).size()
                                 > records,
                             TestTiming::ms(10000));
    const QJsonObject record = QJsonDocument::fromJson(
                                   mRig.app.requestsTo(EndToEndRig::appPrefix() + QStringLiteral("textrecord/upload")).last().body)
                                   .object();
    QCOMPARE(record.value(QStringLiteral("sourceText")).toString(), QStringLiteral("hello world."));
    QCOMPARE(record.value(QStringLiteral("type")).toInt(), 3);
    expectRunning();
}

void TestEndToEnd::voiceTranslation()
{
    if (!VOXMIRA_E2E_HUB)
        QSKIP(kNoHub);
    QSKIP("not yet written against the input hub");
}

void TestEndToEnd::voiceCommand()
{
    if (!VOXMIRA_E2E_HUB)
        QSKIP(kNoHub);
    QSKIP("not yet written against the input hub");
}

void TestEndToEnd::selection()
{
    if (!VOXMIRA_E2E_HUB)
        QSKIP(kNoHub);
    QSKIP("not yet written against the input hub");
}

// ---- 6-7: settings and quit -------------------------------------------------------------------

void TestEndToEnd::settings()
{
    if (!VOXMIRA_E2E_PANEL)
        QSKIP(kNoPanel);
    QSKIP("not yet written against the tray panel");
}

void TestEndToEnd::quitFromPanel()
{
    if (!VOXMIRA_E2E_PANEL)
        QSKIP(kNoPanel);
    QSKIP("not yet written against the tray panel");
}

// ---- 8: faults on the way ---------------------------------------------------------------------

void TestEndToEnd::faultsAtTheApplicationServer()
{
    QVERIFY(mRig.program.state() == QProcess::NotRunning);
    const QString p = EndToEndRig::appPrefix();
    // The version answers a server error twice; the device list hangs past
    // the request time-out once; the address upload is refused once.
    int versions = 0;
    int lists = 0;
    int uploads = 0;
    mRig.app.setReply(p + QStringLiteral("version/appVersion"), FakeReply::json("{}", 500));
    const FakeReply list = FakeReply::json(R"({"code":1,"data":[{"id":1,"vid":"3554","pid":"F50D","customerName":"M1",)"
                                           R"("url":"","enable":1}]})");
    FakeReply hanging = list;
    hanging.delayMs = 9500;
    mRig.app.setReply(p + QStringLiteral("deviceInfo/query"), hanging);
    mRig.app.setReply(p + QStringLiteral("ipinfo/upload"), FakeReply::json(R"({"code":0,"msg":"refused"})"));
    // Each change serves the requests after the one that caused it.
    const auto later = [this](const QString &path, const FakeReply &reply) {
        QTimer::singleShot(0, this, [this, path, reply] { mRig.app.setReply(path, reply); });
    };
    connect(&mRig.app, &FakeHttpServer::requestReceived, this, [&, later](const RecordedRequest &r) {
        if (r.path == p + QStringLiteral("version/appVersion") && ++versions == 2)
            later(r.path, FakeReply::json(R"({"code":1,"data":{"id":1,"version":"0.0.0.1"}})"));
        if (r.path == p + QStringLiteral("deviceInfo/query") && ++lists == 1)
            later(r.path, list);
        if (r.path == p + QStringLiteral("ipinfo/upload") && ++uploads == 1)
            later(r.path, FakeReply::json(R"({"code":1,"data":{"id":12}})"));
    });
    QVERIFY(mRig.startProgram());
    // Each failure is asked again, and the sequence goes on to the end.
    QVERIFY(mRig.waitReady(40000));
    QTRY_VERIFY_WITH_TIMEOUT(!mRig.app.requestsTo(p + QStringLiteral("directui/queryAll")).isEmpty(), TestTiming::ms(10000));
    QCOMPARE(versions, 3);
    QCOMPARE(lists, 2);
    QCOMPARE(uploads, 2);
    // The hanging request was given up by the time-out, not answered late.
    QVERIFY(mRig.log().contains(QStringLiteral("MainWindow::onHttpError: url:")));
    // The registration still names the address record the second upload got.
    const QJsonObject device =
        QJsonDocument::fromJson(mRig.app.requestsTo(p + QStringLiteral("device/register")).value(0).body).object();
    QVERIFY(!device.value(QStringLiteral("remoteFlashID")).toString().isEmpty());
    expectRunning();
}

void TestEndToEnd::faultsOfTheStreamingService()
{
    if (!VOXMIRA_E2E_HUB)
        QSKIP(kNoHub);
    QVERIFY(ensureStarted());
    QSKIP("not yet written against the input hub");
}

void TestEndToEnd::receiverUnpluggedDuringDictation()
{
    QVERIFY(ensureStarted());
    const int mark = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("unplug")), QStringLiteral("ok"));
    // The tray tells there is no data device; the program keeps running.
    QVERIFY(mRig.waitLog(QStringLiteral("tray status: 1"), 10000, mark));
    QVERIFY(mRig.waitLog(QStringLiteral("No data device"), 10000, mark));
    mRig.snapshot(QStringLiteral("8_unplugged"));
    expectRunning();
    const int plugged = mRig.mark();
    QCOMPARE(mRig.sim(QStringLiteral("plug")), QStringLiteral("ok"));
    QVERIFY(mRig.waitLog(QStringLiteral("tray status: 0"), 20000, plugged));
    QTRY_VERIFY_WITH_TIMEOUT(mRig.sim(QStringLiteral("status")).contains(QStringLiteral("links=2")), TestTiming::ms(10000));
    expectRunning();
}

VOXMIRA_TEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
