/*
 * Runs the owner's step on a QTimer and, after each step, asks whether work is left; if not, it
 * stops the timer and notes the pause in mResting. That flag tells a pause from a stop: wake
 * restarts only a paused loop, while a stopped one needs start.
 */
#include "Device/SettingsLoop.h"

#include <QThread>
#include <QTimer>

#include <utility>

SettingsLoop::SettingsLoop(int periodMs, std::function<void()> step, std::function<bool()> hasWork,
                           QObject *parent)
    : QObject(parent)
    , mStep(std::move(step))
    , mHasWork(std::move(hasWork))
    , mTimer(new QTimer(this))
{
    mTimer->setInterval(periodMs);
    connect(mTimer, &QTimer::timeout, this, &SettingsLoop::step);
}

void SettingsLoop::onOwnThread(const char *what) const
{
    if (QThread::currentThread() != thread())
        qFatal("SettingsLoop::%s called off the thread it belongs to", what);
}

void SettingsLoop::start()
{
    onOwnThread("start");
    mResting = false;
    mTimer->start();
}

void SettingsLoop::stop()
{
    onOwnThread("stop");
    // Cleared so that a later wake does not restart a loop its owner has stopped.
    mResting = false;
    mTimer->stop();
}

void SettingsLoop::step()
{
    onOwnThread("step");
    mStep();
    if (!mHasWork()) {
        mResting = true;
        mTimer->stop();
    }
}

void SettingsLoop::wake()
{
    onOwnThread("wake");
    // The rotation goes on from where it rested.
    if (mResting && mHasWork())
        start();
}
