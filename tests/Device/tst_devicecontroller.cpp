// The device controller: its opening, query chain and settings loop against
// the fake HID backend with a scripted receiver, with no main controller: it
// hears the receiver's answers itself; the test steps the device tick and the
// settings loop.
#include "Device/DeviceController.h"
#include "DeviceControllerRig.h"
#include "Hid/DeviceManager.h"
#include "LogCapture.h"
#include "LoopWait.h"
#include "TestMain.h"
#include "TestTiming.h"
#include "Utils/LogHandler.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using StatusEdit = std::function<void(Probe::DeviceStatus &)>;
Q_DECLARE_METATYPE(StatusEdit)
class TestDeviceController;
using FixtureStep = std::function<void(TestDeviceController *)>;
Q_DECLARE_METATYPE(FixtureStep)
using ControllerCall = std::function<void(DeviceController *)>;
Q_DECLARE_METATYPE(ControllerCall)

namespace {

QString nameOf(DeviceCommand command)
{
    return QString::fromLatin1(deviceCommandName(command));
}

}  // namespace

class TestDeviceController : public DeviceControllerRig
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpCase(); }
    void cleanupTestCase() { tearDownCase(); }
    void init() { setUpTest(); }
    void cleanup() { tearDownTest(); }

    void inactiveMouseHoldsTheChain();
    void settingsLoop_data();
    void settingsLoop();
    void settingsLoopRests_data();
    void settingsLoopRests();
    void readyNotice_data();
    void readyNotice();
    void dpiWrites_data();
    void dpiWrites();
    void switchWrites_data();
    void switchWrites();
    void switchTheMouseLacks_data();
    void switchTheMouseLacks();
    void unknownModelBacksOff();
    void secondModelAnswerMatchesNothingMore();
    void deviceListArrivingLater();
    void mainWindowCalls_data();
    void mainWindowCalls();
};

void TestDeviceController::inactiveMouseHoldsTheChain()
{
    mReceiver->setReply(DeviceCommand::GetActive, FakeReceiver::Reply());
    start();
    QVERIFY(tickUntil([this] { return receiverRequests().contains(QStringLiteral("GetActive")); }));
    mHid.pushReport(mReceiver->linkNotice(false));
    QVERIFY(tickUntil([this] { return Probe::status(mC).active.received; }));
    mReceiver->clearRequests();
    for (int i = 0; i < 10; ++i)
        Probe::tick(mC);
    // Answers still on their way are handled by now, and ask nothing.
    QTest::qWait(TestTiming::ms(20));
    QCOMPARE(receiverRequests(), QStringList());

    mHid.pushReport(mReceiver->linkNotice(true));
    QVERIFY(tickUntil([this] { return !receiverRequests().isEmpty(); }));
    QCOMPARE(receiverRequests().value(0), QStringLiteral("GetDongleVersion"));
}

void TestDeviceController::settingsLoop_data()
{
    using Edit = StatusEdit;
    QTest::addColumn<int>("index");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("nextIndex");
    QTest::newRow("DPI level differs") << 0 << Edit([](Probe::DeviceStatus &s) {
        s.dpi.wanted = 1;
        s.dpi.status = 2;
    }) << QStringList{"SetDpi"} << 1;
    QTest::newRow("CPI differs") << 0 << Edit([](Probe::DeviceStatus &s) {
        s.dpi.wanted = 1600;
        s.dpi.status = 2;
    }) << QStringList{"SetCpi"} << 1;
    QTest::newRow("DPI not yet reported, level wanted")
        << 0 << Edit([](Probe::DeviceStatus &s) { s.dpi.received = false; })
        << QStringList{"GetDpi"} << 1;
    QTest::newRow("low-battery report differs")
        << 1 << Edit([](Probe::DeviceStatus &s) { s.lowbatReport.wanted = !s.lowbatReport.status; })
        << QStringList{"SetLowbatReport"} << 2;
    QTest::newRow("shake not yet reported")
        << 2 << Edit([](Probe::DeviceStatus &s) { s.shake.received = false; })
        << QStringList{"GetShake"} << 3;
    QTest::newRow("no shake: the lamplight in its place") << 2 << Edit([](Probe::DeviceStatus &s) {
        s.shake.supported = false;
        s.lamplight.wanted = !s.lamplight.status;
    }) << QStringList{"SetLamplight"} << 3;
    QTest::newRow("no sound effect: nothing sent") << 4 << Edit([](Probe::DeviceStatus &s) {
        s.soundEffect.supported = false;
        s.soundEffect.received = false;
    }) << QStringList() << 5;
    QTest::newRow("mouse not linked: only the position moves")
        << 1 << Edit([](Probe::DeviceStatus &s) {
               s.active.status = false;
               s.lowbatReport.received = false;
           })
        << QStringList() << 2;
}

