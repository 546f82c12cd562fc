#pragma once

#include "Device/DeviceController.h"
#include "Hid/DeviceMessage.h"
#include "Records/DeviceInfo.h"

#include <QStringList>

// Names of the device commands, for comparing what reached the mouse.
inline QString commandName(const ST_SMALL_BASE_COM_MSG &m)
{
    DeviceCommand command;
    return deviceCommandOf(m, &command) ? QString::fromLatin1(deviceCommandName(command))
                                        : QStringLiteral("?");
}

// The switches' asks (or writes) by name, in the order the query chain and
// the settings loop take them; only those the mouse has when a model report
// gives its feature bits.
inline QStringList switchCommandNames(bool writes = false, int features = -1)
{
    QStringList names;
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        if (DeviceController::modelHasSwitch(row.id, features))
            names << QString::fromLatin1(deviceCommandName(writes ? row.write : row.ask));
    }
    return names;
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
