/*
 * Decides whether the machine is connected by looking for a usable default route in the kernel's
 * IPv4 and IPv6 tables. connectedState opens and parses both tables on every call, so no answer is
 * kept between calls. Separately, changeNotices creates a netlink socket that becomes readable
 * when links, addresses or routes change, and takeChangeNotices empties it. The socket carries
 * only the hint to ask again; the answer itself comes from the tables.
 */
#include "Platform/NetworkStateRoute.h"

#include <QDebug>
#include <QFile>
#include <QStringList>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
// /proc/net/route: "Iface Destination Gateway Flags ..." with hexadecimal
// fields; the default route has destination 00000000 and the flag RTF_UP.
bool ipv4DefaultRoute(const QByteArray &table)
{
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines.at(i).simplified().split(' ');
        if (f.size() < 4 || f.at(0) == "lo")
            continue;
        bool ok = false;
        const uint flags = f.at(3).toUInt(&ok, 16);
        if (ok && f.at(1) == "00000000" && (flags & 0x1))
            return true;
    }
    return false;
}

// /proc/net/ipv6_route: destination, prefix length, ..., flags, device.
bool ipv6DefaultRoute(const QByteArray &table)
{
    const QList<QByteArray> lines = table.split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // The text after the last line break splits into a single empty field, so the size test
        // drops it as well.
        if (f.size() < 10 || f.at(9) == "lo")
            continue;
        bool ok = false;
        const uint flags = f.at(8).toUInt(&ok, 16);
        // Prefix length 00 with an all-zero destination is ::/0. Flags 00000003 pass; 00000201 is
        // up but has the reject bit and does not.
        if (ok && f.at(1) == "00" && f.at(0) == QByteArray(32, '0') && (flags & 0x1)
            && !(flags & 0x0200))  // not a reject route
            return true;
    }
    return false;
}
}  // namespace

RouteNetworkState::RouteNetworkState(const QString &ipv4Routes, const QString &ipv6Routes)
    : mIpv4Routes(ipv4Routes), mIpv6Routes(ipv6Routes)
{
}

RouteNetworkState::~RouteNetworkState()
{
    if (mNotices >= 0)
        ::close(mNotices);
}

int RouteNetworkState::changeNotices()
{
    if (mNoticesTried)
        return mNotices;
    // Set before the attempt, so a failure is remembered too: later calls return -1 without trying
    // again.
    mNoticesTried = true;
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE
                        | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    mNotices = fd;
    return mNotices;
}

void RouteNetworkState::takeChangeNotices()
{
    if (mNotices < 0)
        return;
    // Only that something changed matters; the tables are read afresh. A
    // lost notice (ENOBUFS) means the same.
    char buffer[8192];
    // MSG_DONTWAIT makes recv fail with EAGAIN once the queue is empty, which ends the loop.
    for (;;) {
        const ssize_t n = ::recv(mNotices, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && (errno == EINTR || errno == ENOBUFS)))
            continue;
        break;
    }
}

bool RouteNetworkState::connectedState(bool *connected)
{
    QFile v4(mIpv4Routes);
    QFile v6(mIpv6Routes);
    const bool haveV4 = v4.open(QIODevice::ReadOnly);
    const bool haveV6 = v6.open(QIODevice::ReadOnly);
    // False means the state is unknown, and *connected stays untouched. One readable table is
    // enough for an answer.
    if (!haveV4 && !haveV6)
        return false;
    *connected =
        (haveV4 && ipv4DefaultRoute(v4.readAll())) || (haveV6 && ipv6DefaultRoute(v6.readAll()));
    return true;
}