void TestDeviceController::settingsLoop()
{
    using Edit = StatusEdit;
    QFETCH(int, index);
    QFETCH(Edit, edit);
    QFETCH(QStringList, sent);
    QFETCH(int, nextIndex);
    QVERIFY(readyWithLevelWanted());
    // What the chain asked last is in before the requests are cleared.
    QVERIFY(settledCount([this] { return receiverRequests().size(); }) >= 0);
    mReceiver->clearRequests();
    Probe::editStatus(mC, [&](Probe::DeviceStatus &s) {
        s.messageIndex = index;
        edit(s);
    });
    Probe::settingsLoop(mC);
    // The step writes at once; the answers that follow send nothing more.
    QTest::qWait(TestTiming::ms(30));
    QCOMPARE(receiverRequests(), sent);
    QCOMPARE(Probe::status(mC).messageIndex, nextIndex);
}

void TestDeviceController::settingsLoopRests_data()
{
    using T = TestDeviceController;
    QTest::addColumn<FixtureStep>("act");
    QTest::addColumn<QString>("sent");         // by the loop after it
    QTest::addColumn<FixtureStep>("confirm");  // the mouse's report once it has it
    QTest::newRow("the user turns the shake the other way") << FixtureStep([](T *t) {
        t->mC->setWantedSwitch(DeviceController::Shake, !Probe::status(t->mC).shake.status);
    }) << "SetShake" << FixtureStep([](T *t) {
        t->mC->switchAnswered(DeviceController::Shake, Probe::status(t->mC).shake.wanted);
    });
    QTest::newRow("the mouse reports a lamplight other than wanted") << FixtureStep([](T *t) {
        t->mC->switchAnswered(DeviceController::Lamplight,
                              Probe::status(t->mC).lamplight.wanted ? 0 : 1);
    }) << "SetLamplight" << FixtureStep([](T *t) {
        t->mC->switchAnswered(DeviceController::Lamplight,
                              Probe::status(t->mC).lamplight.wanted ? 1 : 0);
    });
    // The loop reads the level back itself.
    QTest::newRow("another DPI level chosen")
        << FixtureStep([](T *t) { t->selectDpi(0); }) << "SetDpi" << FixtureStep();
    QTest::newRow("the mouse links again after a change made while it was away")
        << FixtureStep([](T *t) {
               t->mC->onDeviceMouseActive(false);
               t->mC->setWantedSwitch(DeviceController::SoundEffect,
                                      !Probe::status(t->mC).soundEffect.status);
               // The loop stays at rest: a wake would start its timer at once.
               QTest::qWait(TestTiming::ms(30));
               QVERIFY(!Probe::deviceMessageTimer(t->mC)->isActive());
               t->mC->onDeviceMouseActive(true);
           })
        << "SetSoundEffect" << FixtureStep([](T *t) {
               t->mC->switchAnswered(DeviceController::SoundEffect,
                                     Probe::status(t->mC).soundEffect.wanted);
           });
    // The arrival alone starts nothing; the new handshake does.
    QTest::newRow("the receiver plugged in again") << FixtureStep([](T *t) {
        t->replug();
        QVERIFY(!Probe::deviceMessageTimer(t->mC)->isActive());
        QVERIFY(t->tickUntil([t] { return Probe::status(t->mC).auth; }));
    }) << "GetModule" << FixtureStep();
}

