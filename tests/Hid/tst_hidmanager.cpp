/*
 * Runs HidManager against FakeHidApi, so plugging, failing writes and waiting reads can be staged
 * without a receiver. init() gives each test a new fake and manager and collects log output in
 * gLog; cleanup() undoes this. The tests cover finding and opening the device, the length and
 * layout of reports, retries and reopening on write, and closing while a read waits. Reports
 * arrive asynchronously, hence the QTRY checks. Two tests stand apart: one parses raw report
 * descriptors and one checks the udev rule against the README.
 */
#include "FakeReceiver.h"
#include "Hid/HidManager.h"
#include "Platform/HidApiFake.h"
#include "Platform/HidReportDescriptor.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

// Global because a Qt message handler is a plain function with no object to write to. init()
// empties it, so each test sees only its own lines.
QStringList gLog;
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    gLog << text;
}

// Takes ints for short table rows and narrows them, so values must fit 16 bits.
HidDeviceEntry entry(int vid, int pid, int usagePage, int length)
{
    HidDeviceEntry e;
    e.vendorId = static_cast<uint16_t>(vid);
    e.productId = static_cast<uint16_t>(pid);
    e.usagePage = static_cast<uint16_t>(usagePage);
    e.reportLength = static_cast<uint16_t>(length);
    return e;
}

// The ids are text holding hex digits without a prefix, so "1234" means 0x1234.
DeviceInfo info(const QString &vid, const QString &pid, int id)
{
    DeviceInfo d;
    d.vid = vid;
    d.pid = pid;
    d.id = id;
    return d;
}

}  // namespace

class TestHidManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void containsDevIds_data();
    void containsDevIds();
    void containsDevList();
    void initFailure();
    void reportLength_data();
    void reportLength();
    void descriptorLength_data();
    void descriptorLength();
    void opensBothSelectorsOnce();
    void unopenableNodeTellsWhy();
    void udevRuleGivesTheReceiverToTheUser();
    void readsEmitMessageBehindReportId();
    void writeRetriesElevenTimes();
    void writeReopensAfterUnplug();
    void writeWithoutIdsReturnsAtOnce();
    void closeWhileReadWaits();
    void closeWakesALongRead();

private:
    FakeHidApi *mFake = nullptr;
    HidManager *mHid = nullptr;
    // The handler that was active before init(), kept so that cleanup() can put it back for the
    // test framework.
    QtMessageHandler mPrevious = nullptr;
};

void TestHidManager::init()
{
    mFake = new FakeHidApi;
    // One device with two collections: usage page 0x0001 without a report length, and the vendor
    // page 0xFF00 with 33 bytes, one report id plus a 32-byte message.
    mFake->setDevices({entry(0x1234, 0x5678, 0x0001, 0), entry(0x1234, 0x5678, 0xFF00, 33)});
    mHid = new HidManager(mFake);
    // Short, so that a reader waiting for data notices changes quickly; the two close tests set
    // longer values before opening.
    mHid->setReadTimeout(20);
    gLog.clear();
    mPrevious = qInstallMessageHandler(collect);
}

// A receiver that is listed but may not be opened is not silently "no
// receiver": the log tells the node and the reason, once while it lasts.
void TestHidManager::unopenableNodeTellsWhy()
{
    const QByteArray why = "/dev/hidraw3: Permission denied (your user may not open the receiver)";
    mFake->setOpenError(why);
    QVERIFY(!mHid->open(0x1234, 0x5678));
    QVERIFY(!mHid->open(0x1234, 0x5678));
    // Two refused opens, but one line, since the reason has not changed.
    QCOMPARE(gLog.filter(QStringLiteral("cannot open ")),
             QStringList{QStringLiteral("cannot open ") + QString::fromLatin1(why)});

    // Opened once the rule is in place; a later refusal is told again.
    mFake->setOpenError(QByteArray());
    // A successful open ends the period in which the refusal counts as already told. The close()
    // after it is needed because open() on an already open manager does not open the nodes again.
    QVERIFY(mHid->open(0x1234, 0x5678));
    mHid->close();
    mFake->setOpenError(why);
    QVERIFY(!mHid->open(0x1234, 0x5678));
    QCOMPARE(gLog.filter(QStringLiteral("cannot open ")).size(), 2);
}

