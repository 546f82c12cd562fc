/*
 * Drives DeviceManager and HidManager against a fake HID layer, with FakeReceiver answering
 * commands and building the reports a receiver would send. A test opens the link, attaches signal
 * spies, then calls the manager or pushes a report, and checks the signals raised or the bytes
 * written. Replies and reports are handled through the event loop, so their effects are awaited
 * with QTRY macros, while writes made directly by a call are mostly compared at once. Every test
 * and table row gets its own set of objects from init(), so no link, login or volume range carries
 * over.
 */
#include "FakeReceiver.h"
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "HidWrites.h"
#include "LogCapture.h"
#include "Platform/HidApiFake.h"

#include "RunningTimers.h"
#include "TestMain.h"

#include <functional>

using Call = std::function<void(DeviceManager *)>;
// Lets a table column hold a callable, so that one test body can run a different manager call for
// each row.
Q_DECLARE_METATYPE(Call)

namespace {

QByteArray messageOf(const QByteArray &report)
{
    // Skips the report id in byte 0. With reports shorter than a full message, mid() returns just
    // the bytes that are there.
    return report.mid(1, kDeviceMessageSize);
}

using HidWrites::commandBytes;

}  // namespace

class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void handshake_data();
    void handshake();
    void handshakeIndexAbove15Ignored();
    void queries_data();
    void queries();
    void keysRoute_data();
    void keysRoute();
    void clickFromReceiverKeys();
    void tickRunsOnlyWhileGestureOpen();
    void remoteSetIsAcknowledged_data();
    void remoteSetIsAcknowledged();
    void notices_data();
    void notices();
    void volumeRangeGatesSetter();
    void keepAlive();
    void unplugClearsAuth();
    void commandsAreWritten();
    void writesLogTheirValues();
    void shortReportsAreZeroFilled();

private:
    void openLink();

    FakeHidApi *mFake = nullptr;
    FakeReceiver *mReceiver = nullptr;
    HidManager *mHid = nullptr;
    DeviceManager *mManager = nullptr;
};

// QTest runs this before each test function and again before each table row. The objects are built
// from the bottom up, as HidManager takes the fake API and DeviceManager takes the HidManager.
void TestDeviceManager::init()
{
    mFake = new FakeHidApi;
    mReceiver = new FakeReceiver;
    mReceiver->attach(mFake);
    mHid = new HidManager(mFake);
    mHid->setReadTimeout(20);
    mManager = new DeviceManager(mHid);
}

void TestDeviceManager::cleanup()
{
    // Reverse order of creation: the manager goes before the HidManager it was given, and the fake
    // API goes last because both the HidManager and the receiver were connected to it.
    delete mManager;
    delete mHid;
    delete mReceiver;
    delete mFake;
}

// Opens the device under the ids in the current profile, so a test that changes the profile must
// do so before this call. A failing QVERIFY here returns from this helper only; the calling test
// is marked as failed but runs on.
void TestDeviceManager::openLink()
{
    const ReceiverProfile p = mReceiver->profile();
    QVERIFY(mManager->containsDev(p.vendorId, p.productId));
    QVERIFY(mManager->open(p.vendorId, p.productId));
    QVERIFY(mManager->isOpen());
}

void TestDeviceManager::handshake_data()
{
    QTest::addColumn<bool>("good");
    QTest::addColumn<int>("index");
    QTest::newRow("good") << true << -1;
    // Indexes 0 and 15 are the two ends of the accepted range; 16 is covered by
    // handshakeIndexAbove15Ignored.
    QTest::newRow("good index 0") << true << 0;
    QTest::newRow("good index 15") << true << 15;
    QTest::newRow("bad") << false << -1;
}

void TestDeviceManager::handshake()
{
    QFETCH(bool, good);
    QFETCH(int, index);
    ReceiverProfile p = mReceiver->profile();
    p.goodHandshake = good;
    p.handshakeIndex = index;
    mReceiver->setProfile(p);
    openLink();
    // Opening the link is not enough to be authenticated; that takes deviceAuth() and a good
    // answer.
    QVERIFY(!mManager->isAuth());
    QSignalSpy spy(mManager, &DeviceManager::signalAuthResult);
    mManager->deviceAuth();
    QTRY_COMPARE(spy.size(), 1);
    // A bad answer is reported too, as a signal carrying false, so a caller hears about both
    // outcomes.
    QCOMPARE(spy[0][0].toBool(), good);
    QCOMPARE(mManager->isAuth(), good);
}