// While the mouse has every wanted setting the loop keeps no timer awake; the
// change that gives it work starts it, and it rests again once it is done.
void TestDeviceController::settingsLoopRests()
{
    QFETCH(FixtureStep, act);
    QFETCH(QString, sent);
    QFETCH(FixtureStep, confirm);
    QVERIFY(readyWithLevelWanted());
    QTimer *loop = Probe::deviceMessageTimer(mC);
    QVERIFY(loop->isActive());
    loop->setInterval(10);
    QTRY_VERIFY(!loop->isActive());

    mReceiver->clearRequests();
    act(this);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(loop->isActive());
    QTRY_VERIFY(receiverRequests().contains(sent));
    if (confirm)
        confirm(this);
    QTRY_VERIFY(!loop->isActive());
    QCOMPARE(loop->interval(), 10);
}

void TestDeviceController::readyNotice_data()
{
    QTest::addColumn<bool>("heartbeat");  // the heartbeat timer runs
    QTest::addColumn<bool>("reopened");   // a new opening's chain runs through first
    QTest::addColumn<int>("notices");
    QTest::newRow("the heartbeat waits on it: every tick") << false << false << 10;
    QTest::newRow("the heartbeat runs: nothing new") << true << false << 0;
    QTest::newRow("a new opening's chain through: once") << true << true << 1;
}

