// HID over Linux hidraw through Debian's hidapi.
#include "Platform/HidApi.h"
#include "Platform/HidReportDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <hidapi.h>

namespace {

constexpr uint16_t kVendorUsagePage = 0xFF00;
constexpr int kDefaultReportLength = 33;

class HidrawDevice : public HidDevice
{
public:
    explicit HidrawDevice(hid_device *d) : handle(d) {}
    hid_device *handle;
    std::atomic_bool failed{false};
};

// Report length from the collection's report descriptor in sysfs.
uint16_t reportLengthOf(const char *path)
{
    const QString node = QFileInfo(QString::fromLocal8Bit(path)).fileName();
    QFile file(QStringLiteral("/sys/class/hidraw/") + node + QStringLiteral("/device/report_descriptor"));
    if (file.open(QIODevice::ReadOnly)) {
        const int length = hidVendorReportLength(file.readAll());
        if (length > 0)
            return static_cast<uint16_t>(length);
    }
    return kDefaultReportLength;
}

class HidrawApi : public HidApi
{
public:
    int hid_init() override { return ::hid_init(); }

    QVector<HidDeviceEntry> hid_enumerate(uint16_t vendorId, uint16_t productId) override
    {
        QVector<HidDeviceEntry> out;
        hid_device_info *list = ::hid_enumerate(vendorId, productId);
        for (hid_device_info *d = list; d; d = d->next) {
            HidDeviceEntry e;
            e.vendorId = d->vendor_id;
            e.productId = d->product_id;
            e.usagePage = d->usage_page;
            e.path = QString::fromLocal8Bit(d->path);
            e.reportLength = d->usage_page == kVendorUsagePage ? reportLengthOf(d->path) : 0;
            out.append(e);
        }
        ::hid_free_enumeration(list);
        return out;
    }

    HidDevice *hid_open(uint16_t vendorId, uint16_t productId, const wchar_t *, int) override
    {
        // Both selectors reach the vendor collection; hidraw has one node per
        // collection, so open that node by path.
        QByteArray path;
        hid_device_info *list = ::hid_enumerate(vendorId, productId);
        for (hid_device_info *d = list; d; d = d->next) {
            if (d->usage_page == kVendorUsagePage) {
                path = d->path;
                break;
            }
        }
        ::hid_free_enumeration(list);
        if (path.isEmpty())
            return nullptr;
        hid_device *handle = ::hid_open_path(path.constData());
        return handle ? new HidrawDevice(handle) : nullptr;
    }

    int hid_read(HidDevice *device, unsigned char *buffer, size_t length, int timeoutMs) override
    {
        auto *d = static_cast<HidrawDevice *>(device);
        const int r = ::hid_read_timeout(d->handle, buffer, length, timeoutMs);
        if (r < 0)
            d->failed = true;
        return r;
    }

    int hid_write(HidDevice *device, const unsigned char *buffer, size_t length) override
    {
        auto *d = static_cast<HidrawDevice *>(device);
        const int r = ::hid_write(d->handle, buffer, length);
        if (r < 0)
            d->failed = true;
        return r;
    }

    const char *hid_error(HidDevice *device) override
    {
        return static_cast<HidrawDevice *>(device)->failed ? "device failed" : nullptr;
    }

    void hid_close(HidDevice *device) override
    {
        auto *d = static_cast<HidrawDevice *>(device);
        ::hid_close(d->handle);
        delete d;
    }
};

} // namespace

HidApi *createHidrawApi()
{
    return new HidrawApi;
}
