// DeviceManager against the receiver simulator running as its own process,
// reached through the "sim" HID backend chosen by VOXMIRA_HID.
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
#include "Platform/DeviceNotifier.h"
#include "Platform/HidApi.h"

#include "TestMain.h"
#include "TestTiming.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>

// QtTest runs these slots in the order they are declared, and they share one simulator process and
// one manager, so state carries over. opensAndPassesHandshake() leaves the receiver open for the
// tests up to unplugAndReplug(), which closes it; a later test that needs a handle opens its own.
// Values set by a command also stay set, so a new or moved test must fit into that chain.
class TestReceiverSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensAndPassesHandshake();
    void queryRound();
    void voiceKeyThroughClickMachine();
    void otherKeyStraight();
    void noticesOnCommand();
    void acknowledgesRemoteSet();
    void unplugAndReplug();
    void replugAtOnceTellsRemovalFirst();
    void closeWakesTheWaitingRead();
    void badArgumentsAnswerUsage_data();
    void badArgumentsAnswerUsage();
    void receiverStateCommands();
    void secondSimulatorRefused();

private:
    QString command(const QString &line);

    // Its standard input takes the commands and its standard output gives one line per command
    // line, after a first line that says it is ready.
    QProcess mSim;
    // Both objects are created in initTestCase() and deleted by hand in cleanupTestCase().
    HidManager *mHid = nullptr;
    DeviceManager *mManager = nullptr;
    // The pair the tests expect to find on the simulated bus; the next product id up serves as one
    // that is absent.
    const int mVid = 0x3554;
    const int mPid = 0xF50D;
};

void TestReceiverSim::initTestCase()
{
    // The path goes to both sides: through the environment for this process, and as an argument
    // for the simulator. secondSimulatorRefused() reads it back from the environment.
    const QString socket = QDir::tempPath() + QStringLiteral("/receiver-sim.sock");
    // Set before HidApi::instance() is first called below, so the path is there whenever the
    // backend looks for it.
    qputenv("VOXMIRA_HID_SIM_SOCKET", socket.toLocal8Bit());
    mSim.setProgram(QStringLiteral(RECEIVER_SIM));
    mSim.setArguments({QStringLiteral("--socket"), socket});
    mSim.start();
    QVERIFY(mSim.waitForStarted());
    // A started process need not be listening yet, so its ready line is awaited before anything
    // connects. Reading the line here also takes it off the pipe; otherwise command() would return
    // it as the answer to the first command.
    QVERIFY(mSim.waitForReadyRead(5000));
    QCOMPARE(QString::fromUtf8(mSim.readLine()).trimmed(), QStringLiteral("ready ") + socket);

    mHid = new HidManager(HidApi::instance());
    // The short read time-out suits the tests in general. closeWakesTheWaitingRead() raises it for
    // its own purpose and puts 20 back.
    mHid->setReadTimeout(20);
    mManager = new DeviceManager(mHid);
}

void TestReceiverSim::cleanupTestCase()
{
    // The manager was built on mHid, so it goes first. The simulator is told to quit only once
    // both are gone, and is killed if it has not ended after three seconds.
    delete mManager;
    delete mHid;
    mSim.write("quit\n");
    if (!mSim.waitForFinished(3000))
        mSim.kill();
}

// Sends one line and returns the one line that answers it, trimmed, or a null string when nothing
// comes within three seconds. Calls stay in step only while every line sent is answered by exactly
// one line, errors included.
QString TestReceiverSim::command(const QString &line)
{
    mSim.write(line.toUtf8() + '\n');
    // A line already in the buffer is taken at once: waitForReadyRead() waits for new data and
    // would let the three seconds run out beside an answer that has arrived.
    if (!mSim.canReadLine() && !mSim.waitForReadyRead(3000))
        return QString();
    return QString::fromUtf8(mSim.readLine()).trimmed();
}

