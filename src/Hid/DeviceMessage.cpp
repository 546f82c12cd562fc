/*
 * Translates between raw device messages and the program's commands and events, mostly by table.
 * kCommands describes what is sent and kReplies what comes back; a row is found by class, main
 * type and subtype, and a switch then places or reads the value. Notices form a class of their own
 * and are decoded in code by noticeType. The reverse directions, reading a command's value and
 * building a reply, use the same tables, so a changed row changes both sides. No state is kept
 * between calls.
 */
#include "Hid/DeviceMessage.h"

#include "Hid/DeviceHandshake.h"

#include <cstring>

namespace {

// Where a command's value goes in the message. buildDeviceCommand writes it and deviceCommandValue
// reads it back, so a new kind needs a case in both.
enum class Payload {
    None,
    Byte,         // byte 8: low 8 bits of the value
    Bit,          // byte 8 bit 0: 1 when the value is non-zero
    InvertedBit,  // byte 8 bit 0: 1 when the value is zero
    U16,          // bytes 8-9, little-endian
    BleDataSize,  // byte 8: 0x07 for long packets (1), else 0x01
    Challenge,    // byte 8 check byte, bytes 9-12 the challenge
};

// Class, main type, subtype and read together identify a command: GetDpi and SetDpi share 6 and 2
// and differ only in read, which becomes kFlagRead in the message.
struct CommandRow
{
    DeviceCommand command;
    const char *name;  // the enumerator's
    uint8_t msgClass;
    uint8_t mainType;
    uint8_t subType;
    bool read;
    Payload payload;
    bool bleLog;  // the BLE link logs the operation's name
};

// No two rows may share class, types and read, because deviceCommandOf returns the first match and
// would not reach the second.
constexpr CommandRow kCommands[] = {
    {DeviceCommand::DeviceAuth, "DeviceAuth", MSG_CLASS_USB, 2, 5, true, Payload::Challenge, true},
    {DeviceCommand::GetDpi, "GetDpi", MSG_CLASS_REMOTE, 6, 2, true, Payload::None, true},
    {DeviceCommand::SetDpi, "SetDpi", MSG_CLASS_REMOTE, 6, 2, false, Payload::Byte, true},
    {DeviceCommand::GetLowbatReport, "GetLowbatReport", MSG_CLASS_REMOTE, 6, 3, true, Payload::None,
     true},
    {DeviceCommand::SetLowbatReport, "SetLowbatReport", MSG_CLASS_REMOTE, 6, 3, false, Payload::Bit,
     true},
    {DeviceCommand::GetShake, "GetShake", MSG_CLASS_REMOTE, 6, 4, true, Payload::None, true},
    {DeviceCommand::SetShake, "SetShake", MSG_CLASS_REMOTE, 6, 4, false, Payload::InvertedBit,
     true},
    {DeviceCommand::GetLamplight, "GetLamplight", MSG_CLASS_REMOTE, 6, 5, true, Payload::None,
     true},
    {DeviceCommand::SetLamplight, "SetLamplight", MSG_CLASS_REMOTE, 6, 5, false,
     Payload::InvertedBit, true},
    {DeviceCommand::GetSoundEffect, "GetSoundEffect", MSG_CLASS_REMOTE, 6, 6, true, Payload::None,
     true},
    {DeviceCommand::SetSoundEffect, "SetSoundEffect", MSG_CLASS_REMOTE, 6, 6, false,
     Payload::InvertedBit, true},
    {DeviceCommand::ResponseAck, "ResponseAck", MSG_CLASS_REMOTE, 6, 7, false, Payload::Byte, true},
    {DeviceCommand::GetCpi, "GetCpi", MSG_CLASS_REMOTE, 6, 9, true, Payload::None, true},
    {DeviceCommand::SetCpi, "SetCpi", MSG_CLASS_REMOTE, 6, 9, false, Payload::U16, true},
    {DeviceCommand::GetDPILevelValue, "GetDPILevelValue", MSG_CLASS_REMOTE, 6, 10, true,
     Payload::None, true},
    {DeviceCommand::GetBleDataSize, "GetBleDataSize", MSG_CLASS_REMOTE, 6, 11, true, Payload::None,
     false},
    {DeviceCommand::SetBleDataSize, "SetBleDataSize", MSG_CLASS_REMOTE, 6, 11, false,
     Payload::BleDataSize, false},
    {DeviceCommand::GetRemoteVersion, "GetRemoteVersion", MSG_CLASS_REMOTE, 4, 4, true,
     Payload::None, false},
    {DeviceCommand::GetModule, "GetModule", MSG_CLASS_REMOTE, 4, 10, true, Payload::None, true},
    {DeviceCommand::GetRemoteFlashID, "GetRemoteFlashID", MSG_CLASS_REMOTE, 4, 11, true,
     Payload::None, true},
    {DeviceCommand::GetAudioVolume, "GetAudioVolume", MSG_CLASS_REMOTE, 3, 24, true, Payload::None,
     false},
    {DeviceCommand::SetAudioVolume, "SetAudioVolume", MSG_CLASS_REMOTE, 3, 24, false, Payload::Byte,
     false},
    {DeviceCommand::GetDongleVersion, "GetDongleVersion", MSG_CLASS_USB, 2, 3, true, Payload::None,
     false},
    {DeviceCommand::GetDongleFlashID, "GetDongleFlashID", MSG_CLASS_USB, 2, 11, true, Payload::None,
     true},
    {DeviceCommand::GetActive, "GetActive", MSG_CLASS_USB, 3, 10, true, Payload::None, true},
    {DeviceCommand::GetDevicePowerPlugIn, "GetDevicePowerPlugIn", MSG_CLASS_USB, 8, 2, false,
     Payload::None, true},
    {DeviceCommand::GetAudioEnable, "GetAudioEnable", MSG_CLASS_USB, 8, 4, true, Payload::None,
     false},
    {DeviceCommand::SetAudioEnable, "SetAudioEnable", MSG_CLASS_USB, 8, 4, false, Payload::Bit,
     false},
    {DeviceCommand::SetBleAudioEnable, "SetBleAudioEnable", MSG_CLASS_USB, 8, 6, false,
     Payload::Bit, false},
};

const CommandRow &commandRow(DeviceCommand command)
{
    for (const CommandRow &row : kCommands) {
        if (row.command == command)
            return row;
    }
    return kCommands[0];  // unreachable: every command has a row
}

// How a reply's value is read.
enum class Read {
    None,
    Text16,  // bytes 8-23 as text
    Text15,  // bytes 8-22 as text
    Byte8,
    Bit0,
    InvertedBit0,  // 1 when bit 0 is clear
    Bit1,
    U16,  // bytes 8-9
    // Bytes 11 to 14, spread over v[0] to v[6] and features.
    Module,
    // Byte 8 is the table index, bytes 9-12 the answer, lowest byte first.
    Auth,
    True,  // always 1
};

// Whether kFlagData must be set, must be clear or does not matter for a reply to count.
enum class Cond { Data, NoData, Always };

// bleOnly and hidOnly name the one link a reply is accepted from; with both false it is accepted
// from either.
struct ReplyRow
{
    uint8_t msgClass;
    uint8_t mainType;
    uint8_t subType;
    Cond condition;
    Read read;
    DeviceEventKind kind;
    bool bleOnly;
    bool hidOnly;
};

// Each class and type triple stands here once, as decodeReply stops at the first row that matches.
// Each kind stands here once too, since buildDeviceReply takes the first row of a kind.
constexpr ReplyRow kReplies[] = {
    {1, 4, 4, Cond::Data, Read::Text16, DeviceEventKind::RemoteVersion, false, false},
    {1, 4, 10, Cond::Data, Read::Module, DeviceEventKind::Module, false, false},
    {1, 4, 11, Cond::Data, Read::Text16, DeviceEventKind::RemoteFlashID, false, false},
    {1, 6, 2, Cond::Data, Read::Byte8, DeviceEventKind::Dpi, false, false},
    {1, 6, 3, Cond::Data, Read::Bit0, DeviceEventKind::LowbatReport, false, false},
    {1, 6, 4, Cond::Data, Read::Bit0, DeviceEventKind::Shake, false, false},
    {1, 6, 5, Cond::Data, Read::InvertedBit0, DeviceEventKind::Lamplight, false, false},
    {1, 6, 6, Cond::Data, Read::Bit0, DeviceEventKind::SoundEffect, false, false},
    {1, 6, 9, Cond::Data, Read::U16, DeviceEventKind::Cpi, false, false},
    {1, 6, 10, Cond::NoData, Read::None, DeviceEventKind::DpiThreeLevelFunction, false, false},
    {1, 6, 11, Cond::Data, Read::Bit1, DeviceEventKind::BLEAudioMode, true, false},
    {1, 3, 24, Cond::Data, Read::Byte8, DeviceEventKind::AudioVolume, false, false},
    {6, 2, 3, Cond::Always, Read::Text15, DeviceEventKind::DongleVersion, false, true},
    {6, 2, 5, Cond::Always, Read::Auth, DeviceEventKind::AuthAnswer, false, false},
    {6, 2, 11, Cond::Data, Read::Text16, DeviceEventKind::DongleFlashID, false, false},
    {6, 3, 10, Cond::Always, Read::True, DeviceEventKind::MouseActive, false, false},
    {6, 8, 4, Cond::Data, Read::Bit0, DeviceEventKind::AudioEnable, false, false},
};

// Low byte first: 0x20 followed by 0x03 gives 0x0320, which is 800.
int u16At(const ST_SMALL_BASE_COM_MSG &m, int offset)
{
    return m.byte(offset) | (m.byte(offset + 1) << 8);
}

// Appends one event or none. An unknown triple, the wrong link, a data flag that does not fit the
// row or a handshake index out of range leaves out as it was.
void decodeReply(const ST_SMALL_BASE_COM_MSG &m, DeviceLink link, QVector<DeviceEvent> &out)
{
    const uint8_t cls = deviceMessageClass(m);
    const uint8_t main = deviceMainType(m);
    const bool data = (m.flags & kFlagData) != 0;
    for (const ReplyRow &row : kReplies) {
        if (row.msgClass != cls || row.mainType != main || row.subType != m.subType)
            continue;
        if ((row.bleOnly && link != DeviceLink::Ble) || (row.hidOnly && link != DeviceLink::Hid))
            return;
        // Without this test, a reply to a DPI query that carries no data would be read as a DPI of
        // whatever byte 8 holds.
        if ((row.condition == Cond::Data && !data) || (row.condition == Cond::NoData && data))
            return;
        DeviceEvent e{row.kind};
        switch (row.read) {
        case Read::None: break;
        case Read::Text16: e.text = deviceHexText(m.data() + 8, 16); break;
        case Read::Text15: e.text = deviceHexText(m.data() + 8, 15); break;
        case Read::Byte8: e.v[0] = m.byte(8); break;
        case Read::Bit0: e.v[0] = m.byte(8) & 1; break;
        case Read::InvertedBit0: e.v[0] = (m.byte(8) & 1) ? 0 : 1; break;
        case Read::Bit1: e.v[0] = (m.byte(8) >> 1) & 1; break;
        case Read::U16: e.v[0] = u16At(m, 8); break;
        case Read::True: e.v[0] = 1; break;
        case Read::Module: {
            // Each MODEL_ constant is used as a bit position in this byte. The whole byte also
            // goes into features.
            const uint8_t bits = m.byte(11);
            e.v[0] = (bits >> MODEL_LAMPLIGHT) & 1;
            e.v[1] = (bits >> MODEL_SHAKE) & 1;
            e.v[2] = (bits >> MODEL_SOUND_EFFECT) & 1;
            e.v[3] = m.byte(12);  // key type
            e.v[4] = (bits >> MODEL_VOLUME_ADJUSTABLE) & 1;
            // Highest before lowest in v, although the lowest comes first in the message.
            e.v[5] = m.byte(14);  // highest volume
            e.v[6] = m.byte(13);  // lowest volume
            e.features = bits;
            break;
        }
        case Read::Auth:
            // The handshake table has sixteen entries, so an index above 15 cannot belong to a
            // valid answer and yields no event.
            if (m.byte(8) > 15)
                return;
            e.v[0] = m.byte(8);
            // Widened to unsigned before shifting, so a top byte of 0x80 or more gives a large
            // positive value and not a negative one.
            e.v[1] = static_cast<qint64>(static_cast<uint32_t>(m.byte(9))
                                         | (static_cast<uint32_t>(m.byte(10)) << 8)
                                         | (static_cast<uint32_t>(m.byte(11)) << 16)
                                         | (static_cast<uint32_t>(m.byte(12)) << 24));
            break;
        }
        out.append(e);
        return;
    }
}

// Notices carry their values from byte 5 on, not from byte 8 as replies do. One notice can yield
// two events, and an unknown type yields none.
void decodeNotice(const ST_SMALL_BASE_COM_MSG &m, QVector<DeviceEvent> &out)
{
    const int b5 = m.byte(5);
    const int b6 = m.byte(6);
    switch (m.noticeType) {
    case TYPE_PC_REMOTE_ACTIVE_NOTICE: out.append({DeviceEventKind::MouseActive, {b5 & 1}}); break;
    case TYPE_PC_KEY_PASSTHROUGH: out.append({DeviceEventKind::KeyPassthrough, {b5, b6}}); break;
    case TYPE_USB_PLUG_IN_MSG:
        // Taken from bit 3 of the flags: 0x08 gives 1.
        out.append({DeviceEventKind::DevicePowerPlugIn, {(m.flags >> 3) & 1}});
        break;
    case TYPE_REMOTE_SET_MSG:
        if (b5 == REMOTE_SET_DPI)
            out.append({DeviceEventKind::ChangeMouseDpiKey, {b6}});
        else if (b5 == REMOTE_SET_LAMPLIGHT)
            out.append({DeviceEventKind::Lamplight, {b6}});
        // Sent for every set notice, also for a setting that neither branch above knows, and after
        // the change itself so that the change is handled first.
        out.append({DeviceEventKind::Acknowledge, {b5}});
        break;
    case TYPE_TEST_BAT_VOL_REPORT_MSG:
        out.append({DeviceEventKind::BatteryValue, {u16At(m, 5)}});
        break;
    case TYPE_LOW_BAT_LEVEL_REPORT_MSG: {
        // Level 1 is a low battery. Level 2 depends on flag 0x04: set, it means the mouse shuts
        // down; clear, it is the lowest battery warning. Other levels give no event.
        const int level = u16At(m, 5);
        if (level == 1)
            out.append(DeviceEvent(DeviceEventKind::Lowbat));
        else if (level == 2)
            out.append(DeviceEvent((m.flags & 0x04) ? DeviceEventKind::MouseShutdown
                                                    : DeviceEventKind::MinLowbat));
        break;
    }
    default: break;
    }
}

}  // namespace

