#pragma once

#include "Platform/HidApi.h"

#include <QByteArray>

#include <functional>

struct hid_device_info;
struct hid_device_;

// The hidapi calls the hidraw backend makes, in one replaceable table, so
// the backend can be tried without a hidraw device.
struct HidrawFunctions
{
    std::function<int()> init;
    std::function<hid_device_info *(unsigned short vendorId, unsigned short productId)> enumerate;
    std::function<void(hid_device_info *list)> freeEnumeration;
    std::function<hid_device_ *(const char *path)> openPath;
    std::function<int(hid_device_ *device, unsigned char *buffer, size_t length, int timeoutMs)>
        readTimeout;
    std::function<int(hid_device_ *device, const unsigned char *buffer, size_t length)> write;
    std::function<void(hid_device_ *device)> close;
    // The report descriptor of the hidraw node at this path (empty when
    // unknown); the system's comes from sysfs.
    std::function<QByteArray(const char *path)> reportDescriptor;

    // Debian's hidapi and sysfs.
    static HidrawFunctions system();
};

HidApi *createHidrawApi(const HidrawFunctions &functions);
