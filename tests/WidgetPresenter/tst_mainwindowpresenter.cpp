// The main controller's device side as the main window and the tray show it,
// on the fakes of MainWindowDeviceRig. The device tick is stepped by the test;
// what the device controller does by itself is tested in tests/Device.
#include "BLE/BLEManager.h"
#include "FileSystemFaults.h"
#include "Hid/DeviceManager.h"
#include "Hook/HookManager.h"
#include "LogCapture.h"
#include "MainWindowDeviceRig.h"
#include "Platform/AppPaths.h"
#include "Recorder/AudioRecorder.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/CommonUtils.h"
#include "Utils/PreferencesUtils.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSignalSpy>
#include <QTextCodec>

#include <functional>

#include <sys/stat.h>

// QtTest keeps table cells as QVariant, so the reply column of openTime_data() and its QFETCH need
// this type registered. The macro has to stand at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(FakeReply)

namespace {
// Access by anyone but the user.
const QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther;
}  // namespace

// A test sets the fakes that shape the start-up (mHid, mBle, mServer, mReceiver, the preferences),
// calls start(), and from then on works on mP. Progress comes from stepping ticks with tickUntil()
// or calling slots by hand. Results are read back from the calls mView recorded, from the requests
// that reached the fake devices, and through Probe for the presenter's inner state.
class TestMainWindowPresenter : public MainWindowDeviceRig
{
    Q_OBJECT

private slots:
    // QtTest finds the private slots by name. A slot ending in _data fills the table of the test
    // it is named after, and init() and cleanup() run around each row of that table, not once per
    // test function.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void updateWordsUploadsTheProgramFile();
    void construction_data();
    void construction();
    void chainFirstRequests_data();
    void chainFirstRequests();
    void unmatchedModel();
    void modelReportDrivesSwitchControls_data();
    void modelReportDrivesSwitchControls();
    void modelPictures_data();
    void modelPictures();
    void picturesWhereTheProgramFolderCannotBeWritten();
    void bleChainReachesReady();
    void presence_data();
    void presence();
    void connectionKeepsOtherCodes();
    void noDataDeviceUntilAReceiverOpens_data();
    void noDataDeviceUntilAReceiverOpens();
    void openingWindow();
    void noDataDeviceOnceTheAttemptsRunOut_data();
    void noDataDeviceOnceTheAttemptsRunOut();
    void openTime_data();
    void openTime();
    void openTimeOneRequestInFlight();
    void dpiReports_data();
    void dpiReports();
    void bestCpiValue_data();
    void bestCpiValue();
    void batteryPercent_data();
    void batteryPercent();
    void flashIdAndFirmware_data();
    void flashIdAndFirmware();
    void battery_data();
    void battery();
    void reminderGuards_data();
    void reminderGuards();
    void statusList_data();
    void statusList();
    void serviceSignals();
    void testDisplay();
    void settingsSwitchesWriteAtOnce_data();
    void settingsSwitchesWriteAtOnce();

private:
    // Plays the steps of one presence_data() row in order. A failed check inside it returns from
    // this helper alone, so the caller has to ask QTest::currentTestFailed() before it goes on.
    void runScript(const QStringList &steps);
};

// The file mask is set in the process itself, so the permission checks in modelPictures() don't
// depend on the shell. Under a mask of 077 a new file would be private anyway, and those checks
// would prove nothing.
void TestMainWindowPresenter::initTestCase()
{
    // A new file would be readable by others.
    ::umask(022);
    // The speech library is named by the same FAKE_SPEECH_SDK path that
    // updateWordsUploadsTheProgramFile() loads by hand. The two must agree, or that test would
    // read the log of another library.
    setUpCase({{QStringLiteral("speechSdkLibrary"), QStringLiteral(FAKE_SPEECH_SDK)},
               {QStringLiteral("speechSdkAppId"), QStringLiteral("1a2b3c4d")}});
}

void TestMainWindowPresenter::cleanupTestCase()
{
    tearDownCase();
}

void TestMainWindowPresenter::init()
{
    setUpTest();
}

void TestMainWindowPresenter::cleanup()
{
    tearDownTest();
}

void TestMainWindowPresenter::construction_data()
{
    QTest::addColumn<int>("checkUpdate");
    QTest::newRow("update checks on") << 1;
    QTest::newRow("update checks off") << 0;
}

// Checks what the window and the timers look like right after start(), before a device is opened
// or a tick is stepped.
void TestMainWindowPresenter::construction()
{
    QFETCH(int, checkUpdate);
    UserPreferences prefs = quickPrefs();
    prefs.checkUpdate = checkUpdate;
    start(prefs);
    // The stored settings fill the window first, the proxy page last; then the
    // optimal DPI radio goes.
    QCOMPARE(mView->names().value(0), QStringLiteral("setDictationLanguage"));
    // Comparing indexes pins two calls as neighbours, not just as ordered. An absent name can't
    // pass by accident: indexOf() then gives -1, and -1 + 1 is 0, the place already checked to
    // hold setDictationLanguage.
    QCOMPARE(mView->names().indexOf(QStringLiteral("setProxyType")),
             mView->names().indexOf(QStringLiteral("setBleDataSize")) + 1);
    QCOMPARE(mView->names().indexOf(QStringLiteral("setOptimalDpiVisible")),
             mView->names().indexOf(QStringLiteral("setProxyRealm")) + 1);
    QCOMPARE(mView->lastArgs(QStringLiteral("setOptimalDpiVisible")), QVariantList{false});
    QCOMPARE(mP->getDeviceType(), 1);  // before any opening
    // The check for new versions runs only when the preference is on, while its interval is set
    // either way: 1200000 ms is 20 minutes.
    QCOMPARE(Probe::versionTimer(mP)->isActive(), checkUpdate != 0);
    QCOMPARE(Probe::versionTimer(mP)->interval(), 1200000);
    QVERIFY(!Probe::heartbeatTimer(mP)->isActive());
    // The heartbeat stays idle after construction and is started by this signal, with a period of
    // 120000 ms, or 2 minutes.
    emit mP->signalStartHeartbeat();
    QVERIFY(Probe::heartbeatTimer(mP)->isActive());
    QCOMPARE(Probe::heartbeatTimer(mP)->interval(), 120000);
    QVERIFY(!Probe::trayAnimationTimer(mP)->isActive());

    // A second presenter starts its own tick; the destructor stops it before anything else.
    FakeMainWindowView view;
    // It is deleted by hand while the view it was given is still alive, since the view is a local
    // of this test.
    auto *other = new MainWindowPresenter(&view);
    QVERIFY(Probe::tickRunning(other));
    delete other;
}

void TestMainWindowPresenter::chainFirstRequests_data()
{
    QTest::addColumn<int>("dpiValue");
    QTest::addColumn<bool>("levelValues");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("levelRequests");
    // The order of first requests that the three rows share. GetDpi or GetCpi follows it, then the
    // switch queries. A request added to the chain has to be placed here and in the list of
    // bleChainReachesReady().
    const QStringList head = {"DeviceAuth",       "GetActive",        "GetDongleVersion",
                              "GetModule",        "GetDongleFlashID", "GetRemoteFlashID",
                              "GetRemoteVersion", "GetDPILevelValue"};
    const QStringList tail = switchCommandNames();
    // The last column counts the requests for the level values. Unanswered, they are asked for 5
    // times in all before the chain moves on; answered, once is enough.
    QTest::newRow("DPI level") << 1 << false << head + QStringList{"GetDpi"} + tail << 5;
    QTest::newRow("CPI with level values") << 3 << true << head + QStringList{"GetCpi"} + tail << 1;
    // A saved value of 3 asks for the CPI, but without level values the chain falls back to
    // GetDpi, just as for a plain DPI level.
    QTest::newRow("CPI without level values")
        << 3 << false << head + QStringList{"GetDpi"} + tail << 5;
}

