#pragma once

#include <QString>

// Everything the voice input shows, as the voice-input presenter asks for it:
// the voice bar, the caret-following box, the fixed box, the translation
// bubble, the selection toolbar, the tray panel, the toast and the main
// window's device state. The input hub implements it and passes most calls
// on to the window concerned. The order of the operations is fixed.
class InputView
{
public:
    // The voice bar.
    virtual void toHide() = 0;
    virtual void toShow() = 0;
    virtual bool isViewHidden() = 0;
    virtual void forceFinish() = 0;
    virtual void updateVolume(int level) = 0;
    virtual void setInputText(const QString &text) = 0;
    virtual void setInputFrameStyle(int style) = 0;
    virtual void clearInputText() = 0;
    virtual void showPlsSpeak() = 0;
    virtual void hidePlsSpeak() = 0;
    virtual int getTimeInterval() = 0;
    virtual void setLanguageText(const QString &text) = 0;
    virtual void resetMicImage() = 0;
    virtual void showFace(int kind) = 0;
    virtual bool isOnMouseEnter() = 0;
    virtual bool isOnMenuMouseEnter() = 0;

    // Voice-translation text of the boxes that are shown.
    virtual void setVoiceTranslateSourceText(const QString &text) = 0;
    virtual void setVoiceTranslateTargetText(const QString &text) = 0;
    virtual void insertVoiceTranslateOnEditingSourceText(const QString &text) = 0;
    virtual void clearVoiceTranslateText() = 0;

    // The caret-following box.
    virtual int currentFocusView() = 0;
    virtual bool isFocusViewHidden() = 0;
    virtual void toHideFocusView() = 0;
    virtual void initFoDictationView() = 0;
    virtual void startFoDictationAnimation() = 0;
    virtual void initFoTranslateView() = 0;
    virtual void startFoTranslateAnimation() = 0;
    virtual int getFocusViewHeight() = 0;
    virtual bool isFoEditView() = 0;
    virtual bool isFoOnMouseEnter() = 0;
    virtual bool isFoFollowSpeak() = 0;
    virtual void resetFoStatus() = 0;
    virtual bool isFoOnMouseEnterClick() = 0;
    virtual void setFoKeySend() = 0;

    // The fixed box.
    virtual int currentNoFocusView() = 0;
    virtual bool isNoFocusViewHidden() = 0;
    virtual void toHideNoFocusView() = 0;
    virtual void initNoFoDictationView() = 0;
    virtual void startNoFoDictationAnimation() = 0;
    virtual void initNoFoTranslateView() = 0;
    virtual void startNoFoTranslateAnimation() = 0;
    virtual void changeNoFocusView(int page) = 0;
    virtual bool isNoFoEditView() = 0;
    virtual bool isNoFoOnMouseEnter() = 0;
    virtual bool isNoFoExtra() = 0;
    virtual bool isNoFoFollowSpeak() = 0;
    virtual void resetNoFoStatus() = 0;
    virtual bool isNoFoOnMouseEnterClick() = 0;
    virtual void setNoFoKeySend() = 0;

    // The translation bubble.
    virtual void showTextTranslateView() = 0;
    virtual bool isTextTranslateViewHidden() = 0;
    virtual QString getTextTranslateSourceText() = 0;
    virtual void setTextTranslateSourceText(const QString &text) = 0;
    virtual void setTextTranslateTargetText(const QString &text) = 0;

    // The tray panel, the battery, the selection toolbar and the hub's flags.
    virtual bool isMenuViewHidden() = 0;
    virtual bool hideMenuView() = 0;
    virtual void setBatteryEnough(bool enough) = 0;
    virtual void showPaddleWordsView() = 0;
    virtual bool isPaddleWordsViewHidden() = 0;
    virtual void hidePaddleWordsView() = 0;
    virtual bool canShowPaddleWordsView() = 0;
    virtual bool isMarked() = 0;
    virtual void clearMarked() = 0;
    virtual void setExtraValues(int first, int second, int third) = 0;
    virtual bool isViewIdle() = 0;
    virtual bool isViewReady() = 0;
    virtual bool isViewFree() = 0;
    virtual void setMicImage(bool on) = 0;
    virtual void updateView() = 0;

    // The main window and the other windows.
    virtual void showMainView(int page) = 0;
    virtual void showExplainView() = 0;
    virtual bool isOnInputMenuMouseEnter() = 0;
    virtual int getDeviceType() = 0;
    virtual bool isDeviceInfoReady() = 0;
    virtual void showSystemOperation(int kind) = 0;
    virtual void showMessage(const QString &text) = 0;
    // A dictated text that was not typed, kept in a box for the user to take.
    virtual void keepNotTyped(const QString &text) = 0;
    virtual bool isAppAutoRunViewHidden() = 0;
    virtual void setAppAutoRun(bool on) = 0;

protected:
    // Nobody deletes the hub through this interface.
    ~InputView() = default;
};
