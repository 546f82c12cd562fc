/*
 * Pins down the 32-byte message format spoken with the device: which bytes a command is built
 * into, which events a received message decodes to, and the rules beside it for keys, volume and
 * the authentication answer. Where a method has a partner ending in _data, that partner fills a
 * table and the method runs once per row. Rows hold hex text that msg() pads to full size; built
 * messages are compared as hex and decoded events as the text from describe(). The class has no
 * fields, so no test depends on another having run first.
 */
#include "Hid/DeviceHandshake.h"
#include "Hid/DeviceMessage.h"

#include "TestMain.h"

#include <QSet>

// QTest::addColumn and QFETCH pass values through QVariant, which needs these enums known to the
// meta-type system.
Q_DECLARE_METATYPE(DeviceCommand)
Q_DECLARE_METATYPE(DeviceLink)

namespace {

QByteArray bytesOf(const ST_SMALL_BASE_COM_MSG &m)
{
    // Copies the raw message, so a comparison covers all kDeviceMessageSize bytes, including those
    // that should have stayed zero.
    return QByteArray(reinterpret_cast<const char *>(m.data()), kDeviceMessageSize);
}

// "06 02 05 01" etc.: the message's leading bytes; the rest are zero.
QByteArray msg(const QByteArray &hex)
{
    QByteArray b = QByteArray::fromHex(hex);
    // A row of 9 bytes gets 23 zeros here. Keep the hex within kDeviceMessageSize, as a longer row
    // would make this count negative.
    b.append(QByteArray(kDeviceMessageSize - b.size(), '\0'));
    return b;
}

ST_SMALL_BASE_COM_MSG toMsg(const QByteArray &b)
{
    // Goes through the same conversion that shortReportIsZeroFilled() tests, so a fault there
    // shows up in the decode tests too.
    return deviceMessageFromBytes(b.constData(), b.size());
}

// Flattens events into one string, such as "kind,v0,v1,...,text" with semicolons between events,
// so that a table row can hold the expectation and a failure prints both sides. The features field
// is not included; moduleKeepsFeatureByte() checks it separately.
QString describe(const QVector<DeviceEvent> &events)
{
    QStringList parts;
    for (const DeviceEvent &e : events) {
        QString s = QString::number(static_cast<int>(e.kind));
        // Prints every slot of v, zeros too, so a value that lands in a slot the row does not
        // mention makes the comparison fail.
        for (qint64 v : e.v)
            s += QLatin1Char(',') + QString::number(v);
        if (!e.text.isEmpty())
            s += QLatin1Char(',') + e.text;
        parts << s;
    }
    // Events keep their order in the string, so two correct events in the wrong order count as a
    // failure. No events give an empty string.
    return parts.join(QLatin1Char(';'));
}

}  // namespace

class TestDeviceMessage : public QObject
{
    Q_OBJECT

private slots:
    void builds_data();
    void builds();
    void challengeCarriesCheckByte();
    void everyCommandNamedAndFound();
    void decodes_data();
    void decodes();
    void moduleKeepsFeatureByte();
    void repliesReadBack_data();
    void repliesReadBack();
    void shortReportIsZeroFilled();
    void keyRoutes();
    void volumeRange_data();
    void volumeRange();
    void handshake_data();
    void handshake();
};

