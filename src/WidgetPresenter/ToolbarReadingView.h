#pragma once

// The selection toolbar as its reading presenter sees it. The pointer watch
// hides the toolbar once the pointer has stayed away from it long enough.
class ToolbarReadingView
{
public:
    virtual void setReadingLook(bool reading) = 0;
    // The watch starts over from its first tick.
    virtual void restartPointerWatch() = 0;
    // A running watch stops and forgets its ticks.
    virtual void pausePointerWatch() = 0;
    // A stopped watch starts over; a running one goes on.
    virtual void resumePointerWatch() = 0;
    virtual bool isViewHidden() = 0;
    virtual void toHide() = 0;

protected:
    ~ToolbarReadingView() = default;
};
