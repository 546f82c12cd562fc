#pragma once

#include "Platform/Compositor.h"

// A fixed answer that only setRunning changes: for platforms that draw the
// windows themselves, and for tests.
class CompositorFixed : public Compositor
{
    Q_OBJECT
public:
    explicit CompositorFixed(bool running, QObject *parent = nullptr)
        : Compositor(parent), mRunning(running)
    {
    }

    bool isRunning() const override { return mRunning; }
    void setRunning(bool running)
    {
        if (running == mRunning)
            return;
        mRunning = running;
        emit signalRunningChanged(running);
    }

private:
    bool mRunning;
};