// The payload starts at byte 8, behind the flags in byte 7. Points the rows fix: SetDpi sends only
// the low byte (0x103 becomes 03), SetCpi sends two bytes with the low one first (1600 is 0x0640,
// sent as 40 06), and shake, lamplight and sound effect are inverted, so true is sent as 00 and
// false as 01.
void TestDeviceMessage::builds_data()
{
    QTest::addColumn<DeviceCommand>("command");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QByteArray>("expected");
    // class, 3 zero bytes, byte 4, main, sub, flags, payload...
    const struct
    {
        const char *name;
        DeviceCommand c;
        // The argument in the command's own terms, not the wire value: SetBleDataSize 1 is sent as
        // 07 and 2 as 01. Rows for commands that take no argument use 0.
        qint64 v;
        const char *hex;
    } rows[] = {
        {"getDpi", DeviceCommand::GetDpi, 0, "01000000000602 01"},
        {"setDpi", DeviceCommand::SetDpi, 0x103, "01000000000602 00 03"},
        {"getLowbatReport", DeviceCommand::GetLowbatReport, 0, "01000000000603 01"},
        {"setLowbatReport on", DeviceCommand::SetLowbatReport, 1, "01000000000603 00 01"},
        {"setLowbatReport off", DeviceCommand::SetLowbatReport, 0, "01000000000603 00 00"},
        {"getShake", DeviceCommand::GetShake, 0, "01000000000604 01"},
        {"setShake true", DeviceCommand::SetShake, 1, "01000000000604 00 00"},
        {"setShake false", DeviceCommand::SetShake, 0, "01000000000604 00 01"},
        {"getLamplight", DeviceCommand::GetLamplight, 0, "01000000000605 01"},
        {"setLamplight true", DeviceCommand::SetLamplight, 1, "01000000000605 00 00"},
        {"setLamplight false", DeviceCommand::SetLamplight, 0, "01000000000605 00 01"},
        {"getSoundEffect", DeviceCommand::GetSoundEffect, 0, "01000000000606 01"},
        {"setSoundEffect true", DeviceCommand::SetSoundEffect, 1, "01000000000606 00 00"},
        {"setSoundEffect false", DeviceCommand::SetSoundEffect, 0, "01000000000606 00 01"},
        {"responseAck", DeviceCommand::ResponseAck, 2, "01000000000607 00 02"},
        {"getCpi", DeviceCommand::GetCpi, 0, "01000000000609 01"},
        {"setCpi", DeviceCommand::SetCpi, 1600, "01000000000609 00 4006"},
        {"getDPILevelValue", DeviceCommand::GetDPILevelValue, 0, "0100000000060a 01"},
        {"getBleDataSize", DeviceCommand::GetBleDataSize, 0, "0100000000060b 01"},
        {"setBleDataSize long", DeviceCommand::SetBleDataSize, 1, "0100000000060b 00 07"},
        {"setBleDataSize short", DeviceCommand::SetBleDataSize, 2, "0100000000060b 00 01"},
        {"getRemoteVersion", DeviceCommand::GetRemoteVersion, 0, "01000000000404 01"},
        {"getModule", DeviceCommand::GetModule, 0, "0100000000040a 01"},
        {"getRemoteFlashID", DeviceCommand::GetRemoteFlashID, 0, "0100000000040b 01"},
        {"getAudioVolume", DeviceCommand::GetAudioVolume, 0, "01000000000318 01"},
        {"setAudioVolume", DeviceCommand::SetAudioVolume, 30, "01000000000318 00 1e"},
        {"getDongleVersion", DeviceCommand::GetDongleVersion, 0, "06000000000203 01"},
        {"getDongleFlashID", DeviceCommand::GetDongleFlashID, 0, "0600000000020b 01"},
        {"getActive", DeviceCommand::GetActive, 0, "0600000000030a 01"},
        {"getDevicePowerPlugIn", DeviceCommand::GetDevicePowerPlugIn, 0, "06000000000802 00"},
        {"getAudioEnable", DeviceCommand::GetAudioEnable, 0, "06000000000804 01"},
        {"setAudioEnable on", DeviceCommand::SetAudioEnable, 1, "06000000000804 00 01"},
        {"setAudioEnable off", DeviceCommand::SetAudioEnable, 0, "06000000000804 00 00"},
        {"setBleAudioEnable on", DeviceCommand::SetBleAudioEnable, 1, "06000000000806 00 01"},
    };
    // The spaces are only for reading the rows and are removed before the text is turned into
    // bytes.
    for (const auto &r : rows)
        QTest::newRow(r.name) << r.c << r.v << msg(QByteArray(r.hex).replace(' ', ""));
}

void TestDeviceMessage::builds()
{
    QFETCH(DeviceCommand, command);
    QFETCH(qint64, value);
    QFETCH(QByteArray, expected);
    const ST_SMALL_BASE_COM_MSG m = buildDeviceCommand(command, value);
    // Compared as hex text so that a mismatch prints readable bytes rather than binary data.
    QCOMPARE(bytesOf(m).toHex(), expected.toHex());
    // The message is found again as its command, and carries its argument.
    DeviceCommand found = DeviceCommand::DeviceAuth;
    // found starts as DeviceAuth, which has no row in this table, so a lookup that returns true
    // without setting it still fails the next comparison.
    QVERIFY(deviceCommandOf(m, &found));
    QCOMPARE(found, command);
    // Compares rebuilt bytes instead of the value itself, because building can lose part of it:
    // 0x103 leaves only 03 in the message, so the original number cannot be read back, but the
    // same bytes must come out again.
    QCOMPARE(bytesOf(buildDeviceCommand(command, deviceCommandValue(m, command))).toHex(),
             expected.toHex());
}

