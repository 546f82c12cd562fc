#pragma once

#include "Platform/SingleInstance.h"

#include <QString>

// Whether the computer is connected. The real backend reads the kernel's
// routing tables: a default route on an interface other than loopback
// counts as connected; the kernel's route, address and link notices tell
// when to read them again. VOXMIRA_NETWORK=fake picks the fake.
class NetworkState : public SingleInstance<NetworkState>
{
public:
    virtual ~NetworkState() = default;

    // False when the state cannot be read at all (then *connected is
    // untouched); otherwise true with the state in *connected.
    virtual bool connectedState(bool *connected) = 0;

    // A descriptor that turns readable when the state may have changed, or
    // -1 when the backend has none (then the state is polled).
    virtual int changeNotices() { return -1; }
    // Reads what made that descriptor readable.
    virtual void takeChangeNotices() {}

    static NetworkState *instance();
};