// Compares the order in which each request first appears. Repeats are folded, because an
// unanswered request may be sent again and the number of repeats is not part of the order.
void TestMainWindowPresenter::chainFirstRequests()
{
    QFETCH(int, dpiValue);
    QFETCH(bool, levelValues);
    QFETCH(QStringList, expected);
    QFETCH(int, levelRequests);
    UserPreferences prefs = quickPrefs();
    prefs.dpiValue = dpiValue;
    start(prefs);
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"))});
    bool answered = false;
    QVERIFY(runChainToReady([&] {
        // The receiver has no answer of its own to the level values.
        if (levelValues && !answered
            && receiverRequests().contains(QStringLiteral("GetDPILevelValue"))) {
            // The flag is set before the signal goes out. GetDPILevelValue stays in the request
            // list, so without the flag every later run of this callback would report the levels
            // again.
            answered = true;
            emit DeviceManager::getInstance()->signalDpiLevelValue(1000, 1200, 1600);
        }
    }));
    const QStringList sent = receiverRequests();
    // The writes that follow a model match are left out of the ordered comparison, as their place
    // among the queries is not fixed. The loop below still makes sure that each of them was sent.
    QCOMPARE(firstOccurrences(sent, kModelMatchWrites), expected);
    for (const QString &write : kModelMatchWrites)
        QVERIFY2(sent.contains(write), qPrintable(write));
    QCOMPARE(sent.count(QStringLiteral("GetDPILevelValue")), levelRequests);
    // The optimal DPI radio, hidden at construction, comes back exactly when the level values have
    // arrived. The saved DPI value doesn't decide it: the third row has 3 saved and the radio
    // stays hidden.
    QCOMPARE(mView->lastArgs(QStringLiteral("setOptimalDpiVisible")), QVariantList{levelValues});
    QCOMPARE(mView->lastArgs(QStringLiteral("showConnectType")), QVariantList{false});
    QVERIFY(Probe::status(mP).module);

    // Once the start-up requests are through, the end of the chain starts the heartbeat.
    QVERIFY(!Probe::heartbeatTimer(mP)->isActive());
    // Reaching the ready state is not enough for the heartbeat, as the check above shows. The flag
    // is set by hand here, and the timer must then be running within 5 more ticks.
    Probe::setSequenceFinished(mP, true);
    QVERIFY(tickUntil([this] { return Probe::heartbeatTimer(mP)->isActive(); }, 5));
}

void TestMainWindowPresenter::modelReportDrivesSwitchControls_data()
{
    QTest::addColumn<int>("lacking");  // a switch the mouse lacks; -1 none
    QTest::newRow("every switch") << -1;
    // The rows come from the controller's own switch table, so a new switch with a model bit is
    // tested without a change here. Switches with a negative model bit aren't reported by the
    // model and get no row.
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        if (row.modelBit >= 0)
            QTest::newRow(row.name) << int(row.id);
    }
}

// The page's controls of a switch only some mice have follow the model
// report; the first report of each switch sets its two check boxes.
void TestMainWindowPresenter::modelReportDrivesSwitchControls()
{
    QFETCH(int, lacking);
    using Control = MainWindowView::SwitchControl;
    if (lacking >= 0) {
        // The profile is changed before start(), so the first model report already lacks the
        // switch. It is also turned off, which keeps the simulated mouse from reporting on
        // something it doesn't have.
        ReceiverProfile profile = mReceiver->profile();
        profile.missingSwitches = {DeviceController::SwitchId(lacking)};
        profile.setSwitch(DeviceController::SwitchId(lacking), false);
        mReceiver->setProfile(profile);
    }
    start();
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"))});
    QVERIFY(runChainToReady());
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        const bool has = int(row.id) != lacking;
        // Only switches with a model bit have controls that follow the report. For the others
        // nothing is claimed about being shown or enabled.
        if (row.modelBit >= 0) {
            for (Control control : {Control::Shown, Control::Enabled})
                QCOMPARE(mView->switchState(row.id, control), int(has));
        }
        // A switch the mouse has is reported on (the simulated mouse's default).
        QCOMPARE(mView->switchState(row.id, Control::OnOff), has ? 1 : -1);
        // The status box of a lacking switch reads 0, while its on/off box above reads -1, not 0.
        // The two boxes therefore need separate expectations.
        QCOMPARE(mView->switchState(row.id, Control::Status), int(has));
    }
}

// Two phases: first the list holds just a foreign model, so the report matches nothing; then the
// list is replaced and the same mouse must be recognised without a new connection.
void TestMainWindowPresenter::unmatchedModel()
{
    start();
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("1111"), QStringLiteral("2222"), QStringLiteral("Other"))});
    // The spy is made before the chain runs, so that a match announced at any point of the chain
    // would be counted.
    QSignalSpy deviceInfo(mP, &MainWindowPresenter::signalGetDeviceInfo);
    // The chain passes the unknown model on and still finishes.
    QVERIFY(runChainToReady());
    QVERIFY(!Probe::status(mP).module);
    // Without a match GetModule is repeated, which is why more than one is expected here. The
    // chain still has to come to its end meanwhile.
    QVERIFY(receiverRequests().count(QStringLiteral("GetModule")) > 1);
    QCOMPARE(deviceInfo.size(), 0);

    // Once the list knows the model, it is asked for at once, and the next
    // report matches.
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("f50d"), QStringLiteral("M1"))});
    // Emptied so that value(0) below is the first request sent after the list has changed, not one
    // left over from the chain.
    mReceiver->clearRequests();
    // One pass of the settings loop is made by hand. The request and the mouse's answer come later
    // through the event loop, hence the waiting checks that follow.
    Probe::settingsLoop(mP);
    QTRY_COMPARE(receiverRequests().value(0), QStringLiteral("GetModule"));
    QTRY_VERIFY(!deviceInfo.isEmpty());
    // The new list spells the product id "f50d" where other tests write "F50D", and both match the
    // same mouse, so the comparison must not depend on the case of the letters.
    QCOMPARE(deviceInfo[0][0].value<DeviceInfo>().customerName, QStringLiteral("M1"));
    QVERIFY(Probe::status(mP).module);
    QCOMPARE(mView->lastArgs(QStringLiteral("setMenuDeviceName")),
             QVariantList{QStringLiteral("M1")});
    QCOMPARE(mView->lastArgs(QStringLiteral("setMenuWebsite")),
             QVariantList{QStringLiteral("https://example.invalid/M1")});
    // A match is also written to the preferences. Those saved ids are what a later start goes by
    // when it looks for the model of a mouse reached over BLE.
    const UserPreferences saved = PreferencesUtils::getInstance()->getUserPreferences();
    QCOMPARE(saved.saveVid, kVid);
    QCOMPARE(saved.saveCustomerName, QStringLiteral("M1"));
    QCOMPARE(saved.keyType, 1);
}

// Covers an installation whose program folder is read-only. Pictures are looked for in two
// folders, and the outcome depends on which of them already holds the file.
void TestMainWindowPresenter::picturesWhereTheProgramFolderCannotBeWritten()
{
    // A picture stored beside the program before is shown from there; a new
    // one goes to the data folder.
    const QString manual =
        AppPaths::programDir() + QLatin1Char('/') + encodeBase64Url(QStringLiteral("manual.png"));
    // The file has to be made before the folder is closed to writing. It can stay empty, since the
    // view is given its path and the test compares that path alone.
    QFile old(manual);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    // The folder is read-only for as long as this object lives, so it must stay in scope until the
    // last check. Where the folder can't be made read-only the test is skipped, because it would
    // show nothing.
    ScopedReadOnlyFolder readOnly(AppPaths::programDir());
    if (!readOnly.isReadOnly())
        QSKIP(qPrintable(readOnly.reason()));
    const QString home =
        AppPaths::dataDir() + QLatin1Char('/') + encodeBase64Url(QStringLiteral("首页图片.png"));
    // A file left by an earlier run would be shown from disk, and then no download would be asked
    // for.
    QFile::remove(home);
    const QString download = kPrefix + QStringLiteral("deviceInfo/download");
    const FakeReply picture = FakeReply::picture();
    mServer.setReply(download, picture);
    start();
    DeviceInfo model =
        deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"));
    model.homeImage = QStringLiteral("http://pictures.invalid/首页图片.png");
    model.explainImage = QStringLiteral("http://pictures.invalid/manual.png");
    mP->setDeviceInfoList({model});
    QVERIFY(openReceiver());
    QVERIFY(tickUntil([this] { return Probe::status(mP).module; }));
    // The home picture arrives through the server, so it has to be waited for. The path must lie
    // in the data folder, and devicePicturePath() must give the same one for a later start to find
    // the picture again.
    QTRY_COMPARE(mView->lastArgs(QStringLiteral("setHomeImage")), QVariantList{home});
    QCOMPARE(MainWindowPresenter::devicePicturePath(model.homeImage), home);
    QCOMPARE(mView->lastArgs(QStringLiteral("setExplainImage")), QVariantList{manual});
    // One request in total: the home picture is fetched, and the manual, found beside the program,
    // is not.
    QCOMPARE(mServer.requestsTo(download).size(), 1);
    QFile stored(home);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), picture.body);
}

