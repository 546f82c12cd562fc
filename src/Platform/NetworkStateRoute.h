#pragma once

#include "Platform/NetworkState.h"

#include <QString>

// Reads the kernel's routing tables.
class RouteNetworkState : public NetworkState
{
public:
    // The tables to read (the /proc files by default).
    explicit RouteNetworkState(const QString &ipv4Routes = QStringLiteral("/proc/net/route"),
                               const QString &ipv6Routes = QStringLiteral("/proc/net/ipv6_route"));
    bool connectedState(bool *connected) override;

private:
    QString mIpv4Routes;
    QString mIpv6Routes;
};
