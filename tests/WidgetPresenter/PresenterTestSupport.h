#pragma once

#include "Hid/DeviceMessage.h"
#include "Http/DeviceInfo.h"

#include <QStringList>

// Names of the device commands, for comparing what reached the mouse.
inline QString commandName(const ST_SMALL_BASE_COM_MSG &m)
{
    static const char *const names[] = {"DeviceAuth",       "GetDpi",
                                        "SetDpi",           "GetLowbatReport",
                                        "SetLowbatReport",  "GetShake",
                                        "SetShake",         "GetLamplight",
                                        "SetLamplight",     "GetSoundEffect",
                                        "SetSoundEffect",   "ResponseAck",
                                        "GetCpi",           "SetCpi",
                                        "GetDPILevelValue", "GetBleDataSize",
                                        "SetBleDataSize",   "GetRemoteVersion",
                                        "GetModule",        "GetRemoteFlashID",
                                        "GetAudioVolume",   "SetAudioVolume",
                                        "GetDongleVersion", "GetDongleFlashID",
                                        "GetActive",        "GetDevicePowerPlugIn",
                                        "GetAudioEnable",   "SetAudioEnable",
                                        "SetBleAudioEnable"};
    for (int i = 0; i <= static_cast<int>(DeviceCommand::SetBleAudioEnable); ++i) {
        const DeviceCommandHeader h = deviceCommandHeader(static_cast<DeviceCommand>(i));
        if (h.msgClass == deviceMessageClass(m) && h.mainType == deviceMainType(m)
            && h.subType == m.subType && h.read == ((m.flags & kFlagRead) != 0))
            return QString::fromLatin1(names[i]);
    }
    return QStringLiteral("?");
}

inline QStringList commandNames(const QList<ST_SMALL_BASE_COM_MSG> &messages)
{
    QStringList out;
    for (const ST_SMALL_BASE_COM_MSG &m : messages)
        out << commandName(m);
    return out;
}

// Each name once, where it first occurs, leaving out those in skip.
inline QStringList firstOccurrences(const QStringList &names,
                                    const QStringList &skip = QStringList())
{
    QStringList out;
    for (const QString &n : names) {
        if (!out.contains(n) && !skip.contains(n))
            out << n;
    }
    return out;
}

inline DeviceInfo deviceModel(const QString &vid, const QString &pid,
                              const QString &name = QString())
{
    DeviceInfo info;
    info.id = 1;
    info.vid = vid;
    info.pid = pid;
    info.customerName = name;
    info.url = QStringLiteral("https://example.invalid/") + name;
    info.enable = 1;
    return info;
}
