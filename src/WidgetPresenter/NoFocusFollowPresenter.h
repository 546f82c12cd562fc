#pragma once

#include "WidgetPresenter/FloatingBoxPresenter.h"

class NoFocusFollowView;

// The fixed box's presenter.
class NoFocusFollowPresenter : public FloatingBoxPresenter
{
    Q_OBJECT
public:
    explicit NoFocusFollowPresenter(NoFocusFollowView *view);
    using FloatingBoxPresenter::rePreferences;
};