// Each command has a row of its own: its own name and a header no other
// command has (the names are what the tests and the BLE log print).
void TestDeviceMessage::everyCommandNamedAndFound()
{
    QSet<QString> names;
    // Walks the enum by number, which relies on the values having no gaps and on SetBleAudioEnable
    // being the last. A command added behind it is not covered until this bound is moved.
    for (int i = 0; i <= int(DeviceCommand::SetBleAudioEnable); ++i) {
        const auto command = static_cast<DeviceCommand>(i);
        const QString name = QString::fromLatin1(deviceCommandName(command));
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        DeviceCommand found = DeviceCommand::DeviceAuth;
        QVERIFY2(deviceCommandOf(buildDeviceCommand(command, 1), &found), qPrintable(name));
        QCOMPARE(found, command);
    }
    QCOMPARE(QString::fromLatin1(deviceCommandName(DeviceCommand::GetShake)),
             QStringLiteral("GetShake"));
    DeviceCommand found = DeviceCommand::DeviceAuth;
    // Main 06 with sub 08 belongs to no command, and class 0b is used for notices from the device;
    // neither may be taken for a command.
    QVERIFY(!deviceCommandOf(toMsg(msg("01000000000608 01")), &found));
    QVERIFY(!deviceCommandOf(toMsg(msg("0b0000000b01")), &found));
}

void TestDeviceMessage::challengeCarriesCheckByte()
{
    const uint32_t challenge = 0x12345678u;
    const ST_SMALL_BASE_COM_MSG m = buildDeviceCommand(DeviceCommand::DeviceAuth, challenge);
    QByteArray expected = msg("06000000000205 01");
    // Byte 8 holds a check byte derived from the challenge, followed by the challenge itself with
    // the low byte first: 0x12345678 becomes 78 56 34 12 in bytes 9 to 12.
    expected[8] = static_cast<char>(DeviceHandshake::checkByte(challenge));
    expected[9] = 0x78;
    expected[10] = 0x56;
    expected[11] = 0x34;
    expected[12] = 0x12;
    QCOMPARE(bytesOf(m).toHex(), expected.toHex());
}