// Runs the handshake three times, good, bad and good again, to show that a failed one takes back
// an earlier success and that a later one restores it. It ends with the receiver open and
// authenticated, as the next tests need it.
void TestReceiverSim::opensAndPassesHandshake()
{
    QVERIFY(mManager->containsDev(mVid, mPid));
    QVERIFY(!mManager->containsDev(mVid, mPid + 1));
    QVERIFY(mManager->open(mVid, mPid));
    QCOMPARE(mHid->reportLength(), 33);
    // The spy exists before the first request, so the answers can be told apart by index: 0 for
    // the good handshake, 1 for the bad one.
    QSignalSpy auth(mManager, &DeviceManager::signalAuthResult);
    mManager->deviceAuth();
    QTRY_COMPARE(auth.size(), 1);
    QCOMPARE(auth[0][0].toBool(), true);
    QVERIFY(mManager->isAuth());

    QCOMPARE(command(QStringLiteral("handshake bad")), QStringLiteral("ok"));
    mManager->deviceAuth();
    QTRY_COMPARE(auth.size(), 2);
    QCOMPARE(auth[1][0].toBool(), false);
    QVERIFY(!mManager->isAuth());
    QCOMPARE(command(QStringLiteral("handshake good")), QStringLiteral("ok"));
    mManager->deviceAuth();
    // The flag was false after the bad handshake, so it can turn true only through this third
    // answer.
    QTRY_VERIFY(mManager->isAuth());
}

// Reads the simulator's starting values, so it has to run before the commands that change them:
// the dpi is 2 here, while acknowledgesRemoteSet() later leaves it at 0.
void TestReceiverSim::queryRound()
{
    QSignalSpy active(mManager, &DeviceManager::signalMouseActive);
    QSignalSpy version(mManager, &DeviceManager::signalRemoteVersion);
    QSignalSpy dongle(mManager, &DeviceManager::signalDongleVersion);
    QSignalSpy module(mManager, &DeviceManager::signalModule);
    QSignalSpy flash(mManager, &DeviceManager::signalRemoteFlashID);
    QSignalSpy dpi(mManager, &DeviceManager::signalDpi);
    QSignalSpy lowbat(mManager, &DeviceManager::signalLowbatReport);
    QSignalSpy shake(mManager, &DeviceManager::signalShake);
    QSignalSpy lamp(mManager, &DeviceManager::signalLamplight);
    QSignalSpy sound(mManager, &DeviceManager::signalSoundEffect);
    mManager->getActive();
    mManager->getRemoteVersion();
    mManager->getDongleVersion();
    mManager->getModule();
    mManager->getRemoteFlashID();
    mManager->getDpi();
    mManager->getLowbatReport();
    mManager->getShake();
    mManager->getLamplight();
    mManager->getSoundEffect();
    // Ten questions are sent without waiting in between, and only the answer to the last is
    // awaited. The checks below then read the other spies at once, which relies on the answers
    // coming back in the order of the questions.
    QTRY_COMPARE(sound.size(), 1);
    QCOMPARE(active.size(), 1);
    QCOMPARE(version[0][0].toString(), QStringLiteral("0102030405060708090A0B0C0D0E0F10"));
    // New enough to report the charger: the last three bytes read 201015.
    QCOMPARE(dongle[0][0].toString(), QStringLiteral("D1D2D3D4D5D6D7D8D9DADBDC201015"));
    QCOMPARE(module[0], (QVariantList{1, 1, 1, 1}));
    QCOMPARE(flash.size(), 1);
    QCOMPARE(dpi[0][0].toInt(), 2);
    QCOMPARE(lowbat[0][0].toBool(), true);
    QCOMPARE(shake[0][0].toBool(), true);
    QCOMPARE(lamp[0][0].toInt(), 1);
    QCOMPARE(sound[0][0].toBool(), true);
}

// Holds key 4 until the long press is told and only then releases it. The raw press and release
// come out by signalKeyEvent, and the long click signal frames them with status 1 at its start and
// 0 at its end.
void TestReceiverSim::voiceKeyThroughClickMachine()
{
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QSignalSpy longClick(mManager, &DeviceManager::signalLongClickListener);
    QCOMPARE(command(QStringLiteral("press 4")), QStringLiteral("ok"));
    QTRY_COMPARE(keys.size(), 1);
    QCOMPARE(keys[0], (QVariantList{4, 1}));
    QTRY_COMPARE(longClick.size(), 1);
    QCOMPARE(longClick[0], (QVariantList{4, 1}));
    QCOMPARE(command(QStringLiteral("release 4")), QStringLiteral("ok"));
    // The end of the long click is awaited, and the raw release is then read from keys[1] without
    // a wait, so it must not come later than that end.
    QTRY_COMPARE(longClick.size(), 2);
    QCOMPARE(longClick[1], (QVariantList{4, 0}));
    QCOMPARE(keys[1], (QVariantList{4, 0}));
}