// The rule the README tells to install: the receiver's hidraw nodes by its
// vendor id, tagged for the seat's user before logind's late rules apply
// the tag; the README gives the rule's own two commands.
void TestHidManager::udevRuleGivesTheReceiverToTheUser()
{
    const QString name = QStringLiteral("70-voxmira-receiver.rules");
    // udev processes rule files in the order of their names, so 70 has to sort before 73 for the
    // tag to be set in time.
    QVERIFY(name < QStringLiteral("73-seat-late.rules"));
    QFile file(QStringLiteral(VOXMIRA_SOURCE_DIR "/tools/udev/") + name);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList rules;
    QStringList commands;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Only comment lines starting exactly with "#   sudo " count as commands; mid(4) drops "#
        // " and keeps "sudo ...".
        if (line.startsWith(QLatin1String("#   sudo ")))
            commands << line.mid(4);
        else if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            rules << line;
    }
    QCOMPARE(rules.size(), 1);
    // Taken from the profile in the code, so changing the vendor id there without updating the
    // rule file fails this test.
    const QString vendor = QString::number(ReceiverProfile().vendorId, 16);
    for (const QString &key : {QStringLiteral("SUBSYSTEM==\"hidraw\""),
                               QStringLiteral("ATTRS{idVendor}==\"") + vendor + QLatin1Char('"'),
                               QStringLiteral("TAG+=\"uaccess\"")})
        QVERIFY2(rules.first().contains(key), qPrintable(key));
    QCOMPARE(commands.size(), 2);
    QFile readme(QStringLiteral(VOXMIRA_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    // Expects each command on a line of its own, indented by four spaces as a Markdown code block,
    // with nothing after it.
    for (const QString &command : qAsConst(commands))
        QVERIFY2(text.contains(QStringLiteral("    ") + command + QLatin1Char('\n')),
                 qPrintable(command));
}

void TestHidManager::cleanup()
{
    // Restored before the deletions, so anything logged while the manager shuts down no longer
    // goes into gLog. The manager is deleted before the fake because it works through that object.
    qInstallMessageHandler(mPrevious);
    delete mHid;
    delete mFake;
}

void TestHidManager::containsDevIds_data()
{
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<bool>("found");
    QTest::newRow("present") << 0x1234 << 0x5678 << true;
    QTest::newRow("absent") << 0x1234 << 0x5679 << false;
    // 0x11234 cut to 16 bits would be 0x1234 and match by mistake, so the comparison must use the
    // full value.
    QTest::newRow("vid above 16 bits") << 0x11234 << 0x5678 << false;
}

void TestHidManager::containsDevIds()
{
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(bool, found);
    QCOMPARE(mHid->containsDev(vid, pid), found);
    // The log shows ids in decimal: 0x1234 is 4660 and 0x5678 is 22136. A miss logs nothing.
    QCOMPARE(gLog,
             found ? QStringList{QStringLiteral("匹配到鼠标 vid:4660, pid:22136")} : QStringList());
}

void TestHidManager::containsDevList()
{
    DeviceInfo dev;
    // "zz" is not a hex number, so the entry is skipped and dev stays untouched, with id still 0.
    QVERIFY(!mHid->containsDev({info(QStringLiteral("zz"), QStringLiteral("5678"), 1)}, &dev));
    QCOMPARE(dev.id, 0);
    QVERIFY(mHid->containsDev({info(QStringLiteral("9999"), QStringLiteral("5678"), 1),
                               info(QStringLiteral("1234"), QStringLiteral("5678"), 2),
                               info(QStringLiteral("1234"), QStringLiteral("5678"), 3)},
                              &dev));
    // Entries 2 and 3 both match; the first one in list order wins and the search stops, which is
    // why the log holds a single match.
    QCOMPARE(dev.id, 2);
    QCOMPARE(gLog, (QStringList{QStringLiteral("dev.vid:1234, 5678"),
                                QStringLiteral("匹配到鼠标 vid:4660, pid:22136")}));
}

void TestHidManager::initFailure()
{
    mFake->setInitResult(-1);
    QVERIFY(!mHid->containsDev(0x1234, 0x5678));
    QVERIFY(!mHid->open(0x1234, 0x5678));
    // After a failed library init, open() must give up before it reaches any device.
    QCOMPARE(mFake->openCount(), 0);
}

void TestHidManager::reportLength_data()
{
    QTest::addColumn<QVector<int>>("vendorLengths");  // one 0xFF00 collection per entry
    QTest::addColumn<int>("reportLength");
    QTest::addColumn<int>("written");
    QTest::newRow("33") << QVector<int>{33} << 33 << 33;
    // With several vendor collections the last length counts, not the largest: 65 followed by 21
    // gives 21.
    QTest::newRow("later collection wins") << QVector<int>{65, 21} << 21 << 21;
    // reportLength() still returns 100; only the write is limited to 64 bytes.
    QTest::newRow("above 64 is clamped") << QVector<int>{100} << 100 << 64;
    QTest::newRow("0 writes nothing") << QVector<int>{0} << 0 << 0;
}

void TestHidManager::reportLength()
{
    QFETCH(QVector<int>, vendorLengths);
    QFETCH(int, reportLength);
    QFETCH(int, written);
    QVector<HidDeviceEntry> devices{entry(0x1234, 0x5678, 0x0001, 0)};
    for (int length : vendorLengths)
        devices.append(entry(0x1234, 0x5678, 0xFF00, length));
    mFake->setDevices(devices);
    QVERIFY(mHid->open(0x1234, 0x5678));
    QCOMPARE(mHid->reportLength(), reportLength);
    const QByteArray msg(32, '\x07');
    QCOMPARE(mHid->write(msg.constData()), written);
    // value(0) returns an empty array when nothing was written, which the row with length 0 relies
    // on.
    const QByteArray report = mFake->writes().value(0);
    QCOMPARE(report.size(), written);
    if (written == 0)
        return;
    // Byte 0 is the report id, then comes the message, cut or zero-padded to the length. For 64
    // that is 32 message bytes and 31 zeros; for 21 only 20 message bytes fit.
    QCOMPARE(report.at(0), '\0');
    QCOMPARE(report.mid(1),
             (QByteArray(qMin(written - 1, 32), '\x07') + QByteArray(qMax(0, written - 33), '\0')));
}

void TestHidManager::descriptorLength_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<int>("length");
    // Usage page 0xFF00, collection, 32 input bytes and 32 output bytes.
    QTest::newRow("vendor 32 bytes")
        << QByteArray::fromHex("0600ff0901a1010901150026ff0075089520810209029520910"
                               "2c0")
        << 33;
    // Input is still 32 bytes, but output is 0x3f = 63, plus one for the report id gives 64.
    QTest::newRow("vendor 63 output bytes")
        << QByteArray::fromHex("0600ff0901a10109011500"
                               "26ff007508952081020902953f9102c0")
        << 64;
    // No vendor usage page, so there is no report to use and the result is 0.
    QTest::newRow("mouse only") << QByteArray::fromHex(
        "05010902a1010901a10005091901290315002501950375018102c0c0")
                                << 0;
    // Item 06 announces two data bytes but only one follows; the parser must stop without reading
    // past the end.
    QTest::newRow("truncated") << QByteArray::fromHex("0600") << 0;
}

