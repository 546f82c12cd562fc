#pragma once

#include "WidgetPresenter/FloatingBoxView.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class FloatingBoxPresenter;
class FocusLoan;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class TextEdit;

// What the caret-following and the fixed floating box share: three pages
// (dictation, translation, translation start), the texts and hints, the
// microphone level, pane growth, the send modes, the option panel, editing
// the source text, sending and reading aloud. The caret box adds placement
// at the caret; the fixed box is dragged.
class FloatingBoxDialog : public QDialog, public virtual FloatingBoxView
{
    Q_OBJECT
public:
    ~FloatingBoxDialog() override;

    // Asked by the input hub.
    bool isEditView() const { return mIsEditView; }
    bool isFollowSpeak() const;
    bool isOnMouseEnter() const;
    bool isOnSendModeMenu() const;
    bool isOnShortMenu() const;
    bool isOnTargetMenu() const;
    void resetStatus();
    void setKeySend() { mIsKeySend = true; }
    void setTranslateFinish(bool finish);
    void insertVoiceTranslateOnEditingSourceText(const QString &text);
    void translateSourceText();

    virtual void setAutoSendLayout();
    virtual void setManualSendLayout();
    // The translation pages' geometry for one way of sending.
    struct TranslateGeometry;

    FloatingBoxPresenter *boxPresenter() const { return mBoxPresenter; }
    FocusLoan *focusLoan() const { return mLoan; }
    // What the user is told when the window a translation was for is gone.
    static QString targetGoneText();
    // What the user is told when the focus moved away while the translation
    // was typed.
    static QString notTypedText();
    // A dictation that was not typed, shown for the user to copy or send
    // once the input method lets keys through.
    void keepDictation(const QString &text);
    bool holdsKeptDictation() const { return mKeptDictation && isVisible(); }
    bool isMouseOver() const { return mIsMouseOver; }
    bool isKeySend() const { return mIsKeySend; }
    // Placed and about to show on the next turn of the event loop.
    bool isShowPending() const { return mShowPending; }

    // Moves label's level frame one step at a time from level to target.
    void stepMicLevel(QLabel *label, int level, int target);
    // state 0 normal, 1 highlighted; pages 1 and 2 only.
    void setLayoutStyle(int state);

    // The view operations both boxes share (FloatingBoxView), and the
    // caret box's showing and following.
    void toShow();
    void toHide() override;
    void toWaitingHide() override;
    bool isViewHidden() override { return isHidden(); }
    void setFollowSpeakLook(bool reading) override;
    void changeView(int page) override;
    int currentView() override;
    void updateVolume() override;
    void followCaret();
    void setDictationLanguage(const QString &name) override;
    void setTranslateSourceLanguage(const QString &name) override;
    void setTranslateTargetLanguage(const QString &name) override;
    void setChangeSourceLanguage(const QString &name) override;
    void setChangeTargetLanguage(const QString &name) override;
    int getTimeInterval() override { return 30; }
    void setVoiceTranslateSourceText(const QString &text) override;
    void setVoiceTranslateTargetText(const QString &text) override;
    void clearVoiceTranslateText() override;
    void setInitDictationView() override;
    void startDictationAnimation() override;
    void setInitTranslateView() override;
    void startTranslateAnimation() override;
    void setMicImage(bool active) override;
    void showHint(int code) override;
    void setEnterSendChecked(bool on) override;
    void setSpaceSendChecked(bool on) override;
    void setAutoSendChecked(bool on) override;
    void setLocalIpId(int id) override;

signals:
    // Where the running recognition must stop: the input hub stops it and
    // sets both boxes' microphones idle.
    void signalStopInput();

public slots:
    void onRecVolume(int value);
    void textChange();
    void onEditView();
    void onShortMenu(QPoint point);
    void onTargetMenu(QPoint point);

protected:
    FloatingBoxDialog(bool caretBox, QWidget *parent);

    // After the form is built: finds its widgets, makes the window a
    // frameless see-through tool on top that takes no focus, and builds the
    // menus.
    void setUpForm(const QString &windowTitle);
    void bindForm();
    // After the presenter is made.
    void setBoxPresenter(FloatingBoxPresenter *presenter) { mBoxPresenter = presenter; }
    void initMenus();
    void initViews();
    void initDatas();
    void connectPanes();
    void setListener();
    virtual void startFollowing() {}
    virtual void stopFollowing() {}

    void showMicLevel(int level);
    void showLevelFrame(QLabel *label, int level);
    void fillSendModeMenu();
    void onRemovePunctuation(QAction *action);
    void onClickModeEntry(QAction *action);
    void onExitEntry();
    // The punctuation and click-mode entries of a context menu, and its exit.
    void addModeEntries(QMenu *menu, const QString &signText, const QString &clickText);
    void addExitEntry(QMenu *menu);
    void setChangeTranslateView(int sourceHeight, int targetHeight);
    QString sendModeText(int entry) const;
    void retranslateSendModes();
    // Runs the form's retranslation, keeping what the presenter set.
    void retranslateForm(const std::function<void()> &retranslate);
    // After the form is bound and after each retranslation.
    void fitPrompts();

