#pragma once

#include <QObject>
#include <QPoint>

class QDialog;
class QTimer;

// The slide-in and slide-out of the phrase box and the rest reminder in the
// bottom-right corner, and their five-second auto-hide.
class SlideBox : public QObject
{
    Q_OBJECT
public:
    static constexpr int kAutoHideIntervalMs = 100;
    static constexpr int kAutoHideTicks = 50;
    static constexpr int kSlideMs = 800;

    // Gives window the corner card's flags and title. height: the card's full
    // height (that of its Shadow frame).
    SlideBox(QDialog *window, int height);

    // Two pixels off the corner of the work area, collapsed to height 0.
    void place();
    void startShowAnimation();
    void startHideAnimation();
    void autoHideCheck(const QPoint &global);
    bool isAutoHideRunning() const;
    int autoHideCount() const { return mAutoHideCount; }

private:
    QDialog *mWindow;
    int mHeight;
    QTimer *mTimerAutoHide;
    int mAutoHideCount = 0;
};