// Past the end of the query chain the tick tells the GUI thread only what is
// new to it.
void TestDeviceController::readyNotice()
{
    QFETCH(bool, heartbeat);
    QFETCH(bool, reopened);
    QFETCH(int, notices);
    start();
    mC->setDeviceInfoList({deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"))});
    QVERIFY(runChainToReady());
    if (heartbeat) {
        mHeartbeat = true;
        Probe::tick(mC);  // the news the GUI thread waited on, once more
        QCoreApplication::sendPostedEvents(mC, QEvent::MetaCall);
    }
    QSignalSpy ready(mC, &DeviceController::signalDeviceInfoReady);
    if (reopened) {
        replug();
        QVERIFY(tickUntil([&ready] { return !ready.isEmpty(); }));
    }
    tickUntil([] { return false; }, 10);
    // The ticks ran here: every notice they posted is delivered now.
    QCoreApplication::sendPostedEvents(mC, QEvent::MetaCall);
    QCOMPARE(ready.size(), notices);
    QVERIFY(mC->isDeviceInfoReady());
}

void TestDeviceController::dpiWrites_data()
{
    QTest::addColumn<int>("dpiValue");
    QTest::addColumn<bool>("levelValues");  // the mouse answers the level-value query
    QTest::addColumn<bool>("mouseTakesIt");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("status");   // what the mouse has at the end
    QTest::addColumn<int>("givenUp");  // log lines
    // The default CPI choice without level values is no choice of a level.
    QTest::newRow("default CPI, no level values: the mouse keeps its level")
        << 3 << false << true << 0 << 2 << 0;
    QTest::newRow("chosen level, taken") << 1 << true << true << 1 << 1 << 0;
    QTest::newRow("chosen level, never taken") << 1 << true << false << 3 << 2 << 1;
}

void TestDeviceController::dpiWrites()
{
    QFETCH(int, dpiValue);
    QFETCH(bool, levelValues);
    QFETCH(bool, mouseTakesIt);
    QFETCH(int, writes);
    QFETCH(int, status);
    QFETCH(int, givenUp);
    ReceiverProfile profile = mReceiver->profile();
    profile.dpiThreeLevel = levelValues;
    mReceiver->setProfile(profile);
    if (!mouseTakesIt)
        mReceiver->setReply(DeviceCommand::SetDpi, FakeReceiver::Reply());
    UserPreferences prefs = quickPrefs();
    prefs.dpiValue = dpiValue;
    start(prefs);
    mC->setDeviceInfoList({deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"))});
    QVERIFY(runChainToReady());
    QTRY_VERIFY(Probe::status(mC).module && Probe::status(mC).dpi.received);
    LogCapture log;
    // Twelve rounds of the loop's five positions: twelve chances at the DPI.
    // The rounds keep a pace, as the loop's timer does, so that answers come
    // between them; a write the mouse leaves unanswered has no event to wait on.
    for (int i = 0; i < 60; ++i) {
        Probe::settingsLoop(mC);
        QTest::qWait(TestTiming::ms(10));
    }
    const QStringList sent = receiverRequests();
    QCOMPARE(sent.count(QStringLiteral("SetDpi")) + sent.count(QStringLiteral("SetCpi")), writes);
    QCOMPARE(mReceiver->profile().dpi, status);
    QCOMPARE(Probe::status(mC).dpi.status, status);
    QCOMPARE(log.lines().filter(QStringLiteral("the mouse did not take the DPI value")).size(),
             givenUp);
}

void TestDeviceController::switchWrites_data()
{
    QTest::addColumn<int>("index");  // into the controller's switch rows
    QTest::addColumn<bool>("mouseTakesIt");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("givenUp");  // log lines
    const QList<DeviceController::SwitchRow> &rows = DeviceController::switchRows();
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray name = rows.at(i).name;
        QTest::newRow(name + ", taken") << i << true << 1 << 0;
        QTest::newRow(name + ", never taken") << i << false << 3 << 1;
    }
}

// A write gets no answer: the chain and the loop read the switch back, and
// a value the mouse does not take is written three times, not for ever.
void TestDeviceController::switchWrites()
{
    QFETCH(int, index);
    QFETCH(bool, mouseTakesIt);
    QFETCH(int, writes);
    QFETCH(int, givenUp);
    const DeviceController::SwitchRow &c = DeviceController::switchRows().at(index);
    if (!mouseTakesIt)
        mReceiver->setReply(c.write, FakeReceiver::Reply());
    QVERIFY(readyWithLevelWanted());

    // Every read of a switch or the DPI is answered; a step waits for the
    // answers, as the 200 and 300 ms of the tick and the loop leave time for them.
    int replies = 0;
    QObject context;
    DeviceManager *link = DeviceManager::getInstance();
    const auto count = [&replies] { ++replies; };
    connect(link, &DeviceManager::signalSwitchReport, &context, count, Qt::QueuedConnection);
    connect(link, &DeviceManager::signalDpi, &context, count, Qt::QueuedConnection);
    const auto allReads = [this] {
        const QStringList sent = receiverRequests();
        int n = 0;
        for (const QString &get : switchCommandNames() + QStringList{"GetDpi"})
            n += sent.count(get);
        return n;
    };
    int readsBefore = allReads();  // the chain has them all
    const auto reads = [&] { return allReads() - readsBefore; };
    QTimer *loop = Probe::deviceMessageTimer(mC);
    const auto step = [&] {
        Probe::tick(mC);
        QVERIFY(QTest::qWaitFor([&] { return replies >= reads(); }, TestTiming::ms(5000)));
        if (loop->isActive())
            Probe::settingsLoopStep(mC);
        QVERIFY(QTest::qWaitFor([&] { return replies >= reads(); }, TestTiming::ms(5000)));
    };
    for (int i = 0; i < 30 && loop->isActive() && !QTest::currentTestFailed(); ++i)
        step();
    QVERIFY(!loop->isActive());
    replies = 0;
    readsBefore = allReads();  // all answered before the change

    LogCapture log;
    const bool wanted = !DeviceController::switchOf(c.id, Probe::status(mC)).status;
    const int writesBefore = receiverRequests().count(nameOf(c.write));
    // As the page hands the user's choice on.
    mC->chooseSwitch(c.id, wanted);
    QVERIFY(loop->isActive());
    for (int i = 0; i < 30 && loop->isActive() && !QTest::currentTestFailed(); ++i)
        step();
    QVERIFY(!loop->isActive());
    QCOMPARE(receiverRequests().count(nameOf(c.write)) - writesBefore, writes);
    QCOMPARE(mReceiver->profile().switchOn(c.id), mouseTakesIt ? wanted : !wanted);
    QCOMPARE(log.lines().filter(QStringLiteral("the mouse did not take the ")).size(), givenUp);

    // Nothing is left to do for the chain or the loop.
    const int sentBefore = receiverRequests().size();
    for (int i = 0; i < 10 && !QTest::currentTestFailed(); ++i)
        step();
    QCOMPARE(receiverRequests().mid(sentBefore), QStringList());
    QVERIFY(!loop->isActive());
}

void TestDeviceController::switchTheMouseLacks_data()
{
    QTest::addColumn<int>("index");  // into the controller's switch rows
    const QList<DeviceController::SwitchRow> &rows = DeviceController::switchRows();
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).modelBit >= 0)
            QTest::newRow(rows.at(i).name) << i;
    }
}

