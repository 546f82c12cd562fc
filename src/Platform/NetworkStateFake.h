#pragma once

#include "Platform/NetworkState.h"

// A connection state the test sets; counts the queries.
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