// Home and manual pictures take different ways: a picture already on disk is shown without a
// download. In the first row the manual therefore comes before the home picture, which has to wait
// for the server.
void TestMainWindowPresenter::modelPictures_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("explain");
    QTest::addColumn<bool>("explainOnDisk");
    QTest::addColumn<int>("downloadStatus");
    QTest::addColumn<QStringList>("expected");  // picture calls, in order
    // "???.png" has a "/" in its standard Base64 form.
    QTest::newRow("home downloaded, manual on disk")
        << QStringLiteral("???.png") << QStringLiteral("manual.png") << true << 200
        << QStringList{"setExplainImage", "setHomeImage"};
    // With no home picture named the built-in one is shown and nothing is downloaded. An unnamed
    // manual leads to no call at all.
    QTest::newRow("no pictures named")
        << QString() << QString() << false << 200 << QStringList{"setDefaultHomeImage"};
    // A named picture that can't be fetched is not replaced by the built-in one, so the list of
    // picture calls stays empty.
    QTest::newRow("failed download leaves no picture")
        << QStringLiteral("gone.png") << QString() << false << 404 << QStringList();
    // Its Base64 form is longer than a file name may be.
    QTest::newRow("a name of 300 characters")
        << QString(296, QLatin1Char('n')) + QStringLiteral(".png") << QString() << false << 200
        << QStringList{"setHomeImage"};
}

// Follows one model's pictures from the match to the screen, the disk and the preferences. The
// expected number of downloads is 1 if a home picture is named and 0 if not.
void TestMainWindowPresenter::modelPictures()
{
    QFETCH(QString, home);
    QFETCH(QString, explain);
    QFETCH(bool, explainOnDisk);
    QFETCH(int, downloadStatus);
    QFETCH(QStringList, expected);
    const QString download = kPrefix + QStringLiteral("deviceInfo/download");
    FakeReply picture = FakeReply::picture();
    picture.status = downloadStatus;
    mServer.setReply(download, picture);
    // Must happen before start(), so that the match already finds the manual on disk. The file is
    // closed by its destructor at the end of this block.
    if (explainOnDisk) {
        QFile file(MainWindowPresenter::devicePicturePath(explain));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    start();
    DeviceInfo model =
        deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"));
    model.homeImage = home;
    model.explainImage = explain;
    mP->setDeviceInfoList({model});
    QVERIFY(openReceiver());
    QVERIFY(tickUntil([this] { return Probe::status(mP).module; }));
    // Reads the recorded calls anew each time it is invoked, as the waiting comparison below
    // needs: a list taken once would not grow while the test waits.
    auto pictureCalls = [this] {
        QStringList seen;
        for (const QString &n : mView->names()) {
            if (n == QLatin1String("setHomeImage") || n == QLatin1String("setDefaultHomeImage")
                || n == QLatin1String("setExplainImage"))
                seen << n;
        }
        return seen;
    };
    const bool downloads = !home.isEmpty();
    if (downloads)
        QTRY_COMPARE(mServer.requestsTo(download).size(), 1);
    // A second download would have been asked by now.
    QTest::qWait(TestTiming::ms(50));
    // A model asked twice before its answer came is matched twice; each match
    // shows the same. A kept picture is shown once it has been checked aside.
    QTRY_COMPARE(firstOccurrences(pictureCalls()), expected);
    // Counted again after the pause. The first count only waits for a download to appear; this one
    // would notice a second.
    QCOMPARE(mServer.requestsTo(download).size(), downloads ? 1 : 0);
    if (downloads) {
        // The server is asked by the picture's own name. The encoded name is used for the file on
        // disk alone.
        QCOMPARE(mServer.requestsTo(download).value(0).queryValue(QStringLiteral("image")), home);
        const QString path = MainWindowPresenter::devicePicturePath(home);
        // Three question marks are the bytes 3F 3F 3F, or "Pz8/" in standard Base64. Used in a
        // path, that slash would split the file name into a folder and a file, so the URL form of
        // the alphabet is needed.
        QVERIFY(!path.contains(QStringLiteral("Pz8/")));
        // Stored names stay Base64 where they fit, so earlier files still load.
        const QString name = QFileInfo(path).fileName();
        // A file name may have 255 bytes, and ".part", added while a download is being written,
        // takes 5, which leaves 250. The 300-character name makes 400 characters of Base64, so it
        // is stored under some other name that fits.
        if (encodeBase64Url(home).size() <= 250)
            QCOMPARE(name, encodeBase64Url(home));
        QVERIFY2(name.toUtf8().size() + 5 <= 255, qPrintable(name));
        // Holds for the failed download too: neither the partial file nor the final one may stay
        // behind.
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        QFile file(path);
        if (downloadStatus == 200) {
            QCOMPARE(mView->lastArgs(QStringLiteral("setHomeImage")), QVariantList{path});
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), picture.body);
            // No permission for group or others may be left, although the file mask set in
            // initTestCase() would let both read a new file.
            QCOMPARE(file.permissions() & kOthers, QFileDevice::Permissions());
        } else {
            QVERIFY(!file.exists());
        }
    }
    // A picture on disk from before, open to others, is the user's alone once shown.
    if (explainOnDisk)
        QCOMPARE(QFile::permissions(MainWindowPresenter::devicePicturePath(explain)) & kOthers,
                 QFileDevice::Permissions());
    // The names are saved as the model gives them, even when the download failed, as in the 404
    // row.
    const UserPreferences saved = PreferencesUtils::getInstance()->getUserPreferences();
    QCOMPARE(saved.saveHomeImage, home);
    QCOMPARE(saved.saveExplainImage, explain);
}

// The receiver tests have their requests recorded by mReceiver; over BLE the bytes written to the
// fake link are decoded here into the same command names.
void TestMainWindowPresenter::bleChainReachesReady()
{
    mHid.unplug();  // no receiver: the mouse is reached over BLE
    mBle.setDevicePresent(true);
    start();
    // The saved ids name the model the BLE mouse was last matched as.
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"))});
    QSignalSpy deviceInfo(mP, &MainWindowPresenter::signalGetDeviceInfo);
    // pumpBle() goes along as the step to run between ticks, so that the fake BLE link moves on
    // while the chain waits for its answers.
    QVERIFY(runChainToReady([this] { pumpBle(); }));
    // Type 2 is a mouse on BLE and 1 one behind the receiver. showConnectType gets true for BLE,
    // where chainFirstRequests() expects false.
    QCOMPARE(mP->getDeviceType(), 2);
    QCOMPARE(mView->lastArgs(QStringLiteral("showConnectType")), QVariantList{true});
    QCOMPARE(lastTrayCode(), 0);
    QTRY_VERIFY(!deviceInfo.isEmpty());
    QVERIFY(Probe::status(mP).module);
    QStringList sent;
    for (const QByteArray &w : mBle.writes())
        sent << commandName(deviceMessageFromBytes(w.constData(), w.size()));
    // The link itself tells the mouse its packet size after the handshake.
    const QStringList chain = firstOccurrences(
        sent, kModelMatchWrites + QStringList{"SetBleAudioEnable", "SetBleDataSize"});
    // The same order as through the receiver, without GetDongleVersion and GetDongleFlashID: there
    // is no receiver to answer them. GetDpi closes the list because no level values arrive here
    // either.
    QCOMPARE(chain, (QStringList{"DeviceAuth", "GetActive", "GetModule", "GetRemoteFlashID",
                                 "GetRemoteVersion", "GetDPILevelValue", "GetDpi"}
                     + switchCommandNames()));
}

