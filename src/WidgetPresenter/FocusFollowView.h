#pragma once

#include "WidgetPresenter/FloatingBoxView.h"

// The caret-following box as its presenter drives it: what both boxes do,
// and the following of the caret.
class FocusFollowView : public virtual FloatingBoxView
{
public:
    virtual void toShow() = 0;
    virtual void followCaret() = 0;

protected:
    ~FocusFollowView() = default;
};