// The model report's bit of a switch says the mouse lacks it: the chain and
// the settings loop neither ask for it nor write it, and leave the others be.
void TestDeviceController::switchTheMouseLacks()
{
    QFETCH(int, index);
    const DeviceController::SwitchRow &lacking = DeviceController::switchRows().at(index);
    ReceiverProfile profile = mReceiver->profile();
    profile.missingSwitches = {lacking.id};
    mReceiver->setProfile(profile);
    QVERIFY(readyWithLevelWanted());
    mC->chooseSwitch(lacking.id, !DeviceController::switchOf(lacking.id, Probe::status(mC)).status);
    for (int i = 0; i < 10; ++i)
        Probe::settingsLoop(mC);
    // The loop asks as it steps; the answers of every other switch come in.
    const auto othersReceived = [&] {
        const Probe::DeviceStatus now = Probe::status(mC);
        for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
            if (row.id != lacking.id && !DeviceController::switchOf(row.id, now).received)
                return false;
        }
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(othersReceived(), TestTiming::ms(5000));
    const QStringList sent = receiverRequests();
    QVERIFY(!sent.contains(nameOf(lacking.ask)));
    QVERIFY(!sent.contains(nameOf(lacking.write)));
    const Probe::DeviceStatus st = Probe::status(mC);
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        if (row.id == lacking.id)
            continue;
        QVERIFY2(sent.contains(nameOf(row.ask)), row.name);
        QVERIFY2(DeviceController::switchOf(row.id, st).received, row.name);
        QCOMPARE(DeviceController::switchOf(row.id, st).supported, row.modelBit >= 0);
    }
    QVERIFY(!DeviceController::switchOf(lacking.id, st).supported);
}

