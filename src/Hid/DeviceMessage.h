#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <initializer_list>

// The fixed 32-byte message exchanged with the receiver (HID) and the mouse (BLE).
#pragma pack(push, 1)
struct ST_SMALL_BASE_COM_MSG
{
    uint8_t msgClass = 0;      // bits 0-4: class
    uint8_t reserved[3] = {};  // never read
    uint8_t noticeType = 0;    // interactive messages only
    uint8_t mainType = 0;      // bits 0-3; interactive: first data byte
    uint8_t subType = 0;       // interactive: second data byte
    uint8_t flags = 0;         // bit 0 read, bit 4 data
    uint8_t payload[24] = {};  // bytes 8-31

    uint8_t byte(int offset) const { return reinterpret_cast<const uint8_t *>(this)[offset]; }
    uint8_t *data() { return reinterpret_cast<uint8_t *>(this); }
    const uint8_t *data() const { return reinterpret_cast<const uint8_t *>(this); }
};
#pragma pack(pop)
static_assert(sizeof(ST_SMALL_BASE_COM_MSG) == 32, "the device message is 32 bytes");

constexpr int kDeviceMessageSize = 32;

enum DeviceMessageClass : uint8_t {
    MSG_CLASS_REMOTE = 1,
    MSG_CLASS_USB = 6,
    MSG_CLASS_INTERACTIVE = 11,
};

enum DeviceMainType : uint8_t {
    CFG_MAIN_TYPE_FUC_FEATURE_CFG = 3,
    CFG_MAIN_TYPE_COPYRIGHT_VERSION = 4,
    CFG_MAIN_TYPE_SET_REMOTE_CFG = 6,
    USB_CFG_MAIN_TYPE_COPYRIGHT_VERSION = 2,
    USB_CFG_MAIN_TYPE_MESSAGE_REPORT = 3,
    USB_CFG_MAIN_PC_DRIVER_CFG = 8,
};

enum DeviceNoticeType : uint8_t {
    TYPE_PC_REMOTE_ACTIVE_NOTICE = 11,
    TYPE_PC_KEY_PASSTHROUGH = 16,
    TYPE_USB_PLUG_IN_MSG = 111,
    TYPE_REMOTE_SET_MSG = 120,
    TYPE_TEST_BAT_VOL_REPORT_MSG = 123,
    TYPE_LOW_BAT_LEVEL_REPORT_MSG = 124,
};

enum DeviceRemoteSet : uint8_t {
    REMOTE_SET_DPI = 1,
    REMOTE_SET_LAMPLIGHT = 3,
};

constexpr uint8_t kFlagRead = 0x01;
constexpr uint8_t kFlagData = 0x10;

// The bits of the model report's feature byte (byte 11): which switches the
// mouse has, and whether its microphone gain can be set.
enum DeviceModelBit : uint8_t {
    MODEL_SHAKE = 0,
    MODEL_LAMPLIGHT = 1,
    MODEL_SOUND_EFFECT = 2,
    MODEL_VOLUME_ADJUSTABLE = 3,
};

// Which link a message travels on; a few rows differ between them.
enum class DeviceLink { Hid, Ble };

enum class DeviceCommand {
    DeviceAuth,  // value: the 32-bit challenge
    GetDpi,
    SetDpi,
    GetLowbatReport,
    SetLowbatReport,
    GetShake,
    SetShake,
    GetLamplight,
    SetLamplight,
    GetSoundEffect,
    SetSoundEffect,
    ResponseAck,
    GetCpi,
    SetCpi,
    GetDPILevelValue,
    GetBleDataSize,
    SetBleDataSize,
    GetRemoteVersion,
    GetModule,
    GetRemoteFlashID,
    GetAudioVolume,
    SetAudioVolume,
    GetDongleVersion,
    GetDongleFlashID,
    GetActive,
    GetDevicePowerPlugIn,
    GetAudioEnable,
    SetAudioEnable,     // the receiver's microphone switch (HID)
    SetBleAudioEnable,  // the BLE stream switch
};

// Builds the message of one command; value is the command's argument
// (level, flag, volume, type, challenge...), ignored by queries.
ST_SMALL_BASE_COM_MSG buildDeviceCommand(DeviceCommand command, qint64 value = 0);
// The argument a command's message carries, as buildDeviceCommand took it
// (a flag as 0 or 1); 0 for queries and the challenge.
qint64 deviceCommandValue(const ST_SMALL_BASE_COM_MSG &msg, DeviceCommand command);

// The command's name as the enumerator spells it ("GetShake"); the link's
// operation of the same name starts with a small letter ("getShake").
const char *deviceCommandName(DeviceCommand command);
// Whether the BLE link writes the operation's name to the log before it sends.
bool deviceCommandNamedInBleLog(DeviceCommand command);
// The command a message is, by its header; false for none.
bool deviceCommandOf(const ST_SMALL_BASE_COM_MSG &msg, DeviceCommand *command);

