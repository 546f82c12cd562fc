/*
 * Moves a window by the cursor's step between mouse events, carrying the last position from press
 * to release.
 */
#include "Widget/WindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

void WindowDrag::press(QMouseEvent *event)
{
    // Screen coordinates stay put while the window moves; widget-relative ones would shift with
    // it.
    const QPoint p = event->screenPos().toPoint();
    mLastX = p.x();
    mLastY = p.y();
    mDragging = true;
}

void WindowDrag::follow(QWidget *window, QMouseEvent *event)
{
    const QPoint p = event->screenPos().toPoint();
    // Window x 100, cursor from 50 to 58: new x 108.
    window->move(window->x() + p.x() - mLastX, window->y() + p.y() - mLastY);
    mLastX = p.x();
    mLastY = p.y();
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    if (mDragging)
        follow(window, event);
}

void WindowDrag::release(QWidget *window, QMouseEvent *event)
{
    if (!mDragging)
        return;
    follow(window, event);
    mDragging = false;
}
