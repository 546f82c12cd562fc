#pragma once

// The device commands the program wrote to the fake HID backend.

#include "Hid/DeviceMessage.h"
#include "Platform/HidApiFake.h"

#include <QByteArray>

namespace HidWrites {

// A command's message as it goes out, without the report number.
inline QByteArray commandBytes(DeviceCommand c, qint64 value = 0)
{
    const ST_SMALL_BASE_COM_MSG m = buildDeviceCommand(c, value);
    return QByteArray(reinterpret_cast<const char *>(m.data()), kDeviceMessageSize);
}

// How often this command with this argument was written.
inline int count(const FakeHidApi &hid, DeviceCommand c, qint64 value = 0)
{
    const QByteArray wanted = commandBytes(c, value);
    int n = 0;
    for (const QByteArray &w : hid.writes())
        n += w.mid(1, kDeviceMessageSize) == wanted ? 1 : 0;
    return n;
}

}  // namespace HidWrites
