/*
 * Answers from preset fields and counts the queries, failed ones too.
 */
#include "Platform/NetworkStateFake.h"

bool FakeNetworkState::connectedState(bool *connected)
{
    ++mQueries;
    if (!mAvailable)
        return false;
    *connected = mConnected;
    return true;
}