// Each row is a script for runScript() and the state it must end in. The type is 0 for nothing
// open, 1 for the receiver and 2 for BLE; the tray code is 0 for normal and 1 for no mouse. The
// resets column counts the "device insert" lines in the log.
void TestMainWindowPresenter::presence_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("tray");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("resets");
    const QString connected = QStringLiteral("Device is Connected");
    const QString disconnected = QStringLiteral("Device is Disconnected");
    const QString toBle = QStringLiteral(
        "Device has switched to Bluetooth mode, please unplug the receiver or switch back to 2.4G mode");
    QTest::newRow("unplug and replug")
        << QStringList{"open", "unplug", "out", "plug", "in", "connected"} << 1 << 0
        << QStringList{connected, connected} << 1;
    // After the removal of its own receiver the presenter drops to type 0 and doesn't try to open
    // again by itself. Ten ticks change nothing, and no message about the loss is shown.
    QTest::newRow("removal waits for the next arrival")
        << QStringList{"open", "unplug", "out", "ticks"} << 0 << 1 << QStringList{connected} << 0;
    // A notice for some other path is not taken as the receiver's removal, so the type stays 1.
    // The loss is still noticed through the closed device, which gives code 1 and the disconnect
    // message.
    QTest::newRow("removal of another device")
        << QStringList{"open", "unplug", "out-other", "ticks"} << 1 << 1
        << QStringList{connected, disconnected} << 0;
    // Windows of one device may announce themselves more than once. The second notice must not
    // reset again, or an opening already under way would be thrown back: two arrivals, one reset.
    QTest::newRow("one plug-in, two notices")
        << QStringList{"open", "unplug", "out", "plug", "in", "in"} << 0 << 1
        << QStringList{connected} << 1;
    QTest::newRow("arrival of another device after opening")
        << QStringList{"open", "in-other"} << 1 << 0 << QStringList{connected} << 0;
    // While nothing is open the path of the arriving device isn't compared, so even another device
    // causes a reset. Once the receiver is open the same notice has no effect, as the row above
    // shows.
    QTest::newRow("any arrival before opening")
        << QStringList{"in-other"} << 0 << 1 << QStringList() << 1;
    QTest::newRow("offline key") << QStringList{"open", "offline"} << 1 << 1
                                 << QStringList{connected, disconnected} << 0;
    // The key can't take the mouse away from an open receiver. It leads to the advice message, and
    // type and tray code stay as they were.
    QTest::newRow("online key with the receiver open")
        << QStringList{"open", "online"} << 1 << 0 << QStringList{connected, toBle} << 0;
    QTest::newRow("online key with nothing open opens BLE")
        << QStringList{"unplug", "ble", "online", "connected"} << 2 << 0 << QStringList{connected}
        << 1;
    // The online key was pressed earlier, so the removal alone leads over to BLE. No arrival
    // notice is needed here, unlike in the plain removal row.
    QTest::newRow("receiver pulled while the mouse is in BLE mode")
        << QStringList{"open", "online", "unplug", "ble", "out", "connected"} << 2 << 0
        << QStringList{connected, toBle, connected} << 1;
    QTest::newRow("BLE silence") << QStringList{"unplug", "ble", "online", "connected", "silence"}
                                 << 2 << 1 << QStringList{connected, disconnected} << 1;
    QTest::newRow("silence watch leaves the receiver alone")
        << QStringList{"open", "silence"} << 1 << 0 << QStringList{connected} << 0;
}

// Steps that only send a notice return at once. Steps that depend on the presenter noticing
// something wait for it, so the next step starts from a settled state.
void TestMainWindowPresenter::runScript(const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step == QLatin1String("open")) {
            QVERIFY(openReceiver());
        } else if (step == QLatin1String("connected")) {
            // The count is taken first because an earlier step may already have shown the same
            // message. Looking for the text alone would then succeed without a new connection.
            const int before = messages().count(QStringLiteral("Device is Connected"));
            QVERIFY(tickUntil(
                [&] { return messages().count(QStringLiteral("Device is Connected")) > before; }));
        } else if (step == QLatin1String("unplug")) {
            mHid.unplug();
            // The fake device goes away at once, but the manager notices it on its own time. Going
            // on earlier would send the removal notice while the device still counts as open.
            QTRY_VERIFY(!DeviceManager::getInstance()->isOpen());
        } else if (step == QLatin1String("plug")) {
            mHid.plug();
        } else if (step == QLatin1String("in")) {
            mNotifier->arrive(kReceiverPath);
        } else if (step == QLatin1String("out")) {
            mNotifier->remove(kReceiverPath);
        } else if (step == QLatin1String("in-other")) {
            mNotifier->arrive(kOtherPath);
        } else if (step == QLatin1String("out-other")) {
            mNotifier->remove(kOtherPath);
        } else if (step == QLatin1String("online") || step == QLatin1String("offline")) {
            emit HookManager::getInstance()->signalMouseOnlineMes(step == QLatin1String("online"));
        } else if (step == QLatin1String("ble")) {
            mBle.setDevicePresent(true);
        } else if (step == QLatin1String("ticks")) {
            // The condition is never met, so all 10 ticks are run. The result is ignored on
            // purpose.
            tickUntil([] { return false; }, 10);
        } else if (step == QLatin1String("silence")) {
            // The watch is cut to 10 ms to spare the test its real period. The spy is in place
            // before the sign of life is emitted, and the step ends when the timer has run out
            // once.
            Probe::bleOnlineTimer(mP)->setInterval(10);
            QSignalSpy silent(Probe::bleOnlineTimer(mP), &QTimer::timeout);
            emit BLEManager::getInstance()->signalMouseOnline();
            QVERIFY(silent.wait(TestTiming::ms(1000)));
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

void TestMainWindowPresenter::presence()
{
    QFETCH(QStringList, steps);
    QFETCH(int, type);
    QFETCH(int, tray);
    QFETCH(QStringList, shown);
    QFETCH(int, resets);
    start();
    // A list entry lets the opening go on to BLE when the receiver is absent.
    mP->setDeviceInfoList({deviceModel(QStringLiteral("1111"), QStringLiteral("2222"))});
    // Capturing starts after start(), so lines logged during the start-up don't count as resets.
    LogCapture log;
    runScript(steps);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(mP->getDeviceType(), type);
    QCOMPARE(lastTrayCode(), tray);
    // The whole list is compared, so an extra or repeated message fails the row as well as an
    // absent one.
    QCOMPARE(messages(), shown);
    QCOMPARE(log.lines().count(QStringLiteral("device insert")), resets);
}

// The codes form a list and the tray shows the newest. A connection that comes or goes may change
// its own code but must leave those of the network and the microphone in place.
void TestMainWindowPresenter::connectionKeepsOtherCodes()
{
    start();
    Probe::addErrorStatus(mP, MainWindowView::NETWORK_ERROR);
    Probe::addErrorStatus(mP, MainWindowView::AUDIO_ERROR);
    QVERIFY(openReceiver());
    // Opening swaps the initial code 1 for a 0 at the end: network 4, microphone 2, normal 0. The
    // tray takes the last entry, so it shows normal although two older codes remain.
    QCOMPARE(Probe::errorStatus(mP), (QList<int>{4, 2, 0}));
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")),
             (QVariantList{0, QStringLiteral("...")}));
    mHid.unplug();
    QTRY_VERIFY(!DeviceManager::getInstance()->isOpen());
    mNotifier->remove(kReceiverPath);
    // On the loss the 0 makes room for a 1, again at the end of the list.
    QCOMPARE(Probe::errorStatus(mP), (QList<int>{4, 2, 1}));
    // The status codes of a lost connection stay after it comes back.
    Probe::removeErrorStatus(mP, MainWindowView::HID_ERROR);
    // With 1 taken out the list is 4, 2, and the tray goes back to the newest code left, the
    // microphone's 2.
    QCOMPARE(lastTrayCode(), 2);
}

// The empty text stands for no refresh beyond the one that start() brings about.
void TestMainWindowPresenter::noDataDeviceUntilAReceiverOpens_data()
{
    QTest::addColumn<QString>("refresh");
    QTest::newRow("the first showing") << QString();
    QTest::newRow("network up") << "network";
    QTest::newRow("microphone opened") << "microphone";
}

// What refreshes the tray before the first opening must not call the mouse ready.
void TestMainWindowPresenter::noDataDeviceUntilAReceiverOpens()
{
    QFETCH(QString, refresh);
    start();
    QTRY_VERIFY(mView->count(QStringLiteral("setSysTrayStatus")) > 0);
    if (refresh == QLatin1String("network"))
        mP->onInternetStateChange(true);
    else if (refresh == QLatin1String("microphone"))
        emit AudioRecorder::getInstance()->openStatus(1);
    // Every call since the start is looked at, not just the last one, because even a short flash
    // of the ready state would be wrong.
    const QList<QVariantList> shown = mView->argsOf(QStringLiteral("setSysTrayStatus"));
    for (const QVariantList &args : shown)
        QCOMPARE(args, (QVariantList{MainWindowView::HID_ERROR, QStringLiteral("...")}));
    QCOMPARE(Probe::errorStatus(mP), QList<int>{MainWindowView::HID_ERROR});

    QVERIFY(openReceiver());
    // The handshake that may follow at once changes the list again, not the code.
    QCOMPARE(lastTrayCode(), MainWindowView::STATUS_NORMAL);
    QVERIFY(!Probe::errorStatus(mP).contains(MainWindowView::HID_ERROR));
}