    const bool mCaretBox;
    FloatingBoxPresenter *mBoxPresenter = nullptr;
    // The focus while the user edits or sends from the box.
    FocusLoan *mLoan;

    QStackedWidget *mStackedWidget = nullptr;
    QWidget *mDictationImageMic = nullptr;
    QWidget *mDictationImageMic_0 = nullptr;
    QWidget *mDictationImageSpeak = nullptr;
    QLabel *mDictationTextLanguage = nullptr;
    QWidget *mTranslateView = nullptr;
    QWidget *mTranslateShadow = nullptr;
    QWidget *mTranslateLayout = nullptr;
    QWidget *mLayout2 = nullptr;
    TextEdit *mSource = nullptr;
    TextEdit *mTarget = nullptr;
    QLabel *mTranslateTextSourceLanguage = nullptr;
    QLabel *mTranslateTextTargetLanguage = nullptr;
    QLabel *mLabelShowHint = nullptr;
    QPushButton *mButtonFollowSpeak = nullptr;
    QPushButton *mButtonTranslateEdit2 = nullptr;
    QPushButton *mButtonSend = nullptr;
    QPushButton *mButtonSetSendMode = nullptr;
    QLabel *mTranslateImageMic = nullptr;
    QLabel *mTranslateImageMic_0 = nullptr;
    QWidget *mUpperLine = nullptr;
    QWidget *mLowerLine = nullptr;
    QWidget *mButtonTranslateChangeLang = nullptr;
    QWidget *mTranslateInitView = nullptr;
    QWidget *mLayoutInit1 = nullptr;
    QWidget *mLayout0 = nullptr;
    QPushButton *mButtonInitTranslateEdit2 = nullptr;
    QWidget *mButtonInitTranslateChangeLang = nullptr;
    QLabel *mTranslateChangeSourceLanguage = nullptr;
    QLabel *mTranslateChangeTargetLanguage = nullptr;
    QWidget *mTranslateImageChange = nullptr;
    QWidget *mTranslateImageMic_1 = nullptr;
    QWidget *mTranslateImageSpeak = nullptr;
    // Caret box only: the pointers up to the caret.
    QWidget *mDictationImageTop = nullptr;
    QWidget *mTranslateImageTop = nullptr;
    QWidget *mTranslateImageInitTop = nullptr;

    QTimer *mTimerMouseOver = nullptr;
    bool mIsMouseOver = false;
    QTimer *mTimerTranslateDelay = nullptr;
    QMenu *mSendModeMenu = nullptr;
    QMenu *mShortMenu = nullptr;
    QMenu *mTargetMenu = nullptr;
    QAction *mActionEnterSend = nullptr;
    QAction *mActionSpaceSend = nullptr;
    QAction *mActionAutoSend = nullptr;
    bool mIsEditView = false;
    bool mIsKeySend = false;
    bool mKeptDictation = false;  // holds a dictation that was not typed
    bool mIsEditFocus = false;
    bool mIsSourcePane = false;
    // Voice that arrives between a page's preparation and the box showing
    // it waits here, so its translation is not lost.
    bool mShowPending = false;
    // Bumped by every showing and its preparation; a waiting-hide step armed
    // for an older one does nothing.
    quint64 mShowGeneration = 0;
    QString mPendingSourceText;

private:
    void applyTranslateGeometry(const TranslateGeometry &g);
    void createSendModeMenu();
    void onMouseOverTick();
    void onTranslateDelayRestart();
    void onTranslateDelayExpired();
    void onSourceKey(bool enter);
    void onTargetKey(bool enter);
    void onSendClicked();
    void onEditButton();
    void onTargetClicked();
    void onSendModeToggle(int entry);
    void openOptionPanel(int page, int pane);
    void copyPane(bool selectAll);
    void finishOutput(bool output);
    // Runs step once the focus the box borrowed is back where the user was
    // typing (at once when it borrowed none); a step sending the text there
    // keeps it in the box instead when that window is gone.
    void afterFocusReturned(bool sending, const std::function<void()> &step);
    void keepUnsent();
    // The part of a sent translation that was not typed, back in the box.
    void keepNotTyped(const QString &rest);
    void keepText(const QString &text);
    // The two translation pages laid out for the send mode.
    void layOutTranslatePages();
    void logLine(const QString &caretLine, const QString &fixedLine) const;
};

// One parallel group of geometry animations, deleted when finished.
void startGeometryAnimation(QObject *owner, const QList<QPair<QWidget *, QRect>> &entries,
                            int duration);
