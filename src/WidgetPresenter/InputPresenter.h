#pragma once

#include "Database/CommandWord.h"
#include "Http/HttpRecords.h"
#include "Http/HttpRequest.h"
#include "Platform/Shell.h"
#include "Utils/LanguageTables.h"
#include "Utils/RegeditManager.h"
#include "Utils/UserPreferences.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class BaiduSpeech;
class SpeechEngine;
class BLEManager;
class DeviceManager;
class HookManager;
class HttpManager;
class InputView;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class TypingQueue;
class ZevazovivWSSpeech;

// The logic of the voice input: turns the mouse's voice-button reports into
// voice commands (mode 0), dictations (mode 1) and voice translations
// (mode 2), starts and stops the recognition engine of the chosen language,
// types dictated text into the focused application, keeps the mouse
// microphone's gain, and drives the voice bar and the floating boxes only
// through InputView. Everything runs on the GUI thread.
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

    // Typed output over the current segment.
    void sendOutput(const QString &word);
    // The same correction in the edited box: the Backspaces through the
    // queue, then the box inserts the answered tail.
    QString restoreContent(const QString &content);

    // The recognition row's table entry (a row outside the table counts as
    // the default row).
    const SpeechLanguage &recognitionRow() const;

    TypingQueue *typingQueue() const { return mTyping; }
    // A recognition just started ignores its own key's release while this holds.
    bool isStartGuardRunning() const;

    // Voice commands: the built-in phrases, the user's command words,
    // semantic intents and the default search (InputPresenterCommand.cpp).
    bool handleCommand(const QString &content);
    bool checkLocalCommand(const QString &content);
    bool checkCommandType(int index);
    static bool matchPhraseList(const QString &content, const QString &list);
    void handleIntent(SemanticParsingResult result);
    void defaultSearch();
    // Engine 0 to 3's default search page (%1 for the words) or its intent
    // search address ("*" for the words); empty for any other engine.
    static QString searchEngineAddress(int engine, bool intentForm);

private:
    void requestSemanticParsing(const QString &content);
    bool isCurrentSemanticRequest(int serial) const;
    void openAddress(const QString &address);
    void openLocalPath(const QString &path);
    void openDrive(const QString &letter);
    void tellOpenResult(const QString &target, const Shell::Result &result);
    bool openWebAddress(const QString &address);
    void pressKeyCombination(const QString &pro);
    void clickExtraButton();
    void startNamedProgram(const QString &program);
    bool startInstalledProgram(const QString &name, const QString &file);
    int mSemanticSerial = 0;

public:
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

    // Selection translation and reading aloud (InputPresenterSelection.cpp).
    void onClipboardDataChange();
    void onToShowTextTranslate();
    void onToStartTextReading(int pronPerson);
    // The Baidu translation of the selection, reached only from the bubble.
    void onToTextTranslate(QString text);
    void onTextTranslateViewChangeLanguage();
    void onToShowReviseSignView(int x, int y);
    void onTextBaiduTranslateFinish(QNetworkReply *reply);
    void onUploadTextRecordResult(QNetworkReply *reply);

public:
    void baiduTextTranslate(QString url);
    void uploadTextRecord(TextRecord record);

