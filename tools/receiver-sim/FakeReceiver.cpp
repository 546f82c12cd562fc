/*
 * Plays the device's side of the message protocol in memory: a request's header selects a handler
 * from a table, and the handler reads or changes the profile and returns the replies. A raw report
 * passes through handleReport, answer, the handler and toReport, and attach connects that path to
 * the writes of a FakeHidApi. The notice methods only build reports; sending them is up to the
 * caller. One mutex guards profile, table and request log, and answer releases it before toReport
 * takes it again.
 */
#include "FakeReceiver.h"

#include "Hid/DeviceHandshake.h"
#include "Platform/HidApiFake.h"

#include <QMutexLocker>

#include <cstring>

namespace {

// Echoes the request's class, main type and subtype, so the host can match the reply to its
// question. The flags are set afresh, so the request's read flag does not come back.
ST_SMALL_BASE_COM_MSG replyTo(const ST_SMALL_BASE_COM_MSG &request, bool data)
{
    ST_SMALL_BASE_COM_MSG m;
    m.msgClass = deviceMessageClass(request);
    m.mainType = deviceMainType(request);
    m.subType = request.subType;
    m.flags = data ? kFlagData : 0;
    return m;
}

// Copies at most count bytes; a shorter array leaves the rest of the payload as it was. count must
// not exceed the payload's size.
void putBytes(ST_SMALL_BASE_COM_MSG &m, const QByteArray &bytes, int count)
{
    std::memcpy(m.payload, bytes.constData(), static_cast<size_t>(qMin(count, bytes.size())));
}

// A notice carries its two values where a reply has main type and subtype. Each is cut to eight
// bits, so callers split wider values themselves.
ST_SMALL_BASE_COM_MSG notice(uint8_t type, int b5, int b6, int flags = 0)
{
    ST_SMALL_BASE_COM_MSG m;
    m.msgClass = MSG_CLASS_INTERACTIVE;
    m.noticeType = type;
    m.mainType = static_cast<uint8_t>(b5);
    m.subType = static_cast<uint8_t>(b6);
    m.flags = static_cast<uint8_t>(flags);
    return m;
}

}  // namespace

FakeReceiver::FakeReceiver(const ReceiverProfile &profile) : mProfile(profile)
{
    buildTable();
}

// Packs the header into one number, with the read flag in bit 0 so that reading and writing the
// same type are separate rows: class 1, main type 2, subtype 3 with read gives 0x01020301.
quint32 FakeReceiver::key(uint8_t cls, uint8_t main, uint8_t sub, bool read)
{
    return (quint32(cls) << 24) | (quint32(main) << 16) | (quint32(sub) << 8) | (read ? 1u : 0u);
}

// Puts a handler of the caller's in place of the built-in one, or adds one for a command without a
// row. It runs with mMutex held, so it should keep off methods that lock it, such as profile().
void FakeReceiver::setReply(DeviceCommand command, Reply reply)
{
    const DeviceCommandHeader h = deviceCommandHeader(command);
    QMutexLocker locker(&mMutex);
    mTable.insert(key(h.msgClass, h.mainType, h.subType, h.read), std::move(reply));
}

