// USB notices: the path text every backend hands over, which udev events
// count, and the receiver simulator's plug and unplug.
#include "Platform/DeviceNotifierFake.h"
#include "ReceiverSimServer.h"

#include "TestMain.h"

#include <QSignalSpy>

// The first two tests are plain table checks of text functions. The other two steer
// DeviceNotifier::create() through environment variables, which it reads when called, so these are
// set before the notifier is made and those that choose a backend are unset afterwards.
class TestDeviceNotifier : public QObject
{
    Q_OBJECT

private slots:
    void pathText_data();
    void pathText();
    void udevNotices_data();
    void udevNotices();
    void factory_data();
    void factory();
    void simulatorPlugAndUnplug();
};

void TestDeviceNotifier::pathText_data()
{
    QTest::addColumn<int>("vid");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QString>("path");
    QTest::newRow("four digits") << 0x3554 << 0xF50D << "loc#VID_3554&PID_F50D";
    // Ids are padded to four upper-case hex digits: 0x14 becomes 0014. Without the padding the
    // same device would get a different text from one backend to another.
    QTest::newRow("leading zeros kept") << 0x0D8C << 0x0014 << "loc#VID_0D8C&PID_0014";
}

void TestDeviceNotifier::pathText()
{
    QFETCH(int, vid);
    QFETCH(int, pid);
    QFETCH(QString, path);
    QCOMPARE(DeviceNotifier::pathText(QStringLiteral("loc"), vid, pid), path);
}

void TestDeviceNotifier::udevNotices_data()
{
    QTest::addColumn<QString>("subsystem");
    QTest::addColumn<QString>("devType");
    QTest::addColumn<QString>("sysPath");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("path");
    const QString usb = QStringLiteral("/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2");
    // The ids 3554:F50D are already part of this path, unlike the path of the USB device above it.
    const QString hidraw = usb + QStringLiteral("/1-2:1.1/0003:3554:F50D.0002/hidraw/hidraw1");
    QTest::newRow("USB device") << "usb"
                                << "usb_device" << usb << "3554"
                                << "f50d" << usb + "#VID_3554&PID_F50D";
    // Ids can come without leading zeros and in lower case: "d8c" and "14" must give the same text
    // as 0x0D8C and 0x0014 do in pathText.
    QTest::newRow("USB device, kernel's short ids") << "usb"
                                                    << "usb_device" << usb << "d8c"
                                                    << "14" << usb + "#VID_0D8C&PID_0014";
    // With no ids to add, the notice still goes out with the bare path.
    QTest::newRow("USB device without ids") << "usb"
                                            << "usb_device" << usb << ""
                                            << "" << usb;
    // An empty result means no notice. One plugged device brings events for its interfaces besides
    // its own, and counting those would report it several times.
    QTest::newRow("USB interface is no notice") << "usb"
                                                << "usb_interface" << usb + "/1-2:1.0"
                                                << ""
                                                << "" << QString();
    // The path is handed on unchanged, with nothing appended, although vendor and product are
    // empty.
    QTest::newRow("hidraw node holds its ids") << "hidraw"
                                               << "" << hidraw << ""
                                               << "" << hidraw;
    QTest::newRow("other subsystem") << "block"
                                     << "disk"
                                     << "/sys/devices/virtual/block/loop0"
                                     << ""
                                     << "" << QString();
}

void TestDeviceNotifier::udevNotices()
{
    QFETCH(QString, subsystem);
    QFETCH(QString, devType);
    QFETCH(QString, sysPath);
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFETCH(QString, path);
    QCOMPARE(udevNoticePath(subsystem, devType, sysPath, vendor, product), path);
}

void TestDeviceNotifier::factory_data()
{
    QTest::addColumn<QByteArray>("notify");
    QTest::addColumn<QByteArray>("hid");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("fake") << QByteArray("fake") << QByteArray() << QByteArray("FakeDeviceNotifier");
    // Of the names in the last column, only FakeDeviceNotifier is compared with a class. "sim" and
    // "udev" just tell the reader what is meant; the test checks that the result is not the fake.
    QTest::newRow("following the simulated receiver")
        << QByteArray() << QByteArray("sim") << QByteArray("sim");
    QTest::newRow("udev by default") << QByteArray() << QByteArray() << QByteArray("udev");
}

void TestDeviceNotifier::factory()
{
    QFETCH(QByteArray, notify);
    QFETCH(QByteArray, hid);
    QFETCH(QByteArray, className);
    // An empty column sets the variable to an empty value instead of removing it, so create() has
    // to treat empty as no choice made.
    qputenv("VOXMIRA_DEVNOTIFY", notify);
    qputenv("VOXMIRA_HID", hid);
    QScopedPointer<DeviceNotifier> notifier(DeviceNotifier::create());
    QVERIFY(notifier);
    if (className == "FakeDeviceNotifier")
        QVERIFY(qobject_cast<FakeDeviceNotifier *>(notifier.data()));
    else
        QVERIFY(!qobject_cast<FakeDeviceNotifier *>(notifier.data()));
    // Starting may fail where the system gives no notices; it must not harm.
    notifier->start();
    qunsetenv("VOXMIRA_DEVNOTIFY");
    qunsetenv("VOXMIRA_HID");
}

void TestDeviceNotifier::simulatorPlugAndUnplug()
{
    const QString socket = QDir::tempPath() + QStringLiteral("/notifier-sim.sock");
    qputenv("VOXMIRA_HID_SIM_SOCKET", socket.toLocal8Bit());
    qputenv("VOXMIRA_DEVNOTIFY", "sim");
    QScopedPointer<DeviceNotifier> notifier(DeviceNotifier::create());
    // The spies are connected before start(), so a notice sent early would be counted as well.
    QSignalSpy arrivals(notifier.data(), &DeviceNotifier::signalDeviceArrival);
    QSignalSpy removals(notifier.data(), &DeviceNotifier::signalDeviceRemoval);
    // The program may start before the simulator: the notifier keeps trying.
    QVERIFY(notifier->start());

    ReceiverSimServer server{ReceiverProfile()};
    QVERIFY(server.listen(socket));
    // The notifier's next attempt connects and asks for notices.
    QTRY_COMPARE_WITH_TIMEOUT(server.watcherCount(), 1, 3000);
    QCOMPARE(server.command(QStringLiteral("plug")),
             QStringLiteral("ok"));  // already plugged: no notice
    // The steps above make sure one watcher is registered by now; a notice sent sooner would have
    // no receiver and the wait below would time out.
    QCOMPARE(server.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QTRY_COMPARE(removals.size(), 1);
    QCOMPARE(removals[0][0].toString(), QStringLiteral("sim:receiver#VID_3554&PID_F50D"));
    // Unplugging what is already unplugged is accepted but must not give a second removal.
    QCOMPARE(server.command(QStringLiteral("unplug")), QStringLiteral("ok"));
    QCOMPARE(server.command(QStringLiteral("plug")), QStringLiteral("ok"));
    QTRY_COMPARE(arrivals.size(), 1);
    QCOMPARE(arrivals[0][0].toString(), QStringLiteral("sim:receiver#VID_3554&PID_F50D"));
    QTest::qWait(150);  // longer than the simulator holds back a removal notice
    // Four commands were sent, and two of them changed nothing, so exactly one removal and one
    // arrival remain. Checking after the wait catches an extra notice that comes late.
    QCOMPARE(removals.size(), 1);
    QCOMPARE(arrivals.size(), 1);
    qunsetenv("VOXMIRA_DEVNOTIFY");
}

VOXMIRA_TEST_MAIN(TestDeviceNotifier)
#include "tst_devicenotifier.moc"
