/*
 * Makes the shared network backend on demand: the fake if the environment names it, else the
 * routing-table reader.
 */
#include "Platform/NetworkState.h"

#include "Platform/NetworkStateFake.h"
#include "Platform/NetworkStateRoute.h"

NetworkState *NetworkState::instance()
{
    return sharedInstance([]() -> NetworkState * {
        if (qEnvironmentVariable("VOXMIRA_NETWORK") == QLatin1String("fake"))
            return new FakeNetworkState;
        return new RouteNetworkState;
    });
}
