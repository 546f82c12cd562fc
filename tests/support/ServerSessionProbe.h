/*
 * Reads a session's members directly, and writes one of them, so ServerSession has to keep these
 * names and grant this class access.
 */
#pragma once

#include "Server/ServerSession.h"

#include <QTimer>

// The test seam of the server session: its timers, its sequence's state and
// its counters.
class ServerSessionProbe
{
public:
    // The session's live timer, not a copy: stopping it or changing its interval affects the
    // session.
    static QTimer *httpTimer(ServerSession *s) { return s->mTimerHttpController; }
    static QTimer *heartbeatTimer(ServerSession *s) { return s->mTimerHeartbeat; }
    static QTimer *versionTimer(ServerSession *s) { return s->mTimerCheckVersion; }
    static bool sequenceFinished(ServerSession *s) { return s->mHttpSequenceFinished; }
    static void setSequenceFinished(ServerSession *s, bool finished)
    {
        // Sets the flag alone; stages and timers stay as they are.
        s->mHttpSequenceFinished = finished;
    }
    static bool stageAnswered(ServerSession *s, int stage)
    {
        // The index is not checked here, so the stage must be one that exists.
        return s->mHttpStages[stage].answered;
    }
    static int networkErrors(ServerSession *s) { return s->mNetworkErrors; }
    // Returned by value, so changes to the result do not reach the session.
    static DeviceRecord deviceRecord(ServerSession *s) { return s->mDeviceRecord; }
};
