/*
 * Declares the one window object that the voice-input presenter talks to. The presenter's requests
 * come in as InputView overrides, while news from elsewhere, such as the address id or the pointer
 * entering the main window, comes in through the slots. The other windows are reached through
 * private getters that fetch them on first use and keep the pointer. The remembered address id
 * lets a window fetched late catch up with those fetched earlier.
 */
#pragma once

#include "Platform/SingleInstance.h"
#include "Records/CommandWord.h"
#include "Records/HttpRecords.h"
#include "WidgetPresenter/InputView.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QString>

class FloatingBoxDialog;
class FocusFollowDialog1600;
class InputPresenter;
class NoFocusFollowDialog1600;
class PaddleWordsDialog1600;
class QMenu;
class QParallelAnimationGroup;
class QTimer;
class TextTranslateDialog1600;

namespace Ui {
// Declared only, so that files including this header do not need the generated form header.
class InputDialog1600;
}

// The input hub: the voice bar of the voice command and search path at the
// bottom-right corner of the work area, and the one InputView. It owns the
// voice-input presenter and passes each of its requests on to the floating
// box, bubble, toolbar or other window concerned.
class InputDialog1600 : public QDialog, public InputView, public SingleInstance<InputDialog1600>
{
    Q_OBJECT
public:
    // The way to reach the shared hub; parent matters only to the call that makes it.
    static InputDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit InputDialog1600(QWidget *parent = nullptr);
    ~InputDialog1600() override;

    void retranslateUi();
    // Stops the running recognition and sets both boxes' microphones idle.
    void stopStatus();
    int getAudioVolume();

    // For tests.
    InputPresenter *presenter() const { return mPresenter; }
    Ui::InputDialog1600 *form() const { return ui; }
    QMenu *shortMenu() const { return mMenu; }
    QParallelAnimationGroup *animationGroup() const { return mAnimationGroup; }

    // The voice bar.
    void toHide() override;
    // Returns before the bar is visible: a timer shows it, and a toHide in the meantime cancels
    // that.
    void toShow() override;
    bool isViewHidden() override;
    // Does nothing if no window is open, or if the pointer or a running activity speaks for
    // keeping them. Otherwise it stops the recognition and hides the windows a moment later.
    void forceFinish() override;
    void updateVolume(int level) override;
    void setInputText(const QString &text) override;
    void setInputFrameStyle(int style) override;
    void clearInputText() override;
    void showPlsSpeak() override;
    void hidePlsSpeak() override;
    int getTimeInterval() override;
    void setLanguageText(const QString &text) override;
    void resetMicImage() override;
    void showFace(int kind) override;
    bool isOnMouseEnter() override;
    // About the context menu mMenu. isMenuViewHidden and hideMenuView below mean the tray panel,
    // and isOnInputMenuMouseEnter means InputMenu1Dialog1600.
    bool isOnMenuMouseEnter() override;

    // These four go to whichever floating boxes are shown; if neither is, the call has no effect.
    void setVoiceTranslateSourceText(const QString &text) override;
    void setVoiceTranslateTargetText(const QString &text) override;
    void insertVoiceTranslateOnEditingSourceText(const QString &text) override;
    void clearVoiceTranslateText() override;

    // The Fo methods concern the caret-following box, the NoFo methods further down the fixed one.
    int currentFocusView() override;
    bool isFocusViewHidden() override;
    void toHideFocusView() override;
    void initFoDictationView() override;
    void startFoDictationAnimation() override;
    void initFoTranslateView() override;
    void startFoTranslateAnimation() override;
    int getFocusViewHeight() override;
    bool isFoEditView() override;
    bool isFoOnMouseEnter() override;
    bool isFoFollowSpeak() override;
    void resetFoStatus() override;
    bool isFoOnMouseEnterClick() override;
    void setFoKeySend() override;

    int currentNoFocusView() override;
    // Also true for a shown box that holds a kept dictation, so it is not simply the opposite of
    // being visible.
    bool isNoFocusViewHidden() override;
    void toHideNoFocusView() override;
    void initNoFoDictationView() override;
    void startNoFoDictationAnimation() override;
    void initNoFoTranslateView() override;
    void startNoFoTranslateAnimation() override;
    void changeNoFocusView(int page) override;
    bool isNoFoEditView() override;
    bool isNoFoOnMouseEnter() override;
    bool isNoFoExtra() override;
    bool isNoFoFollowSpeak() override;
    void resetNoFoStatus() override;
    bool isNoFoOnMouseEnterClick() override;
    void setNoFoKeySend() override;

