#pragma once

#include "WidgetPresenter/FloatingBoxPresenter.h"

class FocusFollowView;

// The caret-following box's presenter; it also moves the box to the caret
// every 100 ms while the box shows.
class FocusFollowPresenter : public FloatingBoxPresenter
{
    Q_OBJECT
public:
    explicit FocusFollowPresenter(FocusFollowView *view);

    void startFollowTimer();
    void stopFollowTimer();
    bool isFollowing() const;

private:
    void onFollowCaret();

    FocusFollowView *mFocusView;
    QTimer *mTimerFollowCaret = nullptr;
};
