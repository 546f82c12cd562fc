#pragma once

class QMouseEvent;
class QWidget;

// Dragging a frameless window by pressing anywhere inside it: a press with
// any button remembers the cursor's global position, each move and the
// release shift the window by the distance since the last position.
class WindowDrag
{
public:
    void press(QMouseEvent *event);
    void move(QWidget *window, QMouseEvent *event);
    void release(QWidget *window, QMouseEvent *event);

    bool isDragging() const { return mDragging; }

private:
    void follow(QWidget *window, QMouseEvent *event);

    int mLastX = 0;
    int mLastY = 0;
    bool mDragging = false;
};