DeviceCommandHeader deviceCommandHeader(DeviceCommand command)
{
    const CommandRow &row = commandRow(command);
    return {row.msgClass, row.mainType, row.subType, row.read};
}

const char *deviceCommandName(DeviceCommand command)
{
    return commandRow(command).name;
}

bool deviceCommandNamedInBleLog(DeviceCommand command)
{
    return commandRow(command).bleLog;
}

// Finds the command a message stands for, with getter and setter told apart by kFlagRead. Without
// a match *command is left untouched, so the result must be checked first.
bool deviceCommandOf(const ST_SMALL_BASE_COM_MSG &msg, DeviceCommand *command)
{
    const bool read = (msg.flags & kFlagRead) != 0;
    for (const CommandRow &row : kCommands) {
        if (row.msgClass == deviceMessageClass(msg) && row.mainType == deviceMainType(msg)
            && row.subType == msg.subType && row.read == read) {
            *command = row.command;
            return true;
        }
    }
    return false;
}

// The value counts only for rows with a payload; for the others it is ignored.
ST_SMALL_BASE_COM_MSG buildDeviceCommand(DeviceCommand command, qint64 value)
{
    const CommandRow &row = commandRow(command);
    ST_SMALL_BASE_COM_MSG m;
    m.msgClass = row.msgClass;
    m.mainType = row.mainType;
    m.subType = row.subType;
    m.flags = row.read ? kFlagRead : 0;
    uint8_t *p = m.data();
    switch (row.payload) {
    case Payload::None: break;
    // Only the low 8 bits travel: 300 would arrive as 44.
    case Payload::Byte: p[8] = static_cast<uint8_t>(value & 0xFF); break;
    case Payload::Bit: p[8] = value != 0 ? 1 : 0; break;
    // On is sent as 0 here, so a value of 1 clears the bit.
    case Payload::InvertedBit: p[8] = value != 0 ? 0 : 1; break;
    case Payload::U16:
        // A CPI of 800 is 0x0320 and goes out as 0x20, then 0x03. Bits above the sixteenth are
        // lost.
        p[8] = static_cast<uint8_t>(value & 0xFF);
        p[9] = static_cast<uint8_t>((value >> 8) & 0xFF);
        break;
    case Payload::BleDataSize: p[8] = value == 1 ? 0x07 : 0x01; break;
    case Payload::Challenge: {
        const uint32_t c = static_cast<uint32_t>(value);
        p[8] = DeviceHandshake::checkByte(c);
        // Lowest byte first: 0x11223344 fills bytes 9 to 12 with 44, 33, 22, 11.
        for (int i = 0; i < 4; ++i)
            p[9 + i] = static_cast<uint8_t>(c >> (8 * i));
        break;
    }
    }
    return m;
}

