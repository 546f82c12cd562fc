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
    const qint64 now = mClock.nsecsElapsed();
    const qint64 pause = qint64(WinUtils::typingPause()) * 1000000;
    if (mDueNs < 0)
        mDueNs = now + pause;
    else
        mDueNs = qMax(mDueNs + pause, now + pause / 2);
}
