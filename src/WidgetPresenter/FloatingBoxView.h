/*
 * Separates the presenters from the widgets: they reach a box only through these calls, which
 * cover its state, texts, pages and closing.
 */
#pragma once

#include <QString>

// What both floating boxes do for their presenters: the caret-following box
// (FocusFollowView) adds only its following of the caret. The order of the
// operations is fixed.
class FloatingBoxView
{
public:
    virtual void updateVolume() = 0;
    virtual void setDictationLanguage(const QString &name) = 0;
    virtual void setTranslateSourceLanguage(const QString &name) = 0;
    virtual void setTranslateTargetLanguage(const QString &name) = 0;
    virtual void setChangeSourceLanguage(const QString &name) = 0;
    virtual void setChangeTargetLanguage(const QString &name) = 0;
    virtual bool isViewHidden() = 0;
    virtual void toHide() = 0;
    // Called when a translation or a reading ends, for a box whose closing had to wait for it.
    virtual void toWaitingHide() = 0;
    virtual int getTimeInterval() = 0;
    virtual void setVoiceTranslateSourceText(const QString &text) = 0;
    virtual void setVoiceTranslateTargetText(const QString &text) = 0;
    virtual void clearVoiceTranslateText() = 0;
    virtual void setInitDictationView() = 0;
    virtual void startDictationAnimation() = 0;
    virtual void setInitTranslateView() = 0;
    virtual void startTranslateAnimation() = 0;
    virtual int currentView() = 0;
    virtual void changeView(int page) = 0;
    virtual void setMicImage(bool active) = 0;
    // FloatingBoxPresenter sends 3 while a translation is awaited, 4 when it failed or came back
    // empty, and 0 once a result is shown.
    virtual void showHint(int code) = 0;
    virtual void setEnterSendChecked(bool on) = 0;
    virtual void setSpaceSendChecked(bool on) = 0;
    virtual void setAutoSendChecked(bool on) = 0;
    virtual void setLocalIpId(int id) = 0;
    virtual void setFollowSpeakLook(bool reading) = 0;

protected:
    // Protected and not virtual, so a box cannot be deleted through this interface; its owner does
    // that.
    ~FloatingBoxView() = default;
};
