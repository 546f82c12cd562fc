#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Lets through at most one line per interval of a kind that a peer may send
// thousands of times a second, so it cannot crowd the day's earlier lines
// out of the log; the first always goes.
class LogPace
{
public:
    explicit LogPace(qint64 intervalMs) : mIntervalMs(intervalMs) {}

    // True when a line may go now; it then counts as gone.
    bool due()
    {
        if (mLast.isValid() && mLast.elapsed() < mIntervalMs)
            return false;
        mLast.start();
        return true;
    }

private:
    const qint64 mIntervalMs;
    QElapsedTimer mLast;
};