// Separates the two phases of opening: the delay, during which no attempt is counted, and the
// attempts themselves, which end after a limit.
void TestMainWindowPresenter::openingWindow()
{
    UserPreferences prefs;
    // Long enough that the delay can't run out during the 60 ticks below, so what they show is the
    // waiting phase alone.
    prefs.delayOpenDeviceTime = 5000;
    mHid.unplug();
    start(prefs);
    // A known model elsewhere lets the attempts go on to BLE and fail.
    mP->setDeviceInfoList({deviceModel(QStringLiteral("1111"), QStringLiteral("2222"))});
    LogCapture log;
    // Waiting for the delay uses up none of the attempts.
    tickUntil([] { return false; }, 60);
    // Sixty ticks are more than the 49 failures counted below. Had waiting ticks been counted as
    // attempts, the presenter would have given up by now.
    QCOMPARE(Probe::openAttempts(mP), 0);
    QVERIFY(!Probe::openGivenUp(mP));
    QVERIFY(log.lines().contains(QStringLiteral("延时中...")));

    // Starting the timer with 0 ends the delay on the next pass of the event loop, so the test
    // needn't wait 5 seconds.
    Probe::delayedOpenTimer(mP)->start(0);
    QVERIFY(tickUntil([this] { return Probe::openGivenUp(mP); }, 80));
    // The line is logged for each failed opening, which makes 49 of them before the presenter
    // gives up. The limit of 80 ticks leaves some room above that.
    QCOMPARE(log.lines().count(QStringLiteral("addErr MainWindowView::HID_ERROR 222")), 49);
    QCOMPARE(lastTrayCode(), 1);
}

void TestMainWindowPresenter::noDataDeviceOnceTheAttemptsRunOut_data()
{
    QTest::addColumn<bool>("savedIds");
    QTest::newRow("first start: no saved ids, no list") << false;
    QTest::newRow("saved ids of a receiver not plugged in") << true;
}

// With nothing to open and no list to look a receiver up in, the attempts
// end without a failed opening; the tray still tells there is no mouse.
void TestMainWindowPresenter::noDataDeviceOnceTheAttemptsRunOut()
{
    QFETCH(bool, savedIds);
    mHid.unplug();
    start(quickPrefs(), savedIds);
    // With the network code out of the way, code 1 is the sole entry expected, and the exact
    // comparison of the list further down holds.
    Probe::removeErrorStatus(mP, MainWindowView::NETWORK_ERROR);  // the network is there
    QCOMPARE(lastTrayCode(), 1);
    LogCapture log;
    QVERIFY(tickUntil([this] { return Probe::openGivenUp(mP); }, 80));
    QVERIFY(log.lines().contains(QStringLiteral("device info is empty")));
    QTRY_COMPARE(lastTrayCode(), 1);
    // Giving up adds a code that the list already holds from the start. It must stay a single
    // entry.
    QCOMPARE(Probe::errorStatus(mP), QList<int>{MainWindowView::HID_ERROR});
    // Told once, not on every tick that follows.
    tickUntil([] { return false; }, 10);
    // The log was opened after the start-up, so the one line comes from giving up. Ten ticks later
    // it must still be the only one.
    QCOMPARE(log.lines().count(QStringLiteral("addErrorStatus: 1")), 1);
}

// The delay before opening can come from the server. A row gives the reply and the id, delay and
// saved preference that must result; the id tells a reply that was used (7) from the fallback (1).
void TestMainWindowPresenter::openTime_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("saved");
    const int fallback = 70;  // the saved delay of this test
    QTest::newRow("server's time")
        << FakeReply::json(R"({"code":1,"data":{"id":7,"time":300}})") << 7 << 300 << 300;
    // The delay is capped at 10000 ms, and it is the capped value that is saved, not the
    // 2000000000 from the reply.
    QTest::newRow("oversized time is cut")
        << FakeReply::json(R"({"code":1,"data":{"id":7,"time":2000000000}})") << 7 << 10000
        << 10000;
    // A negative time discards the reply as a whole: the id becomes 1 as well, not the 7 that came
    // with it.
    QTest::newRow("negative time: the saved delay")
        << FakeReply::json(R"({"code":1,"data":{"id":7,"time":-5}})") << 1 << fallback << fallback;
    QTest::newRow("unreadable reply: the saved delay")
        << FakeReply::json("nonsense") << 1 << fallback << fallback;
    QTest::newRow("server error: the saved delay")
        << FakeReply::json("{}", 500) << 1 << fallback << fallback;
}

void TestMainWindowPresenter::openTime()
{
    QFETCH(FakeReply, reply);
    QFETCH(int, id);
    QFETCH(int, time);
    QFETCH(int, saved);
    mServer.setReply(kPrefix + QStringLiteral("deviceOpenTime/query"), reply);
    UserPreferences prefs;
    prefs.delayOpenDeviceTime = 70;
    start(prefs);
    // The query needs the network to be up, and the tick after it sends the request. Until an
    // answer or a failure is in, the id reads -1, which is what the wait below goes by.
    mP->setInternetState(true);
    Probe::tick(mP);
    QTRY_VERIFY(Probe::openTime(mP).id != -1);
    QCOMPARE(Probe::openTime(mP).id, id);
    QCOMPARE(Probe::openTime(mP).time, time);
    // The running delay must follow the result too, not just the stored numbers.
    QCOMPARE(Probe::delayedOpenTimer(mP)->interval(), time);
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().delayOpenDeviceTime, saved);
}

// Guards against one query per tick: ticks come far more often than a slow server answers.
void TestMainWindowPresenter::openTimeOneRequestInFlight()
{
    FakeReply slow = FakeReply::json(R"({"code":1,"data":{"id":3,"time":0}})");
    // Twenty ticks 10 ms apart take about 200 ms, so the 400 ms reply is meant to be still out
    // during all of them.
    slow.delayMs = 400;
    mServer.setReply(kPrefix + QStringLiteral("deviceOpenTime/query"), slow);
    start();
    mP->setInternetState(true);
    for (int i = 0; i < 20; ++i) {
        Probe::tick(mP);
        // Ticks a moment apart while the slow reply is out.
        QTest::qWait(10);
    }
    QCOMPARE(mServer.requestsTo(kPrefix + QStringLiteral("deviceOpenTime/query")).size(), 1);
    QVERIFY(openReceiver());
    // Opening the receiver steps further ticks, and they must not ask a second time either.
    QCOMPARE(mServer.requestsTo(kPrefix + QStringLiteral("deviceOpenTime/query")).size(), 1);
}

// The slot column picks the entry point: "dpi" a DPI report, "key" the mouse's DPI key, "cpi" a
// CPI report. Each row starts with a saved DPI value of 1.
void TestMainWindowPresenter::dpiReports_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("savedDpi");  // -1: not saved
    // The value reported and the number of the radio differ: 0, 1 and 2 go to radios 1, 2 and 0,
    // that is (value + 1) % 3.
    QTest::newRow("level 0") << "dpi" << 0 << "setRadioDpiLevel1" << 1 << -1;
    QTest::newRow("level 1") << "dpi" << 1 << "setRadioDpiLevel2" << 1 << -1;
    QTest::newRow("level 2") << "dpi" << 2 << "setRadioDpiLevel0" << 1 << -1;
    // The key is the user's own choice, so it changes the wanted value and is saved. A mere report
    // leaves the wanted 1 and the stored preference alone.
    QTest::newRow("DPI key") << "key" << 2 << "setRadioDpiLevel0" << 2 << 2;
    QTest::newRow("DPI key out of range") << "key" << 5 << QString() << 5 << 5;
    // A CPI report selects the fourth radio, whatever the number, and sets the wanted value to 0.
    // The stored preference stays 1.
    QTest::newRow("first CPI report") << "cpi" << 1200 << "setRadioDpiLevel3" << 0 << -1;
}

