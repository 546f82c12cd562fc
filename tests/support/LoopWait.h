#pragma once

#include "TestTiming.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <functional>

// Waits in an event loop until holds() is true or timeoutMs has passed, and
// gives holds() at the end. QTRY_* and qWait sleep 10 ms between their
// looks at the events, so every hop between threads or over a socket costs
// up to that; here a reply or a new connection is handled the moment it
// comes, which matters where hundreds of requests follow one another.
inline bool waitInLoop(const std::function<bool()> &holds, int timeoutMs)
{
    if (holds())
        return true;
    QEventLoop loop;
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (holds())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    look.start();
    limit.start(timeoutMs);
    loop.exec();
    return holds();
}

// As QTRY_VERIFY, but waiting in an event loop (see waitInLoop).
#define QVERIFY_IN_LOOP(expr)                                                                      \
    QVERIFY2(waitInLoop([&] { return bool(expr); }, TestTiming::ms(10000)), #expr)
