#pragma once

#include "WidgetPresenter/FloatingBoxView.h"

// The fixed box as its presenter drives it: the operations both boxes share.
class NoFocusFollowView : public virtual FloatingBoxView
{
protected:
    ~NoFocusFollowView() = default;
};