// Key 238 takes another way than key 4: it comes out by signalForeFinishKeyEvent alone.
void TestReceiverSim::otherKeyStraight()
{
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QSignalSpy fore(mManager, &DeviceManager::signalForeFinishKeyEvent);
    QCOMPARE(command(QStringLiteral("key 238 1")), QStringLiteral("ok"));
    QTRY_COMPARE(fore.size(), 1);
    QCOMPARE(fore[0], (QVariantList{238, 1}));
    // Checked only after the key has come by the other signal; an earlier zero would prove
    // nothing.
    QCOMPARE(keys.size(), 0);
}

// Each command makes the simulator send a notice unasked. Only the last one, the charger's, is
// awaited, and the others must have come before it. The link stays off after this test until a
// later one sets it.
void TestReceiverSim::noticesOnCommand()
{
    QSignalSpy active(mManager, &DeviceManager::signalMouseActive);
    QSignalSpy battery(mManager, &DeviceManager::signalBatteryValue);
    QSignalSpy low(mManager, &DeviceManager::signalLowbat);
    QSignalSpy shutdown(mManager, &DeviceManager::signalMouseShutdown);
    QSignalSpy charger(mManager, &DeviceManager::signalDevicePowerPlugIn);
    QCOMPARE(command(QStringLiteral("link off")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("battery 3800")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("lowbat 1")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("lowbat 2 shutdown")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("charger in")), QStringLiteral("ok"));
    QTRY_COMPARE(charger.size(), 1);
    QCOMPARE(active[0][0].toBool(), false);
    QCOMPARE(battery[0][0].toInt(), 3800);
    // The two lowbat commands are told apart: together they give one signalLowbat and one
    // signalMouseShutdown, not two of either.
    QCOMPARE(low.size(), 1);
    QCOMPARE(shutdown.size(), 1);
    QCOMPARE(charger[0][0].toBool(), true);
    QVERIFY(command(QStringLiteral("bogus")).startsWith(QLatin1String("error:")));
}

void TestReceiverSim::acknowledgesRemoteSet()
{
    QSignalSpy dpi(mManager, &DeviceManager::signalChangeMouseDpiKey);
    const QString before = command(QStringLiteral("status"));
    // The count is read as everything after "requests=", so it has to be the last field of the
    // status: "... requests=17" gives "17" and so 17, while text behind it would make toInt()
    // return 0.
    const int requestsBefore = before.section(QStringLiteral("requests="), 1).toInt();
    QCOMPARE(command(QStringLiteral("remoteset dpi 0")), QStringLiteral("ok"));
    QTRY_COMPARE(dpi.size(), 1);
    QCOMPARE(dpi[0][0].toInt(), 0);
    // The simulator's own state follows what the mouse reported.
    QVERIFY(command(QStringLiteral("status")).contains(QStringLiteral(" dpi=0 ")));
    // The acknowledgement reaches the simulator as one more request.
    QTRY_COMPARE(command(QStringLiteral("status")).section(QStringLiteral("requests="), 1).toInt(),
                 requestsBefore + 1);
}

