/*
 * Slides a window up from height 0 and down again by animating its geometry, and closes it once
 * the cursor has stayed away. The auto-hide timer starts only when the show animation has
 * finished, and its ticks run autoHideCheck(), which starts the hide animation.
 */
#include "Widget/SlideBox.h"

#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"
#include "Widget/FocusLoan.h"
#include "Widget/WorkArea.h"

#include <QCursor>
#include <QDialog>
#include <QPropertyAnimation>
#include <QTimer>

SlideBox::SlideBox(QDialog *window, int height)
    : QObject(window), mWindow(window), mHeight(height), mTimerAutoHide(new QTimer(this))
{
    // A corner card: on top, never taking the focus from the user's work.
    setNoFocusWindowFlags(window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(QStringLiteral("Voxmira"));
    mTimerAutoHide->setInterval(Intervals::ms(kAutoHideIntervalMs));
    connect(mTimerAutoHide, &QTimer::timeout, this, [this]() { autoHideCheck(QCursor::pos()); });
}

void SlideBox::place()
{
    const QRect area = WinUtils::getInstance()->getScreenRect();
    const int width = mWindow->width();
    mWindow->move(WorkArea::bottomRight(area, QSize(width + 2, 2)));
    mWindow->resize(width, 0);
}

// Call place() first: the end is reckoned from the current geometry, so a window not collapsed
// would grow by mHeight beyond its present height.
void SlideBox::startShowAnimation()
{
    mWindow->showNormal();
    auto *animation = new QPropertyAnimation(mWindow, "geometry", this);
    animation->setDuration(kSlideMs);
    animation->setEasingCurve(QEasingCurve::Linear);
    const QRect from = mWindow->geometry();
    animation->setStartValue(from);
    animation->setEndValue(from.adjusted(0, -mHeight, 0, 0));
    connect(animation, &QPropertyAnimation::finished, this, [this]() { mTimerAutoHide->start(); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlideBox::startHideAnimation()
{
    auto *animation = new QPropertyAnimation(mWindow, "geometry", this);
    animation->setDuration(kSlideMs);
    animation->setEasingCurve(QEasingCurve::Linear);
    const QRect from = mWindow->geometry();
    QRect to = from;
    // The bottom edge stays and the height never falls below 0. With top 900, bottom 999 and
    // mHeight 200, the new top is 1000, not 1100.
    to.setTop(qMin(from.bottom() + 1, from.top() + mHeight));
    animation->setStartValue(from);
    animation->setEndValue(to);
    connect(animation, &QPropertyAnimation::finished, mWindow, &QDialog::hide);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SlideBox::isAutoHideRunning() const
{
    return mTimerAutoHide->isActive();
}

void SlideBox::autoHideCheck(const QPoint &global)
{
    if (mWindow->frameGeometry().adjusted(0, 0, 1, 1).contains(global)) {
        mAutoHideCount = 0;
        return;
    }
    // The ticks must follow one another: 49 away and one over the card start the count again from
    // 0.
    if (++mAutoHideCount < kAutoHideTicks)
        return;
    mAutoHideCount = 0;
    startHideAnimation();
    mTimerAutoHide->stop();
}
