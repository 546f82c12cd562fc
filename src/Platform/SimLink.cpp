/*
 * Exchanges typed messages over a local stream socket. A frame is one type byte, a 16-bit length
 * with the low byte first, and the payload; sendFrame writes what frame builds, and readFrame
 * takes it apart again. The caller owns the descriptor from connectTo and closes it, also after a
 * failed send or read.
 */
#include "Platform/SimLink.h"

#include <QString>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace SimLink {

void putU16(QByteArray &out, uint16_t v)
{
    // 0x1234 goes out as 0x34, 0x12.
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

uint16_t getU16(const QByteArray &in, int offset)
{
    // Too few bytes read as 0, which looks the same as a stored zero.
    if (offset + 1 >= in.size())
        return 0;
    return static_cast<uint16_t>(static_cast<uint8_t>(in[offset])
                                 | (static_cast<uint8_t>(in[offset + 1]) << 8));
}

QByteArray frame(char type, const QByteArray &payload)
{
    QByteArray out;
    out.append(type);
    putU16(out, static_cast<uint16_t>(payload.size()));
    out.append(payload);
    return out;
}

int connectTo(const QString &path)
{
    const QByteArray native = path.toLocal8Bit();
    sockaddr_un addr{};
    // An equal length is refused as well, which keeps a terminating zero in the cleared structure.
    if (native.size() >= static_cast<int>(sizeof(addr.sun_path)))
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendFrame(int fd, char type, const QByteArray &payload)
{
    const QByteArray bytes = frame(type, payload);
    const char *p = bytes.constData();
    size_t left = static_cast<size_t>(bytes.size());
    while (left > 0) {
        // With MSG_NOSIGNAL a peer that has closed gives an error here instead of a SIGPIPE that
        // could end the process. send may take only part of the bytes, hence the loop.
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

namespace {
bool readAll(int fd, char *p, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::recv(fd, p, n, MSG_WAITALL);
        if (r < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection; with bytes still expected that is a failure.
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}
}  // namespace

// Returns 1 for a frame, 0 when none arrived in time, -1 when the connection failed or closed.
// *type is written only on success, while *payload may already be resized on failure.
int readFrame(int fd, int timeoutMs, char *type, QByteArray *payload)
{
    pollfd pfd{fd, POLLIN, 0};
    // The timeout covers only the wait for the first data; the rest of the frame is read without
    // one.
    const int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready == 0)
        return 0;
    // An interrupted wait counts as nothing received, so the caller can just call again.
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    char header[3];
    if (!readAll(fd, header, 3))
        return -1;
    // The casts keep bytes above 0x7F from turning negative. 0x2C, 0x01 gives 44 + 256 = 300.
    const int length = static_cast<uint8_t>(header[1]) | (static_cast<uint8_t>(header[2]) << 8);
    payload->resize(length);
    if (length > 0 && !readAll(fd, payload->data(), static_cast<size_t>(length)))
        return -1;
    *type = header[0];
    return 1;
}

}  // namespace SimLink