void TestHidManager::descriptorLength()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(int, length);
    QCOMPARE(hidVendorReportLength(descriptor), length);
}

void TestHidManager::opensBothSelectorsOnce()
{
    QVERIFY(mHid->open(0x1234, 0x5678));
    QVERIFY(mHid->open(0x1234, 0x5678));
    // Two handles from the first open, selector 2 before 1, and none added by the second, which
    // still returns true.
    QCOMPARE(mFake->openSelectors(), (QList<int>{2, 1}));
    QVERIFY(mHid->isRunning());
}

void TestHidManager::readsEmitMessageBehindReportId()
{
    QByteArray seen;
    int seenLength = 0;
    connect(
        mHid, &HidManager::signalReceiveMessage, this,
        [&](void *msg, int length) {
            // The bytes are copied during the signal, as the pointer belongs to the sender. The
            // direct connection makes this run inside the emit.
            seen = QByteArray(static_cast<const char *>(msg), length);
            seenLength = length;
        },
        Qt::DirectConnection);
    QVERIFY(mHid->open(0x1234, 0x5678));
    QByteArray report(33, '\0');
    report[1] = 0x0b;
    report[32] = 0x55;
    mFake->pushReport(report.left(10));  // short: the rest of the buffer is zero
    // Ten bytes came in, yet the message has its full 32, without the report id.
    QTRY_COMPARE(seenLength, 32);
    QCOMPARE(seen, QByteArray(1, '\x0b') + QByteArray(31, '\0'));
    seenLength = 0;
    mFake->pushReport(report);
    QTRY_COMPARE(seenLength, 32);
    QCOMPARE(seen, report.mid(1));
}

