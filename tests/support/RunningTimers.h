#pragma once

#include <QObject>
#include <QTimer>

// How many of an object's timers of the given interval are running: an idle
// object should keep none of its fast ticks awake.
inline int runningTimers(const QObject *owner, int intervalMs)
{
    int running = 0;
    for (const QTimer *timer : owner->findChildren<QTimer *>())
        running += timer->isActive() && timer->interval() == intervalMs;
    return running;
}
