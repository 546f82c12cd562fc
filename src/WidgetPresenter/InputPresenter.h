#pragma once

#include "Http/HttpRequest.h"
#include "Records/CommandWord.h"
#include "Records/HttpRecords.h"
#include "Utils/LanguageTables.h"
#include "Utils/LogPace.h"
#include "Utils/UserPreferences.h"
#include "WidgetPresenter/SelectionPresenter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HookManager;
class HttpManager;
class InputMethodEngine;
class InputView;
class QNetworkReply;
class QTimer;
class SpeechEngine;
class TypingQueue;
class VoiceCommandPresenter;

// The logic of the voice input: turns the mouse's voice-button reports into
// voice commands (mode 0), dictations (mode 1) and voice translations
// (mode 2), starts and stops the recognition engine of the chosen language,
// types dictated text into the focused application, and drives the voice
// bar and the floating boxes only through InputView. A voice command's final
// text goes to VoiceCommandPresenter, the selection's gestures are
// SelectionPresenter's; the named operations of both stay here as
// forwarders. Which link is open, the microphone switch and its gain are
// DeviceController's. Everything runs on the GUI thread.
class InputPresenter : public QObject
{
    Q_OBJECT
public:
    explicit InputPresenter(InputView *view);

    // Called by the input hub.
    void stopStatus();
    void setAudioEnable(bool enable);
    void stopIdentifyAnimation();
    void resetVoiceDetected();
    int getAudioVolume() const;
    void restartHook();
    void setPowerEnough(bool enough);
    bool isTextTranslateMode() const;
    bool isDelAllSign() const;
    bool isClickMode() const;
    int getKeyType() const;
    bool isKeyPress() const;
    void setDelAllSign(bool on);
    void setClickMode(bool on);
    void outputCommandContent();

    // Starting and stopping recognitions.
    bool isDeviceReady();
    bool isNeedTranslate() const;
    bool isFocusFollow();
    void startVoiceCommand();
    void startDictation();
    void startTranslate();
    void continueTranslate();
    void stopRecognition();
    void stopVoiceCommand();
    void stopDictation();
    void stopLongDictation();
    void stopLongTranslate();
    void cancelRecognition();
    void clearStatus();
    void delayHide();
    // With automatic sending, a translation's release waits for the final
    // result; true when it does.
    bool holdSendForFinalResult();

    // Typed output over the current segment; a running result's lines go
    // to the log at a pace, a final's always.
    void sendOutput(const QString &word, bool isFinal);
    // The same correction in the edited box: the Backspaces through the
    // queue, then the box inserts the answered tail.
    QString restoreContent(const QString &content);

    // The recognition row's table entry (a row outside the table counts as
    // the default row).
    const SpeechLanguage &recognitionRow() const;
    // What the box says when the recognition service cannot be reached.
    static QString unreachableText();

    TypingQueue *typingQueue() const { return mTyping; }
    InputMethodEngine *inputMethodEngine() const { return mInputMethod; }
    // A recognition just started ignores its own key's release while this holds.
    bool isStartGuardRunning() const;

    // The hub's questions about the mouse (InputView's getDeviceType and
    // isDeviceInfoReady), answered by the device side.
    int getDeviceType() const;
    bool isDeviceInfoReady() const;

