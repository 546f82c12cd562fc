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

protected:
    void run() override;

private:
    int mInterval;
    std::function<void()> mCallback;
    std::atomic_bool mRunning{false};
    bool mSingleShot = false;
};