void TestHidManager::writeRetriesElevenTimes()
{
    QList<int> pauses;
    // Replaces the real waiting between attempts, so the test runs at once and can count the
    // pauses.
    mHid->setRetryPause([&pauses](int ms) { pauses << ms; });
    QVERIFY(mHid->open(0x1234, 0x5678));
    // -1 makes writes fail without end. That gives one attempt and ten retries, with 20 ms between
    // them and none after the last.
    mFake->setFailingWrites(-1);
    const QByteArray msg(32, '\x01');
    QCOMPARE(mHid->write(msg.constData()), -1);
    QCOMPARE(mFake->writeAttempts(), 11);
    QCOMPARE(pauses, QVector<int>(10, 20).toList());

    // Also resets the attempt counter: the count below is 4, three failures and one success, not
    // 15.
    mFake->clearWrites();
    pauses.clear();
    mFake->setFailingWrites(3);
    QCOMPARE(mHid->write(msg.constData()), 33);
    QCOMPARE(mFake->writeAttempts(), 4);
    QCOMPARE(pauses.size(), 3);
}

void TestHidManager::writeReopensAfterUnplug()
{
    QVERIFY(mHid->open(0x1234, 0x5678));
    mFake->unplug();
    // The reader has to notice the loss by itself and release both handles before writing is
    // tried.
    QTRY_VERIFY(!mHid->isOpen());
    QTRY_COMPARE(mFake->openHandles(), 0);
    const QByteArray msg(32, '\x02');
    QCOMPARE(mHid->write(msg.constData()), 0);  // still unplugged: nothing to reopen
    mFake->plug();
    // write() remembers the ids from the earlier open() and opens the device again before sending.
    QCOMPARE(mHid->write(msg.constData()), 33);
    // Two handles per open, twice; the try while unplugged adds none.
    QCOMPARE(mFake->openCount(), 4);
    QVERIFY(mHid->isOpen());
}

// Without an earlier open() there are no ids to reopen with, so write() returns 0 without trying
// or retrying.
void TestHidManager::writeWithoutIdsReturnsAtOnce()
{
    const QByteArray msg(32, '\x02');
    QCOMPARE(mHid->write(msg.constData()), 0);
    QCOMPARE(mFake->openCount(), 0);
    QCOMPARE(mFake->writeAttempts(), 0);
}

void TestHidManager::closeWhileReadWaits()
{
    mHid->setReadTimeout(300);
    QVERIFY(mHid->open(0x1234, 0x5678));
    // Makes sure close() really meets a read in progress and not a reader that has yet to start.
    QTRY_VERIFY(mFake->readPending());
    QElapsedTimer timer;
    timer.start();
    mHid->close();
    QVERIFY2(timer.elapsed() < 1000, "close waits at most one read time-out");
    QVERIFY(!mHid->isRunning());
    QCOMPARE(mFake->openHandles(), 0);

    QSignalSpy spy(mHid, &HidManager::signalReceiveMessage);
    // The manager must be usable again after close(): the reader starts anew and one report gives
    // one signal.
    QVERIFY(mHid->open(0x1234, 0x5678));
    mFake->pushReport(QByteArray(33, '\x01'));
    QTRY_COMPARE(spy.size(), 1);
}

// The reader of an idle link waits long; close wakes it instead of waiting.
void TestHidManager::closeWakesALongRead()
{
    mHid->setReadTimeout(60000);
    QVERIFY(mHid->open(0x1234, 0x5678));
    QTRY_VERIFY(mFake->readPending());
    QElapsedTimer timer;
    timer.start();
    mHid->close();
    // The limit lies far below the 60 second time-out, so this passes only if close() interrupts
    // the read.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!mHid->isRunning());
    QCOMPARE(mFake->openHandles(), 0);
}

VOXMIRA_TEST_MAIN(TestHidManager)
#include "tst_hidmanager.moc"