void TestDeviceManager::handshakeIndexAbove15Ignored()
{
    openLink();
    QSignalSpy spy(mManager, &DeviceManager::signalAuthResult);
    mManager->deviceAuth();
    // The login is completed first. If the later answer were taken up, it would show as a second
    // signalAuthResult or as a lost login.
    QTRY_VERIFY(mManager->isAuth());
    // An answer with index 16 changes nothing.
    ST_SMALL_BASE_COM_MSG m;
    m.msgClass = MSG_CLASS_USB;
    m.mainType = 2;
    m.subType = 5;
    m.payload[0] = 16;
    mFake->pushReport(mReceiver->toReport(m));
    // A following report shows the first one has been handled.
    QSignalSpy battery(mManager, &DeviceManager::signalBatteryValue);
    mFake->pushReport(mReceiver->batteryNotice(3900));
    QTRY_COMPARE(battery.size(), 1);
    QCOMPARE(spy.size(), 1);
    QVERIFY(mManager->isAuth());
}

void TestDeviceManager::queries_data()
{
    QTest::addColumn<Call>("call");
    // The signal is kept as the text SIGNAL() produces, because a column needs one type while the
    // rows watch signals with different signatures.
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("args");
    QTest::newRow("active") << Call([](DeviceManager *m) { m->getActive(); })
                            << QByteArray(SIGNAL(signalMouseActive(bool))) << QVariantList{true};
    // Versions and flash ids are expected as upper-case hex with two digits for each byte, so a
    // byte of 1 must appear as "01".
    QTest::newRow("remote version")
        << Call([](DeviceManager *m) { m->getRemoteVersion(); })
        << QByteArray(SIGNAL(signalRemoteVersion(QString)))
        << QVariantList{QStringLiteral("0102030405060708090A0B0C0D0E0F10")};
    QTest::newRow("dongle version")
        << Call([](DeviceManager *m) { m->getDongleVersion(); })
        << QByteArray(SIGNAL(signalDongleVersion(QString)))
        << QVariantList{QStringLiteral("D1D2D3D4D5D6D7D8D9DADBDC201015")};
    QTest::newRow("module") << Call([](DeviceManager *m) { m->getModule(); })
                            << QByteArray(SIGNAL(signalModule(int, int, int, int)))
                            << QVariantList{1, 1, 1, 1};
    // Same call as the row above: one module reply raises both signalModule and
    // signalVolumeAdjust, and each row watches one of them.
    QTest::newRow("volume adjust")
        << Call([](DeviceManager *m) { m->getModule(); })
        << QByteArray(SIGNAL(signalVolumeAdjust(bool, int, int))) << QVariantList{true, 50, 10};
    QTest::newRow("remote flash id")
        << Call([](DeviceManager *m) { m->getRemoteFlashID(); })
        << QByteArray(SIGNAL(signalRemoteFlashID(QString)))
        << QVariantList{QStringLiteral("A1A2A3A4A5A6A7A8A9AAABACADAEAFB0")};
    QTest::newRow("dongle flash id")
        << Call([](DeviceManager *m) { m->getDongleFlashID(); })
        << QByteArray(SIGNAL(signalDongleFlashID(QString)))
        << QVariantList{QStringLiteral("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0")};
    QTest::newRow("dpi") << Call([](DeviceManager *m) { m->getDpi(); })
                         << QByteArray(SIGNAL(signalDpi(int))) << QVariantList{2};
    // The set rows use a value other than the one the receiver starts with, here 4 instead of the
    // 2 in the row above. The query can then only pass if the set command reached the receiver and
    // changed its answer.
    QTest::newRow("set then get dpi") << Call([](DeviceManager *m) {
        m->setDpi(4);
        m->getDpi();
    }) << QByteArray(SIGNAL(signalDpi(int)))
                                      << QVariantList{4};
    QTest::newRow("cpi") << Call([](DeviceManager *m) {
        m->setCpi(3200);
        m->getCpi();
    }) << QByteArray(SIGNAL(signalCpi(int)))
                         << QVariantList{3200};
    // This signal has no arguments, so the recorded list must be empty and the row checks only
    // that the signal comes.
    QTest::newRow("dpi levels") << Call([](DeviceManager *m) { m->getDPILevelValue(); })
                                << QByteArray(SIGNAL(signalDpiThreeLevelFunction()))
                                << QVariantList{};
    QTest::newRow("lowbat report") << Call([](DeviceManager *m) {
        m->setLowbatReport(false);
        m->getLowbatReport();
    }) << QByteArray(SIGNAL(signalLowbatReport(bool)))
                                   << QVariantList{false};
    QTest::newRow("shake") << Call([](DeviceManager *m) { m->getShake(); })
                           << QByteArray(SIGNAL(signalShake(bool))) << QVariantList{true};
    QTest::newRow("shake off") << Call([](DeviceManager *m) {
        m->setShake(false);
        m->getShake();
    }) << QByteArray(SIGNAL(signalShake(bool)))
                               << QVariantList{false};
    QTest::newRow("lamplight") << Call([](DeviceManager *m) { m->getLamplight(); })
                               << QByteArray(SIGNAL(signalLamplight(int))) << QVariantList{1};
    QTest::newRow("lamplight off") << Call([](DeviceManager *m) {
        m->setLamplight(false);
        m->getLamplight();
    }) << QByteArray(SIGNAL(signalLamplight(int)))
                                   << QVariantList{0};
    QTest::newRow("sound effect") << Call([](DeviceManager *m) {
        m->setSoundEffect(false);
        m->getSoundEffect();
    }) << QByteArray(SIGNAL(signalSoundEffect(bool)))
                                  << QVariantList{false};
    QTest::newRow("audio volume") << Call([](DeviceManager *m) { m->getAudioVolume(); })
                                  << QByteArray(SIGNAL(signalAudioVolume(int))) << QVariantList{30};
    QTest::newRow("audio enable") << Call([](DeviceManager *m) { m->getAudioEnable(); })
                                  << QByteArray(SIGNAL(signalAudioEnable(bool)))
                                  << QVariantList{false};
    QTest::newRow("charger") << Call([](DeviceManager *m) { m->getDevicePowerPlugIn(); })
                             << QByteArray(SIGNAL(signalDevicePowerPlugIn(bool)))
                             << QVariantList{false};
}