private:
    void initSelection();
    void onPaddleWords(int status);
    void onSelectionDoubleClick(int key, int status);
    void selectionTriggered(bool swipe);
    void onCacheClipboardResult(bool saved);
    void continueClipboardDataChange();
    void onCheckClipboard();
    void onRevertClipboardTimeout();
    // The selection's clipboard reads, on the clipboard worker.
    void readSelectionClipboard();
    void onClipboardTextResult(int request, bool answered, const QString &text);
    void firstClipboardText(const QString &text);
    void checkedClipboardText(const QString &text);
    void takeSelectionText(const QString &text, const char *logPrefix);
    void stopClipboardCheck();
    // Where the system offers the selection itself, it is read without a
    // key: each read waits a tick for the program to take the selection.
    void readOfferedSelection();
    void onSelectionTextResult(int request, bool offered, const QString &text, qint64 ageMs);
    // The copy key's road, for a program that offers no selection.
    void startCopyRoad();

    QString mClipboardText;
    QTimer *mTimerRevertClipboard = nullptr;
    QTimer *mTimerCheckClipboard = nullptr;
    int mClipboardCheckCount = 0;
    // The read under way (0: none), whether it is the first of the copy,
    // and when the copy's reading gives up.
    int mClipboardRead = 0;
    bool mClipboardFirstRead = false;
    QDeadlineTimer mClipboardReadDeadline;
    // The offered selection's read under way (0: none), when that road
    // gives up, and the last left press: a selection older than it is one
    // left over, not this gesture's.
    int mSelectionRead = 0;
    QDeadlineTimer mSelectionReadDeadline;
    QElapsedTimer mSinceLeftPress;
    QNetworkAccessManager *mBaiduNetwork = nullptr;
    QNetworkAccessManager *mUploadNetwork = nullptr;
    QString baiduTargetCode() const;
    QNetworkAccessManager *textNetwork(bool upload);
    // End of the selection block.

private:
    void initDatas();
    void writeSearchHabit();
    void refreshLanguageText();

    const TranslateLanguage &voiceTranslateTargetRow() const;
    bool isTraditionalRow() const;
    bool winCApplies() const;
    bool deviceAuthorised();
    bool endsAcceptedPress(int status) const;
    void onStartGuardEnd();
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
    // A voice translation's source text for the floating boxes: the running
    // text, or (isFinal) the final results so far.
    void showVoiceTranslateText(const QString &text, bool isFinal);

    void onCheckWrongClick();
    void onCheckClick();
    void onIdentifyStep();
    void onCloseTranslateView();
    void onFinalResultLate();

    // One floating box's side of the view, for the steps both boxes share.
    struct BoxCalls
    {
        bool (InputView::*isHidden)();
        int (InputView::*currentView)();
        bool (InputView::*isEditView)();
        bool (InputView::*isOnMouseEnter)();
        void (InputView::*toHide)();
        const char *hideName;
    };
    static const BoxCalls &focusBoxCalls();
    static const BoxCalls &noFocusBoxCalls();
    // onDelayHide for one box; false when the other box is to be left as it is.
    bool delayHideBox(const BoxCalls &box);

    void onVolumeUpkeep();
    void reviewVolumeUpkeep();
    void onMouseEvent(int key, int status);
    void onDeviceAudioVolume(int volume);
    void onVolumeAdjust(bool enable, int max, int min);
    void onChangeVolume(int step);

    InputView *mInputView;
    HttpManager *mHttpManager = nullptr;
    HttpRequest::TimeoutFunc mTimeoutFunc;
    HttpRequest::ErrorFunc mErrorFunc;
    QList<CommandWord> mCommandWords;
    DeviceManager *mDeviceManager = nullptr;
    BLEManager *mBLEManager = nullptr;
    BaiduSpeech *mBaiduSpeech = nullptr;
    UserPreferences mUserPreferences;

    QList<RegeditApp> mRegeditApps;
    QMap<int, UserHabit> mUserHabits;
    TextRecord mTextRecord;
    int mServiceCategory = 18;
    QString mCommandText;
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
    bool mSemanticPending = false;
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
    QTimer *mTimerVolume = nullptr;
    int mTargetVolume = 0;
    int mDeviceVolume = 0;
    bool mVolumeAdjustable = false;
    int mVolumeMax = 0;
    int mVolumeMin = 0;
    QTimer *mTimerDelayHide = nullptr;
    // Holds the automatic sending of a translation until its final result.
    QTimer *mTimerFinalResult = nullptr;
    HookManager *mHookManager = nullptr;
    QString mCommandContent;
    ZevazovivWSSpeech *mZevazovivWSSpeech = nullptr;
    QString mLastPartialResult;

    bool mPowerEnough = true;
    bool mInternetState = false;
    bool mConverterMissing = false;
    TypingQueue *mTyping = nullptr;
};
