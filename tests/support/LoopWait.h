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

// As QTRY_VERIFY and QTRY_COMPARE (and their _WITH_TIMEOUT forms), but
// waiting in an event loop (see waitInLoop).
#define QVERIFY_IN_LOOP_WITH_TIMEOUT(expr, timeoutMs)                                              \
    QVERIFY2(waitInLoop([&] { return bool(expr); }, (timeoutMs)), #expr)
#define QVERIFY_IN_LOOP(expr) QVERIFY_IN_LOOP_WITH_TIMEOUT(expr, TestTiming::ms(10000))
#define QCOMPARE_IN_LOOP_WITH_TIMEOUT(actual, expected, timeoutMs)                                 \
    do {                                                                                           \
        waitInLoop([&] { return bool((actual) == (expected)); }, (timeoutMs));                     \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
#define QCOMPARE_IN_LOOP(actual, expected)                                                         \
    QCOMPARE_IN_LOOP_WITH_TIMEOUT(actual, expected, TestTiming::ms(10000))