void TestMainWindowPresenter::dpiReports()
{
    QFETCH(QString, slot);
    QFETCH(int, value);
    QFETCH(QString, radio);
    QFETCH(int, wanted);
    QFETCH(int, savedDpi);
    UserPreferences prefs = quickPrefs();
    prefs.dpiValue = 1;
    start(prefs);
    // Start-up sets radios from the preferences too. Clearing the record leaves just the calls
    // made by the slot under test.
    mView->clear();
    if (slot == QLatin1String("dpi"))
        mP->onDeviceDpi(value);
    else if (slot == QLatin1String("key"))
        mP->onChangeMouseDpiKey(value);
    else
        mP->onDeviceCpi(value);
    QStringList radios;
    for (const QString &n : mView->names()) {
        if (n.startsWith(QLatin1String("setRadioDpiLevel")))
            radios << n;
    }
    QCOMPARE(radios, radio.isEmpty() ? QStringList() : QStringList{radio});
    QCOMPARE(Probe::status(mP).dpi.wanted, wanted);
    QCOMPARE(Probe::status(mP).dpi.status, value);
    QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().dpiValue,
             savedDpi == -1 ? 1 : savedDpi);

    // Later reports show only the wanted value.
    mView->clear();
    // The value is picked to differ from the wanted one: 2 if 1 is wanted, otherwise 1. Reported
    // as the first, 2 would set radio 0 and 1 would set radio 2, so these two are the ones that
    // must stay untouched.
    mP->onDeviceDpi(wanted == 1 ? 2 : 1);
    QCOMPARE(mView->count(QStringLiteral("setRadioDpiLevel0"))
                 + mView->count(QStringLiteral("setRadioDpiLevel2")),
             0);
}

// The rows fit one formula: average the three levels' ratios to 1000, 1200 and 1600, then multiply
// by 1600 and by width / 1920. For 1366 pixels that is 1600 * 1366 / 1920 = 1138.3, cut to 1138.
void TestMainWindowPresenter::bestCpiValue_data()
{
    QTest::addColumn<QList<int>>("levels");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("best");
    QTest::newRow("reference values, 1920") << QList<int>{1000, 1200, 1600} << 1920 << 1600;
    QTest::newRow("reference values, 1366") << QList<int>{1000, 1200, 1600} << 1366 << 1138;
    QTest::newRow("doubled levels") << QList<int>{2000, 2400, 3200} << 1920 << 3200;
    // The ratios are 0.8, 1.333 and 2, their mean is 1.3778, and 1600 times that is 2204.4. The
    // result is cut, not rounded.
    QTest::newRow("fractional, truncated") << QList<int>{800, 1600, 3200} << 1920 << 2204;
    QTest::newRow("no levels") << QList<int>{0, 0, 0} << 1920 << 0;
}

void TestMainWindowPresenter::bestCpiValue()
{
    QFETCH(QList<int>, levels);
    QFETCH(int, width);
    QFETCH(int, best);
    QCOMPARE(MainWindowPresenter::bestCpiValue(levels[0], levels[1], levels[2], width), best);
}

// A straight line from 3100 mV (0 %) to 4200 mV (100 %), so 11 mV make one percent. 3650 gives 550
// / 11 = 50, 4199 gives 99.9 and is cut to 99, and values outside the range are clamped.
void TestMainWindowPresenter::batteryPercent_data()
{
    QTest::addColumn<int>("millivolts");
    QTest::addColumn<int>("percent");
    QTest::newRow("below empty") << 3099 << 0;
    QTest::newRow("empty") << 3100 << 0;
    QTest::newRow("just above empty") << 3111 << 1;
    QTest::newRow("half") << 3650 << 50;
    QTest::newRow("nearly full") << 4199 << 99;
    QTest::newRow("full") << 4200 << 100;
    QTest::newRow("above full") << 4500 << 100;
}

void TestMainWindowPresenter::batteryPercent()
{
    QFETCH(int, millivolts);
    QFETCH(int, percent);
    QCOMPARE(MainWindowPresenter::batteryPercent(millivolts), percent);
}

// Each text goes through both functions. An identifier of 32 characters loses its second half if
// that is all zeros; one character more and it is left whole. The firmware number is read after
// the first 24 characters, and 190000 is the first that is new enough.
void TestMainWindowPresenter::flashIdAndFirmware_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flashId");
    QTest::addColumn<bool>("tooOld");
    const QString half = QStringLiteral("A1A2A3A4A5A6A7A8");
    const QString zeros = QStringLiteral("0000000000000000");
    const QString prefix24 = QString(24, QLatin1Char('D'));
    QTest::newRow("zero second half") << half + zeros << half << true;
    QTest::newRow("full identifier") << half + half << half + half << true;
    QTest::newRow("zeros plus more")
        << half + zeros + QStringLiteral("1") << half + zeros + QStringLiteral("1") << true;
    QTest::newRow("firmware 190000")
        << prefix24 + QStringLiteral("190000") << prefix24 + QStringLiteral("190000") << false;
    QTest::newRow("firmware 189999")
        << prefix24 + QStringLiteral("189999") << prefix24 + QStringLiteral("189999") << true;
    // The text is 30 characters long, so "DDDEDF" stands where the number should be. What can't be
    // read as a number counts as too old, and so does a text too short to have one.
    QTest::newRow("firmware not a number")
        << QStringLiteral("D1D2D3D4D5D6D7D8D9DADBDCDDDEDF")
        << QStringLiteral("D1D2D3D4D5D6D7D8D9DADBDCDDDEDF") << true;
    QTest::newRow("short firmware text")
        << QStringLiteral("1234") << QStringLiteral("1234") << true;
}

void TestMainWindowPresenter::flashIdAndFirmware()
{
    QFETCH(QString, text);
    QFETCH(QString, flashId);
    QFETCH(bool, tooOld);
    QCOMPARE(MainWindowPresenter::trimFlashId(text), flashId);
    QCOMPARE(MainWindowPresenter::isDongleFirmwareTooOld(text), tooOld);
}

// The status column is the whole code list: 0 normal, 1 no mouse, 4 no network, 5 low, 6 severely
// low, 7 charging. The dialogs in lowbatViews are 0 low, 1 severe, 2 shutdown and 3 charger. A
// text of "..." means that no voltage has been reported yet.
void TestMainWindowPresenter::battery_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<bool>("charging");
    QTest::addColumn<QList<int>>("lowbatViews");
    QTest::addColumn<QString>("batteryText");
    QTest::addColumn<bool>("blink");
    QTest::newRow("good battery offline")
        << QStringList{"mv:3800"} << QList<int>{4} << false << QList<int>{} << "63%" << false;
    QTest::newRow("good battery online")
        << QStringList{"net", "mv:3800"} << QList<int>{} << false << QList<int>{} << "63%" << false;
    QTest::newRow("3601 mV clears charging")
        << QStringList{"net", "plug", "mv:3601"} << QList<int>{7} << false << QList<int>{3} << "45%"
        << false;
    // From 3200 to 3450 is a rise of 250 mV, which counts as a charge after a low notice. The row
    // with 3399, a rise of 199, doesn't, so the limit lies between the two.
    QTest::newRow("a rise after low battery is a charge")
        << QStringList{"net", "low", "mv:3200", "mv:3450"} << QList<int>{0} << true << QList<int>{0}
        << "31%" << false;
    QTest::newRow("a rise offline shows no network")
        << QStringList{"low", "mv:3200", "mv:3450"} << QList<int>{4} << true << QList<int>{0}
        << "31%" << false;
    // The reading of 3450 starts the charge. With the readings of 3440 that follow, five in a row
    // and none of them a rise, it is over.
    QTest::newRow("six falling readings end the charge")
        << QStringList{"net",     "low",     "mv:3200", "mv:3450", "mv:3440",
                       "mv:3440", "mv:3440", "mv:3440", "mv:3440"}
        << QList<int>{0} << false << QList<int>{0} << "30%" << false;
    QTest::newRow("a small rise is no charge")
        << QStringList{"net", "low", "mv:3200", "mv:3399"} << QList<int>{5} << false
        << QList<int>{0} << "27%" << false;
    QTest::newRow("severe replaces low") << QStringList{"net", "low", "min"} << QList<int>{6}
                                         << false << QList<int>{0, 1} << "..." << true;
    // The mouse is off until it reports itself again.
    QTest::newRow("shutdown clears both, no data device")
        << QStringList{"net", "low", "min", "shutdown", "shutdown"} << QList<int>{1} << false
        << QList<int>{0, 1, 2} << "..." << true;
    // A shutdown puts code 1 in the list although the receiver is still open. A sound voltage, the
    // charger or a renewed link each take it away again; 2950 mV in the next row is too low for
    // that.
    QTest::newRow("a reading after the shutdown: the mouse is back")
        << QStringList{"net", "shutdown", "mv:3650"} << QList<int>{} << false << QList<int>{2}
        << "50%" << false;
    QTest::newRow("a reading too low to end the shutdown")
        << QStringList{"net", "shutdown", "mv:2950"} << QList<int>{1} << false << QList<int>{2}
        << "0%" << false;
    QTest::newRow("the charger after the shutdown")
        << QStringList{"net", "shutdown", "plug"} << QList<int>{7} << true << QList<int>{2, 3}
        << "..." << false;
    QTest::newRow("the mouse linked again after the shutdown")
        << QStringList{"net", "shutdown", "active"} << QList<int>{} << false << QList<int>{2}
        << "..." << false;
    // Here code 1 was in the list before the shutdown, put there by a lost connection. The reading
    // ends the shutdown but must not take away a code that the shutdown didn't add.
    QTest::newRow("a shutdown leaves a lost connection's code")
        << QStringList{"net", "nomouse", "shutdown", "mv:3650"} << QList<int>{1} << false
        << QList<int>{2} << "50%" << false;
    QTest::newRow("good battery stops the blinking")
        << QStringList{"net", "min", "mv:3700"} << QList<int>{} << false << QList<int>{1} << "54%"
        << false;
    QTest::newRow("charger plugged in") << QStringList{"net", "low", "plug"} << QList<int>{7}
                                        << true << QList<int>{0, 3} << "..." << false;
    QTest::newRow("charger pulled") << QStringList{"net", "plug", "unplug"} << QList<int>{0}
                                    << false << QList<int>{3} << "..." << false;
    // With old receiver firmware the charger notice is dropped before it reaches the tray. The
    // empty text tells battery() to expect no tray call at all.
    QTest::newRow("charger ignored on old receiver firmware")
        << QStringList{"net", "old", "plug"} << QList<int>{} << false << QList<int>{} << QString()
        << false;
    QTest::newRow("low ignored while charging")
        << QStringList{"net", "plug", "low"} << QList<int>{7} << true << QList<int>{3} << "..."
        << false;
}