void TestDeviceMessage::decodes_data()
{
    QTest::addColumn<DeviceLink>("link");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("events");
    using K = DeviceEventKind;
    // Builds an expected event; slots of v not given keep the default they have in DeviceEvent.
    // The list must not be longer than v, since the loop does not check.
    auto ev = [](K k, QList<qint64> v = {}, const QString &text = QString()) {
        DeviceEvent e{k};
        for (int i = 0; i < v.size(); ++i)
            e.v[i] = v[i];
        e.text = text;
        return e;
    };
    const DeviceLink H = DeviceLink::Hid, B = DeviceLink::Ble;
    // The 16 payload bytes as upper-case hex. The dongle version row expects only the first 30
    // characters, that is 15 bytes, while remote version and the flash ids use all 16.
    const QString id16 = QStringLiteral("0AFF0102030405060708090A0B0C0D0E");
    const QByteArray idBytes = "0aff0102030405060708090a0b0c0d0e";
    // Replies carry data when flag 0x10 is set: "dpi" with 10 gives an event, with 00 none. The
    // exceptions are in the rows: dongle version, auth and active are accepted with flags 00, and
    // the dpi three level reply gives its event only when 0x10 is clear. Only the low five bits of
    // the class and the low four of main count, so e1 reads as class 1 and f6 as main 6.
    const struct
    {
        const char *name;
        // The link matters for some messages: the BLE audio mode reply gives an event on Ble and
        // none on Hid, while the dongle version does the reverse.
        DeviceLink link;
        // Class 0b is a notice with its code in byte 4 and data from byte 5. Multi-byte values
        // have the low byte first: battery 1c 0f is 0x0F1C, and low battery 01 01 is 257, which
        // matches neither level 1 nor level 2. The charger state is bit 3 of byte 7, so 08 means
        // in and f7 means out.
        QByteArray hex;
        // Order matters where a message gives two events: a remote set is applied first and
        // acknowledged second. Lamplight there is not inverted (01 gives 1), unlike the lamplight
        // reply, where 01 gives 0. In the module rows the bytes 0a 32 come out as 50, then 10. An
        // answer of ffffffff must stay 4294967295 and not turn into -1.
        QVector<DeviceEvent> events;
    } rows[] = {
        {"remote version", H, "01000000000404 10" + idBytes, {ev(K::RemoteVersion, {}, id16)}},
        {"remote version without data", H, "01000000000404 00" + idBytes, {}},
        {"module",
         H,
         "0100000000040a 10 000000 0b 02 0a 32",
         {ev(K::Module, {1, 1, 0, 2, 1, 50, 10})}},
        {"module lamplight and sound",
         H,
         "0100000000040a 10 000000 06 07 00 00",
         {ev(K::Module, {1, 0, 1, 7, 0, 0, 0})}},
        {"remote flash id", H, "0100000000040b 10" + idBytes, {ev(K::RemoteFlashID, {}, id16)}},
        {"dpi", H, "01000000000602 10 03", {ev(K::Dpi, {3})}},
        {"dpi without data", H, "01000000000602 00 03", {}},
        {"lowbat report", H, "01000000000603 10 01", {ev(K::LowbatReport, {1})}},
        {"shake bit set", H, "01000000000604 10 01", {ev(K::Shake, {1})}},
        {"shake bit clear", H, "01000000000604 10 00", {ev(K::Shake, {0})}},
        {"lamplight bit clear is on", H, "01000000000605 10 00", {ev(K::Lamplight, {1})}},
        {"lamplight bit set is off", H, "01000000000605 10 01", {ev(K::Lamplight, {0})}},
        {"sound effect", H, "01000000000606 10 01", {ev(K::SoundEffect, {1})}},
        {"cpi", H, "01000000000609 10 4006", {ev(K::Cpi, {1600})}},
        {"dpi three level without data", H, "0100000000060a 00", {ev(K::DpiThreeLevelFunction)}},
        {"dpi three level with data", H, "0100000000060a 10", {}},
        {"ble audio mode on ble", B, "0100000000060b 10 02", {ev(K::BLEAudioMode, {1})}},
        {"ble audio mode on hid", H, "0100000000060b 10 02", {}},
        {"audio volume", H, "01000000000318 10 29", {ev(K::AudioVolume, {41})}},
        {"dongle version",
         H,
         "06000000000203 00" + idBytes,
         {ev(K::DongleVersion, {}, id16.left(30))}},
        {"dongle version on ble", B, "06000000000203 00" + idBytes, {}},
        {"auth index 15",
         H,
         "06000000000205 00 0f 78563412",
         {ev(K::AuthAnswer, {15, 0x12345678})}},
        {"auth index 16", H, "06000000000205 00 10 78563412", {}},
        {"auth high answer",
         H,
         "06000000000205 00 00 ffffffff",
         {ev(K::AuthAnswer, {0, 0xFFFFFFFFLL})}},
        {"dongle flash id", H, "0600000000020b 10" + idBytes, {ev(K::DongleFlashID, {}, id16)}},
        {"active any payload", H, "0600000000030a 00 00", {ev(K::MouseActive, {1})}},
        {"audio enable", H, "06000000000804 10 01", {ev(K::AudioEnable, {1})}},
        {"audio enable without data", H, "06000000000804 00 01", {}},
        {"ack has no reply", H, "01000000000607 10 01", {}},
        {"charger query has no reply", H, "06000000000802 10 01", {}},
        {"upper class bits ignored", H, "e1000000000602 10 05", {ev(K::Dpi, {5})}},
        {"upper main bits ignored", H, "0100000000f602 10 05", {ev(K::Dpi, {5})}},
        {"notice link on", H, "0b0000000b01", {ev(K::MouseActive, {1})}},
        {"notice link off", H, "0b0000000bfe", {ev(K::MouseActive, {0})}},
        {"notice key", H, "0b000000100401", {ev(K::KeyPassthrough, {4, 1})}},
        {"notice charger in", H, "0b0000006f000008", {ev(K::DevicePowerPlugIn, {1})}},
        {"notice charger out", H, "0b0000006f0000f7", {ev(K::DevicePowerPlugIn, {0})}},
        {"remote set dpi",
         H,
         "0b000000780102",
         {ev(K::ChangeMouseDpiKey, {2}), ev(K::Acknowledge, {1})}},
        {"remote set lamplight",
         H,
         "0b000000780301",
         {ev(K::Lamplight, {1}), ev(K::Acknowledge, {3})}},
        {"remote set other", H, "0b000000780205", {ev(K::Acknowledge, {2})}},
        {"battery", H, "0b0000007b1c0f", {ev(K::BatteryValue, {0x0F1C})}},
        {"low battery 1", H, "0b0000007c0100", {ev(K::Lowbat)}},
        {"low battery 2", H, "0b0000007c0200", {ev(K::MinLowbat)}},
        {"low battery 2 shutdown", H, "0b0000007c020004", {ev(K::MouseShutdown)}},
        {"low battery 257", H, "0b0000007c0101", {}},
        {"unknown notice", H, "0b0000000c01", {}},
        {"class 0", H, "00000000000602 10 05", {}},
        {"class 2", H, "02000000000602 10 05", {}},
        {"class 31", H, "1f000000000602 10 05", {}},
    };
    for (const auto &r : rows) {
        // r is const and replace() edits in place, so the text is copied first.
        QByteArray hex = r.hex;
        QTest::newRow(r.name) << r.link << msg(hex.replace(' ', "")) << describe(r.events);
    }
}

