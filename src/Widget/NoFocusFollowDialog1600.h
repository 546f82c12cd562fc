#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/FloatingBoxDialog.h"
#include "WidgetPresenter/NoFocusFollowView.h"

#include <QPoint>

class NoFocusFollowPresenter;

namespace Ui {
class NoFocusFollowDialog1600;
}

// The floating box used where no caret can be found: placed once near the
// bottom-right corner of the work area, dragged with any mouse button.
class NoFocusFollowDialog1600 : public FloatingBoxDialog,
                                public NoFocusFollowView,
                                public SingleInstance<NoFocusFollowDialog1600>
{
    Q_OBJECT
public:
    static NoFocusFollowDialog1600 *getInstance();

    explicit NoFocusFollowDialog1600(QWidget *parent = nullptr);
    ~NoFocusFollowDialog1600() override;

    NoFocusFollowPresenter *presenter() const { return mPresenter; }
    void retranslateUi();
    // Whether the cursor is over the current page's pane frames.
    bool isOnLayout();

signals:
    void signalsShowChangeTranLanguageView();

public slots:
    void onShowMenu();
    void onSetSendModeMenu(QPoint point);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void dragTo(const QPoint &global);
    void onPageChanged(int index);

    Ui::NoFocusFollowDialog1600 *ui;
    NoFocusFollowPresenter *mPresenter = nullptr;
    QPoint mDragPosition;
    bool mIsDragging = false;
    int mLastPageIndex = 0;
};