    // Voice commands (VoiceCommandPresenter).
    bool handleCommand(const QString &content);
    bool checkLocalCommand(const QString &content);
    bool checkCommandType(int index);
    static bool matchPhraseList(const QString &content, const QString &list);
    void handleIntent(SemanticParsingResult result);
    void defaultSearch();
    static QString searchEngineAddress(int engine, bool intentForm);
    // What the user is told of an input method that composes typed letters:
    // at a translation, and at a dictation, which it holds back.
    static QString inputMethodText(const QString &engine);
    static QString inputMethodHeldText(const QString &engine);
    // ... and of one that did not pass typed keys on.
    static QString keysNotBackText();

public slots:
    void onLocalIpId(int id);
    void onForceFinshView(int key, int status);
    void onKeyEvent(int key, int status);
    void onClickListener(int key);
    void onLongClickListener(int key, int status);
    void onDoubleClickListener(int key, int status);
    void onGetUserCommandWord(QList<CommandWord> words);
    void onGetDirectUIs(QList<DirectUI> directUIs);
    void onInternetStateChange(bool active);
    void onRecBegin();
    void onInputMethodLooked(const QString &engine);
    void onRecFlushResult(QString result);
    void onRecResult(QString result);
    void onRecFinish();
    void onRecError(int code, QString msg);
    // The recorder found no microphone to open for this recognition.
    void onRecorderFailed();
    void onPreferencesChange(UserPreferences preferences);
    void onDelayHide();
    void onRecVolume(int volume);
    void onUpdateVolume();

    // Selection translation and reading aloud (SelectionPresenter).
    void onClipboardDataChange() { mSelection->onClipboardDataChange(); }
    void onToShowTextTranslate() { mSelection->onToShowTextTranslate(); }
    void onToStartTextReading(int pronPerson) { mSelection->onToStartTextReading(pronPerson); }
    void onToTextTranslate(QString text) { mSelection->onToTextTranslate(text); }
    void onTextTranslateViewChangeLanguage() { mSelection->onTextTranslateViewChangeLanguage(); }
    void onToShowReviseSignView(int x, int y) { mSelection->onToShowReviseSignView(x, y); }
    void onTextBaiduTranslateFinish(QNetworkReply *reply)
    {
        mSelection->onTextBaiduTranslateFinish(reply);
    }
    void onUploadTextRecordResult(QNetworkReply *reply)
    {
        mSelection->onUploadTextRecordResult(reply);
    }

public:
    void baiduTextTranslate(QString url) { mSelection->baiduTextTranslate(url); }
    void uploadTextRecord(TextRecord record) { mSelection->uploadTextRecord(record); }

private:
    void initDatas();
    void refreshLanguageText();

    const TranslateLanguage &voiceTranslateTargetRow() const;
    bool isTraditionalRow() const;
    bool winCApplies() const;
    bool deviceAuthorised() const;
    // The view's answer to which mouse is in use: a BLE one.
    bool viewShowsBleMouse() const;
    bool endsAcceptedPress(int status) const;
    // The long and double press's common gate: a mouse with the dictation
    // key, a press the device accepted, on that key; logs the report.
    bool takesDictationGesture(const char *listener, int key, int status) const;
    void onStartGuardEnd();
    void endVoiceCommandOnError();
    // The engine of the recognition language's row.
    SpeechEngine *recognitionEngine() const;
    void startEngine();
    void stopEngine();
    QString joinedText(const QString &running = QString()) const;
    QString withoutSigns(const QString &text) const;
    QString toTraditional(const QString &text);
    void emptyTypedText();

    // A voice command's joined final text; the command chain takes it from here.
    void handleVoiceCommand(const QString &content);
    // The command chain is done with it: the recognition is over.
    void onCommandDone();
    // A voice translation's source text for the floating boxes: the running
    // text, or (isFinal) the final results so far.
    void showVoiceTranslateText(const QString &text, bool isFinal);

    void onCheckWrongClick();
    void onCheckClick();
    void onIdentifyStep();
    void onCloseTranslateView();
    void onFinalResultLate();

