// USB arrival and removal from udev's monitor: whole USB devices (not their
// interfaces) and hidraw nodes, as udev announces them after its rules ran.
#include "Platform/DeviceNotifier.h"

#include <QDebug>
#include <QSocketNotifier>
#include <QStringList>

#include <libudev.h>

namespace {

// The whole text must be a hexadecimal number: empty or malformed text sets ok to false and gives
// 0.
int hexId(const QString &text, bool *ok)
{
    return text.toInt(ok, 16);
}

// Listens on udev's monitor from the Qt event loop: start sets up the context, the filtered
// monitor and a socket notifier on its descriptor, and each wake-up lets receive take one device
// and emit at most one signal.
class UdevDeviceNotifier : public DeviceNotifier
{
public:
    explicit UdevDeviceNotifier(QObject *parent) : DeviceNotifier(parent) {}

    ~UdevDeviceNotifier() override
    {
        // The socket notifier goes first, because dropping the last monitor reference closes the
        // descriptor it watches.
        delete mNotifier;
        if (mMonitor)
            udev_monitor_unref(mMonitor);
        if (mUdev)
            udev_unref(mUdev);
    }

    bool start() override
    {
        // mNotifier is set only at the end of a successful start, so it marks a running monitor.
        if (mNotifier)
            return true;
        mUdev = udev_new();
        if (!mUdev)
            return false;
        mMonitor = udev_monitor_new_from_netlink(mUdev, "udev");
        if (!mMonitor)
            return false;
        // Filters are added before receiving is enabled, so that no unfiltered event gets queued.
        // The null device type lets every hidraw node through.
        if (udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "usb", "usb_device") < 0
            || udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "hidraw", nullptr) < 0
            || udev_monitor_enable_receiving(mMonitor) < 0) {
            udev_monitor_unref(mMonitor);
            mMonitor = nullptr;
            return false;
        }
        mNotifier = new QSocketNotifier(udev_monitor_get_fd(mMonitor), QSocketNotifier::Read);
        connect(mNotifier, &QSocketNotifier::activated, this, [this] { receive(); });
        return true;
    }

private:
    // udev gives null for a property the device lacks; as empty text it takes the same path as an
    // empty value.
    static QString text(const char *value) { return QString::fromUtf8(value ? value : ""); }

    void receive()
    {
        udev_device *device = udev_monitor_receive_device(mMonitor);
        // A wake-up need not bring a device, for instance when the filter dropped the message.
        if (!device)
            return;
        const QString action = text(udev_device_get_action(device));
        QString vendor = text(udev_device_get_property_value(device, "ID_VENDOR_ID"));
        QString product = text(udev_device_get_property_value(device, "ID_MODEL_ID"));
        // Both ids are replaced together, so they come from one source. "1a2/b3/100" gives 1a2 and
        // b3, which pathText later pads to 01A2 and 00B3.
        if (vendor.isEmpty() || product.isEmpty()) {
            // The kernel's own "vendor/product/release" (no leading zeros).
            const QStringList parts =
                text(udev_device_get_property_value(device, "PRODUCT")).split(QLatin1Char('/'));
            if (parts.size() >= 2) {
                vendor = parts.at(0);
                product = parts.at(1);
            }
        }
        const QString path = udevNoticePath(text(udev_device_get_subsystem(device)),
                                            text(udev_device_get_devtype(device)),
                                            text(udev_device_get_syspath(device)), vendor, product);
        // udev's strings belong to the device; by now they have all been copied into QStrings.
        udev_device_unref(device);
        if (path.isEmpty())
            return;
        // Other actions, such as "change" or "bind", give no signal.
        if (action == QLatin1String("add"))
            emit signalDeviceArrival(path);
        else if (action == QLatin1String("remove"))
            emit signalDeviceRemoval(path);
    }

    udev *mUdev = nullptr;
    udev_monitor *mMonitor = nullptr;
    QSocketNotifier *mNotifier = nullptr;
};

}  // namespace

QString udevNoticePath(const QString &subsystem, const QString &devType, const QString &sysPath,
                       const QString &vendorIdText, const QString &productIdText)
{
    if (subsystem == QLatin1String("hidraw"))
        return sysPath;
    if (subsystem != QLatin1String("usb") || devType != QLatin1String("usb_device"))
        return QString();
    bool vendorOk = false;
    bool productOk = false;
    const int vendor = hexId(vendorIdText, &vendorOk);
    const int product = hexId(productIdText, &productOk);
    // Without two readable ids the notice still goes out, with the bare path.
    if (!vendorOk || !productOk)
        return sysPath;
    return DeviceNotifier::pathText(sysPath, vendor, product);
}

DeviceNotifier *createUdevDeviceNotifier(QObject *parent)
{
    return new UdevDeviceNotifier(parent);
}
