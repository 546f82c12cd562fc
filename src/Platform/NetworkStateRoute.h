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
    ~RouteNetworkState() override;
    RouteNetworkState(const RouteNetworkState &) = delete;
    RouteNetworkState &operator=(const RouteNetworkState &) = delete;

    bool connectedState(bool *connected) override;
    // A netlink socket subscribed to the route, address and link groups,
    // opened on first use.
    int changeNotices() override;
    void takeChangeNotices() override;

private:
    int mNotices = -1;
    bool mNoticesTried = false;
    QString mIpv4Routes;
    QString mIpv6Routes;
};