void TestDeviceMessage::decodes()
{
    QFETCH(DeviceLink, link);
    QFETCH(QByteArray, message);
    QFETCH(QString, events);
    // An empty string is the expectation for messages that must be ignored, so any extra event
    // fails the row.
    QCOMPARE(describe(decodeDeviceMessage(toMsg(message), link)), events);
}

// The feature byte must come through whole, with the bits that no slot of v reports. 0xfb still
// has bit 1 set, so the lamplight slot stays 1.
void TestDeviceMessage::moduleKeepsFeatureByte()
{
    const QVector<DeviceEvent> events = decodeDeviceMessage(
        toMsg(msg(QByteArray("0100000000040a 10 000000 fb 02 0a 32").replace(' ', ""))),
        DeviceLink::Hid);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).features, 0xFB);
    QCOMPARE(events.at(0).v[0], qint64(1));  // lamplight
}

// Lists settings whose reply has to survive a build and decode round trip. On and off are both
// tried for the switches because some are inverted on the wire: lamplight 1 has to be sent as a
// clear bit to be read back as 1.
void TestDeviceMessage::repliesReadBack_data()
{
    QTest::addColumn<DeviceEventKind>("kind");
    QTest::addColumn<DeviceLink>("link");
    QTest::addColumn<qint64>("value");
    using K = DeviceEventKind;
    const DeviceLink H = DeviceLink::Hid;
    QTest::newRow("lowbat report on") << K::LowbatReport << H << qint64(1);
    QTest::newRow("lowbat report off") << K::LowbatReport << H << qint64(0);
    QTest::newRow("shake on") << K::Shake << H << qint64(1);
    QTest::newRow("shake off") << K::Shake << H << qint64(0);
    QTest::newRow("lamplight on") << K::Lamplight << H << qint64(1);
    QTest::newRow("lamplight off") << K::Lamplight << H << qint64(0);
    QTest::newRow("sound effect on") << K::SoundEffect << H << qint64(1);
    QTest::newRow("sound effect off") << K::SoundEffect << H << qint64(0);
    QTest::newRow("dpi") << K::Dpi << H << qint64(2);
    QTest::newRow("cpi") << K::Cpi << H << qint64(1600);
    QTest::newRow("audio volume") << K::AudioVolume << H << qint64(41);
    QTest::newRow("audio enable") << K::AudioEnable << H << qint64(1);
    // Uses the Ble link because this reply decodes to nothing on Hid.
    QTest::newRow("ble audio mode") << K::BLEAudioMode << DeviceLink::Ble << qint64(1);
    QTest::newRow("active") << K::MouseActive << H << qint64(1);
}

// The simulated mouse answers with the replies the protocol reads back.
void TestDeviceMessage::repliesReadBack()
{
    QFETCH(DeviceEventKind, kind);
    QFETCH(DeviceLink, link);
    QFETCH(qint64, value);
    // No bytes are spelled out here, so a mistake made alike in building and decoding would pass;
    // the fixed hex in decodes_data() guards against that.
    const QVector<DeviceEvent> events = decodeDeviceMessage(buildDeviceReply(kind, value), link);
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.at(0).kind, kind);
    QCOMPARE(events.at(0).v[0], value);
}

