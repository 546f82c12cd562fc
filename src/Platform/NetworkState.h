#pragma once

#include "Platform/SingleInstance.h"

#include <QString>

// Whether the computer is connected. The real backend reads the kernel's
// routing tables: a default route on an interface other than loopback
// counts as connected. VOXMIRA_NETWORK=fake picks the fake.
class NetworkState : public SingleInstance<NetworkState>
{
public:
    virtual ~NetworkState() = default;

    // False when the state cannot be read at all (then *connected is
    // untouched); otherwise true with the state in *connected.
    virtual bool connectedState(bool *connected) = 0;

    static NetworkState *instance();
};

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

class FakeNetworkState : public NetworkState
{
public:
    bool connectedState(bool *connected) override;

    void setConnected(bool connected) { mConnected = connected; }
    // An unavailable state is what a missing system library looks like.
    void setAvailable(bool available) { mAvailable = available; }
    int queries() const { return mQueries; }

private:
    bool mConnected = true;
    bool mAvailable = true;
    int mQueries = 0;
};
