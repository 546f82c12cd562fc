// The hidraw backend over a scripted stand-in for hidapi: what the kernel's
// hidraw node hands out must reach HidManager in the layout the sim and fake
// backends use, report id first.
#include "Hid/HidManager.h"
#include "Platform/HidApiHidraw.h"

#include "TestMain.h"

#include <hidapi.h>

#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>

namespace {

// Vendor collection, 32 input and 32 output bytes, no report ids: the receiver.
const QByteArray kReceiverDescriptor =
    QByteArray::fromHex("0600ff0901a1010901150026ff007508952081020902952091"
                        "02c0");
// A keyboard as report 1 and the vendor collection as report 5 on one node.
const QByteArray kNumberedDescriptor =
    QByteArray::fromHex("05010906a101850105071900296515002565750895088100c0"
                        "0600ff0901a10185050901150026ff007508952081020902952091"
                        "02c0");

// One hidraw node: what read() on it returns, in order, and what was written.
struct Node
{
    // Guards the queues and counts below, which the test and a reading thread may use at the same
    // time.
    QMutex mutex;
    QWaitCondition arrived;
    std::deque<QByteArray> reads;
    QList<QByteArray> writes;
    int opens = 0;
    int closes = 0;
};

// Stands in for hidapi with a single node that appears as two collections, as a real hidraw node
// with a keyboard and a vendor part would. The function table points back into this object, so it
// must outlive the api made from it; the tests declare it first for that reason.
class FakeHidraw
{
public:
    explicit FakeHidraw(const QByteArray &descriptor) : mDescriptor(descriptor)
    {
        mCollections[0] = {};
        mCollections[0].vendor_id = 0x1234;
        mCollections[0].product_id = 0x5678;
        mCollections[0].usage_page = 0x0001;
        // Points into this object, so a copied FakeHidraw would still refer to the path of the
        // first one.
        mCollections[0].path = mPath;
        mCollections[0].next = &mCollections[1];
        mCollections[1] = mCollections[0];
        mCollections[1].usage_page = 0xFF00;
        // The copy above also took over next, which points at this very entry; without the reset,
        // a walk through the list would never end.
        mCollections[1].next = nullptr;
    }

    HidrawFunctions functions()
    {
        HidrawFunctions f;
        f.init = [] { return 0; };
        // Zero matches any vendor or product, as in hidapi. The list is a member array, which is
        // why freeEnumeration has nothing to do.
        f.enumerate = [this](unsigned short vid, unsigned short pid) -> hid_device_info * {
            return (vid == 0 || vid == 0x1234) && (pid == 0 || pid == 0x5678) ? mCollections
                                                                              : nullptr;
        };
        f.freeEnumeration = [](hid_device_info *) {};
        f.openPath = [this](const char *path) -> hid_device * {
            if (std::strcmp(path, mPath) != 0)
                return nullptr;
            // The reason travels in errno, as with a failed system call, and opens is not raised
            // for a refused attempt.
            if (refuse != 0) {
                errno = refuse;
                return nullptr;
            }
            QMutexLocker locker(&node.mutex);
            ++node.opens;
            // The handle is the address of the node itself. Read, write and close cast it back and
            // so need no captured object.
            return reinterpret_cast<hid_device *>(&node);
        };
        f.readTimeout = [](hid_device *device, unsigned char *buffer, size_t length,
                           int timeoutMs) {
            Node *n = reinterpret_cast<Node *>(device);
            QMutexLocker locker(&n->mutex);
            // A negative timeout means waiting without end in hidapi; here it is cut to one second
            // so that a test cannot hang. The wait releases the mutex, letting deliver() add a
            // report meanwhile.
            if (n->reads.empty())
                n->arrived.wait(&n->mutex, QDeadlineTimer(timeoutMs < 0 ? 1000 : timeoutMs));
            // Checked again because the wait also ends by timeout; 0 then means that no report
            // came, which is not an error.
            if (n->reads.empty())
                return 0;
            const QByteArray report = n->reads.front();
            n->reads.pop_front();
            // One call takes one whole report from the queue. If the buffer is shorter, the rest
            // of that report is lost and is not kept for the next read.
            const size_t count = qMin(length, size_t(report.size()));
            std::memcpy(buffer, report.constData(), count);
            return int(count);
        };
        f.write = [](hid_device *device, const unsigned char *buffer, size_t length) {
            Node *n = reinterpret_cast<Node *>(device);
            QMutexLocker locker(&n->mutex);
            n->writes.append(QByteArray(reinterpret_cast<const char *>(buffer), int(length)));
            return int(length);
        };
        f.close = [](hid_device *device) {
            Node *n = reinterpret_cast<Node *>(device);
            QMutexLocker locker(&n->mutex);
            ++n->closes;
        };
        f.reportDescriptor = [this](const char *path) {
            return std::strcmp(path, mPath) == 0 ? mDescriptor : QByteArray();
        };
        return f;
    }

