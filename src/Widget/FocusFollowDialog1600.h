#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/FloatingBoxDialog.h"
#include "WidgetPresenter/FocusFollowView.h"

class FocusFollowPresenter;

namespace Ui {
class FocusFollowDialog1600;
}

// The floating box that sits under the text caret of the focused
// application, with an arrow up at the caret; it follows the caret while it
// shows.
class FocusFollowDialog1600 : public FloatingBoxDialog,
                              public FocusFollowView,
                              public SingleInstance<FocusFollowDialog1600>
{
    Q_OBJECT
public:
    static FocusFollowDialog1600 *getInstance();

    explicit FocusFollowDialog1600(QWidget *parent = nullptr);
    ~FocusFollowDialog1600() override;

    FocusFollowPresenter *presenter() const { return mPresenter; }
    void stopTimer();
    void retranslateUi();

    void toShow() override { FloatingBoxDialog::toShow(); }
    void followCaret() override { FloatingBoxDialog::followCaret(); }
protected:
    void mousePressEvent(QMouseEvent *event) override;
    void startFollowing() override;
    void stopFollowing() override;

private:
    Ui::FocusFollowDialog1600 *ui;
    FocusFollowPresenter *mPresenter = nullptr;
};
