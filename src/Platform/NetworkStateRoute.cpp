#include "Platform/NetworkStateRoute.h"

#include <QFile>
#include <QStringList>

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
        if (f.size() < 10 || f.at(9) == "lo")
            continue;
        bool ok = false;
        const uint flags = f.at(8).toUInt(&ok, 16);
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

bool RouteNetworkState::connectedState(bool *connected)
{
    QFile v4(mIpv4Routes);
    QFile v6(mIpv6Routes);
    const bool haveV4 = v4.open(QIODevice::ReadOnly);
    const bool haveV6 = v6.open(QIODevice::ReadOnly);
    if (!haveV4 && !haveV6)
        return false;
    *connected =
        (haveV4 && ipv4DefaultRoute(v4.readAll())) || (haveV6 && ipv6DefaultRoute(v6.readAll()));
    return true;
}