// Header of a command: class, main type, sub type, read flag. For tests and
// the simulator, which match requests by it.
struct DeviceCommandHeader
{
    uint8_t msgClass;
    uint8_t mainType;
    uint8_t subType;
    bool read;
};
DeviceCommandHeader deviceCommandHeader(DeviceCommand command);

// Message class, main type and sub type as a receiver reads them.
inline uint8_t deviceMessageClass(const ST_SMALL_BASE_COM_MSG &m)
{
    return m.msgClass & 0x1F;
}
inline uint8_t deviceMainType(const ST_SMALL_BASE_COM_MSG &m)
{
    return m.mainType & 0x0F;
}

// One thing a received message reports. Most kinds map to the manager's
// signal of the same name; Module, AudioVolume, AuthAnswer, KeyPassthrough
// and Acknowledge need the manager's own state or a reply. A switch's report
// (LowbatReport, Shake, Lamplight, SoundEffect and any switch added later)
// also leaves through the one signalSwitchReport: every kind that
// DeviceMessageHandler::handleEvent has no case of its own for is one.
enum class DeviceEventKind {
    RemoteVersion,  // text
    Module,         // v: lamplight, shake, soundEffect, keyType, volumeAdjustable, max, min;
                    // features: the whole feature byte (DeviceModelBit)
    RemoteFlashID,  // text
    Dpi,            // v0
    LowbatReport,   // v0 bool
    Shake,          // v0 bool
    Lamplight,      // v0 int
    SoundEffect,    // v0 bool
    Cpi,            // v0
    DpiThreeLevelFunction,
    BLEAudioMode,       // v0
    AudioVolume,        // v0, to be checked against the volume range
    DongleVersion,      // text
    AuthAnswer,         // v0 index (0..15), v1 answer (as unsigned 32-bit)
    DongleFlashID,      // text
    MouseActive,        // v0 bool
    AudioEnable,        // v0 bool
    KeyPassthrough,     // v0 key, v1 status
    DevicePowerPlugIn,  // v0 bool
    ChangeMouseDpiKey,  // v0
    BatteryValue,       // v0
    Lowbat,
    MinLowbat,
    MouseShutdown,
    Acknowledge,  // v0: the notice's byte 5, to be sent back with responseAck
};

struct DeviceEvent
{
    DeviceEvent(DeviceEventKind k = DeviceEventKind::Lowbat,
                std::initializer_list<qint64> values = {})
        : kind(k)
    {
        int i = 0;
        for (qint64 value : values) {
            if (i < 7)
                v[i++] = value;
        }
    }

    DeviceEventKind kind;
    qint64 v[7] = {};
    QString text;
    int features = 0;  // Module only
};
Q_DECLARE_METATYPE(DeviceEventKind)

// Every event one received message reports, in the order the manager
// reports them; unknown or failing messages give none.
QVector<DeviceEvent> decodeDeviceMessage(const ST_SMALL_BASE_COM_MSG &msg, DeviceLink link);
// The reply that reports a value of a kind read from a flag, a byte or a
// number, as decodeDeviceMessage reads it back; for the simulated mouse. An
// empty message for the other kinds.
ST_SMALL_BASE_COM_MSG buildDeviceReply(DeviceEventKind kind, qint64 value);

// Copies up to 32 bytes into a zeroed message; a short report is zero-filled.
ST_SMALL_BASE_COM_MSG deviceMessageFromBytes(const void *bytes, int length);

// Bytes as upper-case hexadecimal, two digits per byte, no separators.
QString deviceHexText(const uint8_t *bytes, int count);

// How a key of a key notice is reported on a link.
enum class DeviceKeyRoute {
    ClickMachine,  // signalKeyEvent, then the click state machine
    KeyEventOnly,  // signalKeyEvent without the click state machine
    ForeFinish,    // signalForeFinishKeyEvent
};
DeviceKeyRoute deviceKeyRoute(DeviceLink link, int key);

// The microphone volume range learned from the module reply.
struct VolumeRange
{
    bool adjustable = false;
    int max = 0;
    int min = 0;

    bool accepts(int volume) const
    {
        return adjustable ? (volume >= min && volume <= max) : (volume >= 28 && volume <= 40);
    }
};

// The names the firmware gives a message's parts, as BLE tracing prints them:
// main type then sub type for remote and USB messages, the notice type (and
// for a setting notice the setting) for interactive ones. Unknown parts are
// left out.
QStringList deviceMessageNames(const ST_SMALL_BASE_COM_MSG &msg);