// The server's list does not know the model: it is still asked for, but
// ever further apart, and the same answer is logged once; a list that names
// it is applied at once.
void TestDeviceController::unknownModelBacksOff()
{
    start();
    qint64 now = 0;
    mC->setClockForTest([&now] { return now; });
    mC->setDeviceInfoList({deviceModel(QStringLiteral("1111"), QStringLiteral("2222"))});
    QSignalSpy deviceInfo(mC, &DeviceController::signalModelMatched);
    int replies = 0;
    QObject context;
    connect(
        DeviceManager::getInstance(), &DeviceManager::signalModule, &context,
        [&replies] { ++replies; }, Qt::QueuedConnection);
    const auto asks = [this] { return receiverRequests().count(QStringLiteral("GetModule")); };
    const auto answered = [&] {
        return QTest::qWaitFor([&] { return replies >= asks(); }, TestTiming::ms(5000));
    };
    // The tick every 200 ms and the loop every 300 ms, on the test's clock.
    int step = 0;
    const auto advance = [&] {
        ++step;
        now += 100;
        if (step % 2 == 0)
            Probe::tick(mC);
        if (step % 3 == 0)
            Probe::settingsLoop(mC);
        QCoreApplication::processEvents();
        return answered();
    };
    QVERIFY(runChainToReady());
    QVERIFY(answered());

    // Ten minutes into the program's own log file.
    const QString path = LogHandler::logFilePath();
    const qint64 logBefore = QFileInfo(path).size();
    const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
    bool ok = true;
    while (ok && now < 10 * 60 * 1000 && asks() < 50)
        ok = advance();
    qInstallMessageHandler(previous);
    QVERIFY(ok);
    const qint64 grown = QFileInfo(path).size() - logBefore;
    QVERIFY2(asks() < 50, qPrintable(QString::number(asks()) + " asks"));
    QVERIFY2(grown < 10 * 1024, qPrintable(QString::number(grown) + " bytes"));
    QVERIFY(!Probe::status(mC).module);
    QCOMPARE(deviceInfo.size(), 0);

    mC->setDeviceInfoList({deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"))});
    const qint64 listed = now;
    while (!Probe::status(mC).module && now - listed < 1000)
        QVERIFY(advance());
    QVERIFY(Probe::status(mC).module);
    QCOMPARE(deviceInfo.size(), 1);
}

// The chain and the settings loop may both ask for the model before its
// answer comes (a loaded machine, a new device list): the second answer is
// no second model.
void TestDeviceController::secondModelAnswerMatchesNothingMore()
{
    start();
    mC->setDeviceInfoList({deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"))});
    QVERIFY(runChainToReady());
    QTRY_VERIFY(Probe::status(mC).module);
    const Probe::DeviceStatus status = Probe::status(mC);
    QSignalSpy matched(mC, &DeviceController::signalModelMatched);
    QSignalSpy reported(mC, &DeviceController::signalModuleReported);
    mReceiver->clearRequests();
    LogCapture log;
    mC->onDeviceModelFeatures(status.model.features, status.keyType);
    QCOMPARE(matched.size(), 0);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.first().value(2).toBool(), false);  // nothing new to show or save
    QVERIFY(log.lines().filter(QStringLiteral("onDeviceModule")).isEmpty());
    // What a match sends (low-battery report, keep-alive, charger) would
    // have been asked by now.
    QTest::qWait(TestTiming::ms(20));
    QCOMPARE(receiverRequests(), QStringList());
}

void TestDeviceController::deviceListArrivingLater()
{
    start(quickPrefs(), false);  // first start: no saved ids, no list yet
    LogCapture log;
    QVERIFY(tickUntil([this] { return Probe::openGivenUp(mC); }, 80));
    QVERIFY(log.lines().contains(QStringLiteral("device info is empty")));
    mC->setDeviceInfoList(
        {deviceModel(QStringLiteral("3554"), QStringLiteral("f50d"), QStringLiteral("M1"))});
    QVERIFY(!Probe::openGivenUp(mC));
    QVERIFY(openReceiver());
    QVERIFY(log.lines().contains(QStringLiteral("open device success11!")));
    QCOMPARE(mC->deviceType(), 1);
}

// What the main controller asks of the links goes to the link in use: with
// the receiver in use, nothing meant for the BLE mouse reaches either link.
void TestDeviceController::mainWindowCalls_data()
{
    QTest::addColumn<ControllerCall>("call");
    QTest::addColumn<QString>("sent");  // to the receiver; empty: nothing
    QTest::newRow("charger of the mouse in use")
        << ControllerCall([](DeviceController *c) { c->askPowerPlugIn(); })
        << "GetDevicePowerPlugIn";
    QTest::newRow("charger of the receiver")
        << ControllerCall([](DeviceController *c) { c->askReceiverPowerPlugIn(); })
        << "GetDevicePowerPlugIn";
    QTest::newRow("receiver's microphone")
        << ControllerCall([](DeviceController *c) { c->setReceiverAudioEnable(false); })
        << "SetAudioEnable";
    QTest::newRow("BLE packet size while the receiver is in use")
        << ControllerCall([](DeviceController *c) { c->setBleDataSize(1); }) << QString();
}

void TestDeviceController::mainWindowCalls()
{
    QFETCH(ControllerCall, call);
    QFETCH(QString, sent);
    QVERIFY(readyWithLevelWanted());
    QVERIFY(mC->receiverInUse());
    QVERIFY(!mC->bleMouseInUse());
    QVERIFY(mC->receiverOpen());
    QVERIFY(!mC->bleOpen());
    mReceiver->clearRequests();
    call(mC);
    // The link writes in order: once the marker is in, the call's write is too.
    DeviceManager::getInstance()->send(DeviceCommand::GetDongleVersion);
    QTRY_VERIFY(receiverRequests().contains(QStringLiteral("GetDongleVersion")));
    const QStringList requests = receiverRequests();
    if (!sent.isEmpty())
        QVERIFY2(requests.contains(sent), qPrintable(requests.join(' ')));
    QVERIFY(!requests.contains(QStringLiteral("SetBleDataSize")));
    QCOMPARE(mBle.writes().size(), 0);
}

VOXMIRA_TEST_MAIN(TestDeviceController)
#include "tst_devicecontroller.moc"