void TestDeviceMessage::shortReportIsZeroFilled()
{
    // Seven bytes, so flags and payload are absent and must read as zero instead of as leftover
    // memory.
    const QByteArray shortReport = QByteArray::fromHex("01000000000602");
    const ST_SMALL_BASE_COM_MSG m =
        deviceMessageFromBytes(shortReport.constData(), shortReport.size());
    QCOMPARE(bytesOf(m), msg("01000000000602"));
    // A length of 0 must give 32 zero bytes although the pointer is valid and has data behind it.
    QCOMPARE(bytesOf(deviceMessageFromBytes(shortReport.constData(), 0)), QByteArray(32, '\0'));
}

void TestDeviceMessage::keyRoutes()
{
    // Keys 3 to 6 go the same way on both links; 2 and 7 below check the values just outside that
    // range.
    for (int key = 3; key <= 6; ++key) {
        QCOMPARE(deviceKeyRoute(DeviceLink::Hid, key), DeviceKeyRoute::ClickMachine);
        QCOMPARE(deviceKeyRoute(DeviceLink::Ble, key), DeviceKeyRoute::ClickMachine);
    }
    QCOMPARE(deviceKeyRoute(DeviceLink::Hid, 2), DeviceKeyRoute::ForeFinish);
    QCOMPARE(deviceKeyRoute(DeviceLink::Hid, 7), DeviceKeyRoute::ForeFinish);
    // Key 238 is where the links differ: on Ble it is routed as KeyEventOnly.
    QCOMPARE(deviceKeyRoute(DeviceLink::Hid, 238), DeviceKeyRoute::ForeFinish);
    QCOMPARE(deviceKeyRoute(DeviceLink::Ble, 238), DeviceKeyRoute::KeyEventOnly);
}

// Both ends of a range are accepted. The default is 28 to 40, and the learned one is 10 to 50, so
// 45 is valid only after learning.
void TestDeviceMessage::volumeRange_data()
{
    QTest::addColumn<bool>("adjustable");
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("default 27") << false << 27 << false;
    QTest::newRow("default 28") << false << 28 << true;
    QTest::newRow("default 40") << false << 40 << true;
    QTest::newRow("default 41") << false << 41 << false;
    QTest::newRow("learned 10") << true << 10 << true;
    QTest::newRow("learned 9") << true << 9 << false;
    QTest::newRow("learned 45") << true << 45 << true;
    QTest::newRow("learned 50") << true << 50 << true;
    QTest::newRow("learned 51") << true << 51 << false;
}

void TestDeviceMessage::volumeRange()
{
    QFETCH(bool, adjustable);
    QFETCH(int, volume);
    QFETCH(bool, accepted);
    VolumeRange range;
    // The upper limit comes before the lower one, the same order in which the module event
    // delivers them (50, 10). Swapping them would leave a range that accepts nothing.
    if (adjustable)
        range = {true, 50, 10};
    QCOMPARE(range.accepts(volume), accepted);
}

// Valid indexes are 0 to 15. For 16 and -1 the test passes the very answer expectedAnswer()
// returns, yet verify() must still refuse, so the index is checked apart from the answer.
void TestDeviceMessage::handshake_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("good");
    QTest::addColumn<bool>("verified");
    QTest::newRow("good 0") << 0 << true << true;
    QTest::newRow("good 7") << 7 << true << true;
    QTest::newRow("good 15") << 15 << true << true;
    QTest::newRow("bad 3") << 3 << false << false;
    QTest::newRow("index 16") << 16 << true << false;
    QTest::newRow("index -1") << -1 << true << false;
}

void TestDeviceMessage::handshake()
{
    QFETCH(int, index);
    QFETCH(bool, good);
    QFETCH(bool, verified);
    for (uint32_t challenge : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
        // Also called with indexes 16 and -1, so expectedAnswer() has to return normally for an
        // index outside the table.
        uint32_t answer = DeviceHandshake::expectedAnswer(challenge, index);
        // Flips a single bit, so verify() must compare the full answer; a near match is refused.
        if (!good)
            answer ^= 0x1u;
        QCOMPARE(DeviceHandshake::verify(challenge, index, answer), verified);
    }
    // Different entries and challenges give different answers.
    QVERIFY(DeviceHandshake::expectedAnswer(1, 0) != DeviceHandshake::expectedAnswer(1, 1));
    QVERIFY(DeviceHandshake::expectedAnswer(1, 0) != DeviceHandshake::expectedAnswer(2, 0));
    // A challenge of zero must still have a check byte other than zero, which sets it apart from
    // an unfilled message.
    QVERIFY(DeviceHandshake::checkByte(0) != 0);
}

VOXMIRA_TEST_MAIN(TestDeviceMessage)
#include "tst_devicemessage.moc"
