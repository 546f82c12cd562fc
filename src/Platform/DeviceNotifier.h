#pragma once

#include <QObject>
#include <QString>

// USB arrival and removal notices. Each notice carries a path text that
// names the device and holds its vendor and product id as hexadecimal text
// (the receiver's controller looks for the ids in it). Signals come on the
// thread that created the notifier.
class DeviceNotifier : public QObject
{
    Q_OBJECT

public:
    // The backend VOXMIRA_DEVNOTIFY names: "udev" (USB devices and hidraw
    // nodes), "sim" (the receiver simulator's plug and unplug), "fake"
    // (nothing arrives unless a test says so). Unset, it follows VOXMIRA_HID:
    // "sim" there picks the simulator, anything else udev.
    static DeviceNotifier *create(QObject *parent = nullptr);

    // Begins watching; false when this system gives no notices.
    virtual bool start() = 0;

    // "<location>#VID_XXXX&PID_XXXX", the form every backend hands over.
    static QString pathText(const QString &location, int vendorId, int productId);

signals:
    void signalDeviceArrival(QString path);
    void signalDeviceRemoval(QString path);

protected:
    explicit DeviceNotifier(QObject *parent = nullptr) : QObject(parent) {}
};

DeviceNotifier *createUdevDeviceNotifier(QObject *parent);
DeviceNotifier *createSimDeviceNotifier(QObject *parent);

// The path text of a udev event, or an empty text for events that are not
// notices: only "usb_device" devices of the "usb" subsystem and "hidraw"
// nodes count. The ids come as the hexadecimal texts udev gives; a hidraw
// path already holds them in its HID parent's name.
QString udevNoticePath(const QString &subsystem, const QString &devType, const QString &sysPath,
                       const QString &vendorIdText, const QString &productIdText);