// Plays a row's events straight on the presenter's slots, without ticks, and compares the state
// after the last one.
void TestMainWindowPresenter::battery()
{
    QFETCH(QStringList, events);
    QFETCH(QList<int>, status);
    QFETCH(bool, charging);
    QFETCH(QList<int>, lowbatViews);
    QFETCH(QString, batteryText);
    QFETCH(bool, blink);
    start();
    Probe::receiverOpened(mP);  // the mouse reports through it
    for (const QString &e : events) {
        if (e.startsWith(QLatin1String("mv:")))
            mP->onDeviceBatteryValue(e.mid(3).toInt());
        else if (e == QLatin1String("net"))
            mP->setInternetState(true);
        else if (e == QLatin1String("low"))
            mP->onDeviceLowbat();
        else if (e == QLatin1String("min"))
            mP->onDeviceMinLowbat();
        else if (e == QLatin1String("shutdown"))
            mP->onMouseShutdown();
        else if (e == QLatin1String("plug") || e == QLatin1String("unplug"))
            mP->onDevicePowerPlusIn(e == QLatin1String("plug"));
        else if (e == QLatin1String("old"))
            mP->onDeviceDongleVersion(QStringLiteral("D1D2"));
        else if (e == QLatin1String("active"))
            mP->onDeviceMouseActive(true);
        else if (e == QLatin1String("nomouse"))
            Probe::addErrorStatus(mP, MainWindowView::HID_ERROR);
    }
    QCOMPARE(Probe::errorStatus(mP), status);
    QCOMPARE(Probe::charging(mP), charging);
    QList<int> views;
    for (const QVariantList &args : mView->argsOf(QStringLiteral("showLowbatView")))
        views << args.value(0).toInt();
    QCOMPARE(views, lowbatViews);
    const QVariantList tray = mView->lastArgs(QStringLiteral("setSysTrayStatus"));
    // lastArgs() gives an empty list for a call that was not made, so this case is checked apart
    // from the rows that expect a code and a text.
    if (batteryText.isEmpty()) {
        QCOMPARE(tray, QVariantList());  // nothing reached the tray
    } else {
        // The tray shows the newest code. With an empty list it shows 7 while charging and 0
        // otherwise.
        const int shown = status.isEmpty() ? (charging ? 7 : 0) : status.last();
        QCOMPARE(tray, (QVariantList{shown, batteryText}));
    }
    QCOMPARE(Probe::blinkTimer(mP)->isActive(), blink);
    if (events.contains(QStringLiteral("unplug")))
        QCOMPARE(mView->count(QStringLiteral("hideLowbatView")), 1);
}

// Reminders are held back in three ways. A running guard or a full-screen window stops the dialog,
// but the code is still listed; "no longer remind" stops both dialog and code.
void TestMainWindowPresenter::reminderGuards_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<int>>("views");
    QTest::addColumn<QList<int>>("status");
    QTest::newRow("two low notices within the guard")
        << QStringList{"low", "low"} << QList<int>{0} << QList<int>{5};
    QTest::newRow("low again after the guard ran out")
        << QStringList{"low", "wait", "low"} << QList<int>{0, 0} << QList<int>{5};
    QTest::newRow("two severe notices within the guard")
        << QStringList{"min", "min"} << QList<int>{1} << QList<int>{6};
    QTest::newRow("full screen: no dialog, still the code")
        << QStringList{"fullscreen", "low"} << QList<int>{} << QList<int>{5};
    QTest::newRow("no longer remind")
        << QStringList{"nolow", "low"} << QList<int>{} << QList<int>{};
    // Silencing the severe notice lasts until a low one arrives. That low notice shows dialog 0,
    // and after the guards have run out the severe one shows dialog 1 again.
    QTest::newRow("the other notice lifts no-longer-remind")
        << QStringList{"nomin", "low", "wait", "min"} << QList<int>{0, 1} << QList<int>{6};
}

void TestMainWindowPresenter::reminderGuards()
{
    QFETCH(QStringList, events);
    QFETCH(QList<int>, views);
    QFETCH(QList<int>, status);
    start();
    Probe::receiverOpened(mP);  // the mouse reports through it
    mP->setInternetState(true);
    // Both guards are cut to 50 ms before the first notice can start them. Otherwise the "wait"
    // step would take their real time.
    Probe::lowbatGuard(mP)->setInterval(50);
    Probe::minLowbatGuard(mP)->setInterval(50);
    for (const QString &e : events) {
        if (e == QLatin1String("low")) {
            mP->onDeviceLowbat();
        } else if (e == QLatin1String("min")) {
            mP->onDeviceMinLowbat();
        } else if (e == QLatin1String("wait")) {
            // Until both guards have run out.
            QTRY_VERIFY(!Probe::lowbatGuard(mP)->isActive()
                        && !Probe::minLowbatGuard(mP)->isActive());
        } else if (e == QLatin1String("nolow")) {
            mP->recvLowbatSignalNoLongerRemind();
        } else if (e == QLatin1String("nomin")) {
            mP->recvMinLowbatSignalNoLongerRemind();
        } else if (e == QLatin1String("fullscreen")) {
            // A foreground window with exactly the rectangle of the desktop is what counts as full
            // screen here, and it stays so for the rest of the row.
            mDesktop.hasForeground = true;
            mDesktop.desktop = QRect(0, 0, 1280, 800);
            mDesktop.foreground.rect = QRect(0, 0, 1280, 800);
        }
    }
    QList<int> shown;
    for (const QVariantList &args : mView->argsOf(QStringLiteral("showLowbatView")))
        shown << args.value(0).toInt();
    QCOMPARE(shown, views);
    QCOMPARE(Probe::errorStatus(mP), status);
}

// The last column counts tray refreshes. An add or a remove makes one each, even if the list
// doesn't change, while "plug" and "mv" make three each; "plug" followed by "rm:7" thus gives 4.
void TestMainWindowPresenter::statusList_data()
{
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QVariantList>("tray");
    QTest::addColumn<int>("trayCalls");
    QTest::newRow("newest code in force")
        << QStringList{"add:1", "add:4", "rm:4"} << QVariantList{1, "..."} << 3;
    // Adding a code again doesn't move it to the end: after 2, 4, 2 the list is still 2, 4, and
    // the tray shows 4.
    QTest::newRow("a code is listed once")
        << QStringList{"add:2", "add:4", "add:2"} << QVariantList{4, "..."} << 3;
    QTest::newRow("removing an absent code refreshes")
        << QStringList{"rm:5"} << QVariantList{0, "..."} << 1;
    // Once 7 is removed the list is empty, yet the mouse is still charging, so the tray keeps
    // showing 7 where it would otherwise show 0.
    QTest::newRow("empty list while charging")
        << QStringList{"plug", "rm:7"} << QVariantList{7, "..."} << 4;
    QTest::newRow("battery text") << QStringList{"mv:3650", "add:1"} << QVariantList{1, "50%"} << 4;
}

