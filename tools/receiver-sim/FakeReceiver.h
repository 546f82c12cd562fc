#pragma once

#include "Device/DeviceController.h"
#include "Hid/DeviceMessage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>

#include <functional>

class FakeHidApi;

// What the simulated mouse and receiver report about themselves.
struct ReceiverProfile
{
    int vendorId = 0x3554;
    int productId = 0xF50D;
    int reportLength = 33;
    QByteArray remoteVersion = QByteArray::fromHex("0102030405060708090A0B0C0D0E0F10");
    QByteArray remoteFlashId = QByteArray::fromHex("A1A2A3A4A5A6A7A8A9AAABACADAEAFB0");
    QByteArray dongleVersion = newDongleFirmware();
    QByteArray dongleFlashId = QByteArray::fromHex("C1C2C3C4C5C6C7C8C9CACBCCCDCECFC0");
    bool volumeAdjustable = true;
    int keyType = 1;
    int volumeMin = 10;
    int volumeMax = 50;
    int audioVolume = 30;
    int dpi = 2;
    int cpi = 1600;
    bool dpiThreeLevel = true;  // answers the DPI level query
    // Every switch of the device controller's table, as the user sees it: on
    // unless set off here; the mouse has it unless it is missing.
    QMap<DeviceController::SwitchId, bool> switches;
    QSet<DeviceController::SwitchId> missingSwitches;
    bool audioEnable = false;
    bool charger = false;
    bool bleLongPackets = false;  // microphone packet form, asked over BLE
    bool goodHandshake = true;
    int handshakeIndex = -1;  // -1: derived from the challenge
    bool linked = true;       // the mouse is linked to the receiver

    // Receiver firmware versions on either side of the first one that
    // reports the charger: the program reads the last three bytes' digits
    // as a decimal number.
    static QByteArray newDongleFirmware()
    {
        return QByteArray::fromHex("D1D2D3D4D5D6D7D8D9DADBDC201015");
    }
    static QByteArray oldDongleFirmware()
    {
        return QByteArray::fromHex("D1D2D3D4D5D6D7D8D9DADBDC180601");
    }

    bool switchOn(DeviceController::SwitchId id) const { return switches.value(id, true); }
    void setSwitch(DeviceController::SwitchId id, bool on) { switches[id] = on; }
};

// A receiver that answers the 32-byte protocol from a table of request ->
// reply, and builds the notices the mouse sends on its own. Reports carry the
// report id 0 in front of the message.
class FakeReceiver
{
public:
    using Reply = std::function<QList<ST_SMALL_BASE_COM_MSG>(const ST_SMALL_BASE_COM_MSG &request)>;

    explicit FakeReceiver(const ReceiverProfile &profile = ReceiverProfile());

    // Scenario overrides: the reply for a request header (class, main, sub,
    // read flag), or no reply at all with an empty function.
    void setReply(DeviceCommand command, Reply reply);

    // Answers one output report; the result is zero or more input reports.
    QList<QByteArray> handleReport(const QByteArray &report);

    QByteArray keyNotice(int key, int status) const;
    QByteArray linkNotice(bool active) const;
    QByteArray batteryNotice(int value) const;
    QByteArray lowBatteryNotice(int level, bool shutdown) const;
    QByteArray chargerNotice(bool pluggedIn) const;
    QByteArray remoteSetNotice(int which, int value) const;

    QByteArray toReport(const ST_SMALL_BASE_COM_MSG &msg) const;

    ReceiverProfile profile() const;
    void setProfile(const ReceiverProfile &profile);
    QList<ST_SMALL_BASE_COM_MSG> requests() const;
    void clearRequests();

    // Lists the receiver on a fake HID backend and answers its writes.
    void attach(FakeHidApi *hid);

private:
    static quint32 key(uint8_t cls, uint8_t main, uint8_t sub, bool read);
    void buildTable();
    QList<ST_SMALL_BASE_COM_MSG> answer(const ST_SMALL_BASE_COM_MSG &request);

    mutable QMutex mMutex;
    ReceiverProfile mProfile;
    QHash<quint32, Reply> mTable;
    QList<ST_SMALL_BASE_COM_MSG> mRequests;
};
