/*
 * Drives BLEManager through a fake BLE library and checks what it signals, logs, writes and
 * stores. Packets go in through mFake.deliver() and come out as signals, log lines or the file
 * audio.pcm; commands end up in mFake.writes(). The tests share that one fake, so openManager()
 * puts it back to a known state before it builds a manager. The fake library and the Windows
 * version have to be set before that, which initTestCase does. Signals are awaited with the QTRY
 * macros, since they need not have arrived when deliver() returns.
 */
#include "BLE/BLEManager.h"
#include "Hid/DeviceHandshake.h"
#include "LogCapture.h"
#include "MouseSbcEncoder.h"
#include "Platform/BleLibraryFake.h"
#include "Sandbox.h"
#include "TestMain.h"

#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using Call = std::function<void(BLEManager *)>;
// Lets addColumn and QFETCH carry the type; the macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Call)

namespace {

// The body (from the CRC byte on) of an SBC frame of the mouse at this bitpool.
QByteArray frameBody(int bitpool, int seed)
{
    // 128 samples are 16 blocks of 8 subbands, exactly one frame. Seed 1 carries the sine on where
    // seed 0 stops. Cutting off syncword, settings and bitpool leaves 17 bytes at bitpool 6, 27 at
    // 11, 35 at 15 and 49 at 22.
    QVector<qint16> pcm(128);
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = qint16(7000 * std::sin(0.07 * (i + 128 * seed)));
    return encodeMouseSbc(bitpool, pcm).first().mid(3);
}

QByteArray packet(uint8_t first, const QByteArray &content, int size = -1)
{
    QByteArray p;
    p.append(char(first)).append(char(0));
    p.append(content);
    if (size >= 0)
        p = p.left(size).leftJustified(size, '\0');
    return p;
}

bool silent(const QByteArray &pcm)
{
    return pcm.count('\0') == pcm.size();
}

}  // namespace

class TestBLEManager : public QObject
{
    Q_OBJECT

    FakeBleLibrary mFake;

