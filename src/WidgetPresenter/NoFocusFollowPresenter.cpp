#include "WidgetPresenter/NoFocusFollowPresenter.h"

#include "WidgetPresenter/NoFocusFollowView.h"

NoFocusFollowPresenter::NoFocusFollowPresenter(NoFocusFollowView *view)
    : FloatingBoxPresenter(QStringLiteral("NoFocusFollowPresenter"), view, true,
                           ReadAloud::FixedBox)
{
    start();
}
