/*
 * Repeats a callback on the object's own thread until stop() clears mRunning, which run() looks at
 * after each pause. A stop() from another thread therefore blocks for the rest of a running
 * callback and a whole pause.
 */
#include "CustomTimer.h"

CustomTimer::CustomTimer(int interval, std::function<void()> callback)
    : mInterval(interval), mCallback(std::move(callback))
{
}

CustomTimer::~CustomTimer()
{
    stop();
}

void CustomTimer::start()
{
    // Set before the thread begins, because a repeating run() that finds the flag clear returns
    // without calling back.
    mRunning = true;
    QThread::start(QThread::InheritPriority);
}

void CustomTimer::stop()
{
    mRunning = false;
    // From inside the callback the thread cannot wait for itself; it ends
    // after the current pause.
    if (QThread::currentThread() == this)
        return;
    wait();
}

void CustomTimer::setSingleShot(bool singleShot)
{
    mSingleShot = singleShot;
}

bool CustomTimer::isActive() const
{
    return isRunning();
}

void CustomTimer::setSleepForTest(std::function<void(int)> sleep)
{
    mSleep = std::move(sleep);
}

void CustomTimer::run()
{
    if (mSingleShot) {
        mCallback();
        mRunning = false;
        return;
    }
    if (!mRunning)
        return;
    for (;;) {
        mCallback();
        if (mSleep)
            mSleep(mInterval);
        else
            QThread::msleep(static_cast<unsigned long>(mInterval));
        if (!mRunning)
            return;
    }
}