void TestMainWindowPresenter::statusList()
{
    QFETCH(QStringList, ops);
    QFETCH(QVariantList, tray);
    QFETCH(int, trayCalls);
    start();
    // The codes of the other kinds, with a receiver open.
    Probe::receiverOpened(mP);
    mP->setInternetState(true);
    // The start-up and the two calls above may refresh the tray as well. The count is to hold the
    // listed operations alone.
    mView->clear();
    for (const QString &op : ops) {
        if (op.startsWith(QLatin1String("add:")))
            Probe::addErrorStatus(mP, op.mid(4).toInt());
        else if (op.startsWith(QLatin1String("rm:")))
            Probe::removeErrorStatus(mP, op.mid(3).toInt());
        else if (op.startsWith(QLatin1String("mv:")))
            mP->onDeviceBatteryValue(op.mid(3).toInt());
        else if (op == QLatin1String("plug"))
            mP->onDevicePowerPlusIn(true);
    }
    QCOMPARE(mView->lastArgs(QStringLiteral("setSysTrayStatus")), tray);
    QCOMPARE(mView->count(QStringLiteral("setSysTrayStatus")), trayCalls);
}

void TestMainWindowPresenter::serviceSignals()
{
    start();
    // Status 0 means that the microphone could not be opened and adds code 2; status 1 takes it
    // away again.
    emit AudioRecorder::getInstance()->openStatus(0);
    // No receiver has been opened: its code stays beside the microphone's.
    QCOMPARE(Probe::errorStatus(mP), (QList<int>{1, 2}));
    QCOMPARE(lastTrayCode(), 2);
    emit AudioRecorder::getInstance()->openStatus(1);
    QCOMPARE(Probe::errorStatus(mP), QList<int>{1});

    // The recorder may report from its own thread; the status still changes on this one.
    QThread worker;
    QObject context;
    // A functor invoked on an object runs in the thread that object belongs to. Moving the context
    // to the worker therefore makes the signal below come from there.
    context.moveToThread(&worker);
    worker.start();
    QMetaObject::invokeMethod(&context, [] { emit AudioRecorder::getInstance()->openStatus(0); });
    // The change reaches this thread through its event loop, so it can't be there at once and has
    // to be waited for.
    QTRY_COMPARE(Probe::errorStatus(mP), (QList<int>{1, 2}));
    // The thread must have ended before the locals go: destroying a QThread that is still running
    // aborts the program.
    worker.quit();
    worker.wait();
    QCOMPARE(mView->offThreadCalls(), 0);

    emit AppAutoRunUtils::getInstance()->signalChangeAutoRun(true);
    // The box follows the actual setting as isAutoRun() reads it, not the value carried by the
    // signal.
    QCOMPARE(mView->lastArgs(QStringLiteral("setCheckAutoRunOnOff")),
             QVariantList{AppAutoRunUtils::getInstance()->isAutoRun()});
}

// The same signal switches the display on and off. While it is on, a timer shows a message with
// the raw voltage, the volume and both identifiers.
void TestMainWindowPresenter::testDisplay()
{
    start();
    mView->setAnswer(QStringLiteral("getAudioVolume"), 7);
    mP->onDeviceBatteryValue(3800);
    // The second half is all zeros, so the message shows just the first 16 characters. The
    // receiver's identifier below has no such half and is shown in full.
    mP->onDeviceRemoteFlashID(QStringLiteral("A1A2A3A4A5A6A7A80000000000000000"));
    mP->onDeviceDongleFlashID(QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0"));
    Probe::testViewTimer(mP)->setInterval(20);
    emit HookManager::getInstance()->signalShowTrayPowerValue();
    QCOMPARE(messages().last(), QStringLiteral("窗口开启"));
    QTRY_VERIFY(messages().size() >= 2);
    // Message 0 announces that the display is on, so the first text from the timer is message 1.
    // The 20 ms interval set above keeps the wait short.
    QCOMPARE(messages().at(1),
             QStringLiteral(
                 "电量:3800; 音量:7\nRID:A1A2A3A4A5A6A7A8\nDID:C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0"));
    emit HookManager::getInstance()->signalShowTrayPowerValue();
    QCOMPARE(messages().last(), QStringLiteral("窗口关闭"));
    QVERIFY(!Probe::testViewTimer(mP)->isActive());
}

void TestMainWindowPresenter::settingsSwitchesWriteAtOnce_data()
{
    QTest::addColumn<bool>("ble");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("receiver") << false << QStringList{"SetLowbatReport"};
    QTest::newRow("ble mouse") << true << QStringList{"SetLowbatReport", "SetBleDataSize"};
}

// The low-battery report goes to the open link at once; the packet size only to a BLE mouse.
void TestMainWindowPresenter::settingsSwitchesWriteAtOnce()
{
    QFETCH(bool, ble);
    QFETCH(QStringList, written);
    if (ble) {
        mHid.unplug();
        mBle.setDevicePresent(true);
    }
    start();
    mP->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"), QStringLiteral("M1"))});
    if (ble)
        QVERIFY(tickUntil([this] { return mP->getDeviceType() == 2; }, 150, [this] { pumpBle(); }));
    else
        QVERIFY(openReceiver());
    // The start-up traffic is dropped, so that what is read below was caused by the three calls.
    // The count of BLE writes seen goes back to 0 along with the list it refers to.
    mReceiver->clearRequests();
    mBle.clearWrites();
    mBleWritesSeen = 0;

    mP->onCheckLowbatReport(true);
    mP->onRadioBleSelectShortDataSize(true);
    mP->onRadioBleSelectLongDataSize(true);
    QStringList sent;
    // BLE writes are in the fake's list as soon as the slots return. Requests to the receiver
    // arrive there later and have to be waited for.
    if (ble) {
        for (const QByteArray &w : mBle.writes())
            sent << commandName(deviceMessageFromBytes(w.constData(), w.size()));
    } else {
        QTRY_VERIFY(!receiverRequests().isEmpty());
        sent = receiverRequests();
    }
    QCOMPARE(firstOccurrences(sent, {"SetBleAudioEnable", "SetAudioEnable"}), written);
    // The comparison above folds repeats, so the count shows that both choices, short and long,
    // were written to a BLE mouse and neither to a receiver.
    QCOMPARE(sent.count(QStringLiteral("SetBleDataSize")), ble ? 2 : 0);
}

// The user-word slot hands the program's word file to the speech SDK.
void TestMainWindowPresenter::updateWordsUploadsTheProgramFile()
{
    // Loading a library again by the same path gives the copy already in the process, so the log
    // read here also holds the calls that the presenter makes.
    QLibrary sdk(QStringLiteral(FAKE_SPEECH_SDK));
    QVERIFY2(sdk.load(), qPrintable(sdk.errorString()));
    // The cast has to match the exported function exactly, as nothing checks it: a buffer to fill
    // and its size in bytes.
    const auto sdkLog = reinterpret_cast<void (*)(char *, int)>(sdk.resolve("fake_log"));
    QVERIFY(sdkLog);
    QVERIFY(QDir().mkpath(AppPaths::programDir() + QStringLiteral("/res")));
    QFile file(AppPaths::programDir() + QStringLiteral("/res/userwords.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString::fromUtf8("鼠标,语音").toUtf8());
    // Closing writes out the buffered text. Left open, the file could still be empty when the
    // presenter reads it.
    file.close();
    start();
    mP->onUpdateWords();
    QByteArray buffer(65536, '\0');
    sdkLog(buffer.data(), buffer.size());
    const QStringList lines =
        QString::fromLatin1(buffer.constData()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The file is UTF-8, but the words must reach the SDK in GB18030. The fake logs them in hex,
    // so the expected bytes are turned into hex as well.
    const QByteArray words =
        QTextCodec::codecForName("GB18030")->fromUnicode(QString::fromUtf8("鼠标,语音"));
    // Only the start and the end of the last line are compared, so whatever the fake logs between
    // them may change.
    QVERIFY2(!lines.isEmpty() && lines.last().startsWith(QLatin1String("upload userwords"))
                 && lines.last().endsWith(QString::fromLatin1(words.toHex())),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

// The moc include after it is needed because a class with Q_OBJECT is defined in this source file;
// without it the class's meta-object code would not be built in.
VOXMIRA_TEST_MAIN(TestMainWindowPresenter)
#include "tst_mainwindowpresenter.moc"