void FakeReceiver::buildTable()
{
    // Each row reads or changes mProfile; they run with mMutex held.
    using C = DeviceCommand;
    // Like setReply but without the lock: the constructor runs this before another thread can know
    // the object.
    auto set = [this](C c, Reply r) {
        const DeviceCommandHeader h = deviceCommandHeader(c);
        mTable.insert(key(h.msgClass, h.mainType, h.subType, h.read), std::move(r));
    };
    using L = QList<ST_SMALL_BASE_COM_MSG>;
    auto data = [](const ST_SMALL_BASE_COM_MSG &rq, int byte8) {
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        m.payload[0] = static_cast<uint8_t>(byte8);
        return m;
    };
    // The handlers keep this reference to the member, which ties the table to this very object: in
    // a copy they would still work on the first object's profile.
    ReceiverProfile &p = mProfile;
    set(C::GetRemoteVersion, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        putBytes(m, p.remoteVersion, 16);
        return L{m};
    });
    set(C::GetRemoteFlashID, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        putBytes(m, p.remoteFlashId, 16);
        return L{m};
    });
    set(C::GetDongleVersion, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        // Unlike the other version and flash id rows, this reply has no data flag and carries at
        // most 15 bytes.
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, false);
        putBytes(m, p.dongleVersion, 15);
        return L{m};
    });
    set(C::GetDongleFlashID, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        putBytes(m, p.dongleFlashId, 16);
        return L{m};
    });
    set(C::GetModule, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        // One bit for adjustable volume and one for each switch the profile does not list as
        // missing. Rows with a negative modelBit have no bit and must be skipped, as a negative
        // shift is undefined. Only the low eight bits fit the payload byte.
        int features = p.volumeAdjustable ? 1 << MODEL_VOLUME_ADJUSTABLE : 0;
        for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
            if (row.modelBit >= 0 && !p.missingSwitches.contains(row.id))
                features |= 1 << row.modelBit;
        }
        m.payload[3] = static_cast<uint8_t>(features);
        m.payload[4] = static_cast<uint8_t>(p.keyType);
        m.payload[5] = static_cast<uint8_t>(p.volumeMin);
        m.payload[6] = static_cast<uint8_t>(p.volumeMax);
        return L{m};
    });
    set(C::GetDpi, [&p, data](const ST_SMALL_BASE_COM_MSG &rq) { return L{data(rq, p.dpi)}; });
    set(C::SetDpi, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        p.dpi = rq.payload[0];
        // An empty list means that nothing is sent back; the new value shows in the next GetDpi.
        return L{};
    });
    // The switches are stored as the user sees them; the wire forms of
    // their writes and replies are the protocol's own (tests/Hid checks
    // those byte by byte).
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        // Copied out of the row, because the handlers outlive the loop variable.
        const DeviceController::SwitchId id = row.id;
        const DeviceEventKind report = row.report;
        const DeviceCommand write = row.write;
        set(row.ask, [&p, id, report](const ST_SMALL_BASE_COM_MSG &) {
            return L{buildDeviceReply(report, p.switchOn(id))};
        });
        set(write, [&p, id, write](const ST_SMALL_BASE_COM_MSG &rq) {
            p.setSwitch(id, deviceCommandValue(rq, write) != 0);
            return L{};
        });
    }
    set(C::GetCpi, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        // Low byte first, as SetCpi reads it back: 1600 is 0x0640 and travels as 40 06.
        m.payload[0] = static_cast<uint8_t>(p.cpi & 0xFF);
        m.payload[1] = static_cast<uint8_t>(p.cpi >> 8);
        return L{m};
    });
    set(C::SetCpi, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        p.cpi = rq.payload[0] | (rq.payload[1] << 8);
        return L{};
    });
    set(C::GetDPILevelValue, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        // The reply itself is the answer and carries no value; silence means there are no three
        // levels.
        return p.dpiThreeLevel ? L{replyTo(rq, false)} : L{};
    });
    set(C::GetAudioVolume,
        [&p, data](const ST_SMALL_BASE_COM_MSG &rq) { return L{data(rq, p.audioVolume)}; });
    set(C::SetAudioVolume, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        p.audioVolume = rq.payload[0];
        return L{};
    });
    // Any reply means the mouse is linked, so a receiver without one keeps quiet.
    set(C::GetActive,
        [&p](const ST_SMALL_BASE_COM_MSG &rq) { return p.linked ? L{replyTo(rq, false)} : L{}; });
    // The charger state comes back as a notice, not as a reply.
    set(C::GetDevicePowerPlugIn, [&p](const ST_SMALL_BASE_COM_MSG &) {
        // The same type and flag bit as in chargerNotice, so the host sees one form whether it
        // asked or not.
        return L{notice(TYPE_USB_PLUG_IN_MSG, 0, 0, p.charger ? 0x08 : 0)};
    });
    set(C::GetAudioEnable,
        [&p, data](const ST_SMALL_BASE_COM_MSG &rq) { return L{data(rq, p.audioEnable)}; });
    set(C::SetAudioEnable, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        // Only bit 0 counts: 3 turns audio on, 2 turns it off. Unlike the other writes in this
        // table, this one is confirmed with the resulting state.
        p.audioEnable = rq.payload[0] & 1;
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, true);
        m.payload[0] = p.audioEnable ? 1 : 0;
        return L{m};
    });
    set(C::GetBleDataSize, [&p, data](const ST_SMALL_BASE_COM_MSG &rq) {
        return L{data(rq, p.bleLongPackets ? 0x02 : 0)};
    });
    set(C::SetBleDataSize, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        // The written and the reported codes differ: 0x07 turns long packets on, which
        // GetBleDataSize then reports as 0x02. Another written value turns them off.
        p.bleLongPackets = rq.payload[0] == 0x07;
        return L{};
    });
    set(C::SetBleAudioEnable, [](const ST_SMALL_BASE_COM_MSG &) { return L{}; });
    set(C::ResponseAck, [](const ST_SMALL_BASE_COM_MSG &) { return L{}; });
    set(C::DeviceAuth, [&p](const ST_SMALL_BASE_COM_MSG &rq) {
        // The challenge sits behind the check byte, low byte first: 78 56 34 12 gives 0x12345678.
        const uint32_t challenge = uint32_t(rq.payload[1]) | (uint32_t(rq.payload[2]) << 8)
                                   | (uint32_t(rq.payload[3]) << 16)
                                   | (uint32_t(rq.payload[4]) << 24);
        // A profile index of 0 or more is used as it is; a negative one lets the challenge choose,
        // so 0x12345678 % 16 gives 8.
        const int index =
            p.handshakeIndex >= 0 ? p.handshakeIndex : static_cast<int>(challenge % 16);
        uint32_t answer = DeviceHandshake::expectedAnswer(challenge, index);
        // A failed handshake still gets a reply of the normal form. XOR with a non-zero constant
        // makes sure that its answer differs from the expected one.
        if (!p.goodHandshake || rq.payload[0] != DeviceHandshake::checkByte(challenge))
            answer ^= 0x5A5A5A5Au;
        ST_SMALL_BASE_COM_MSG m = replyTo(rq, false);
        m.payload[0] = static_cast<uint8_t>(index);
        for (int i = 0; i < 4; ++i)
            m.payload[1 + i] = static_cast<uint8_t>(answer >> (8 * i));
        return L{m};
    });
}