    // One floating box's side of the view: the caret-following box and the
    // fixed box take the same steps, each through its own operations, and
    // the log names the box by its hide operation.
    struct BoxCalls
    {
        bool (InputView::*isHidden)();
        int (InputView::*currentView)();
        bool (InputView::*isEditView)();
        bool (InputView::*isOnMouseEnter)();
        bool (InputView::*isOnMouseEnterClick)();
        void (InputView::*toHide)();
        void (InputView::*resetStatus)();
        void (InputView::*setKeySend)();
        void (InputView::*initDictationView)();
        void (InputView::*initTranslateView)();
        void (InputView::*startDictationAnimation)();
        void (InputView::*startTranslateAnimation)();
        const char *hideName;
        // The two log lines that were never the same for both boxes: a
        // click's hide, and a long press let go over the box.
        const char *clickHideLog;
        const char *muteLog;
    };
    static const BoxCalls &focusBox();
    static const BoxCalls &noFocusBox();
    // Hides the box, logged as "mInputView-><hide>() <tag>".
    void hideBox(const BoxCalls &box, const char *tag);
    void hideShownBoxes(const char *tag);
    // The long dictation's or translation's stop, by the mode.
    void stopLongOfMode();
    // A press's first check for one box; false when it goes on translating
    // in the box being edited.
    bool wrongClickCheckBox(const BoxCalls &box);
    // A click's end for one box.
    void clickCheckBox(const BoxCalls &box);
    // A long press let go, for one box; false when nothing more is done.
    bool longReleaseBox(const BoxCalls &box);
    // onDelayHide for one box; false when the other box is to be left as it is.
    bool delayHideBox(const BoxCalls &box);
    // A recognition's box: a hidden one opens with init, a shown one closes.
    void openRecognitionBox(const BoxCalls &box, void (InputView::*init)(),
                            void (InputPresenter::*stopLong)(), const char *tag);

    void onMouseEvent(int key, int status);

    InputView *mInputView;
    VoiceCommandPresenter *mCommands = nullptr;
    SelectionPresenter *mSelection = nullptr;
    HttpManager *mHttpManager = nullptr;
    HttpRequest::TimeoutFunc mTimeoutFunc;
    HttpRequest::ErrorFunc mErrorFunc;
    UserPreferences mUserPreferences;

    TextRecord mTextRecord;
    QTimer *mTimerStartGuard = nullptr;
    QStringList mResultList;
    // The recognition block, reset as a whole by clearStatus.
    bool mIsRecognizing = false;
    int mMode = 0;
    bool mIsRecording = false;
    bool mHasResult = false;
    // The engine failed while the start guard kept the recording on.
    bool mErrorInGuard = false;
    // What the translation's source pane was last given while not edited.
    QString mShownSourceText;
    int mVolumeLevel = 0;
    int mSilenceCount = 0;

    QTimer *mTimerCheckClick = nullptr;
    QTimer *mTimerCheckWrongClick = nullptr;
    bool mIsClick = false;
    bool mIsLongClick = false;
    bool mIsKeyRelease = false;
    int mKey = 0;
    QTimer *mTimerIdentify = nullptr;
    int mIdentifyStep = 0;
    bool mIsVoiceDetected = false;
    QTimer *mTimerCloseTranslateView = nullptr;
    int mLocalIpId = 0;
    QList<DirectUI> mDirectUIs;
    bool mIsKeyPress = false;
    QTimer *mTimerDelayHide = nullptr;
    // Holds the automatic sending of a translation until its final result.
    QTimer *mTimerFinalResult = nullptr;
    HookManager *mHookManager = nullptr;
    QString mLastPartialResult;
    // A talkative service sends thousands of running results a second: four
    // of them a second show the dictation going on, and at about 300 bytes
    // each, hours of talk fit in the day's log beside everything else.
    static constexpr qint64 kRunningResultLogMs = 250;
    LogPace mRunningResultLog{kRunningResultLogMs};

    bool mPowerEnough = true;
    bool mInternetState = false;
    bool mConverterMissing = false;
    TypingQueue *mTyping = nullptr;
    // A composing input method holds back every dictation's typing, and is
    // named at each; at a translation, once a run.
    InputMethodEngine *mInputMethod = nullptr;
    bool mInputMethodNamed = false;
    // What a dictation held back did not type, for the box to keep.
    bool mDictationHeld = false;
    bool mKeysNotBackTold = false;
    QString mHeldText;
    void keepHeldText();
};