// Pulls the receiver without calling close(): the manager has to notice the loss itself, drop the
// handle and forget the handshake.
void TestReceiverSim::unplugAndReplug()
{
    QCOMPARE(command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QTRY_VERIFY(!mManager->isOpen());
    QVERIFY(!mManager->isAuth());
    QVERIFY(!mManager->containsDev(mVid, mPid));
    QCOMPARE(command(QStringLiteral("plug")), QStringLiteral("ok"));
    // No wait stands between the plug and the open: once the simulator has answered ok, the device
    // must be there.
    QVERIFY(mManager->open(mVid, mPid));
    QSignalSpy keys(mManager, &DeviceManager::signalKeyEvent);
    QCOMPARE(command(QStringLiteral("key 3 1")), QStringLiteral("ok"));
    // One key report that arrives shows that the new handle is being read, not merely open.
    QTRY_COMPARE(keys.size(), 1);
    // Leaves the manager closed; the tests below open it where they need it.
    mManager->close();
}

// A plug right after the unplug (within the removal notice's delay) still
// reaches the watchers as removal, then arrival, as USB would tell it.
void TestReceiverSim::replugAtOnceTellsRemovalFirst()
{
    // Set before create(), which has to come up with the notifier that listens to the simulator.
    qputenv("VOXMIRA_DEVNOTIFY", "sim");
    QScopedPointer<DeviceNotifier> notifier(DeviceNotifier::create());
    QStringList order;
    // Both signals write into one list, because the order between them is what the test is about;
    // two spies would show only the counts.
    connect(notifier.data(), &DeviceNotifier::signalDeviceArrival, this,
            [&order] { order << QStringLiteral("in"); });
    connect(notifier.data(), &DeviceNotifier::signalDeviceRemoval, this,
            [&order] { order << QStringLiteral("out"); });
    QVERIFY(notifier->start());
    // The watcher is registered once the simulator counts it.
    QTRY_VERIFY_WITH_TIMEOUT(
        command(QStringLiteral("status")).contains(QStringLiteral(" watchers=1 ")),
        TestTiming::ms(5000));
    // The receiver has to be in at the start, otherwise the unplug would change nothing. The 9 is
    // the length of "plugged=1".
    QCOMPARE(command(QStringLiteral("status")).left(9), QStringLiteral("plugged=1"));
    QCOMPARE(command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QCOMPARE(command(QStringLiteral("plug")), QStringLiteral("ok"));
    // The count is awaited first, so that the comparison of the order runs on a complete list.
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, (QStringList{QStringLiteral("out"), QStringLiteral("in")}));
    // Nothing late follows (the notices come at once).
    QTest::qWait(TestTiming::ms(300));
    QCOMPARE(order.size(), 2);
}

// An idle reader waits long; closing does not wait that out.
void TestReceiverSim::closeWakesTheWaitingRead()
{
    // Set before open(), so that the first read already waits a minute. A close() that sat this
    // out would take about 60000 ms and miss the limit of 5000 below by far.
    mHid->setReadTimeout(60000);
    QVERIFY(mManager->open(mVid, mPid));
    QTest::qWait(100);  // the reader is inside its read
    QElapsedTimer clock;
    clock.start();
    mManager->close();
    // The reader must have ended by the time close() returns, hence a check without a wait.
    QVERIFY(!mHid->isRunning());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    mHid->setReadTimeout(20);
}

// A typo or a value the mouse never sends is answered with the usage, and
// nothing reaches the program.
void TestReceiverSim::badArgumentsAnswerUsage_data()
{
    // Each row holds a command line and the usage expected behind "error: usage: ". The rows cover
    // missing words, unknown words and numbers just outside the range, such as dpi 3 and -1 where
    // 0 to 2 are allowed.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("usage");
    const QString remoteset =
        QStringLiteral("remoteset dpi 0|1|2 | remoteset lamplight 0|1 | remoteset <n> <value>");
    QTest::newRow("link") << "link"
                          << "link on|off";
    QTest::newRow("link foo") << "link foo"
                              << "link on|off";
    QTest::newRow("charger") << "charger"
                             << "charger in|out";
    QTest::newRow("charger on") << "charger on"
                                << "charger in|out";
    QTest::newRow("handshake") << "handshake"
                               << "handshake good|bad";
    QTest::newRow("handshake so-so") << "handshake so-so"
                                     << "handshake good|bad";
    QTest::newRow("firmware") << "firmware 3"
                              << "firmware new|old";
    QTest::newRow("keytype 2") << "keytype 2"
                               << "keytype 0|1";
    QTest::newRow("dpi 3") << "remoteset dpi 3" << remoteset;
    QTest::newRow("dpi -1") << "remoteset dpi -1" << remoteset;
    QTest::newRow("lamplight 2") << "remoteset lamplight 2" << remoteset;
    QTest::newRow("remoteset 1 3") << "remoteset 1 3" << remoteset;
    QTest::newRow("remoteset 999 1") << "remoteset 999 1" << remoteset;
    QTest::newRow("remoteset dpi") << "remoteset dpi" << remoteset;
    QTest::newRow("lowbat 3") << "lowbat 3"
                              << "lowbat 1 | lowbat 2 [shutdown]";
    // The word shutdown goes with level 2 only, so each half of this line is valid and the
    // combination is not.
    QTest::newRow("lowbat 1 shutdown") << "lowbat 1 shutdown"
                                       << "lowbat 1 | lowbat 2 [shutdown]";
    QTest::newRow("battery") << "battery lots"
                             << "battery <millivolts> (0 to 65535)";
    QTest::newRow("press 300") << "press 300"
                               << "press <code> | release <code> | key <code> <status> (0 to 255)";
    QTest::newRow("key 6") << "key 6"
                           << "press <code> | release <code> | key <code> <status> (0 to 255)";
}

void TestReceiverSim::badArgumentsAnswerUsage()
{
    QFETCH(QString, line);
    QFETCH(QString, usage);
    // The open handles close on their own time.
    const auto state = [this] {
        return command(QStringLiteral("status"))
            .remove(QRegularExpression(QStringLiteral(" links=\\d+")));
    };
    const QString before = state();
    QCOMPARE(command(line), QStringLiteral("error: usage: ") + usage);
    QCOMPARE(state(), before);
}

// What the program reads when it opens the receiver: the key type of the
// model reply, the receiver's firmware version and the link state.
void TestReceiverSim::receiverStateCommands()
{
    QVERIFY(mManager->open(mVid, mPid));
    QSignalSpy module(mManager, &DeviceManager::signalModule);
    QSignalSpy dongle(mManager, &DeviceManager::signalDongleVersion);
    QSignalSpy active(mManager, &DeviceManager::signalMouseActive);
    // Commands joined by semicolons are answered by a single ok, which keeps command() at one
    // answer per call.
    QCOMPARE(command(QStringLiteral("keytype 0; firmware old")), QStringLiteral("ok"));
    // The spaces around the fields make sure that whole values are matched, not the beginning of a
    // longer one.
    QVERIFY(command(QStringLiteral("status")).contains(QStringLiteral(" keytype=0 firmware=old ")));
    mManager->getModule();
    mManager->getDongleVersion();
    QTRY_COMPARE(dongle.size(), 1);
    QTRY_COMPARE(module.size(), 1);
    QCOMPARE(module[0][3].toInt(), 0);
    // The version is hexadecimal text of 15 bytes, two characters each, so its last three bytes
    // start at 12 * 2 = 24 and are 6 characters long: 201015 for the new firmware in queryRound(),
    // 180601 for the old.
    QCOMPARE(dongle[0][0].toString().mid(24, 6), QStringLiteral("180601"));

    QCOMPARE(command(QStringLiteral("keytype 1; firmware new; link off")), QStringLiteral("ok"));
    QTRY_COMPARE(active.size(), 1);
    QCOMPARE(active[0][0].toBool(), false);
    QVERIFY(command(QStringLiteral("status"))
                .contains(QStringLiteral(" link=0 keytype=1 firmware=new ")));
    // Any answer to the link question means linked: a receiver without its
    // mouse gives none.
    mManager->getActive();
    // The silence is proved by a second question. When the module answer is there, an answer to
    // the link question sent before it would be there too, yet the count is still 1.
    mManager->getModule();
    QTRY_COMPARE(module.size(), 2);
    QCOMPARE(active.size(), 1);
    QCOMPARE(command(QStringLiteral("link on")), QStringLiteral("ok"));
    mManager->getActive();
    // Three in all: the notice of link off, the notice of link on, and the answer to this
    // question.
    QTRY_COMPARE(active.size(), 3);
    QCOMPARE(active[2][0].toBool(), true);
    mManager->close();
}

// A second simulator on the same socket leaves the first one serving.
void TestReceiverSim::secondSimulatorRefused()
{
    QProcess second;
    second.setProgram(QStringLiteral(RECEIVER_SIM));
    second.setArguments(
        {QStringLiteral("--socket"), QString::fromLocal8Bit(qgetenv("VOXMIRA_HID_SIM_SOCKET"))});
    // The channels are merged so that the message is found whether it is written to standard
    // output or standard error.
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start();
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(second.readAll().contains("already running"), "no word of the running simulator");
    // The first simulator is tried on both its sides: over the socket through containsDev(), and
    // over its standard input through the status command.
    QVERIFY(mManager->containsDev(mVid, mPid));
    QCOMPARE(command(QStringLiteral("status")).left(9), QStringLiteral("plugged=1"));
}

VOXMIRA_TEST_MAIN(TestReceiverSim)
#include "tst_receiversim.moc"