void TestDeviceManager::queries()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, args);
    openLink();
    QSignalSpy spy(mManager, signal.constData());
    // A misspelt signature leaves the spy invalid. Checking here fails at once with a clear cause
    // instead of after a timeout with zero signals.
    QVERIFY(spy.isValid());
    call(mManager);
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy[0], args);
}

// Keys 3, 4 and 6 must arrive as signalKeyEvent, the others as signalForeFinishKeyEvent. The flag
// also says whether the key can open a click record.
void TestDeviceManager::keysRoute_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keyEvent");
    QTest::newRow("3") << 3 << true;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("6") << 6 << true;
    QTest::newRow("2") << 2 << false;
    QTest::newRow("7") << 7 << false;
    QTest::newRow("238") << 238 << false;
}

void TestDeviceManager::keysRoute()
{
    QFETCH(int, key);
    QFETCH(bool, keyEvent);
    openLink();
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QSignalSpy fore(mManager, &DeviceManager::signalForeFinishKeyEvent);
    // No release is ever sent, so a key that opens a record becomes a long press on tick 50. With
    // the 10 ms timer that is about half a second, which is why 700 ms without a signal is enough
    // for the other keys.
    QSignalSpy longClick(mManager, &DeviceManager::signalLongClickListener);
    mFake->pushReport(mReceiver->keyNotice(key, 1));
    // One spy must get the notice and the other must stay empty, which shows that a key takes one
    // route and not both.
    QSignalSpy &hit = keyEvent ? keys : fore;
    QTRY_COMPARE(hit.size(), 1);
    QCOMPARE(hit[0], (QVariantList{key, 1}));
    QCOMPARE((keyEvent ? fore : keys).size(), 0);
    // Only the click keys start a record: held, they become a long press.
    if (keyEvent)
        QTRY_COMPARE(longClick.size(), 1);
    else
        QVERIFY(!longClick.wait(700));
}