    void deliver(const QByteArray &raw)
    {
        QMutexLocker locker(&node.mutex);
        node.reads.push_back(raw);
        node.arrived.wakeAll();
    }

    Node node;
    int refuse = 0;  // the error an open fails with; 0: opens work

private:
    char mPath[16] = "/dev/hidraw7";
    QByteArray mDescriptor;
    hid_device_info mCollections[2];
};

// Builds 32 bytes with marks at both ends: a shifted message shows at the first two bytes, a
// shortened one at the 0x5a in the last.
QByteArray message(char classByte)
{
    QByteArray m(32, '\0');
    m[0] = classByte;
    m[1] = '\x01';
    m[31] = '\x5a';
    return m;
}

}  // namespace

class TestHidraw : public QObject
{
    Q_OBJECT

private slots:
    void readsComeReportIdFirst_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QList<QByteArray>>("raw");  // as the node hands them out
        QTest::addColumn<QByteArray>("report");      // what the backend hands up
        // The node hands out 32 bytes without an id, and the backend must put a zero in front,
        // making 33.
        QTest::newRow("unnumbered receiver")
            << kReceiverDescriptor << QList<QByteArray>{message('\x0b')}
            << QByteArray(1, '\0') + message('\x0b');
        // The first report carries id 1 and belongs to the keyboard, so the read has to pass over
        // it and return the second, which already starts with its id 5 and gets nothing added.
        QTest::newRow("numbered: other collections' reports pass by")
            << kNumberedDescriptor
            << QList<QByteArray>{QByteArray::fromHex("010000040000000000"),
                                 QByteArray(1, '\x05') + message('\x0b')}
            << QByteArray(1, '\x05') + message('\x0b');
    }
    void readsComeReportIdFirst()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QList<QByteArray>, raw);
        QFETCH(QByteArray, report);
        FakeHidraw hidraw(descriptor);
        std::unique_ptr<HidApi> api(createHidrawApi(hidraw.functions()));
        const QVector<HidDeviceEntry> entries = api->hid_enumerate(0x1234, 0x5678);
        QCOMPARE(entries.size(), 2);
        // 1 id byte and 32 data bytes in both rows, whether or not the node numbers its reports.
        QCOMPARE(entries.at(1).reportLength, uint16_t(33));
        HidDevice *device = api->hid_open(0x1234, 0x5678, nullptr, 2);
        QVERIFY(device);
        for (const QByteArray &r : raw)
            hidraw.deliver(r);
        unsigned char buffer[64] = {};
        QCOMPARE(api->hid_read(device, buffer, 33, 200), 33);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer), 33), report);
        QCOMPARE(api->hid_read(device, buffer, 33, 0), 0);  // nothing else was waiting
        api->hid_close(device);
        QCOMPARE(hidraw.node.closes, 1);
    }

    // A node that cannot be opened tells which and why; a refusal of the
    // user's access points to the receiver's udev rule.
    void refusedOpenTellsWhy_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("hint");
        QTest::newRow("not the user's") << EACCES << true;
        QTest::newRow("gone meanwhile") << ENODEV << false;
    }
    void refusedOpenTellsWhy()
    {
        QFETCH(int, error);
        QFETCH(bool, hint);
        FakeHidraw hidraw(kReceiverDescriptor);
        std::unique_ptr<HidApi> api(createHidrawApi(hidraw.functions()));
        // No error is set before the first failed open.
        QVERIFY(!api->hid_error(nullptr));
        hidraw.refuse = error;
        QVERIFY(!api->hid_open(0x1234, 0x5678, nullptr, 2));
        const QString why = QString::fromLocal8Bit(api->hid_error(nullptr));
        // Only the start is compared, as the udev hint may follow the system's text.
        QVERIFY2(why.startsWith(QStringLiteral("/dev/hidraw7: ")
                                + QString::fromLocal8Bit(std::strerror(error))),
                 qPrintable(why));
        QCOMPARE(why.contains(QStringLiteral("udev rule")), hint);

        hidraw.refuse = 0;
        HidDevice *device = api->hid_open(0x1234, 0x5678, nullptr, 2);
        QVERIFY(device);
        // A successful open clears the earlier error, so a stale reason is not shown later.
        QVERIFY(!api->hid_error(nullptr));
        api->hid_close(device);
    }

    void numberedReadWithOnlyOtherReportsTimesOut()
    {
        FakeHidraw hidraw(kNumberedDescriptor);
        std::unique_ptr<HidApi> api(createHidrawApi(hidraw.functions()));
        HidDevice *device = api->hid_open(0x1234, 0x5678, nullptr, 2);
        QVERIFY(device);
        hidraw.deliver(QByteArray::fromHex("010000040000000000"));
        unsigned char buffer[64] = {};
        // The keyboard report is waiting, yet the result must be 0: the backend reads it, drops
        // it, and finds nothing more within the 50 ms.
        QCOMPARE(api->hid_read(device, buffer, 33, 50), 0);
        QCOMPARE(buffer[0], uchar(0));  // the keyboard report left nothing behind
        api->hid_close(device);
    }

    // The whole link: the receiver's message reaches the listener whole, and
    // a written message goes out behind report id 0.
    void receiverMessageReachesListenerWhole()
    {
        FakeHidraw hidraw(kReceiverDescriptor);
        std::unique_ptr<HidApi> api(createHidrawApi(hidraw.functions()));
        HidManager hid(api.get());
        hid.setReadTimeout(20);
        QMutex mutex;
        QByteArray seen;
        // With a direct connection the slot runs in the thread that emits the signal, so the text
        // is copied at once and guarded by a mutex.
        connect(
            &hid, &HidManager::signalReceiveMessage, this,
            [&](void *msg, int length) {
                QMutexLocker locker(&mutex);
                seen = QByteArray(static_cast<const char *>(msg), length);
            },
            Qt::DirectConnection);
        QVERIFY(hid.open(0x1234, 0x5678));
        hidraw.deliver(message('\x0b'));
        // The lambda takes the lock for one look at a time; holding it across the wait would block
        // the slot that fills seen.
        QTRY_VERIFY([&] {
            QMutexLocker locker(&mutex);
            return !seen.isEmpty();
        }());
        {
            QMutexLocker locker(&mutex);
            // The listener gets the 32 bytes without the report id that the backend put in front.
            QCOMPARE(seen, message('\x0b'));
        }
        // The caller passes 32 bytes and gets 33 back, since the id byte sent ahead of them is
        // counted.
        QCOMPARE(hid.write(message('\x0c').constData()), 33);
        QMutexLocker locker(&hidraw.node.mutex);
        // value(0) gives an empty array if nothing was written, so the comparison fails properly
        // instead of reading past the list.
        QCOMPARE(hidraw.node.writes.value(0), QByteArray(1, '\0') + message('\x0c'));
        // Closing a handle takes the same mutex, and it is not recursive, so close() would block
        // forever if the lock were still held.
        locker.unlock();
        hid.close();
        // One hid.open() opens the node twice, so both handles have to be closed again; one left
        // open would show as a single close.
        QCOMPARE(hidraw.node.opens, 2);
        QCOMPARE(hidraw.node.closes, 2);
    }
};

VOXMIRA_TEST_MAIN(TestHidraw)
#include "tst_hidraw.moc"
