#pragma once

#include "TestTiming.h"

#include <QElapsedTimer>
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

// Waits until count has stayed the same for quietMs and gives that value:
// a request already on its way gets in first, however late a loaded machine
// delivers it, while requests that keep coming never settle (-1).
inline int settledCount(const std::function<int()> &count, int quietMs = 80, int timeoutMs = 3000)
{
    QElapsedTimer total;
    total.start();
    int last = count();
    QElapsedTimer quiet;
    quiet.start();
    while (total.elapsed() < timeoutMs) {
        // One look every 10 ms, as QTRY_* takes.
        QTest::qWait(10);
        const int now = count();
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return last;
        }
    }
    return -1;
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