void TestDeviceManager::clickFromReceiverKeys()
{
    openLink();
    QSignalSpy click(mManager, &DeviceManager::signalClickListener);
    QSignalSpy dbl(mManager, &DeviceManager::signalDoubleClickListener);
    // Nothing is raised at the release itself: the machine holds the click back until the time for
    // a second press has passed, around 46 ticks, so the wait below takes close to half a second.
    mFake->pushReport(mReceiver->keyNotice(5, 1));
    mFake->pushReport(mReceiver->keyNotice(5, 0));
    QTRY_COMPARE(click.size(), 1);
    QCOMPARE(click[0][0].toInt(), 5);
    // Press, release, press, release, pushed without a pause so that the second press falls well
    // inside the double-click window. It gives status 1 on the second press and 0 on the second
    // release.
    for (int status : {1, 0, 1, 0})
        mFake->pushReport(mReceiver->keyNotice(3, status));
    QTRY_COMPARE(dbl.size(), 2);
    QCOMPARE(dbl[0], (QVariantList{3, 1}));
    QCOMPARE(dbl[1], (QVariantList{3, 0}));
}

void TestDeviceManager::tickRunsOnlyWhileGestureOpen()
{
    openLink();
    // An open link with no key down must not keep the 10 ms timer going.
    QCOMPARE(runningTimers(mManager, 10), 0);
    QSignalSpy longClick(mManager, &DeviceManager::signalLongClickListener);
    QSignalSpy click(mManager, &DeviceManager::signalClickListener);
    mFake->pushReport(mReceiver->keyNotice(4, 1));
    QTRY_COMPARE(longClick.size(), 1);
    // The long press has been reported but the key is still held, so its record is open and the
    // timer has to keep running.
    QCOMPARE(runningTimers(mManager, 10), 1);
    mFake->pushReport(mReceiver->keyNotice(4, 0));
    // The second signal is the one with status 0 for the release. It closes the record, after
    // which the timer may stop.
    QTRY_COMPARE(longClick.size(), 2);
    QTRY_COMPARE(runningTimers(mManager, 10), 0);
    // The next gesture starts the tick again.
    mFake->pushReport(mReceiver->keyNotice(6, 1));
    mFake->pushReport(mReceiver->keyNotice(6, 0));
    QTRY_COMPARE(click.size(), 1);
    QTRY_COMPARE(runningTimers(mManager, 10), 0);
}

void TestDeviceManager::remoteSetIsAcknowledged_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("dpi") << 1 << QByteArray(SIGNAL(signalChangeMouseDpiKey(int)));
    QTest::newRow("lamplight") << 3 << QByteArray(SIGNAL(signalLamplight(int)));
    // Kind 2 has no signal to watch, but the acknowledgement is still required. The empty
    // QByteArray marks that case.
    QTest::newRow("other") << 2 << QByteArray();
}

void TestDeviceManager::remoteSetIsAcknowledged()
{
    QFETCH(int, which);
    QFETCH(QByteArray, signal);
    openLink();
    QScopedPointer<QSignalSpy> spy(signal.isEmpty() ? nullptr
                                                    : new QSignalSpy(mManager, signal.constData()));
    // Drops whatever was written while opening, so that the single write counted below can only be
    // the acknowledgement.
    mFake->clearWrites();
    mFake->pushReport(mReceiver->remoteSetNotice(which, 1));
    QTRY_COMPARE(mFake->writes().size(), 1);
    // The acknowledgement carries the kind of setting that was changed, not its new value, which
    // is 1 in each row.
    QCOMPARE(messageOf(mFake->writes().at(0)), commandBytes(DeviceCommand::ResponseAck, which));
    // A null spy means the row expects no signal. Otherwise the signal is checked without waiting:
    // it must have been raised by the time the acknowledgement is seen.
    if (spy) {
        QCOMPARE(spy->size(), 1);
        QCOMPARE(spy->at(0), QVariantList{1});
    }
}

