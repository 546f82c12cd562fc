#include "Utils/TypingClock.h"

#include "Utils/WinUtils.h"

#include <QtGlobal>

TypingClock::TypingClock()
{
    mClock.start();
}

qint64 TypingClock::remainingNs() const
{
    if (mDueNs < 0)
        return 0;
    return qMax<qint64>(0, mDueNs - mClock.nsecsElapsed());
}

qint64 TypingClock::atLeast(qint64 remainingNs, int delayMs)
{
    return qMax(remainingNs, qint64(delayMs) * 1000000);
}

void TypingClock::sending()
{
    sendingAt(mClock.nsecsElapsed(), qint64(WinUtils::typingPause()) * 1000000);
}

void TypingClock::sendingAt(qint64 nowNs, qint64 pauseNs)
{
    // The time on schedule is kept apart from the half-pause floor: taking
    // the next deadline from the send time whenever a unit went more than
    // half a pause late lost that lateness for good, and on a loaded machine
    // most wake-ups are that late.
    if (mOnTimeNs < 0)
        mOnTimeNs = nowNs + pauseNs;
    else
        mOnTimeNs = qMax(mOnTimeNs, nowNs - kCatchUpPauses * pauseNs) + pauseNs;
    mDueNs = qMax(mOnTimeNs, nowNs + pauseNs / 2);
}