    // Returns null instead of using QVERIFY, which can only stand in a function returning void;
    // each caller checks the pointer. The write result is set again here because failedWriteCloses
    // leaves it false.
    std::unique_ptr<BLEManager> openManager()
    {
        mFake.setDevicePresent(true);
        mFake.setWriteResult(true);
        mFake.clearWrites();
        std::unique_ptr<BLEManager> m(new BLEManager);
        if (!m->devExist() || !m->open())
            return nullptr;
        return m;
    }

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        Sandbox::writeServices({{QStringLiteral("bleWindowsVersion"), QStringLiteral("160")}});
        BleLibrary::setInstanceForTest(&mFake);
    }
    // The fake is a member of this object, so the global pointer to it is withdrawn while it still
    // exists.
    void cleanupTestCase() { BleLibrary::setInstanceForTest(nullptr); }

    // In the first bytes of the split forms the low five bits stay the same and the top three
    // count the parts: 0x12 and 0x32 are parts 0 and 1; 0x0E, 0x2E and 0x4E are parts 0 to 2.
    void forms_data()
    {
        QTest::addColumn<QList<QByteArray>>("packets");
        QTest::addColumn<QList<int>>("emitted");  // sizes; negative: a silent block of that size
        QTest::addColumn<int>("fileBytes");
        const QByteArray b22a = frameBody(22, 0), b22b = frameBody(22, 1);
        const QByteArray b6 = frameBody(6, 0), b15 = frameBody(15, 0);
        const QByteArray b11 = frameBody(11, 0) + frameBody(11, 1);
        QTest::newRow("long, two frames")
            << QList<QByteArray>{packet(0x07, b22a + b22b)} << QList<int>{256, 256} << 512;
        // Each packet carries 58 bytes: 3 of ADPCM header and 55 of codes, which give 110 samples
        // or 220 bytes. Five packets make the signalled block of 1100.
        QList<QByteArray> adpcm;
        for (int i = 0; i < 5; ++i)
            adpcm << packet(0x0F, QByteArray(58, char(0x17 + i)));
        QTest::newRow("ADPCM, five packets") << adpcm << QList<int>{1100} << 1100;
        // Four packets signal nothing, yet their 4 x 220 = 880 bytes are in the file: storing
        // doesn't wait for a full block.
        QTest::newRow("ADPCM, four packets") << adpcm.mid(0, 4) << QList<int>{} << 880;
        QList<QByteArray> shorts;
        for (int i = 0; i < 5; ++i)
            shorts << packet(0x26, b6);
        QTest::newRow("short, five") << shorts << QList<int>{1280} << 1280;
        // The 35-byte body is cut into 18 + 17. The split forms are signalled but add nothing to
        // the file.
        QTest::newRow("two halves")
            << QList<QByteArray>{packet(0x12, b15.left(18)), packet(0x32, b15.mid(18))}
            << QList<int>{256} << 0;
        QTest::newRow("second half alone is silence")
            << QList<QByteArray>{packet(0x32, b15.mid(18))} << QList<int>{-256} << 0;
        // Two bodies of 27 bytes make 54, sent as 3 x 18. The second frame therefore starts at
        // offset 9 of the second packet's content, so frames have to be joined across packets.
        QTest::newRow("three-packet stream")
            << QList<QByteArray>{packet(0x0E, b11.mid(0, 18)), packet(0x2E, b11.mid(18, 18)),
                                 packet(0x4E, b11.mid(36, 18))}
            << QList<int>{256, 256} << 0;
        QTest::newRow("packets too short are dropped")
            << QList<QByteArray>{packet(0x26, b6.left(10)), packet(0x07, QByteArray(2, '\1')),
                                 packet(0x12, b15.left(10)), packet(0x0E, QByteArray(5, '\1'))}
            << QList<int>{} << 0;
        // A first half, then a stream: the stream starts afresh; the late second half then
        // finds no first half and gives silence.
        QTest::newRow("form change resets the accumulator")
            << QList<QByteArray>{packet(0x12, b15.left(18)), packet(0x0E, b11.mid(0, 18)),
                                 packet(0x2E, b11.mid(18, 18)), packet(0x32, b15.mid(18))}
            << QList<int>{256, -256} << 0;
    }
    void forms()
    {
        QFETCH(QList<QByteArray>, packets);
        QFETCH(QList<int>, emitted);
        QFETCH(int, fileBytes);
        std::unique_ptr<BLEManager> m = openManager();
        QVERIFY(m);
        QSignalSpy audio(m.get(), &BLEManager::signalAudioData);
        QSignalSpy online(m.get(), &BLEManager::signalMouseOnline);
        for (const QByteArray &p : packets)
            mFake.deliver(p);
        // A packet dropped as too short still shows that the mouse is there, so one
        // signalMouseOnline is due for each packet delivered.
        QTRY_COMPARE(online.count(), packets.size());
        QTRY_COMPARE(audio.count(), emitted.size());
        for (int i = 0; i < emitted.size(); ++i) {
            const QByteArray pcm = audio.at(i).first().toByteArray();
            QCOMPARE(pcm.size(), qAbs(emitted.at(i)));
            QCOMPARE(silent(pcm), emitted.at(i) < 0);
        }
        // The manager goes first, so that the file is finished before its size is read. Each row
        // expects its own bytes alone, so a new manager has to start the file afresh; a missing
        // file has size 0 as well.
        m.reset();
        QCOMPARE(QFile(Sandbox::programDir() + QStringLiteral("/audio.pcm")).size(),
                 qint64(fileBytes));
    }

    void commandsWaitWhileAudioStreams()
    {
        std::unique_ptr<BLEManager> m = openManager();
        QVERIFY(m);
        mFake.deliver(packet(0x26, frameBody(6, 0)));
        QVERIFY(m->receivingAudio());
        m->getDpi();
        QCOMPARE(mFake.writes().size(), 0);
        mFake.deliver(QByteArray(20, '\x01'));  // a message from the mouse
        QVERIFY(!m->receivingAudio());
        m->getDpi();
        // The count of 1 also shows that the getDpi held back during the audio was dropped, not
        // queued: a queue would have made it 2.
        QCOMPARE(mFake.writes().size(), 1);
        QCOMPARE(mFake.writes().first().size(), 20);

        // The stream switch drops waiting blocks: three shorts, then five more give one signal.
        QSignalSpy audio(m.get(), &BLEManager::signalAudioData);
        for (int i = 0; i < 3; ++i)
            mFake.deliver(packet(0x26, frameBody(6, 0)));
        m->setAudioEnableKeepAlive(false);
        for (int i = 0; i < 5; ++i)
            mFake.deliver(packet(0x26, frameBody(6, 0)));
        QTRY_COMPARE(audio.count(), 1);
        QVERIFY(!m->streamWanted());
    }

    void messageNamesAreTraced_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QStringList>("lines");
        auto msg = [](std::initializer_list<int> bytes) {
            QByteArray m(20, '\0');
            int i = 0;
            for (int b : bytes)
                m[i++] = char(b);
            return m;
        };
        // With first byte 1 or 6, byte 5 selects the main name and byte 6 the second one; with 11,
        // byte 4 selects the main name.
        QTest::newRow("dpi reply") << msg({1, 0, 0, 0, 0, 6, 2, 0x10, 2})
                                   << QStringList{"BLEManager::CFG_MAIN_TYPE_SET_REMOTE_CFG",
                                                  "BLEManager::CFG_SET_REMOTE_MOUSE_DPI"};
        QTest::newRow("acknowledgement has no sub name")
            << msg({1, 0, 0, 0, 0, 6, 7, 0x10})
            << QStringList{"BLEManager::CFG_MAIN_TYPE_SET_REMOTE_CFG"};
        QTest::newRow("receiver flash id")
            << msg({6, 0, 0, 0, 0, 2, 11, 0x10})
            << QStringList{"BLEManager::USB_CFG_MAIN_TYPE_COPYRIGHT_VERSION",
                           "BLEManager::USB_CFG_READ_DONGLE_FLASH_ID"};
        QTest::newRow("setting notice")
            << msg({11, 0, 0, 0, 120, 1, 2})
            << QStringList{"BLEManager::TYPE_REMOTE_SET_MSG", "BLEManager::REMOTE_SET_DPI"};
        QTest::newRow("charger notice")
            << msg({11, 0, 0, 0, 111, 0, 0, 8})
            << QStringList{"BLEManager::TYPE_USB_PLUG_IN_MSG", "TYPE_USB_PLUG_IN_MSG:8"};
        QTest::newRow("unknown main type") << msg({1, 0, 0, 0, 0, 9, 2, 0x10}) << QStringList{};
    }
    void messageNamesAreTraced()
    {
        QFETCH(QByteArray, message);
        QFETCH(QStringList, lines);
        std::unique_ptr<BLEManager> m = openManager();
        QVERIFY(m);
        LogCapture log;
        mFake.deliver(message);
        QTRY_VERIFY(log.lines().contains(QStringLiteral("end")));
        QStringList traced = log.lines();
        // The handler's lines follow "start". If that line is missing, indexOf gives -1 and mid(0)
        // keeps the whole list.
        traced = traced.mid(traced.indexOf(QStringLiteral("start")) + 1);
        // Anchored to names in capitals, so method names such as BLEManager::getDpi fall out; the
        // order of what is left counts in the comparison.
        traced = traced.filter(QRegularExpression(
            QStringLiteral("^(BLEManager::[A-Z][A-Z0-9_]*|TYPE_USB_PLUG_IN_MSG:.*)$")));
        QCOMPARE(traced, lines);
    }

    void operationsLogTheirNames_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QStringList>("lines");
        // The calls take the manager as an argument, since each row opens a new one at run time.
        // An empty list means that the operation may log nothing beyond its writeBleMsg lines.
        const struct
        {
            const char *name;
            Call call;
            QStringList lines;
        } rows[] = {
            {"deviceAuth", [](BLEManager *m) { m->deviceAuth(); }, {"BLEManager::deviceAuth"}},
            {"getDpi", [](BLEManager *m) { m->getDpi(); }, {"BLEManager::getDpi"}},
            {"setDpi", [](BLEManager *m) { m->setDpi(2); }, {"BLEManager::setDpi", "setDpi:2"}},
            {"getCpi", [](BLEManager *m) { m->getCpi(); }, {"BLEManager::getCpi"}},
            {"setCpi", [](BLEManager *m) { m->setCpi(1600); }, {"BLEManager::setCpi", "cpi:1600"}},
            {"getLowbatReport",
             [](BLEManager *m) { m->getLowbatReport(); },
             {"BLEManager::getLowbatReport"}},
            {"setLowbatReport",
             [](BLEManager *m) { m->setLowbatReport(true); },
             {"BLEManager::setLowbatReport"}},
            {"getShake", [](BLEManager *m) { m->getShake(); }, {"BLEManager::getShake"}},
            {"setShake", [](BLEManager *m) { m->setShake(false); }, {"BLEManager::setShake"}},
            {"getLamplight",
             [](BLEManager *m) { m->getLamplight(); },
             {"BLEManager::getLamplight"}},
            {"setLamplight",
             [](BLEManager *m) { m->setLamplight(true); },
             {"BLEManager::setLamplight", "BLEManager::setLamplight:true"}},
            {"getSoundEffect",
             [](BLEManager *m) { m->getSoundEffect(); },
             {"BLEManager::getSoundEffect"}},
            {"setSoundEffect",
             [](BLEManager *m) { m->setSoundEffect(true); },
             {"BLEManager::setSoundEffect"}},
            {"getModule", [](BLEManager *m) { m->getModule(); }, {"BLEManager::getModule"}},
            {"getActive", [](BLEManager *m) { m->getActive(); }, {"BLEManager::getActive"}},
            {"responseAck", [](BLEManager *m) { m->responseAck(3); }, {"BLEManager::responseAck"}},
            {"getRemoteFlashID",
             [](BLEManager *m) { m->getRemoteFlashID(); },
             {"BLEManager::getRemoteFlashID"}},
            {"getDPILevelValue",
             [](BLEManager *m) { m->getDPILevelValue(); },
             {"BLEManager::getDPILevelValue"}},
            {"getDevicePowerPlugIn",
             [](BLEManager *m) { m->getDevicePowerPlugIn(); },
             {"BLEManager::getDevicePowerPlugIn"}},
            // The packet-size, microphone-switch, volume and version operations log nothing.
            {"setBleDataSize", [](BLEManager *m) { m->setBleDataSize(1); }, {}},
            {"setAudioEnable", [](BLEManager *m) { m->setAudioEnable(true); }, {}},
            {"getAudioVolume", [](BLEManager *m) { m->getAudioVolume(); }, {}},
            {"getRemoteVersion", [](BLEManager *m) { m->getRemoteVersion(); }, {}},
        };
        for (const auto &r : rows)
            QTest::newRow(r.name) << r.call << r.lines;
    }
    void operationsLogTheirNames()
    {
        QFETCH(Call, call);
        QFETCH(QStringList, lines);
        std::unique_ptr<BLEManager> m = openManager();
        QVERIFY(m);
        LogCapture log;
        call(m.get());
        QStringList logged = log.lines();
        // remove_if only moves the kept lines to the front, so erase has to cut off the rest.
        logged.erase(std::remove_if(logged.begin(), logged.end(),
                                    [](const QString &line) {
                                        return line.startsWith(QLatin1String("writeBleMsg"));
                                    }),
                     logged.end());
        QCOMPARE(logged, lines);
        QCOMPARE(mFake.writes().size(), 1);
    }

    void failedWriteCloses()
    {
        std::unique_ptr<BLEManager> m = openManager();
        QVERIFY(m);
        QVERIFY(m->isOpen());
        // openManager() doesn't reset this count and earlier managers may have added to it, so
        // only the difference matters.
        const int closes = mFake.closeCount();
        mFake.setWriteResult(false);
        m->getCpi();
        QCOMPARE(mFake.closeCount(), closes + 1);
        QVERIFY(!m->isOpen());
    }

    // A matching answer authenticates and then sends the user's packet size (setting 1: byte 8 = 0x07).
    void handshakeThenPacketSize()
    {
        std::unique_ptr<BLEManager> m = openManager();
        QVERIFY(m);
        QSignalSpy auth(m.get(), &BLEManager::signalAuthResult);
        m->deviceAuth();
        QCOMPARE(mFake.writes().size(), 1);
        const QByteArray request = mFake.writes().first();
        // The challenge sits in bytes 9 to 12, lowest byte first: 78 56 34 12 reads as 0x12345678.
        // The cast to uint8_t comes first because a negative char would widen with ones and spoil
        // the upper bytes.
        uint32_t challenge = 0;
        for (int i = 0; i < 4; ++i)
            challenge |= uint32_t(uint8_t(request.at(9 + i))) << (8 * i);
        // The 3 goes into the answer's computation and again into byte 8 of the reply; the two
        // have to match.
        const uint32_t answer = DeviceHandshake::expectedAnswer(challenge, 3);
        QByteArray reply(20, '\0');
        reply[0] = 0x06;
        reply[5] = 0x02;
        reply[6] = 0x05;
        reply[8] = 3;
        for (int i = 0; i < 4; ++i)
            reply[9 + i] = char((answer >> (8 * i)) & 0xFF);
        mFake.deliver(reply);
        QTRY_COMPARE(auth.count(), 1);
        QCOMPARE(auth.first().first().toBool(), true);
        QVERIFY(m->isAuth());
        // Checked without waiting: the packet size has to be written by the time the
        // authentication signal is seen.
        QCOMPARE(mFake.writes().size(), 2);
        const QByteArray size = mFake.writes().at(1);
        QCOMPARE(uint8_t(size.at(0)) & 0x1F, 1);
        QCOMPARE(uint8_t(size.at(8)), uint8_t(0x07));

        // Key 238 reaches the key signal only; keys 3 to 6 also start a click record.
        QSignalSpy keys(m.get(), &BLEManager::signalKeyEvent);
        QByteArray key(20, '\0');
        key[0] = 0x0B;
        key[4] = char(16);
        key[5] = char(238);
        key[6] = 1;
        mFake.deliver(key);
        QTRY_COMPARE(keys.count(), 1);
        // Read as a signed char, 238 would come out as -18.
        QCOMPARE(keys.first().at(0).toInt(), 238);
    }

    void windowsVersionGate_data()
    {
        // The rows sit on both sides of the limits: 0xC0 still loads the library, 0xC1 no longer
        // does.
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("Windows 7") << 0x90 << false;
        QTest::newRow("Windows 8") << 0xA0 << true;
        QTest::newRow("Windows 10") << 0xC0 << true;
        QTest::newRow("later") << 0xC1 << false;
        QTest::newRow("not Windows") << 0 << false;
    }
    void windowsVersionGate()
    {
        QFETCH(int, version);
        QFETCH(bool, loaded);
        Sandbox::writeServices({{QStringLiteral("bleWindowsVersion"), QString::number(version)}});
        mFake.setDevicePresent(true);
        // Built directly, because openManager() gives null for a version that doesn't load.
        // devExist() has to be false for those versions although the fake reports a device.
        BLEManager m;
        QCOMPARE(m.libraryLoaded(), loaded);
        QCOMPARE(m.devExist(), loaded);
        Sandbox::writeServices({{QStringLiteral("bleWindowsVersion"), QStringLiteral("160")}});
    }
};

VOXMIRA_TEST_MAIN(TestBLEManager)
#include "tst_blemanager.moc"
