#pragma once

#include <QElapsedTimer>

// The pace of typed text by the monotonic clock: each UTF-16 unit is due one
// typing pause after the one before it was due, so late wake-ups and the
// work of sending do not add up from unit to unit. Units sent late shorten
// the gaps after them, to no less than half a pause, until they are back on
// time, so even after a stall units never come in a burst. Of a stall
// longer than a few pauses only those are made up.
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

    // The same at a given time on the clock of dueNs, for a given pause.
    void sendingAt(qint64 nowNs, qint64 pauseNs);
    // When the next unit is due on that clock; -1: none sent yet.
    qint64 dueNs() const { return mDueNs; }
    // How many pauses behind time units may be and still catch up.
    static constexpr int kCatchUpPauses = 5;

private:
    QElapsedTimer mClock;
    qint64 mDueNs = -1;     // when the next unit is due; -1: none sent yet
    qint64 mOnTimeNs = -1;  // when it would be due had none been late
};
