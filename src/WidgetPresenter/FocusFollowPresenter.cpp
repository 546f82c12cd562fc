/*
 * Adds a repeating timer to the shared box logic; each tick lets the view move to the caret.
 */
#include "WidgetPresenter/FocusFollowPresenter.h"

#include "Utils/Intervals.h"
#include "WidgetPresenter/FocusFollowView.h"

#include <QTimer>

namespace {
// How often the box looks where the caret went.
constexpr int kFollowCaretMs = 100;
}  // namespace

FocusFollowPresenter::FocusFollowPresenter(FocusFollowView *view)
    : FloatingBoxPresenter(QStringLiteral("FocusFollowPresenter"), view, false, ReadAloud::CaretBox)
    , mFocusView(view)
{
    // Runs the base class's view calls, which is why mFocusView is already set.
    start();
    mTimerFollowCaret = new QTimer(this);
    mTimerFollowCaret->setInterval(Intervals::ms(kFollowCaretMs));
    connect(mTimerFollowCaret, &QTimer::timeout, this, &FocusFollowPresenter::onFollowCaret);
}

void FocusFollowPresenter::startFollowTimer()
{
    // Starting a running timer again would push its next tick back, and frequent calls could keep
    // the box from moving.
    if (!mTimerFollowCaret->isActive())
        mTimerFollowCaret->start();
}

void FocusFollowPresenter::stopFollowTimer()
{
    if (mTimerFollowCaret->isActive())
        mTimerFollowCaret->stop();
}

bool FocusFollowPresenter::isFollowing() const
{
    return mTimerFollowCaret->isActive();
}

void FocusFollowPresenter::onFollowCaret()
{
    // The timer may outlast the box's showing; a hidden box is not moved.
    if (!mFocusView->isViewHidden())
        mFocusView->followCaret();
}