QList<ST_SMALL_BASE_COM_MSG> FakeReceiver::answer(const ST_SMALL_BASE_COM_MSG &request)
{
    QMutexLocker locker(&mMutex);
    // Logged before the lookup, so requests that no row answers are recorded too.
    mRequests.append(request);
    const Reply reply = mTable.value(key(deviceMessageClass(request), deviceMainType(request),
                                         request.subType, request.flags & kFlagRead));
    // A request without a row yields an empty function, which must not be called, and gets no
    // reply. The lock is still held here, so other threads never see a handler's change half done.
    return reply ? reply(request) : QList<ST_SMALL_BASE_COM_MSG>();
}

// Returns one report per reply, in the handler's order, and an empty list when the device stays
// silent. An empty report is handed on as zero bytes, not as a negative length.
QList<QByteArray> FakeReceiver::handleReport(const QByteArray &report)
{
    // Drop the report id in front of the message.
    const ST_SMALL_BASE_COM_MSG request = deviceMessageFromBytes(
        report.constData() + qMin(1, report.size()), qMax(0, report.size() - 1));
    QList<QByteArray> out;
    for (const ST_SMALL_BASE_COM_MSG &m : answer(request))
        out.append(toReport(m));
    return out;
}

// Byte 0 is the report id and stays zero; the message follows, cut or padded with zeros to the
// profile's length. A reportLength of 8 leaves room for 7 message bytes, and 0 gives a single byte
// with nothing copied.
QByteArray FakeReceiver::toReport(const ST_SMALL_BASE_COM_MSG &msg) const
{
    int length = 0;
    {
        QMutexLocker locker(&mMutex);
        length = mProfile.reportLength;
    }
    QByteArray report(qMax(length, 1), '\0');
    std::memcpy(report.data() + 1, msg.data(),
                static_cast<size_t>(qBound(0, length - 1, kDeviceMessageSize)));
    return report;
}

