#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/WindowDrag.h"
#include "WidgetPresenter/LowBatView.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class LowbatDialog1600;
}
class LowbatPresenter;
class QPropertyAnimation;
class QTimer;

// The battery card in the bottom-right corner: low battery (page 0), power
// shortage (1), mouse shut down (2), charging (3). It slides out once the
// cursor has stayed outside it for five seconds.
class LowbatDialog1600 : public QDialog, public LowBatView, public SingleInstance<LowbatDialog1600>
{
    Q_OBJECT
public:
    static constexpr int kAutoHideIntervalMs = 100;
    static constexpr int kAutoHideTicks = 50;
    static constexpr int kSlideMs = 800;

    static LowbatDialog1600 *getInstance();

    explicit LowbatDialog1600(QWidget *parent = nullptr);
    ~LowbatDialog1600() override;

    LowbatPresenter *presenter() const { return mPresenter; }
    int currentPage() const;
    bool isNoLongerRemindShown() const;
    bool isAutoHideRunning() const;
    // True from the start of the slide-out until the card is hidden.
    bool isSlidingOut() const;
    int autoHideCount() const { return mAutoHideCount; }
    // The low-battery frame file (1 to 153) and the power-shortage one (1 to 109).
    static QString lowbatFramePath(int frame);
    static QString minLowbatFramePath(int frame);

    void showView(int page);
    void showLowbatView() { showView(0); }
    void showMinLowbatView() { showView(1); }
    void showMouseShutdownView() { showView(2); }
    void showMouseChargingView() { showView(3); }
    void hideView();
    void retranslateUi();
    void startShowAnimation();
    void startHideAnimation();
    // One tick of the auto-hide check, with the cursor at global.
    void autoHideCheck(const QPoint &global);

    bool isHidden() override;
    void toShow() override;
    void setLowbatAnimation(int frame) override;
    void setMinLowbatAnimation(int frame) override;

signals:
    void signalLowbatNoLongerRemind();
    void signalMinLowbatNoLongerRemind();
    void signalLowbatViewAutoHide();
    void signalMinLowbatViewAutoHide();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void restoreGeometry();
    void placeInCorner();
    void onNoLongerRemind();
    void stopSlideOut();

    Ui::LowbatDialog1600 *ui;
    LowbatPresenter *mPresenter;
    QTimer *mTimerAutoHide;
    QPointer<QPropertyAnimation> mSlideOut;
    int mAutoHideCount = 0;
    WindowDrag mDrag;
};