// The reverse of buildDeviceCommand, as far as the message keeps the value: a Bit command sent
// with 5 reads back as 1. Commands without a payload and the challenge give 0.
qint64 deviceCommandValue(const ST_SMALL_BASE_COM_MSG &msg, DeviceCommand command)
{
    const uint8_t b8 = msg.byte(8);
    switch (commandRow(command).payload) {
    case Payload::None: break;
    case Payload::Byte: return b8;
    case Payload::Bit: return b8 & 1;
    case Payload::InvertedBit: return (b8 & 1) ? 0 : 1;
    case Payload::U16: return u16At(msg, 8);
    // Any byte other than 0x07 reads as 0, not just the 0x01 that the builder writes.
    case Payload::BleDataSize: return b8 == 0x07 ? 1 : 0;
    case Payload::Challenge: break;
    }
    return 0;
}

// Builds the reply that decodeReply turns back into this kind and value. Text, module and
// handshake replies hold more than one number and come back as a default message, as does a kind
// without a row in kReplies, such as BatteryValue.
ST_SMALL_BASE_COM_MSG buildDeviceReply(DeviceEventKind kind, qint64 value)
{
    ST_SMALL_BASE_COM_MSG m;
    for (const ReplyRow &row : kReplies) {
        if (row.kind != kind)
            continue;
        uint8_t *p = m.data();
        const uint8_t on = value != 0 ? 1 : 0;
        switch (row.read) {
        // The value is not carried: a MouseActive reply built with 0 still decodes as 1.
        case Read::None:
        case Read::True: break;
        case Read::Byte8: p[8] = static_cast<uint8_t>(value & 0xFF); break;
        case Read::Bit0: p[8] = on; break;
        case Read::InvertedBit0: p[8] = on ? 0 : 1; break;
        // Bit 1 is the one decodeReply reads, so on is written as 0x02.
        case Read::Bit1: p[8] = static_cast<uint8_t>(on << 1); break;
        case Read::U16:
            p[8] = static_cast<uint8_t>(value & 0xFF);
            p[9] = static_cast<uint8_t>((value >> 8) & 0xFF);
            break;
        case Read::Text16:
        case Read::Text15:
        case Read::Module:
        case Read::Auth: return ST_SMALL_BASE_COM_MSG();
        }
        m.msgClass = row.msgClass;
        m.mainType = row.mainType;
        m.subType = row.subType;
        // Follows the row's condition, or decodeReply would drop the message it is meant to
        // accept.
        m.flags = row.condition == Cond::Data ? kFlagData : 0;
        return m;
    }
    return m;
}