void TestDeviceManager::notices_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QVariantList>("args");
    // The data function runs before init(), so mReceiver has no object for this test yet. A local
    // receiver builds the reports, which are stored as plain bytes.
    FakeReceiver r;
    QTest::newRow("link on") << r.linkNotice(true) << QByteArray(SIGNAL(signalMouseActive(bool)))
                             << QVariantList{true};
    QTest::newRow("link off") << r.linkNotice(false) << QByteArray(SIGNAL(signalMouseActive(bool)))
                              << QVariantList{false};
    QTest::newRow("battery") << r.batteryNotice(3950) << QByteArray(SIGNAL(signalBatteryValue(int)))
                             << QVariantList{3950};
    QTest::newRow("low 1") << r.lowBatteryNotice(1, false) << QByteArray(SIGNAL(signalLowbat()))
                           << QVariantList{};
    QTest::newRow("low 2") << r.lowBatteryNotice(2, false) << QByteArray(SIGNAL(signalMinLowbat()))
                           << QVariantList{};
    // Same level 2 as the row above. The second argument alone turns the notice from
    // signalMinLowbat into signalMouseShutdown.
    QTest::newRow("shutdown") << r.lowBatteryNotice(2, true)
                              << QByteArray(SIGNAL(signalMouseShutdown())) << QVariantList{};
    QTest::newRow("charger in") << r.chargerNotice(true)
                                << QByteArray(SIGNAL(signalDevicePowerPlugIn(bool)))
                                << QVariantList{true};
}

void TestDeviceManager::notices()
{
    QFETCH(QByteArray, report);
    QFETCH(QByteArray, signal);
    QFETCH(QVariantList, args);
    openLink();
    QSignalSpy spy(mManager, signal.constData());
    mFake->pushReport(report);
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy[0], args);
}

// The setter drops values above the current upper limit without writing anything, and that limit
// changes once the module reply has arrived.
void TestDeviceManager::volumeRangeGatesSetter()
{
    openLink();
    mFake->clearWrites();
    // Before any module reply 41 is refused and 29 is written. One write holding 29 therefore
    // proves both halves.
    mManager->setAudioVolume(41);
    mManager->setAudioVolume(29);
    QCOMPARE(mFake->writes().size(), 1);
    QCOMPARE(messageOf(mFake->writes().at(0)), commandBytes(DeviceCommand::SetAudioVolume, 29));

    QSignalSpy adjust(mManager, &DeviceManager::signalVolumeAdjust);
    // The reply brings a limit of 50, the value signalVolumeAdjust carries in the queries table.
    // From then on 45 passes, though 41 was refused before, and 51 is dropped.
    mManager->getModule();
    QTRY_COMPARE(adjust.size(), 1);
    // Removes the module request itself from the list, so that only volume commands are counted.
    mFake->clearWrites();
    mManager->setAudioVolume(45);
    mManager->setAudioVolume(51);
    QCOMPARE(mFake->writes().size(), 1);
    QCOMPARE(messageOf(mFake->writes().at(0)), commandBytes(DeviceCommand::SetAudioVolume, 45));
}

void TestDeviceManager::keepAlive()
{
    openLink();
    // A short interval lets several resends happen within the time a QTRY check waits.
    mManager->setKeepAliveInterval(30);
    const QByteArray on = commandBytes(DeviceCommand::SetAudioEnable, 1);
    const QByteArray off = commandBytes(DeviceCommand::SetAudioEnable, 0);
    // Counts the writes that match a whole message. The list is not cleared during this test, so
    // the totals below add up across its phases.
    auto count = [this](const QByteArray &msg) {
        int n = 0;
        for (const QByteArray &w : mFake->writes())
            n += messageOf(w) == msg ? 1 : 0;
        return n;
    };
    // With false while stopped: one command, nothing starts.
    mManager->setAudioEnableKeepAlive(false);
    QCOMPARE(count(off), 1);
    QVERIFY(!mManager->keepAliveActive());

    // Each call sends its own command at once, even when the switch is already wanted on. The two
    // calls give a count of 2, and reaching 4 takes at least two resends by the timer.
    mManager->setAudioEnableKeepAlive(true);
    mManager->setAudioEnableKeepAlive(true);
    QCOMPARE(count(on), 2);
    QTRY_VERIFY(mManager->keepAliveActive());
    QTRY_VERIFY(count(on) >= 4);  // resent while wanted on

    // A receiver that keeps reporting the switch on: the off command repeats.
    mReceiver->setReply(DeviceCommand::SetAudioEnable, [](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = rq;
        m.flags = kFlagData;
        m.payload[0] = 1;
        return QList<ST_SMALL_BASE_COM_MSG>{m};
    });
    mManager->setAudioEnableKeepAlive(false);
    // One off command dates from the start of the test, so a count of 3 means at least two more in
    // this phase. The timer stays active because the wish alone does not stop it; the receiver has
    // to report 0.
    QTRY_VERIFY(count(off) >= 3);
    QVERIFY(mManager->keepAliveActive());

    // Once it reports the switch off, the timer stops.
    mReceiver->setReply(DeviceCommand::SetAudioEnable, [](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = rq;
        m.flags = kFlagData;
        m.payload[0] = 0;
        return QList<ST_SMALL_BASE_COM_MSG>{m};
    });
    QTRY_VERIFY(!mManager->keepAliveActive());
}

