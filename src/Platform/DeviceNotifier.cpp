/*
 * Picks the notifier backend from environment variables and builds the path text that carries a
 * device's ids.
 */
#include "Platform/DeviceNotifier.h"

#include "Platform/DeviceNotifierFake.h"

DeviceNotifier *DeviceNotifier::create(QObject *parent)
{
    QByteArray kind = qgetenv("VOXMIRA_DEVNOTIFY").trimmed().toLower();
    // Only an unset or blank variable falls back to VOXMIRA_HID; an unknown name ends at udev.
    if (kind.isEmpty())
        kind = qgetenv("VOXMIRA_HID") == "sim" ? QByteArray("sim") : QByteArray("udev");
    if (kind == "sim")
        return createSimDeviceNotifier(parent);
    if (kind == "fake")
        return new FakeDeviceNotifier(parent);
    return createUdevDeviceNotifier(parent);
}

QString DeviceNotifier::pathText(const QString &location, int vendorId, int productId)
{
    // toUpper applies to the id part alone, so location keeps its case; 0x1a2 becomes 01A2.
    return location
           + QStringLiteral("#VID_%1&PID_%2")
                 .arg(vendorId & 0xFFFF, 4, 16, QLatin1Char('0'))
                 .arg(productId & 0xFFFF, 4, 16, QLatin1Char('0'))
                 .toUpper();
}