// The result may hold no event, one or two, in the order they are to be handled. The link matters
// for replies only; notices are decoded the same on both.
QVector<DeviceEvent> decodeDeviceMessage(const ST_SMALL_BASE_COM_MSG &msg, DeviceLink link)
{
    QVector<DeviceEvent> out;
    switch (deviceMessageClass(msg)) {
    case MSG_CLASS_REMOTE:
    case MSG_CLASS_USB: decodeReply(msg, link, out); break;
    case MSG_CLASS_INTERACTIVE: decodeNotice(msg, out); break;
    default: break;
    }
    return out;
}

// Bytes beyond kDeviceMessageSize are cut off, and a shorter input fills only the front of the
// message. A null pointer or a length of 0 or less gives a default message.
ST_SMALL_BASE_COM_MSG deviceMessageFromBytes(const void *bytes, int length)
{
    ST_SMALL_BASE_COM_MSG m;
    if (bytes && length > 0)
        std::memcpy(m.data(), bytes, static_cast<size_t>(qMin(length, kDeviceMessageSize)));
    return m;
}

// Two digits per byte, high half first, without separators: 0x3F becomes 3F, and 16 bytes give 32
// characters. The caller must make sure that count bytes can be read.
QString deviceHexText(const uint8_t *bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        text.append(QLatin1Char(digits[bytes[i] >> 4]));
        text.append(QLatin1Char(digits[bytes[i] & 0x0F]));
    }
    return text;
}

