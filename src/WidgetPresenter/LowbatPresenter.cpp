/*
 * Turns timer ticks into frame numbers for the low-battery notice. Two independent loops each have
 * a repeating timer and a counter: starting one rewinds its counter and gets its timer going, each
 * timeout advances the counter and passes the number to the view, and stopping returns it to 0.
 */
#include "WidgetPresenter/LowbatPresenter.h"

#include "Utils/Intervals.h"
#include "WidgetPresenter/LowBatView.h"

#include <QDebug>
#include <QTimer>

LowbatPresenter::LowbatPresenter(LowBatView *view)
    : mLowBatView(view)
    , mTimerLowbatAnimation(new QTimer(this))
    , mTimerMinLowbatAnimation(new QTimer(this))
{
    mTimerLowbatAnimation->setInterval(Intervals::ms(kFrameIntervalMs));
    mTimerMinLowbatAnimation->setInterval(Intervals::ms(kFrameIntervalMs));
    connect(mTimerLowbatAnimation, SIGNAL(timeout()), this, SLOT(onLowbatAnimation()));
    connect(mTimerMinLowbatAnimation, SIGNAL(timeout()), this, SLOT(onMinLowbatAnimation()));
}

void LowbatPresenter::startLowbatAnimation()
{
    mLowbatFrame = 0;
    // Calling start() on a running QTimer would restart its interval, so a repeated request only
    // rewinds the counter and leaves the tick alone.
    if (!mTimerLowbatAnimation->isActive())
        mTimerLowbatAnimation->start();
}

void LowbatPresenter::stopLowbatAnimation()
{
    mLowbatFrame = 0;
    mTimerLowbatAnimation->stop();
}

void LowbatPresenter::startMinLowbatAnimation()
{
    mMinLowbatFrame = 0;
    if (!mTimerMinLowbatAnimation->isActive())
        mTimerMinLowbatAnimation->start();
}

void LowbatPresenter::stopMinLowbatAnimation()
{
    mMinLowbatFrame = 0;
    mTimerMinLowbatAnimation->stop();
}

bool LowbatPresenter::isLowbatAnimationRunning() const
{
    return mTimerLowbatAnimation->isActive();
}

bool LowbatPresenter::isMinLowbatAnimationRunning() const
{
    return mTimerMinLowbatAnimation->isActive();
}

void LowbatPresenter::Isee()
{
    qDebug().noquote().nospace() << "i see";
}

void LowbatPresenter::noLongerRemind()
{
    qDebug().noquote().nospace() << "no longer remind";
}

bool LowbatPresenter::isViewHidden()
{
    return mLowBatView->isHidden();
}

void LowbatPresenter::toShowView()
{
    mLowBatView->toShow();
}

void LowbatPresenter::onLowbatAnimation()
{
    // Frames count from 1, so the first tick after a start shows frame 1. At 153 the increment
    // gives 154, which exceeds the limit and goes back to 1; 0 is not sent to the view.
    if (++mLowbatFrame > kLowbatFrames)
        mLowbatFrame = 1;
    mLowBatView->setLowbatAnimation(mLowbatFrame);
}

void LowbatPresenter::onMinLowbatAnimation()
{
    if (++mMinLowbatFrame > kMinLowbatFrames)
        mMinLowbatFrame = 1;
    mLowBatView->setMinLowbatAnimation(mMinLowbatFrame);
}
