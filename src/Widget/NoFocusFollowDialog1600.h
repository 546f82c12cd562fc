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
    void toShow() { FloatingBoxDialog::toShow(); }
    void retranslateUi();
    // Whether the cursor is over the current page's pane frames.
    bool isOnLayout();

    void updateVolume() override { FloatingBoxDialog::updateVolume(); }
    void setDictationLanguage(const QString &name) override
    {
        FloatingBoxDialog::setDictationLanguage(name);
    }
    void setTranslateSourceLanguage(const QString &name) override
    {
        FloatingBoxDialog::setTranslateSourceLanguage(name);
    }
    void setTranslateTargetLanguage(const QString &name) override
    {
        FloatingBoxDialog::setTranslateTargetLanguage(name);
    }
    void setChangeSourceLanguage(const QString &name) override
    {
        FloatingBoxDialog::setChangeSourceLanguage(name);
    }
    void setChangeTargetLanguage(const QString &name) override
    {
        FloatingBoxDialog::setChangeTargetLanguage(name);
    }
    bool isViewHidden() override { return FloatingBoxDialog::isViewHidden(); }
    void toHide() override { FloatingBoxDialog::toHide(); }
    void toWaitingHide() override { FloatingBoxDialog::toWaitingHide(); }
    int getTimeInterval() override { return FloatingBoxDialog::getTimeInterval(); }
    void setVoiceTranslateSourceText(const QString &text) override
    {
        FloatingBoxDialog::setVoiceTranslateSourceText(text);
    }
    void setVoiceTranslateTargetText(const QString &text) override
    {
        FloatingBoxDialog::setVoiceTranslateTargetText(text);
    }
    void clearVoiceTranslateText() override { FloatingBoxDialog::clearVoiceTranslateText(); }
    void setInitDictationView() override { FloatingBoxDialog::setInitDictationView(); }
    void startDictationAnimation() override { FloatingBoxDialog::startDictationAnimation(); }
    void setInitTranslateView() override { FloatingBoxDialog::setInitTranslateView(); }
    void startTranslateAnimation() override { FloatingBoxDialog::startTranslateAnimation(); }
    int currentView() override { return FloatingBoxDialog::currentView(); }
    void changeView(int page) override { FloatingBoxDialog::changeView(page); }
    void setMicImage(bool active) override { FloatingBoxDialog::setMicImage(active); }
    void showHint(int code) override { FloatingBoxDialog::showHint(code); }
    void setEnterSendChecked(bool on) override { FloatingBoxDialog::setEnterSendChecked(on); }
    void setSpaceSendChecked(bool on) override { FloatingBoxDialog::setSpaceSendChecked(on); }
    void setAutoSendChecked(bool on) override { FloatingBoxDialog::setAutoSendChecked(on); }
    void setLocalIpId(int id) override { FloatingBoxDialog::setLocalIpId(id); }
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
