/*
 * Declares the presenter that steps two independent looping animations by timer and hands each
 * frame number to the view it was given.
 */
#pragma once

#include <QObject>

class LowBatView;
class QTimer;

// Runs the notice's two looping frame animations, 25 frames a second.
class LowbatPresenter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLowbatFrames = 153;
    static constexpr int kMinLowbatFrames = 109;
    static constexpr int kFrameIntervalMs = 40;

    explicit LowbatPresenter(LowBatView *view);

    void startLowbatAnimation();
    void stopLowbatAnimation();
    void startMinLowbatAnimation();
    void stopMinLowbatAnimation();
    bool isLowbatAnimationRunning() const;
    bool isMinLowbatAnimationRunning() const;
    // 0 until the first tick after a start or stop, then 1 to 153.
    int lowbatFrame() const { return mLowbatFrame; }
    int minLowbatFrame() const { return mMinLowbatFrame; }

    void Isee();
    void noLongerRemind();
    bool isViewHidden();
    void toShowView();

signals:
    void signalLowbatNoLongerRemind();

public slots:
    void onLowbatAnimation();
    void onMinLowbatAnimation();

private:
    // Not deleted here and used without a null check, so it must outlive the running timers.
    LowBatView *mLowBatView;
    QTimer *mTimerLowbatAnimation;
    QTimer *mTimerMinLowbatAnimation;
    int mLowbatFrame = 0;
    int mMinLowbatFrame = 0;
};