QByteArray FakeReceiver::keyNotice(int key, int status) const
{
    return toReport(notice(TYPE_PC_KEY_PASSTHROUGH, key, status));
}

QByteArray FakeReceiver::linkNotice(bool active) const
{
    return toReport(notice(TYPE_PC_REMOTE_ACTIVE_NOTICE, active ? 1 : 0, 0));
}

// Low byte first: 3000 is 0x0BB8 and is sent as B8, then 0B.
QByteArray FakeReceiver::batteryNotice(int value) const
{
    return toReport(notice(TYPE_TEST_BAT_VOL_REPORT_MSG, value & 0xFF, (value >> 8) & 0xFF));
}

// The level takes both value bytes, so the shutdown state travels in a flag bit.
QByteArray FakeReceiver::lowBatteryNotice(int level, bool shutdown) const
{
    return toReport(notice(TYPE_LOW_BAT_LEVEL_REPORT_MSG, level & 0xFF, (level >> 8) & 0xFF,
                           shutdown ? 0x04 : 0));
}

QByteArray FakeReceiver::chargerNotice(bool pluggedIn) const
{
    return toReport(notice(TYPE_USB_PLUG_IN_MSG, 0, 0, pluggedIn ? 0x08 : 0));
}

QByteArray FakeReceiver::remoteSetNotice(int which, int value) const
{
    return toReport(notice(TYPE_REMOTE_SET_MSG, which, value));
}

// Returns a copy; changes to it take effect only through setProfile, which also overwrites
// whatever a request changed in between.
ReceiverProfile FakeReceiver::profile() const
{
    QMutexLocker locker(&mMutex);
    return mProfile;
}

void FakeReceiver::setProfile(const ReceiverProfile &profile)
{
    QMutexLocker locker(&mMutex);
    mProfile = profile;  // the table reads mProfile by reference
}

QList<ST_SMALL_BASE_COM_MSG> FakeReceiver::requests() const
{
    QMutexLocker locker(&mMutex);
    return mRequests;
}

void FakeReceiver::clearRequests()
{
    QMutexLocker locker(&mMutex);
    mRequests.clear();
}

// The device list is built from the profile as it is now, so a later change of the ids needs
// another attach. The handler keeps a pointer to this object, which must outlive the writes made
// through hid.
void FakeReceiver::attach(FakeHidApi *hid)
{
    const ReceiverProfile p = profile();
    HidDeviceEntry keyboard;
    keyboard.vendorId = static_cast<uint16_t>(p.vendorId);
    keyboard.productId = static_cast<uint16_t>(p.productId);
    keyboard.usagePage = 0x0001;
    // The receiver shows up as two interfaces with the same ids, told apart by their usage page;
    // the report length is set for the vendor one only.
    HidDeviceEntry vendor = keyboard;
    vendor.usagePage = 0xFF00;
    vendor.reportLength = static_cast<uint16_t>(p.reportLength);
    hid->setDevices({keyboard, vendor});
    hid->setWriteHandler([this, hid](const QByteArray &report) {
        for (const QByteArray &reply : handleReport(report))
            hid->pushReport(reply);
    });
}
