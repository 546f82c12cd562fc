#pragma once

#include <QElapsedTimer>

// The pace of typed text by the monotonic clock: each UTF-16 unit is due one
// typing pause after the one before it was due, so late wake-ups and the
// work of sending do not add up from unit to unit. A unit sent late shortens
// the next gap, to no less than half a pause, so even after a stall units
// never come in a burst.
class TypingClock
{
public:
    TypingClock();

    // Nanoseconds until the next unit is due; 0 when it is due now.
    qint64 remainingNs() const;
    // The next unit is due no sooner than this many nanoseconds from now.
    static qint64 atLeast(qint64 remainingNs, int delayMs);
    // A unit goes out now (called before sending it, so the time sending
    // takes comes out of the pause).
    void sending();

private:
    QElapsedTimer mClock;
    qint64 mDueNs = -1;  // when the next unit is due; -1: none sent yet
};