void TestDeviceManager::unplugClearsAuth()
{
    openLink();
    mManager->deviceAuth();
    QTRY_VERIFY(mManager->isAuth());
    mFake->unplug();
    // The loss of the device is noticed through the event loop, hence the wait. By the time the
    // link counts as closed, the login must be gone as well.
    QTRY_VERIFY(!mManager->isOpen());
    QVERIFY(!mManager->isAuth());
    mFake->plug();
    QVERIFY(mManager->open(mReceiver->profile().vendorId, mReceiver->profile().productId));
    // Opening the same device again does not bring the old login back; deviceAuth() has to run
    // once more.
    QVERIFY(!mManager->isAuth());
    mManager->deviceAuth();
    QTRY_VERIFY(mManager->isAuth());
    // An explicit close() takes effect before it returns, so both flags are checked without
    // waiting.
    mManager->close();
    QVERIFY(!mManager->isAuth());
    QVERIFY(!mManager->isOpen());
}

void TestDeviceManager::commandsAreWritten()
{
    openLink();
    mFake->clearWrites();
    mManager->setShake(true);
    mManager->setLamplight(true);
    mManager->setAudioEnable(true);
    mManager->responseAck(5);
    // The writes are compared in call order and without running the event loop, so each setter
    // must have written its report before returning.
    const QList<QByteArray> w = mFake->writes();
    QCOMPARE(w.size(), 4);
    // One report id byte, which is 0, and 32 message bytes behind it.
    QCOMPARE(w[0].size(), 33);
    QCOMPARE(w[0].at(0), '\0');
    QCOMPARE(messageOf(w[0]), commandBytes(DeviceCommand::SetShake, 1));
    QCOMPARE(messageOf(w[1]), commandBytes(DeviceCommand::SetLamplight, 1));
    QCOMPARE(messageOf(w[2]), commandBytes(DeviceCommand::SetAudioEnable, 1));
    QCOMPARE(messageOf(w[3]), commandBytes(DeviceCommand::ResponseAck, 5));
}

// The receiver link logs the values of three writes, not the operations' names.
void TestDeviceManager::writesLogTheirValues()
{
    openLink();
    // Capturing starts after the link is open, so lines logged while opening do not count.
    LogCapture log;
    mManager->setDpi(2);
    mManager->setCpi(1600);
    mManager->setLamplight(false);
    // These last two calls must leave no line. The whole list is compared, so an extra entry would
    // fail the test as surely as a missing one.
    mManager->setShake(true);
    mManager->getLamplight();
    QCOMPARE(log.lines(),
             (QStringList{"setDpi:2", "cpi:1600", "DeviceManager::setLamplight:false"}));
}

void TestDeviceManager::shortReportsAreZeroFilled()
{
    // A receiver with 8-byte messages behind the report id.
    ReceiverProfile p = mReceiver->profile();
    p.reportLength = 9;
    mReceiver->setProfile(p);
    // Attached again so that the fake API takes on the changed profile; this has to happen before
    // the link is opened.
    mReceiver->attach(mFake);
    openLink();
    QCOMPARE(mHid->reportLength(), 9);
    QSignalSpy battery(mManager, &DeviceManager::signalBatteryValue);
    QSignalSpy dpi(mManager, &DeviceManager::signalDpi);
    // 0x0F1C is 3868 and has two different non-zero bytes, so a lost or swapped byte would show:
    // swapped, it would read 0x1C0F, or 7183.
    mFake->pushReport(mReceiver->batteryNotice(0x0F1C));
    QTRY_COMPARE(battery.size(), 1);
    QCOMPARE(battery[0][0].toInt(), 0x0F1C);
    mManager->getDpi();  // the reply's byte 8 is cut off: reads as 0
    QTRY_COMPARE(dpi.size(), 1);
    QCOMPARE(dpi[0][0].toInt(), 0);
    // The shorter length holds for writing too: the report sent is 9 bytes, not 33.
    QCOMPARE(mFake->writes().last().size(), 9);
}

VOXMIRA_TEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
