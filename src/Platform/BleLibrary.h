#pragma once

#include "Platform/SingleInstance.h"

// The BLE link library of the mouse: six plain operations. The library calls the packet
// callback on a thread of its own.
class BleLibrary : public SingleInstance<BleLibrary>
{
public:
    using PacketCallback = void (*)(const char *data, int len);
    virtual ~BleLibrary() = default;

    virtual bool initializeDevice() = 0;
    virtual bool initializeCharacteristic() = 0;
    virtual void registerBleCallback(PacketCallback callback) = 0;
    virtual void unregisterBleCallback() = 0;
    virtual bool writeBleMsg(const unsigned char *data, int len) = 0;
    virtual void closeBleDevice() = 0;

    // The library for this system, or null when there is none. VOXMIRA_BLE=fake gives a
    // process-wide fake (no device until a test says so); otherwise no BLE library exists here.
    static BleLibrary *load();
};