// Keys 3 to 6 go to the click machine on either link. Key 238 has a route of its own on BLE only;
// over HID it falls through to ForeFinish like any other key.
DeviceKeyRoute deviceKeyRoute(DeviceLink link, int key)
{
    if (key >= 3 && key <= 6)
        return DeviceKeyRoute::ClickMachine;
    if (link == DeviceLink::Ble && key == 238)
        return DeviceKeyRoute::KeyEventOnly;
    return DeviceKeyRoute::ForeFinish;
}

namespace {
struct PartName
{
    uint8_t msgClass;
    uint8_t mainType;
    int subType;  // -1: the main type's own name
    const char *name;
};

// Not every subtype has a row. Remote class, main type 4, subtype 4 has none, for example, and
// such a message is listed under its main type's name alone.
const PartName kPartNames[] = {
    {MSG_CLASS_REMOTE, 3, -1, "CFG_MAIN_TYPE_FUC_FEATURE_CFG"},
    {MSG_CLASS_REMOTE, 4, -1, "CFG_MAIN_TYPE_COPYRIGHT_VERSION"},
    {MSG_CLASS_REMOTE, 6, -1, "CFG_MAIN_TYPE_SET_REMOTE_CFG"},
    {MSG_CLASS_USB, 2, -1, "USB_CFG_MAIN_TYPE_COPYRIGHT_VERSION"},
    {MSG_CLASS_USB, 3, -1, "USB_CFG_MAIN_TYPE_MESSAGE_REPORT"},
    {MSG_CLASS_USB, 8, -1, "USB_CFG_MAIN_PC_DRIVER_CFG"},
    {MSG_CLASS_REMOTE, 3, 24, "CFG_FUC_FEATURE_MIC_ALC_VOL"},
    {MSG_CLASS_REMOTE, 4, 10, "CFG_REMOTE_VERSION_MODULE"},
    {MSG_CLASS_REMOTE, 4, 11, "CFG_REMOTE_FLASH_ID"},
    {MSG_CLASS_REMOTE, 6, 2, "CFG_SET_REMOTE_MOUSE_DPI"},
    {MSG_CLASS_REMOTE, 6, 3, "CFG_SET_REMOTE_MOUSE_LOWBAT_REPORT"},
    {MSG_CLASS_REMOTE, 6, 4, "CFG_SET_REMOTE_MOUSE_SHAKE"},
    {MSG_CLASS_REMOTE, 6, 5, "CFG_SET_REMOTE_MOUSE_LAMPLIGHT"},
    {MSG_CLASS_REMOTE, 6, 6, "CFG_SET_REMOTE_MOUSE_SOUND_EFFECT"},
    {MSG_CLASS_REMOTE, 6, 9, "CFG_SET_REMOTE_OPTICAL_MOUSE_RESOLITION"},
    {MSG_CLASS_REMOTE, 6, 10, "CFG_SET_REMOTE_DPI_LEVEL_RESOLUTION_READ_ALL"},
    {MSG_CLASS_REMOTE, 6, 11, "CFG_SET_REMOTE_MIC_PACKET_TYPE_FORCE"},
    {MSG_CLASS_USB, 2, 5, "USB_CFG_DONGLE_CONFIRM_ENCRYPTION"},
    {MSG_CLASS_USB, 2, 11, "USB_CFG_READ_DONGLE_FLASH_ID"},
    {MSG_CLASS_USB, 3, 10, "USB_CFG_MSG_RF_LINK_STATUS"},
    {MSG_CLASS_USB, 8, 4, "USB_CFG_MIC_APP_ENCRYPTION"},
};

// Null when no row fits. Passing -1 asks for the main type's own name, which no real subtype can
// match because those are never negative.
const char *partName(uint8_t msgClass, uint8_t mainType, int subType)
{
    for (const PartName &row : kPartNames) {
        if (row.msgClass == msgClass && row.mainType == mainType && row.subType == subType)
            return row.name;
    }
    return nullptr;
}

const char *noticeName(uint8_t type)
{
    switch (type) {
    case TYPE_PC_REMOTE_ACTIVE_NOTICE: return "TYPE_PC_REMOTE_ACTIVE_NOTICE";
    case TYPE_PC_KEY_PASSTHROUGH: return "TYPE_PC_KEY_PASSTHROUGH";
    case TYPE_USB_PLUG_IN_MSG: return "TYPE_USB_PLUG_IN_MSG";
    case TYPE_REMOTE_SET_MSG: return "TYPE_REMOTE_SET_MSG";
    case TYPE_TEST_BAT_VOL_REPORT_MSG: return "TYPE_TEST_BAT_VOL_REPORT_MSG";
    case TYPE_LOW_BAT_LEVEL_REPORT_MSG: return "TYPE_LOW_BAT_LEVEL_REPORT_MSG";
    default: return nullptr;
    }
}
}  // namespace

