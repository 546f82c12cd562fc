#pragma once

#include "Platform/SingleInstance.h"

#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>

// One HID collection as the enumeration lists it.
struct HidDeviceEntry
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t reportLength = 0;  // bytes of one report including the report id
    QString path;
};

// An open handle; each backend has its own.
class HidDevice
{
public:
    virtual ~HidDevice() = default;
};

// The seven operations the HID transport is written against. The
// enumeration comes back as a list the backend has already released.
class HidApi : public SingleInstance<HidApi>
{
public:
    virtual ~HidApi() = default;

    virtual int hid_init() = 0;
    virtual QVector<HidDeviceEntry> hid_enumerate(uint16_t vendorId, uint16_t productId) = 0;
    // interfaceSelector 2 opens the reading handle, 1 the writing one; both
    // reach the vendor collection.
    virtual HidDevice *hid_open(uint16_t vendorId, uint16_t productId, const wchar_t *serial,
                                int interfaceSelector) = 0;
    // Waits at most timeoutMs; a positive result is a report read.
    virtual int hid_read(HidDevice *device, unsigned char *buffer, size_t length,
                         int timeoutMs) = 0;
    virtual int hid_write(HidDevice *device, const unsigned char *buffer, size_t length) = 0;
    // Null while the handle is sound. Of a null device, as hidapi's own: why
    // the last hid_open failed (the node and the system's reason), null when
    // it did not or there is nothing to tell.
    virtual const char *hid_error(HidDevice *device) = 0;
    virtual void hid_close(HidDevice *device) = 0;
    // From another thread: a read waiting on this handle returns 0 at once
    // (a wake given before the read starts ends it too). A backend that
    // cannot wake a read leaves it to its time-out.
    virtual void hid_wake(HidDevice *device) { (void)device; }

    // The backend chosen by VOXMIRA_HID: "hidraw" (default), "sim" (the
    // receiver simulator), "fake" (in-process, empty unless scripted).
    static HidApi *instance();

    // The local socket of the receiver simulator: VOXMIRA_HID_SIM_SOCKET, else
    // "voxmira-receiver-sim" in the runtime folder (or the temp folder).
    static QString simSocketPath();
};

HidApi *createHidrawApi();
HidApi *createSimHidApi();
