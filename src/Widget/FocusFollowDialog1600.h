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
    void toHide() override { FloatingBoxDialog::toHide(); }
    void toWaitingHide() override { FloatingBoxDialog::toWaitingHide(); }
    bool isViewHidden() override { return FloatingBoxDialog::isViewHidden(); }
    void changeView(int page) override { FloatingBoxDialog::changeView(page); }
    int currentView() override { return FloatingBoxDialog::currentView(); }
    void updateVolume() override { FloatingBoxDialog::updateVolume(); }
    void followCaret() override { FloatingBoxDialog::followCaret(); }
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
    void setMicImage(bool active) override { FloatingBoxDialog::setMicImage(active); }
    void showHint(int code) override { FloatingBoxDialog::showHint(code); }
    void setEnterSendChecked(bool on) override { FloatingBoxDialog::setEnterSendChecked(on); }
    void setSpaceSendChecked(bool on) override { FloatingBoxDialog::setSpaceSendChecked(on); }
    void setAutoSendChecked(bool on) override { FloatingBoxDialog::setAutoSendChecked(on); }
    void setLocalIpId(int id) override { FloatingBoxDialog::setLocalIpId(id); }
protected:
    void mousePressEvent(QMouseEvent *event) override;
    void startFollowing() override;
    void stopFollowing() override;

private:
    Ui::FocusFollowDialog1600 *ui;
    FocusFollowPresenter *mPresenter = nullptr;
};
