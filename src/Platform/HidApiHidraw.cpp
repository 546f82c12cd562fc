// HID over Linux hidraw through Debian's hidapi.
#include "Platform/HidApiHidraw.h"
#include "Platform/HidReportDescriptor.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <hidapi.h>

namespace {

constexpr uint16_t kVendorUsagePage = 0xFF00;
constexpr int kDefaultReportLength = 33;

// The report descriptor of a hidraw node, as sysfs shows it.
QByteArray sysfsReportDescriptor(const char *path)
{
    const QString node = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    QFile file(QStringLiteral("/sys/class/hidraw/") + node
               + QStringLiteral("/device/report_descriptor"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class HidrawDevice : public HidDevice
{
public:
    HidrawDevice(hid_device *d, const HidReportLayout &l) : handle(d), layout(l) {}
    hid_device *handle;
    // hidraw hands a report up with its report id only when the device
    // numbers its reports; the node also carries the reports of the
    // device's other collections.
    HidReportLayout layout;
    std::atomic_bool failed{false};
};

class HidrawApi : public HidApi
{
public:
    explicit HidrawApi(const HidrawFunctions &functions) : mHid(functions) {}

    int hid_init() override { return mHid.init(); }

    QVector<HidDeviceEntry> hid_enumerate(uint16_t vendorId, uint16_t productId) override
    {
        QVector<HidDeviceEntry> out;
        hid_device_info *list = mHid.enumerate(vendorId, productId);
        for (hid_device_info *d = list; d; d = d->next) {
            HidDeviceEntry e;
            e.vendorId = d->vendor_id;
            e.productId = d->product_id;
            e.usagePage = d->usage_page;
            e.path = QString::fromLocal8Bit(d->path);
            e.reportLength =
                d->usage_page == kVendorUsagePage ? layoutOf(d->path).vendorReportLength : 0;
            out.append(e);
        }
        mHid.freeEnumeration(list);
        return out;
    }

    HidDevice *hid_open(uint16_t vendorId, uint16_t productId, const wchar_t *, int) override
    {
        // Both selectors reach the vendor collection; open the hidraw node
        // that carries it by its path.
        QByteArray path;
        hid_device_info *list = mHid.enumerate(vendorId, productId);
        for (hid_device_info *d = list; d; d = d->next) {
            if (d->usage_page == kVendorUsagePage) {
                path = d->path;
                break;
            }
        }
        mHid.freeEnumeration(list);
        mOpenError.clear();
        if (path.isEmpty())
            return nullptr;
        errno = 0;
        hid_device *handle = mHid.openPath(path.constData());
        if (!handle) {
            const int error = errno;
            mOpenError = path + ": " + (error ? std::strerror(error) : "failed");
            // A node that exists but is not the user's: the common case on a
            // desktop without the receiver's udev rule.
            if (error == EACCES || error == EPERM)
                mOpenError += " (your user may not open the receiver: install its udev rule,"
                              " tools/udev/70-voxmira-receiver.rules, as the README says)";
            return nullptr;
        }
        return new HidrawDevice(handle, layoutOf(path.constData()));
    }

    // Hands up report id first, like every other backend: a device without
    // numbered reports gets the id 0 put in front; of a numbered device only
    // the vendor collection's reports pass.
    int hid_read(HidDevice *device, unsigned char *buffer, size_t length, int timeoutMs) override
    {
        auto *d = static_cast<HidrawDevice *>(device);
        if (length < 2)
            return 0;
        if (!d->layout.numbered) {
            const int r = readFrom(d, buffer + 1, length - 1, timeoutMs);
            if (r <= 0)
                return r;
            buffer[0] = 0;
            return r + 1;
        }
        QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer::Forever
                                              : QDeadlineTimer(timeoutMs));
        for (;;) {
            const int wait = timeoutMs < 0 ? -1 : int(deadline.remainingTime());
            const int r = readFrom(d, buffer, length, wait);
            if (r <= 0 || d->layout.vendorInputIds.contains(buffer[0]))
                return r;
            std::memset(buffer, 0, length);
            if (timeoutMs >= 0 && deadline.hasExpired())
                return 0;
        }
    }

    int hid_write(HidDevice *device, const unsigned char *buffer, size_t length) override
    {
        auto *d = static_cast<HidrawDevice *>(device);
        const int r = mHid.write(d->handle, buffer, length);
        if (r < 0)
            d->failed = true;
        return r;
    }

    const char *hid_error(HidDevice *device) override
    {
        if (!device)
            return mOpenError.isEmpty() ? nullptr : mOpenError.constData();
        return static_cast<HidrawDevice *>(device)->failed ? "device failed" : nullptr;
    }

    void hid_close(HidDevice *device) override
    {
        auto *d = static_cast<HidrawDevice *>(device);
        mHid.close(d->handle);
        delete d;
    }

private:
    int readFrom(HidrawDevice *d, unsigned char *buffer, size_t length, int timeoutMs)
    {
        const int r = mHid.readTimeout(d->handle, buffer, length, timeoutMs);
        if (r < 0)
            d->failed = true;
        return r;
    }

    // Without a readable descriptor: the receiver's own layout, unnumbered
    // reports of 32 bytes.
    HidReportLayout layoutOf(const char *path)
    {
        HidReportLayout layout = hidReportLayout(mHid.reportDescriptor(path));
        if (layout.vendorReportLength <= 0) {
            layout = HidReportLayout();
            layout.vendorReportLength = kDefaultReportLength;
        }
        return layout;
    }

    HidrawFunctions mHid;
    QByteArray mOpenError;  // of the last hid_open; its callers hold the transport's lock
};

}  // namespace

HidrawFunctions HidrawFunctions::system()
{
    HidrawFunctions f;
    f.init = [] { return ::hid_init(); };
    f.enumerate = [](unsigned short vendorId, unsigned short productId) {
        return ::hid_enumerate(vendorId, productId);
    };
    f.freeEnumeration = [](hid_device_info *list) { ::hid_free_enumeration(list); };
    f.openPath = [](const char *path) { return ::hid_open_path(path); };
    f.readTimeout = [](hid_device *device, unsigned char *buffer, size_t length, int timeoutMs) {
        return ::hid_read_timeout(device, buffer, length, timeoutMs);
    };
    f.write = [](hid_device *device, const unsigned char *buffer, size_t length) {
        return ::hid_write(device, buffer, length);
    };
    f.close = [](hid_device *device) { ::hid_close(device); };
    f.reportDescriptor = sysfsReportDescriptor;
    return f;
}

HidApi *createHidrawApi(const HidrawFunctions &functions)
{
    return new HidrawApi(functions);
}

HidApi *createHidrawApi()
{
    return createHidrawApi(HidrawFunctions::system());
}
