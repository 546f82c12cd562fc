// HID over the receiver simulator's local socket.
#include "Platform/HidApi.h"
#include "Platform/SimLink.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Bounds the wait for an enumerate or open reply; hid_read goes by its caller's time-out instead.
constexpr int kReplyTimeoutMs = 2000;

// One open handle with a socket connection of its own. The destructor closes only the wake
// descriptor; the socket is closed by hid_close. The failed flag is atomic because reading and
// writing threads both set and test it.
class SimDevice : public HidDevice
{
public:
    // If eventfd fails, wake is -1: reads then poll the socket alone and hid_wake does nothing.
    explicit SimDevice(int f) : fd(f), wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~SimDevice() override
    {
        if (wake >= 0)
            ::close(wake);
    }
    int fd;
    int wake;  // written by hid_wake, read by the waiting read
    std::atomic_bool failed{false};
    QMutex writeMutex;
};

// Enumeration uses a connection that lasts for one request, while a successful open keeps its
// connection as the handle's link for reports and writes.
class SimHidApi : public HidApi
{
public:
    int hid_init() override { return 0; }

    QVector<HidDeviceEntry> hid_enumerate(uint16_t vendorId, uint16_t productId) override
    {
        QVector<HidDeviceEntry> out;
        const int fd = SimLink::connectTo(simSocketPath());
        if (fd < 0)
            return out;
        QByteArray request;
        SimLink::putU16(request, vendorId);
        SimLink::putU16(request, productId);
        char type = 0;
        QByteArray reply;
        // A failed send, a late reply or one of another type leaves the list empty, just as if no
        // device were there.
        if (SimLink::sendFrame(fd, SimLink::Enumerate, request)
            && SimLink::readFrame(fd, kReplyTimeoutMs, &type, &reply) == 1
            && type == SimLink::EnumerateReply) {
            // Entries are four 16-bit values, 8 bytes together, and an incomplete tail is ignored:
            // a reply of 20 bytes gives entries at 0 and 8, then stops as 16 + 8 exceeds 20.
            for (int i = 0; i + 8 <= reply.size(); i += 8) {
                HidDeviceEntry e;
                e.vendorId = SimLink::getU16(reply, i);
                e.productId = SimLink::getU16(reply, i + 2);
                e.usagePage = SimLink::getU16(reply, i + 4);
                e.reportLength = SimLink::getU16(reply, i + 6);
                e.path = simSocketPath();
                out.append(e);
            }
        }
        ::close(fd);
        return out;
    }

    HidDevice *hid_open(uint16_t vendorId, uint16_t productId, const wchar_t *,
                        int interfaceSelector) override
    {
        const int fd = SimLink::connectTo(simSocketPath());
        if (fd < 0)
            return nullptr;
        QByteArray request;
        SimLink::putU16(request, vendorId);
        SimLink::putU16(request, productId);
        request.append(static_cast<char>(interfaceSelector));
        char type = 0;
        QByteArray reply;
        // Only a single byte of 1 accepts the open. The descriptor then passes to the SimDevice;
        // on the other paths it must be closed here.
        if (SimLink::sendFrame(fd, SimLink::Open, request)
            && SimLink::readFrame(fd, kReplyTimeoutMs, &type, &reply) == 1
            && type == SimLink::OpenReply && reply.size() == 1 && reply.at(0) == '\x01')
            return new SimDevice(fd);
        ::close(fd);
        return nullptr;
    }

    int hid_read(HidDevice *device, unsigned char *buffer, size_t length, int timeoutMs) override
    {
        auto *d = static_cast<SimDevice *>(device);
        if (d->failed)
            return -1;
        // The wake entry's revents starts at 0, so the test below is sound even when poll is told
        // to look at the socket only.
        pollfd ready[2] = {{d->fd, POLLIN, 0}, {d->wake, POLLIN, 0}};
        const int polled = ::poll(ready, d->wake >= 0 ? 2 : 1, timeoutMs);
        // An interrupting signal looks like a time-out to the caller, who simply reads again.
        if (polled == 0 || (polled < 0 && errno == EINTR))
            return 0;
        // Socket data or a hang-up goes before a wake, so a report is not held back and a lost
        // link is noticed. The wake then stays in the counter and ends the next read that finds
        // the socket quiet.
        if (polled > 0 && (ready[1].revents & POLLIN) && !(ready[0].revents & (POLLIN | POLLHUP))) {
            // Reading resets the counter to 0, so several wakes given before this point end one
            // read, not several.
            eventfd_t count = 0;
            ::eventfd_read(d->wake, &count);
            return 0;
        }
        char type = 0;
        QByteArray payload;
        // The time-out is 0 because poll has already done the waiting.
        const int r = SimLink::readFrame(d->fd, 0, &type, &payload);
        if (r < 0) {
            d->failed = true;
            return -1;
        }
        // A frame of another type is consumed and dropped, so 0 can come back before timeoutMs has
        // passed.
        if (r == 0 || type != SimLink::Report)
            return 0;
        const size_t n = qMin(length, static_cast<size_t>(payload.size()));
        std::memset(buffer, 0, length);
        std::memcpy(buffer, payload.constData(), n);
        return static_cast<int>(n);
    }

    int hid_write(HidDevice *device, const unsigned char *buffer, size_t length) override
    {
        auto *d = static_cast<SimDevice *>(device);
        // Keeps the frames of two writing threads from mixing on the socket. Reads do not take
        // this lock, so a waiting read does not hold up a write.
        QMutexLocker locker(&d->writeMutex);
        if (d->failed)
            return -1;
        if (!SimLink::sendFrame(
                d->fd, SimLink::Write,
                QByteArray(reinterpret_cast<const char *>(buffer), static_cast<int>(length)))) {
            // Nothing resets this flag: later reads and writes on the handle return -1, and the
            // device has to be opened again.
            d->failed = true;
            return -1;
        }
        return static_cast<int>(length);
    }

    const char *hid_error(HidDevice *device) override
    {
        if (!device)
            return nullptr;
        return static_cast<SimDevice *>(device)->failed ? "simulator link lost" : nullptr;
    }

    void hid_wake(HidDevice *device) override
    {
        auto *d = static_cast<SimDevice *>(device);
        // The count remains until a read takes it, which is how a wake given before the read
        // starts still ends it.
        if (d->wake >= 0)
            ::eventfd_write(d->wake, 1);
    }

    void hid_close(HidDevice *device) override
    {
        // Reads and writes on the handle must have ended, as both the socket and the object go
        // away here.
        auto *d = static_cast<SimDevice *>(device);
        ::close(d->fd);
        delete d;
    }
};

}  // namespace

HidApi *createSimHidApi()
{
    return new SimHidApi;
}
