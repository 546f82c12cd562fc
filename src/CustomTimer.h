#pragma once

#include <QThread>

#include <atomic>
#include <functional>

// A timer whose callback runs on a thread of its own: call, sleep the
// interval, repeat. Work that may block (the device tick) never holds up the
// GUI thread, and calls never overlap.
class CustomTimer : public QThread
{
public:
    CustomTimer(int interval, std::function<void()> callback);
    ~CustomTimer() override;

    void start();
    void stop();
    void setSingleShot(bool singleShot);
    bool isActive() const;
    // How the pause between calls is slept (set before start); a test
    // watches the pauses instead of timing them on a busy machine.
    void setSleepForTest(std::function<void(int)> sleep);

protected:
    void run() override;

private:
    int mInterval;
    std::function<void()> mCallback;
    std::function<void(int)> mSleep;
    std::atomic_bool mRunning{false};
    bool mSingleShot = false;
};