// Lists the names from general to specific: the main type and then the subtype, or for a notice
// its type and then the setting. The list is empty for an unknown class, notice or main type.
QStringList deviceMessageNames(const ST_SMALL_BASE_COM_MSG &msg)
{
    QStringList names;
    // Compared by its low five bits only, and the main type below by its low four, so whatever the
    // higher bits hold does not hide a name.
    const uint8_t msgClass = msg.msgClass & 0x1F;
    if (msgClass == MSG_CLASS_INTERACTIVE) {
        if (const char *name = noticeName(msg.noticeType))
            names << QString::fromLatin1(name);
        if (msg.noticeType == TYPE_REMOTE_SET_MSG) {
            // In a set notice this field is compared with the same setting codes that decodeNotice
            // looks for in byte 5.
            if (msg.mainType == REMOTE_SET_DPI)
                names << QStringLiteral("REMOTE_SET_DPI");
            else if (msg.mainType == REMOTE_SET_LAMPLIGHT)
                names << QStringLiteral("REMOTE_SET_LAMPLIGHT");
        }
        return names;
    }
    if (msgClass != MSG_CLASS_REMOTE && msgClass != MSG_CLASS_USB)
        return names;
    const uint8_t mainType = msg.mainType & 0x0F;
    if (const char *name = partName(msgClass, mainType, -1)) {
        // The subtype is looked up only under a main type that has a name, so it never stands
        // alone in the list.
        names << QString::fromLatin1(name);
        if (const char *sub = partName(msgClass, mainType, msg.subType))
            names << QString::fromLatin1(sub);
    }
    return names;
}