    void showTextTranslateView() override;
    bool isTextTranslateViewHidden() override;
    QString getTextTranslateSourceText() override;
    void setTextTranslateSourceText(const QString &text) override;
    void setTextTranslateTargetText(const QString &text) override;

    bool isMenuViewHidden() override;
    // Acts only in text-translate mode and returns false otherwise.
    bool hideMenuView() override;
    void setBatteryEnough(bool enough) override;
    void showPaddleWordsView() override;
    bool isPaddleWordsViewHidden() override;
    void hidePaddleWordsView() override;
    bool canShowPaddleWordsView() override;
    bool isMarked() override;
    void clearMarked() override;
    void setExtraValues(int first, int second, int third) override;
    bool isViewIdle() override;
    bool isViewReady() override;
    bool isViewFree() override;
    void setMicImage(bool on) override;
    void updateView() override;

    void showMainView(int page) override;
    void showExplainView() override;
    bool isOnInputMenuMouseEnter() override;
    int getDeviceType() override;
    bool isDeviceInfoReady() override;
    void showSystemOperation(int kind) override;
    void showMessage(const QString &text) override;
    // Moves text that could not be typed into the fixed box, closing the caret-following one
    // first.
    void keepNotTyped(const QString &text) override;
    bool isAppAutoRunViewHidden() override;
    void setAppAutoRun(bool on) override;

signals:
    void signalIntoMainWindow();

public slots:
    // May come before or after the boxes are made; both orders leave them with the id.
    void onLocalIpId(int id);
    void onGetUserCommandWord(QList<CommandWord> words);
    void onGetDirectUIs(QList<DirectUI> directUIs);
    void onTextChange();
    void onShortMenu(const QPoint &point);
    void onMouseEnterMainwindow();
    void onMouseLeaveMainwindow();

private:
    void initDatas();
    void setListener();
    // The boxes, each made and connected on first use.
    FocusFollowDialog1600 *focusBox();
    NoFocusFollowDialog1600 *noFocusBox();
    TextTranslateDialog1600 *textTranslateBox();
    PaddleWordsDialog1600 *paddleWordsBox();
    // Takes the member pointer by reference so that it can fill it. The body is in the .cpp file,
    // so only code there can use it.
    template <typename Box>
    Box *floatingBox(Box *&box);
    void setBoxesMicImage(bool on);
    void resetLayout();
    // Reads mInputText, which must therefore be set before the field's text changes.
    void animateWidth();
    void hideAfterClickAway();

    // Windows of the program that the hub reaches only here
    // (InputDialog1600Windows.cpp).
    static QWidget *trayPanel();
    static bool hideTrayPanel();
    static QWidget *quitDialog();
    static QWidget *explainDialog();

    // Owned by the hub and deleted in the destructor, after the presenter.
    Ui::InputDialog1600 *ui;
    InputPresenter *mPresenter = nullptr;
    // This and the next three stay null until their getter is first called, so go through the
    // getter unless null is the very thing to test for. The hub does not delete them.
    FocusFollowDialog1600 *mFocusFollowDialog = nullptr;
    NoFocusFollowDialog1600 *mNoFocusFollowDialog = nullptr;
    TextTranslateDialog1600 *mTextTranslateDialog = nullptr;
    PaddleWordsDialog1600 *mPaddleWordsDialog = nullptr;
    int mLocalIpId = 0;
    // Tells an id of 0 that was received from none received yet.
    bool mHaveLocalIpId = false;
    // The text animateWidth measures; clearInputText leaves it unchanged.
    QString mInputText;
    // Holds at most one pair of movements, for panel and field, and is emptied before each new
    // pair.
    QParallelAnimationGroup *mAnimationGroup = nullptr;
    // Running only between toShow and the bar's appearance.
    QTimer *mTimerShow = nullptr;
    QMenu *mMenu = nullptr;
    // Set and cleared by the two mouse slots; while it is true the selection toolbar is refused.
    bool mIsMouseOnMainWindow = false;
    bool mIsMarked = false;
};
