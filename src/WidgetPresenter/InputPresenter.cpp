/*
 * Turns voice-key presses into recognitions and sends their results to the command bar, the
 * focused window or a translation box. A press passes the click timers, one of the start methods
 * runs the engine, and the engine's signals come back through onRecBegin, onRecFlushResult,
 * onRecResult and onRecFinish or onRecError. delayHide and onDelayHide then close the windows.
 * mMode says what the recognition is for. mIsRecording falls when the engine is told to stop,
 * while mIsRecognizing stays until the end is handled, so late results still count.
 */
#include "WidgetPresenter/InputPresenter.h"

#include "Device/DeviceController.h"
#include "Hid/DeviceManager.h"
#include "Hid/DeviceType.h"
#include "Hook/HookManager.h"
#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "Platform/InputMethodEngine.h"
#include "Recorder/RecordManager.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputView.h"
#include "WidgetPresenter/SelectionPresenter.h"
#include "WidgetPresenter/SpeechEngines.h"
#include "WidgetPresenter/TypingQueue.h"
#include "WidgetPresenter/VoiceCommandPresenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

namespace {

// clearStatus also sets mMode to 0, so kModeCommand is the idle value too. A test for a running
// command has to look at mIsRecognizing as well.
constexpr int kModeCommand = 0;
constexpr int kModeDictation = 1;
constexpr int kModeTranslate = 2;

// Only kKeyCommand and kKeyDictation start a recognition.
constexpr int kKeyCommand = 5;
constexpr int kKeyDictation = 6;
constexpr int kKeyOther = 238;

// These count volume reports in a row, not milliseconds. The 2 s and 60 s in the log lines of
// onRecVolume correspond to one report every 40 ms: 50 x 40 = 2000 and 1500 x 40 = 60000.
constexpr int kCommandSilence = 50;
constexpr int kLongSilence = 1500;

// Button timing: a press released within kWrongClickMs is no press at all;
// one held past kClickMs is a long press, else a click. A recognition just
// started may not be ended by its own release before kStartGuardMs.
constexpr int kWrongClickMs = 90;
// Counted from the end of the wrong-click check, not from the press: click or long press is
// decided about 90 + 710 = 800 ms after the key went down.
constexpr int kClickMs = 710;
constexpr int kStartGuardMs = 710;
// The dots of "Being identified" and the closing of the translation view.
constexpr int kIdentifyStepMs = 1000;
// This timer repeats, so it is also the pace at which closing is tried again while something holds
// it up.
constexpr int kCloseTranslateViewMs = 1000;
// The box stays this long after the end: a command's answer is read longer.
constexpr int kHideAfterCommandMs = 2000;
constexpr int kHideAfterInputMs = 200;
// With automatic sending a translation's box waits this long after the
// release for the final result; without it the last translation is sent.
constexpr int kFinalResultWaitMs = 3000;

// Keys 3, 4 and 238 pass this filter but start nothing. Held past the wrong-click check, they
// still close boxes that are showing and not being edited.
bool isVoiceKey(int key)
{
    return key == 3 || key == 4 || key == kKeyCommand || key == kKeyDictation || key == kKeyOther;
}

// isTraditionalRow compares this with the table's chineseName for equality, so it must match that
// entry character for character, brackets and comma included.
QString traditionalRowName()
{
    return QStringLiteral("普通话（繁体,中国台湾）");
}

// The owner becomes the timer's parent and deletes it. Each interval passes through Intervals::ms,
// so timers should be made here and not with a bare number.
QTimer *makeTimer(QObject *owner, int interval, bool singleShot)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(Intervals::ms(interval));
    timer->setSingleShot(singleShot);
    return timer;
}

void restart(QTimer *timer)
{
    timer->stop();
    timer->start();
}

void stopIfActive(QTimer *timer)
{
    if (timer->isActive())
        timer->stop();
}

}  // namespace

InputPresenter::InputPresenter(InputView *view) : QObject(nullptr), mInputView(view)
{
    mTyping = new TypingQueue(this);
    mInputMethod = new InputMethodEngine(this);
    connect(mInputMethod, &InputMethodEngine::looked, this, &InputPresenter::onInputMethodLooked);
    // The queue may report this many times within one dictation. onRecBegin resets the flag, so
    // the user is told at most once for each recognition.
    connect(mTyping, &TypingQueue::signalKeysNotBack, this, [this] {
        qDebug().noquote().nospace()
            << "InputPresenter: typed keys did not come back from the input method";
        // Once a dictation: each stall of the method says it again.
        if (mKeysNotBackTold)
            return;
        mKeysNotBackTold = true;
        mInputView->showMessage(keysNotBackText());
    });
    // The text is kept only for a dictation held back because of the input method;
    // onInputMethodLooked sets the flag before it drops the text. Text that failed to be typed for
    // another reason is not kept here.
    connect(mTyping, &TypingQueue::signalNotTyped, this, [this](const QString &text) {
        if (mDictationHeld)
            mHeldText = text;
    });
    initDatas();
}

// ---------------------------------------------------------------------------
// Construction and wiring

void InputPresenter::initDatas()
{
    mIsRecognizing = false;
    mMode = 0;
    mIsRecording = false;
    mHasResult = false;
    mVolumeLevel = 0;
    mSilenceCount = 0;
    mIsClick = mIsLongClick = mIsKeyRelease = false;
    mIsKeyPress = false;
    mIsVoiceDetected = false;
    mLocalIpId = 0;
    mKey = 0;
    mPowerEnough = true;

    mTimeoutFunc = [](const QString &text) {
        qDebug().noquote().nospace() << "http timeout:" << text;
    };
    mErrorFunc = [](const QString &text, QNetworkReply::NetworkError error) {
        qDebug().noquote().nospace() << "http error:" << text << " " << networkErrorName(error);
    };

    mHttpManager = HttpManager::getInstance();

    // The voice keys come from the receiver's link.
    DeviceManager *keys = DeviceManager::getInstance();
    // Queued, so a key is handled from the event loop and not inside the call that reported it.
    connect(keys, &DeviceManager::signalKeyEvent, this, &InputPresenter::onKeyEvent,
            Qt::QueuedConnection);
    connect(keys, &DeviceManager::signalClickListener, this, &InputPresenter::onClickListener);
    connect(keys, &DeviceManager::signalLongClickListener, this,
            &InputPresenter::onLongClickListener);
    connect(keys, &DeviceManager::signalDoubleClickListener, this,
            &InputPresenter::onDoubleClickListener);
    connect(keys, &DeviceManager::signalForeFinishKeyEvent, this,
            &InputPresenter::onForceFinshView);

    // Connected to all engines once, because the recognition language may move to another engine
    // while the program runs. The slots rely on mIsRecognizing and mMode, not on which engine sent
    // the signal.
    for (SpeechEngine *engine : SpeechEngines::all()) {
        connect(engine, &SpeechEngine::signalBegin, this, &InputPresenter::onRecBegin);
        connect(engine, &SpeechEngine::signalResult, this, &InputPresenter::onRecResult);
        connect(engine, &SpeechEngine::signalFlushResult, this, &InputPresenter::onRecFlushResult);
        connect(engine, &SpeechEngine::signalEnd, this, &InputPresenter::onRecFinish);
        connect(engine, &SpeechEngine::signalError, this, &InputPresenter::onRecError);
        connect(engine, &SpeechEngine::signalVolume, this, &InputPresenter::onRecVolume);
        connect(keys, &DeviceManager::signalMouseActive, engine, &SpeechEngine::onMouseActiveState);
        // The device side keeps the gain; the step is taken at once.
        connect(
            engine, &SpeechEngine::signalChangeVolume, this,
            [](int step) {
                if (DeviceController *device = DeviceController::current())
                    device->onChangeVolume(step);
            },
            Qt::DirectConnection);
    }
    connect(RecordManager::getInstance(), &RecordManager::signalRecorderFailed, this,
            &InputPresenter::onRecorderFailed);

    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &InputPresenter::onPreferencesChange);
    // Loaded before refreshLanguageText, which picks its row from this copy.
    mUserPreferences = preferences->getUserPreferences();

    mCommands = new VoiceCommandPresenter(mInputView, this);
    connect(mCommands, &VoiceCommandPresenter::signalCommandDone, this,
            &InputPresenter::onCommandDone);
    refreshLanguageText();

    mTimerStartGuard = makeTimer(this, kStartGuardMs, true);
    connect(mTimerStartGuard, &QTimer::timeout, this, &InputPresenter::onStartGuardEnd);
    mTimerCheckWrongClick = makeTimer(this, kWrongClickMs, true);
    connect(mTimerCheckWrongClick, &QTimer::timeout, this, &InputPresenter::onCheckWrongClick);
    mTimerCheckClick = makeTimer(this, kClickMs, true);
    connect(mTimerCheckClick, &QTimer::timeout, this, &InputPresenter::onCheckClick);
    mTimerIdentify = makeTimer(this, kIdentifyStepMs, false);
    connect(mTimerIdentify, &QTimer::timeout, this, &InputPresenter::onIdentifyStep);
    // Not single-shot: onCloseTranslateView often returns without closing anything and counts on
    // being called again a second later. It stops the timer itself when it has closed a window or
    // nothing is left to close.
    mTimerCloseTranslateView = makeTimer(this, kCloseTranslateViewMs, false);
    connect(mTimerCloseTranslateView, &QTimer::timeout, this,
            &InputPresenter::onCloseTranslateView);
    // The interval given here is only a start value; delayHide sets the one for the mode each
    // time.
    mTimerDelayHide = makeTimer(this, kHideAfterInputMs, true);
    connect(mTimerDelayHide, &QTimer::timeout, this, &InputPresenter::onDelayHide);
    mTimerFinalResult = makeTimer(this, kFinalResultWaitMs, true);
    connect(mTimerFinalResult, &QTimer::timeout, this, &InputPresenter::onFinalResultLate);
    if (DeviceController *device = DeviceController::current())
        device->startGainUpkeep();

    mHookManager = HookManager::getInstance();
    mHookManager->startHook();
    connect(mHookManager, &HookManager::signalMouseEvent, this, &InputPresenter::onMouseEvent,
            Qt::QueuedConnection);
    mSelection = new SelectionPresenter(mInputView, this);
}

void InputPresenter::refreshLanguageText()
{
    mInputView->setLanguageText(recognitionRow().shortCode);
}

// ---------------------------------------------------------------------------
// Settings rows

const SpeechLanguage &InputPresenter::recognitionRow() const
{
    // An index outside the table, as from an edited settings file, falls back to the default row.
    // That default is dereferenced without a check, so it must remain a valid row.
    // voiceTranslateTargetRow follows the same rule.
    if (const SpeechLanguage *row = tableRow(SpeechLanguages, mUserPreferences.recognitionLanguage))
        return *row;
    return *tableRow(SpeechLanguages, UserPreferences().recognitionLanguage);
}

const TranslateLanguage &InputPresenter::voiceTranslateTargetRow() const
{
    if (const TranslateLanguage *row =
            tableRow(GoogleTranslateLanguages, mUserPreferences.voiceTranslateTargetLanguage))
        return *row;
    return *tableRow(GoogleTranslateLanguages, UserPreferences().voiceTranslateTargetLanguage);
}

bool InputPresenter::isTraditionalRow() const
{
    return recognitionRow().chineseName == traditionalRowName();
}

// When this holds, the command key presses Win+C and no recognition is started here. The paths
// that stop a command ask it as well, so that they leave alone what they did not start.
bool InputPresenter::winCApplies() const
{
    return WinUtils::getInstance()->isWindows10() && mUserPreferences.search == 0;
}

bool InputPresenter::deviceAuthorised() const
{
    const DeviceController *device = DeviceController::current();
    return device && device->linkAuthorised();
}

// A receiver plugged back in is not authorised until its handshake ends; the
// release of a press made before must still end what that press started.
bool InputPresenter::endsAcceptedPress(int status) const
{
    return status == 0 && mIsKeyPress;
}

// ---------------------------------------------------------------------------
// The short slots and the hub's operations

void InputPresenter::onPreferencesChange(UserPreferences preferences)
{
    mUserPreferences = preferences;
    refreshLanguageText();
}

// The commands and the selection keep their own copies and must be told too. The copy here goes
// into the text record uploaded after a dictation.
void InputPresenter::onLocalIpId(int id)
{
    mLocalIpId = id;
    mCommands->setLocalIpId(id);
    mSelection->setLocalIpId(id);
}

void InputPresenter::onGetUserCommandWord(QList<CommandWord> words)
{
    mCommands->setCommandWords(words);
}

void InputPresenter::onGetDirectUIs(QList<DirectUI> directUIs)
{
    mDirectUIs = directUIs;
}

void InputPresenter::onInternetStateChange(bool active)
{
    mInternetState = active;
}

void InputPresenter::onClickListener(int key) {}

void InputPresenter::stopIdentifyAnimation()
{
    stopIfActive(mTimerIdentify);
}

void InputPresenter::resetVoiceDetected()
{
    mIsVoiceDetected = false;
}

// Without a device the volume reads as 0.
int InputPresenter::getAudioVolume() const
{
    const DeviceController *device = DeviceController::current();
    return device ? device->audioVolume() : 0;
}

// The hook manager object stays the same, so the mouse connection made in initDatas survives the
// restart.
void InputPresenter::restartHook()
{
    HookManager *hooks = HookManager::getInstance();
    hooks->stopHook();
    hooks->startHook();
}

void InputPresenter::setPowerEnough(bool enough)
{
    mPowerEnough = enough;
}

bool InputPresenter::isTextTranslateMode() const
{
    return mUserPreferences.textTranslateMode != 0;
}

bool InputPresenter::isDelAllSign() const
{
    return mUserPreferences.isDelAllSign != 0;
}

bool InputPresenter::isClickMode() const
{
    return mUserPreferences.isClickMode != 0;
}

int InputPresenter::getKeyType() const
{
    return mUserPreferences.keyType;
}

bool InputPresenter::isKeyPress() const
{
    return mIsKeyPress;
}

bool InputPresenter::isStartGuardRunning() const
{
    return mTimerStartGuard->isActive();
}

// Stores the whole settings copy, not only this field, so the copy must be up to date;
// onPreferencesChange keeps it so. setClickMode works the same way.
void InputPresenter::setDelAllSign(bool on)
{
    mUserPreferences.isDelAllSign = on ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(mUserPreferences);
}

void InputPresenter::setClickMode(bool on)
{
    mUserPreferences.isClickMode = on ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(mUserPreferences);
}

void InputPresenter::outputCommandContent()
{
    const QString content = mCommands->takeCommandContent();
    if (content.isEmpty())
        return;
    mTyping->typeText(content);
}

// ---------------------------------------------------------------------------
// Voice-button handling

void InputPresenter::onKeyEvent(int key, int status)
{
    // With keyType 1 the long-press and double-click listeners handle the key instead; with 0
    // those listeners decline it. This keeps one press from being handled twice.
    if (mUserPreferences.keyType == 1)
        return;
    qDebug().noquote().nospace() << "InputPresenter::onKeyEvent key:" << key
                                 << ", status:" << status;
    // onCheckWrongClick reads this when its timer fires, 90 ms after the press.
    mKey = key;
    const bool endsPress = endsAcceptedPress(status);
    if (!endsPress && !deviceAuthorised())
        return;
    if (!endsPress && !mInputView->isDeviceInfoReady()) {
        mInputView->showMessage(tr("The mouse device is being prepared, please wait..."));
        return;
    }
    if (!isVoiceKey(key))
        return;

    if (status != 0) {
        // The check of an earlier press gives way; a release leaves it
        // running, so a press shorter than 90 ms is judged a wrong click.
        stopIfActive(mTimerCheckWrongClick);
        mIsKeyRelease = false;
        mIsVoiceDetected = false;
        mTimerCheckWrongClick->start();
        // Remembered so that the release is let through even if the device has lost its
        // authorisation or its information by then.
        if (key == kKeyCommand || key == kKeyDictation)
            mIsKeyPress = true;
        return;
    }

    mIsKeyRelease = true;
    if (key == kKeyCommand || key == kKeyDictation || key == kKeyOther)
        mIsKeyPress = false;
    // A release inside the start guard ends nothing. A press let go after 300 ms started its
    // recognition at 90 ms and is guarded until about 800 ms, so it keeps listening without the
    // key. A press held for 2 s is past the guard, and its release stops the recording.
    if (mInputView->isViewIdle() && mInputView->isViewReady() && mInputView->isViewFree()) {
        if (key == kKeyCommand) {
            if (mIsRecognizing && mMode == kModeCommand && !winCApplies()
                && !mTimerStartGuard->isActive())
                stopVoiceCommand();
        } else if (key == kKeyDictation && isNeedTranslate()) {
            if (mIsRecognizing && mMode == kModeTranslate && !mTimerStartGuard->isActive()) {
                // Only the recording stops here. mIsRecognizing stays true, so the final result
                // that comes after the release is still translated.
                stopRecognition();
                holdSendForFinalResult();
            }
        } else if (key == kKeyDictation) {
            // No guard test here, because stopDictation makes it itself.
            if (mIsRecognizing && mMode == kModeDictation)
                stopDictation();
        }
    } else {
        stopStatus();
        qDebug().noquote().nospace() << "stopStatus";
    }
}

// Runs 90 ms after a press. If the key is still down the press is real: the bar and the open boxes
// are dealt with first, then the click timer starts, then the new recognition. The start methods
// come last because they open windows that the steps before would close again.
void InputPresenter::onCheckWrongClick()
{
    qDebug().noquote().nospace() << "mTimerCheckWrongClick::timeout";
    if (mIsKeyRelease) {
        qDebug().noquote().nospace() << "a Wrong click";
        return;
    }
    if (!mInputView->isViewHidden())
        mInputView->toHide();

    // False means the press was used to go on speaking into a translation being edited; no new
    // recognition and no click check may follow.
    for (const BoxCalls *box : {&focusBox(), &noFocusBox()}) {
        if (!wrongClickCheckBox(*box))
            return;
    }

    mTimerCheckClick->start();

    if (mKey == kKeyCommand) {
        if (winCApplies())
            WinUtils::getInstance()->pressWinC();
        else
            startVoiceCommand();
    } else if (mKey == kKeyDictation) {
        if (!mInputView->isViewHidden())
            mInputView->toHide();
        if (isNeedTranslate())
            startTranslate();
        else
            startDictation();
    }
}

// Settles whether the press was a click or a long one. onRecVolume uses the outcome: silence ends
// only a recognition begun by a click, while a held key ends its own by being released.
void InputPresenter::onCheckClick()
{
    qDebug().noquote().nospace() << "mTimerCheckWrongClick::timeout";
    if (!mIsKeyRelease) {
        mIsClick = false;
        mIsLongClick = true;
        qDebug().noquote().nospace() << "a Long click";
        return;
    }
    mIsClick = true;
    mIsLongClick = false;
    qDebug().noquote().nospace() << "a single click";

    // A click while the command bar is up closes it, unless the pointer is over it. The
    // recognition is cancelled, not just stopped: cancelRecognition clears mIsRecognizing, so
    // results that still arrive are ignored.
    if (!mInputView->isViewHidden() && !mInputView->isOnMouseEnter()) {
        if (mIsRecognizing)
            cancelRecognition();
        mInputView->toHide();
        qDebug().noquote().nospace() << "mInputView->toHide() 0001";
    }

    // In click mode a click leaves the boxes open and the recognition running, so the user can
    // speak with the key up. When the view reports a BleMouse, the boxes are closed as they are
    // without click mode.
    if (mUserPreferences.isClickMode != 0 && !viewShowsBleMouse())
        return;

    clickCheckBox(focusBox());
    clickCheckBox(noFocusBox());
}

// The common gate of the long-press and double-click listeners. The release of an accepted press
// passes without authorisation, so what the press started can still be ended.
bool InputPresenter::takesDictationGesture(const char *listener, int key, int status) const
{
    if (mUserPreferences.keyType == 0)
        return false;
    qDebug().noquote().nospace() << listener << ":: key:" << key << ", status:" << status;
    if (!endsAcceptedPress(status) && !deviceAuthorised())
        return false;
    return key == kKeyDictation;
}

void InputPresenter::onLongClickListener(int key, int status)
{
    if (!takesDictationGesture("onLongClickListener", key, status))
        return;

    // Status 1 is the press and 0 the release; other values do nothing. Holding the key dictates
    // or translates, and a double click of the same key starts a voice command.
    if (status == 1) {
        mIsKeyPress = true;
        if (!mInputView->isViewHidden())
            mInputView->toHide();
        if (isNeedTranslate())
            startTranslate();
        else
            startDictation();
        return;
    }
    if (status != 0)
        return;

    mIsKeyPress = false;
    // longReleaseBox returns false when it leaves a translation open for the user to send; the
    // other box is then not looked at.
    for (const BoxCalls *box : {&focusBox(), &noFocusBox()}) {
        if (!longReleaseBox(*box))
            return;
    }
}

void InputPresenter::onDoubleClickListener(int key, int status)
{
    if (!takesDictationGesture("onDoubleClickListener", key, status))
        return;

    if (status != 0) {
        mIsKeyPress = true;
        if (!mInputView->isViewHidden())
            mInputView->toHide();
        hideShownBoxes("00012");
        if (winCApplies())
            WinUtils::getInstance()->pressWinC();
        else
            startVoiceCommand();
        return;
    }

    mIsKeyPress = false;
    if (!mIsRecognizing)
        return;
    // A release inside the bar's show delay finds it hidden: it still ends the command.
    if (!mInputView->isViewHidden() && mInputView->isOnMouseEnter()) {
        qDebug().noquote().nospace() << "=========mInputView->isOnMouseEnter()";
        if (mIsRecognizing) {
            stopEngine();
            stopIfActive(mTimerStartGuard);
        }
        mInputView->setMicImage(false);
        qDebug().noquote().nospace() << "&&&&&&&&&&&&&&&&&&&mute88";
        // Called directly so that the words heard so far are handled without waiting for the
        // engine's own end signal.
        onRecFinish();
        mTimerCloseTranslateView->start();
    } else {
        mIsRecording = false;
        // With nothing heard there is no command to answer, so the bar goes at once. Otherwise it
        // stays until onRecFinish and the command have run.
        if (!mHasResult)
            mInputView->toHide();
        stopEngine();
    }
}

// ---------------------------------------------------------------------------
// Starting and stopping recognitions

bool InputPresenter::isDeviceReady()
{
    const DeviceController *device = DeviceController::current();
    return device && device->linkReady();
}

// The same rule as FloatingBoxPresenter::isNeedTranslate, which uses its own settings copy. The
// two have to agree: that one chooses the box's labels, this one whether a dictation or a
// translation starts.
bool InputPresenter::isNeedTranslate() const
{
    return mUserPreferences.voiceTranslateMode != 0
           && voiceTranslateTargetRow().shortCode != recognitionRow().shortCode;
}

// Chooses between the caret's box and the fixed one. An entry for the foreground window's class
// overrides the caret: edit 1 means follow, another value means do not.
bool InputPresenter::isFocusFollow()
{
    WinUtils *win = WinUtils::getInstance();
    const QPoint caret = win->getCaretPos();
    const QString className = win->getForegroundClassName();
    for (const DirectUI &entry : qAsConst(mDirectUIs)) {
        if (entry.uiName == className)
            return entry.edit == 1;
    }
    // Both coordinates must be positive, so a caret reported at (0, 0) counts as none and the
    // fixed box is used.
    return caret.x() > 0 && caret.y() > 0;
}

// Looked up from the current recognition row at each start and stop; no engine is remembered in
// between.
SpeechEngine *InputPresenter::recognitionEngine() const
{
    return SpeechEngines::forEngine(recognitionRow().engine);
}

void InputPresenter::startEngine()
{
    recognitionEngine()->start(recognitionRow().id);
}

void InputPresenter::stopEngine()
{
    recognitionEngine()->stop();
}

void InputPresenter::startVoiceCommand()
{
    qDebug().noquote().nospace() << "InputPresenter:startVoiceCommand";
    if (!isDeviceReady())
        return;
    stopIfActive(mTimerDelayHide);
    hideShownBoxes("0005");
    mTimerCloseTranslateView->stop();
    mInputView->setMicImage(true);
    // Zeroes the flags that are set at the end of this method, so it has to come before them. It
    // also drops the answer of an earlier command that might still arrive. mResultList is not part
    // of it and is cleared separately.
    clearStatus();
    mInputView->clearInputText();
    mResultList.clear();
    mTimerStartGuard->start();
    startEngine();
    mSilenceCount = 0;
    mIsRecognizing = true;
    mMode = kModeCommand;
    mIsRecording = true;
    mInputView->showPlsSpeak();
}

void InputPresenter::startDictation()
{
    qDebug().noquote().nospace() << "InputPresenter:startDictation";
    if (!isDeviceReady())
        return;
    stopIfActive(mTimerDelayHide);
    clearStatus();
    mResultList.clear();
    mTimerStartGuard->start();
    if (!mInputView->isMenuViewHidden())
        mInputView->hideMenuView();
    if (!mInputView->isViewHidden()) {
        mInputView->toHide();
        qDebug().noquote().nospace() << "mInputView->toHide() 0003";
    }
    mInputView->setMicImage(true);
    mTimerCloseTranslateView->stop();
    // Chosen once for this dictation, from where the caret is now.
    const BoxCalls &box = isFocusFollow() ? focusBox() : noFocusBox();
    openRecognitionBox(box, box.initDictationView, &InputPresenter::stopLongDictation, "0006");
    startEngine();
    mSilenceCount = 0;
    mIsRecognizing = true;
    mMode = kModeDictation;
    mIsRecording = true;
}

// Like startDictation, but the box also depends on the room below the caret. The old source text
// and translation are cleared first, so the box does not open with the last ones. If the device is
// not ready, nothing is touched.
void InputPresenter::startTranslate()
{
    qDebug().noquote().nospace() << "InputPresenter:startTranslate";
    if (!isDeviceReady())
        return;
    stopIfActive(mTimerDelayHide);
    if (!mInputView->isMenuViewHidden())
        mInputView->hideMenuView();
    mTimerCloseTranslateView->stop();
    clearStatus();
    mResultList.clear();
    mInputView->clearVoiceTranslateText();
    mTimerStartGuard->start();
    mInputView->setMicImage(true);
    startEngine();
    mSilenceCount = 0;

    if (isFocusFollow()) {
        WinUtils *win = WinUtils::getInstance();
        const QPoint caret = win->getGuiThreadCaretPos();
        // The room down to the bottom of the work area of the caret's screen.
        const QRect screen = win->getScreenRect(caret);
        // With a work area from 0 to 1040 and the caret at 900, the room is 140. A box 200 high
        // does not fit, so the fixed box is used. top() + height() is the edge itself, while
        // QRect::bottom() would be one less.
        const int room = (screen.top() + screen.height()) - caret.y();
        // Too little room below the caret: the fixed box, while the
        // caret's box is not shown.
        if (room < mInputView->getFocusViewHeight()) {
            if (mInputView->isFocusViewHidden())
                mInputView->initNoFoTranslateView();
        } else {
            openRecognitionBox(focusBox(), focusBox().initTranslateView,
                               &InputPresenter::stopLongTranslate, "0007");
        }
    } else {
        openRecognitionBox(noFocusBox(), noFocusBox().initTranslateView,
                           &InputPresenter::stopLongTranslate, "0007");
    }
    mIsRecognizing = true;
    mMode = kModeTranslate;
    mIsRecording = true;
}

// Goes on speaking into a translation that is being edited. Unlike startTranslate it opens no box,
// leaves the box's texts alone and arms no start guard, so the key's release can end it however
// soon it comes.
void InputPresenter::continueTranslate()
{
    mIsVoiceDetected = false;
    mInputView->setMicImage(true);
    if (!isDeviceReady())
        return;
    stopIfActive(mTimerDelayHide);
    mTimerCloseTranslateView->stop();
    clearStatus();
    mResultList.clear();
    startEngine();
    mSilenceCount = 0;
    mIsRecognizing = true;
    mMode = kModeTranslate;
    mIsRecording = true;
}

// Ends the recording but leaves mIsRecognizing set: the engine may still send its final result,
// and onRecFinish needs the flag to handle it. stopVoiceCommand does the same without touching the
// microphone picture.
void InputPresenter::stopRecognition()
{
    stopEngine();
    mIsRecording = false;
    mInputView->setMicImage(false);
}

void InputPresenter::stopVoiceCommand()
{
    stopEngine();
    mIsRecording = false;
}

// Does nothing within the start guard, so callers can use it without a test of their own.
void InputPresenter::stopDictation()
{
    qDebug().noquote().nospace() << "InputPresenter::stopDictation()";
    if (!mTimerStartGuard->isActive())
        stopRecognition();
}

void InputPresenter::stopLongDictation()
{
    qDebug().noquote().nospace() << "InputPresenter::stopLongDictation()";
    stopLongTranslate();
}

// Ends the recording whether or not the guard is running, which is why it stops the guard first.
// With the guard stopped, onStartGuardEnd will not run, so an error remembered for it has to be
// settled here. stopLongDictation comes through here as well.
void InputPresenter::stopLongTranslate()
{
    stopIfActive(mTimerStartGuard);
    stopEngine();
    mIsRecording = false;
    mInputView->setMicImage(false);
    if (mErrorInGuard) {
        mErrorInGuard = false;
        delayHide();  // the hide the error armed found the recording still on
    }
}

// An engine error inside the guard stopped nothing: the recognition has
// ended all the same, and no end will come from the engine. The stop it
// could not make is made now, and the hide armed again.
void InputPresenter::onStartGuardEnd()
{
    if (!mErrorInGuard)
        return;
    mErrorInGuard = false;
    // If the recording was ended in another way meanwhile, there is nothing left to stop and the
    // hide is already arranged.
    if (!mIsRecognizing || !mIsRecording)
        return;
    qDebug().noquote().nospace() << "InputPresenter: the recognition ended in its start guard";
    if (mMode == kModeCommand) {
        if (!winCApplies())
            endVoiceCommandOnError();
    } else if (mMode == kModeDictation) {
        stopDictation();
    } else if (mMode == kModeTranslate) {
        stopRecognition();
    }
    delayHide();
}

// After an error no end comes from the engine, which would have ended the
// command: it ends here, or the bar's hide would wait for it for ever.
void InputPresenter::endVoiceCommandOnError()
{
    stopVoiceCommand();
    mIsRecognizing = false;
}

// Drops the recognition for good. clearStatus takes mIsRecognizing away, so late results and the
// engine's end are ignored, unlike after stopRecognition or stopStatus.
void InputPresenter::cancelRecognition()
{
    stopIfActive(mTimerStartGuard);
    stopEngine();
    mIsRecording = false;
    clearStatus();
}

// Safe to repeat: with no recognition running it only resets the microphone picture.
// mIsRecognizing is kept, so the end of a running recognition is still handled.
void InputPresenter::stopStatus()
{
    mInputView->resetMicImage();
    if (mIsRecognizing) {
        stopIfActive(mTimerStartGuard);
        stopEngine();
        mIsRecording = false;
    }
}

// Brings the state back to idle without calling the engine; a caller with a running recognition
// stops that first. mIsVoiceDetected is not reset here but by the next key press or by
// continueTranslate.
void InputPresenter::clearStatus()
{
    qDebug().noquote().nospace() << "InputPresenter::clearStatus()";
    mIsRecognizing = false;
    mMode = 0;
    mIsRecording = false;
    mHasResult = false;
    mCommands->dropPendingAnswer();
    mVolumeLevel = 0;
    mSilenceCount = 0;
    mErrorInGuard = false;
    mShownSourceText.clear();
}

void InputPresenter::setAudioEnable(bool enable)
{
    // Follows the same rule as FloatingBoxPresenter::setAudioEnable: with audioOnOff set, only
    // switching on gets through.
    if (mUserPreferences.audioOnOff != 0 && !enable)
        return;
    qDebug().noquote().nospace() << "InputPresenter::setAudioEnable:" << boolText(enable);
    if (DeviceController *device = DeviceController::current())
        device->setAudioEnableKeepAlive(enable);
}

// True tells the caller to leave the box open. It then closes through the recognition's own end,
// or through onFinalResultLate if that has not come after 3000 ms. False means the caller decides
// about the box itself.
bool InputPresenter::holdSendForFinalResult()
{
    // Sent now, the box would type the translation of the last running text:
    // the final result comes after the release. The recognition's end hides
    // the box once that is translated (onRecFinish, onDelayHide).
    if (mMode != kModeTranslate || mUserPreferences.isAutoSendMode == 0)
        return false;
    setAudioEnable(false);
    restart(mTimerFinalResult);
    return true;
}

void InputPresenter::onFinalResultLate()
{
    // The wait is over if the recognition has ended, and a recording that is on belongs to a newer
    // one. In both cases hiding now would send the wrong thing.
    if (mMode != kModeTranslate || !mIsRecognizing || mIsRecording)
        return;
    qDebug().noquote().nospace() << "InputPresenter: no final result in time, sending";
    hideShownBoxes("00010");
}

void InputPresenter::delayHide()
{
    // The recognition has ended: its own hide takes over from the wait.
    stopIfActive(mTimerFinalResult);
    // The interval depends on mMode, so this must run before clearStatus resets it: 2000 ms after
    // a command, 200 ms after a dictation or a translation. A second call begins the wait again.
    mTimerDelayHide->setInterval(
        Intervals::ms(mMode == kModeCommand ? kHideAfterCommandMs : kHideAfterInputMs));
    restart(mTimerDelayHide);
}

void InputPresenter::onDelayHide()
{
    // A new recording has begun since the hide was armed, and its windows must stay.
    if (mIsRecording)
        return;
    qDebug().noquote().nospace() << "InputPresenter::delayHide()";
    if (mMode == kModeCommand) {
        // The command is still being answered; onCommandDone clears the flag and arms this hide
        // again.
        if (mIsRecognizing)
            return;
        // The user may be reading the answer. The repeating close timer takes over and hides the
        // bar once the pointer has left it.
        if (mInputView->isOnMouseEnter()) {
            if (!mTimerCloseTranslateView->isActive())
                mTimerCloseTranslateView->start();
            return;
        }
        stopStatus();
        mInputView->toHide();
        qDebug().noquote().nospace() << "mInputView->toHide() 0004";
        return;
    }

    stopStatus();
    // True means this box is hidden, or has just been, and the other may be looked at. False means
    // something keeps a box open, and the pass ends.
    if (delayHideBox(focusBox()))
        delayHideBox(noFocusBox());
    // Once the dictation's box has gone, the text the input method would
    // have taken stays in a box of its own for the user to take.
    if (mMode == kModeDictation && !mIsRecognizing)
        keepHeldText();
}

// Called when the dictation's box has gone and when the input method's answer comes late, as the
// two may happen in either order. Emptying mHeldText afterwards means the text is shown once.
void InputPresenter::keepHeldText()
{
    if (!mDictationHeld || mHeldText.isEmpty())
        return;
    qDebug().noquote().nospace() << "InputPresenter: the dictation stays in the box";
    // The box that shows it is the user's to close: the dictation's own
    // closing (the pointer was over its box) is not for it.
    mTimerCloseTranslateView->stop();
    mInputView->keepNotTyped(mHeldText);
    mHeldText.clear();
}

// Pointers to the view's methods let one piece of code serve both boxes. The entries are filled by
// position: their order must match BoxCalls and the table in noFocusBox, since two entries of the
// same type could be swapped without an error.
const InputPresenter::BoxCalls &InputPresenter::focusBox()
{
    static const BoxCalls calls{&InputView::isFocusViewHidden,
                                &InputView::currentFocusView,
                                &InputView::isFoEditView,
                                &InputView::isFoOnMouseEnter,
                                &InputView::isFoOnMouseEnterClick,
                                &InputView::toHideFocusView,
                                &InputView::resetFoStatus,
                                &InputView::setFoKeySend,
                                &InputView::initFoDictationView,
                                &InputView::initFoTranslateView,
                                &InputView::startFoDictationAnimation,
                                &InputView::startFoTranslateAnimation,
                                "toHideFocusView",
                                "mInputView->toHideFocusView()  0003",
                                "&&&&&&&&&&&&&&&&&&&mute66"};
    return calls;
}

const InputPresenter::BoxCalls &InputPresenter::noFocusBox()
{
    static const BoxCalls calls{&InputView::isNoFocusViewHidden,
                                &InputView::currentNoFocusView,
                                &InputView::isNoFoEditView,
                                &InputView::isNoFoOnMouseEnter,
                                &InputView::isNoFoOnMouseEnterClick,
                                &InputView::toHideNoFocusView,
                                &InputView::resetNoFoStatus,
                                &InputView::setNoFoKeySend,
                                &InputView::initNoFoDictationView,
                                &InputView::initNoFoTranslateView,
                                &InputView::startNoFoDictationAnimation,
                                &InputView::startNoFoTranslateAnimation,
                                "toHideNoFocusView",
                                "mInputView->toHideNoFocusView() 0003",
                                "&&&&&&&&&&&&&&&&&&&mute77"};
    return calls;
}

void InputPresenter::hideBox(const BoxCalls &box, const char *tag)
{
    (mInputView->*box.toHide)();
    qDebug().noquote().nospace() << "mInputView->" << box.hideName << "() " << tag;
}

void InputPresenter::hideShownBoxes(const char *tag)
{
    for (const BoxCalls *box : {&focusBox(), &noFocusBox()}) {
        if (!(mInputView->*box->isHidden)())
            hideBox(*box, tag);
    }
}

// A command matches neither test and is left running, as it lives in the bar and not in a box.
void InputPresenter::stopLongOfMode()
{
    if (mMode == kModeDictation)
        stopLongDictation();
    if (mMode == kModeTranslate)
        stopLongTranslate();
}

// Returns false only if the press continued a translation being edited; the caller then starts
// nothing new. Editing is closed by the command key, while other keys leave the box open.
bool InputPresenter::wrongClickCheckBox(const BoxCalls &box)
{
    InputView *view = mInputView;
    if ((view->*box.isHidden)())
        return true;
    if ((view->*box.isEditView)()) {
        if (mKey == kKeyDictation) {
            continueTranslate();
            return false;
        }
        if (mKey == kKeyCommand) {
            (view->*box.resetStatus)();
            hideBox(box, "0002");
        }
        return true;
    }
    // The box sends what it holds as it closes; only then is it reset.
    (view->*box.setKeySend)();
    hideBox(box, "0001");
    (view->*box.resetStatus)();
    return true;
}

// A box with the pointer on it stays open, and its recognition goes on. Otherwise the recognition
// is stopped before the box hides.
void InputPresenter::clickCheckBox(const BoxCalls &box)
{
    if ((mInputView->*box.isHidden)() || (mInputView->*box.isOnMouseEnterClick)())
        return;
    if (mIsRecognizing)
        stopLongOfMode();
    (mInputView->*box.toHide)();
    qDebug().noquote().nospace() << box.clickHideLog;
}

bool InputPresenter::longReleaseBox(const BoxCalls &box)
{
    InputView *view = mInputView;
    if ((view->*box.isHidden)() || !mIsRecognizing)
        return true;
    // With the pointer on the box it is not closed under the user's hand: the recording stops, and
    // the close timer hides the box later.
    if ((view->*box.isOnMouseEnterClick)()) {
        stopStatus();
        view->setMicImage(false);
        mTimerCloseTranslateView->start();
        qDebug().noquote().nospace() << box.muteLog;
        return true;
    }
    // Clears mIsRecording, which holdSendForFinalResult relies on: onFinalResultLate gives up
    // while a recording is on.
    stopLongOfMode();
    // With automatic sending a translation waits for its final result, while a dictation's box
    // closes now. Without it a box on page 1, the translation page, stays open for the user to
    // send, and other pages close.
    if (mUserPreferences.isAutoSendMode != 0) {
        if (!holdSendForFinalResult())
            hideBox(box, "00010");
    } else if ((view->*box.currentView)() == 1) {
        return false;
    } else {
        hideBox(box, "00011");
    }
    return true;
}

void InputPresenter::openRecognitionBox(const BoxCalls &box, void (InputView::*init)(),
                                        void (InputPresenter::*stopLong)(), const char *tag)
{
    // A hidden box is set up and opened by init. One that is still showing is sent away and its
    // recording stopped instead, without init.
    if ((mInputView->*box.isHidden)()) {
        (mInputView->*init)();
        return;
    }
    (mInputView->*box.toHide)();
    (this->*stopLong)();
    qDebug().noquote().nospace() << "mInputView->" << box.hideName << "() " << tag;
}

// True lets the caller go on to the other box; false ends the pass because this box stays. The
// order of the tests matters: a busy view and a translation the user still has to send or edit
// come before the pointer test, so no close timer is started for them.
bool InputPresenter::delayHideBox(const BoxCalls &box)
{
    InputView *view = mInputView;
    if ((view->*box.isHidden)())
        return true;
    if (!view->isViewReady() || !view->isViewFree())
        return false;
    const bool translationPage = (view->*box.currentView)() == 1;
    // Hiding the box would take away a translation that is not sent automatically, or one the user
    // is editing.
    if (translationPage && (mUserPreferences.isAutoSendMode == 0 || (view->*box.isEditView)()))
        return false;
    if ((view->*box.isOnMouseEnter)()) {
        view->setMicImage(false);
        if (!mTimerCloseTranslateView->isActive())
            mTimerCloseTranslateView->start();
        return false;
    }
    hideBox(box, translationPage ? "0008" : "0009");
    return true;
}

// ---------------------------------------------------------------------------
// Results and typed output

QString InputPresenter::joinedText(const QString &running) const
{
    // Finished sentences and the running one are put together without a separator: "ab" and "cd"
    // with "ef" running give "abcdef".
    return mResultList.join(QString()) + running;
}

// Every occurrence is removed, also inside numbers: with the setting on, "Hi, 3.5!" becomes "Hi
// 35".
QString InputPresenter::withoutSigns(const QString &text) const
{
    if (mUserPreferences.isDelAllSign == 0)
        return text;
    QString out = text;
    for (const QString &sign :
         {QStringLiteral("，"), QStringLiteral(","), QStringLiteral("?"), QStringLiteral("？"),
          QStringLiteral("！"), QStringLiteral("!"), QStringLiteral("."), QStringLiteral("。")})
        out.remove(sign);
    return out;
}

QString InputPresenter::toTraditional(const QString &text)
{
    // Empty text returns here, so that an empty conversion below can only mean that the converter
    // failed. After the first such failure mConverterMissing stays set and the converter is not
    // asked again.
    if (!isTraditionalRow() || text.isEmpty() || mConverterMissing)
        return text;
    const QString converted = WinUtils::getInstance()->Simp2TradBIG5(text);
    if (!converted.isEmpty())
        return converted;
    // Without the converter the user still gets the words, in Simplified characters.
    mConverterMissing = true;
    qDebug().noquote().nospace()
        << "InputPresenter: no Traditional Chinese conversion, text stays as recognised";
    return text;
}

void InputPresenter::emptyTypedText()
{
    mTyping->endSegment();
}

// Replaces what the current segment has typed with word. isFinal only affects the log: final
// results are logged each time, running ones when due() allows. Closing the segment is up to the
// caller, through emptyTypedText.
void InputPresenter::sendOutput(const QString &word, bool isFinal)
{
    const bool logged = isFinal || mRunningResultLog.due();
    if (logged)
        qDebug().noquote().nospace() << "InputPresenter::sendOutput  word:" << logExcerpt(word)
                                     << ",  out word:" << logExcerpt(mTyping->aimedText());
    const QString rest = mTyping->typeOver(word);
    if (logged)
        qDebug().noquote().nospace() << "out word:" << logExcerpt(rest);
}

// The counterpart of sendOutput for a box whose source text is being edited. The part that no
// longer fits is taken back with Backspaces, and the new tail is inserted by the view instead of
// being typed.
QString InputPresenter::restoreContent(const QString &content)
{
    qDebug().noquote().nospace() << "InputPresenter::restoreContent  content:"
                                 << logExcerpt(content)
                                 << ",  out content:" << logExcerpt(mTyping->aimedText());
    // The box inserts the tail only after the Backspaces before it went
    // out, or they would take back the wrong characters. The tail is logged
    // as it goes in, after those Backspaces, as it always was.
    return mTyping->eraseTo(content, this, [this](const QString &tail) {
        qDebug().noquote().nospace() << "restoreContent outWord: " << logExcerpt(tail);
        mInputView->insertVoiceTranslateOnEditingSourceText(tail);
    });
}

// Clears what the last recognition left for typing before the first result arrives: its segment,
// its held text and the flag that the user was warned.
void InputPresenter::onRecBegin()
{
    emptyTypedText();
    // Its sentences go where its first one goes, or nowhere.
    mTyping->beginText();
    mDictationHeld = false;
    mHeldText.clear();
    mKeysNotBackTold = false;
    // A command types nothing; a dictation and a translation do. A
    // composing engine would keep a dictation's keys and type guesses of its
    // own: the keys wait until the look has told there is none. The user
    // may switch engines between dictations.
    if (mMode == kModeDictation) {
        mTyping->holdText();
        mInputMethod->look();
    } else if (!mInputMethodNamed && mMode != kModeCommand) {
        mInputMethod->look();
    }
}

// An empty name means no composing engine was found, and held keys may go out. With a name, a
// dictation that is still held is dropped and kept for the box; otherwise a translation gets a
// warning, once, as mInputMethodNamed then stays set.
void InputPresenter::onInputMethodLooked(const QString &engine)
{
    if (engine.isEmpty()) {
        mTyping->releaseText();
        return;
    }
    if (mTyping->isTextHeld()) {
        qDebug().noquote().nospace() << "InputPresenter: the input method composes typed letters ("
                                     << engine << "), the dictation is not typed";
        // Must be set before dropText: the signalNotTyped handler stores the dropped text only
        // while this flag is on.
        mDictationHeld = true;
        mTyping->dropText();
        mInputView->showMessage(inputMethodHeldText(engine));
        // A late answer: the box went without it.
        if (!mIsRecognizing && !mTimerDelayHide->isActive())
            keepHeldText();
        return;
    }
    if (mInputMethodNamed || mMode == kModeDictation)
        return;
    mInputMethodNamed = true;
    qDebug().noquote().nospace() << "InputPresenter: the input method composes typed letters ("
                                 << engine << ")";
    mInputView->showMessage(inputMethodText(engine));
}

QString InputPresenter::keysNotBackText()
{
    return tr("The input method did not pass the typed keys on: some of the text may be missing.");
}

QString InputPresenter::inputMethodHeldText(const QString &engine)
{
    return tr("The input method (%1) changes typed letters: the text stays in the box. Switch it "
              "to English or off to dictate.")
        .arg(engine);
}

QString InputPresenter::inputMethodText(const QString &engine)
{
    return tr("The input method (%1) changes typed letters. Switch it to English or off while "
              "dictating.")
        .arg(engine);
}

void InputPresenter::onRecFlushResult(QString result)
{
    // Engines may repeat a running result that has not changed; handling it again would only redo
    // the same output.
    if (!mIsRecognizing || result == mLastPartialResult)
        return;
    mLastPartialResult = result;
    mHasResult = true;
    if (mMode == kModeCommand) {
        // The bar and the translation box show the whole speech, so finished sentences are put in
        // front. A dictation passes only the running one, because earlier sentences are already
        // typed: with "ab" finished and "cd" running, the bar shows "abcd" and the dictation types
        // over with "cd".
        mInputView->setInputText(toTraditional(joinedText(result)));
    } else if (mMode == kModeDictation) {
        sendOutput(toTraditional(withoutSigns(result)), false);
    } else if (mMode == kModeTranslate) {
        showVoiceTranslateText(toTraditional(withoutSigns(joinedText(result))), false);
    }
}

void InputPresenter::onRecResult(QString result)
{
    qDebug().noquote().nospace() << "InputPresenter::onRecResult " << logExcerpt(result);
    if (!mIsRecognizing)
        return;
    mHasResult = true;
    // Appended first, so joinedText() below already contains this sentence.
    mResultList.append(result);
    if (mMode == kModeCommand) {
        mInputView->setInputText(toTraditional(joinedText()));
    } else if (mMode == kModeDictation) {
        sendOutput(toTraditional(withoutSigns(result)), true);
        // Ends the sentence's segment, so the next running result is typed after it and not over
        // it.
        emptyTypedText();
    } else if (mMode == kModeTranslate) {
        showVoiceTranslateText(toTraditional(withoutSigns(joinedText())), true);
    }
}

void InputPresenter::showVoiceTranslateText(const QString &text, bool isFinal)
{
    // While neither box is being edited, the source text is simply replaced as a whole and
    // remembered. Once the user edits, replacing it would wipe out the changes, so only the spoken
    // part is corrected from here on.
    if (!mInputView->isFoEditView() && !mInputView->isNoFoEditView()) {
        mInputView->setVoiceTranslateSourceText(text);
        mShownSourceText = text;
        return;
    }
    // Editing began while this text was shown: the pane holds it already,
    // so the correction starts from there, or the text would stand twice.
    if (!mShownSourceText.isEmpty() && mTyping->aimedText().isEmpty())
        mTyping->eraseTo(mShownSourceText, this, [](const QString &) {});
    mShownSourceText.clear();
    restoreContent(text);
    // The finished words now belong to the edited text. Left in the list, they would be joined to
    // the next sentence and inserted again.
    if (isFinal) {
        mResultList.clear();
        emptyTypedText();
    }
}

void InputPresenter::onRecFinish()
{
    qDebug().noquote().nospace() << "InputPresenter::onRecFinish(): " << boolText(mIsRecognizing);
    if (!mIsRecognizing)
        return;
    mInputView->updateVolume(0);
    // Nothing was recognised. If the recording has been stopped, the recognition ends here; if it
    // is still on, the flags stay so that the speaker can go on.
    if (!mHasResult) {
        if (!mIsRecording) {
            mIsRecognizing = false;
            delayHide();
        }
        qDebug().noquote().nospace() << "InputPresenter::onRecFinish() return 00";
        return;
    }
    mInputView->setMicImage(false);
    // The signs are not removed here, so the uploaded record and the spoken command keep them even
    // when the typed text does not.
    const QString content = toTraditional(joinedText());
    if (mMode == kModeDictation) {
        mTextRecord = TextRecord();
        mTextRecord.ip = mLocalIpId;
        mTextRecord.src = content;
        mTextRecord.type = 3;
        // An empty final (nothing was heard) is no text to keep.
        if (!content.trimmed().isEmpty())
            mHttpManager->uploadRecoed(
                mTextRecord, this, [](bool) {}, mTimeoutFunc, mErrorFunc);
        // Cleared before the hide is armed: onDelayHide shows a held dictation only when no
        // recognition is running.
        mIsRecognizing = false;
        delayHide();
    } else if (mMode == kModeTranslate) {
        mIsRecognizing = false;
        delayHide();
    } else {
        // mIsRecognizing stays set on this path, so the bar cannot be hidden before the answer.
        // onCommandDone clears it.
        handleVoiceCommand(content);
    }
}

QString InputPresenter::unreachableText()
{
    return tr("The recognition service cannot be reached");
}

void InputPresenter::onRecError(int code, QString msg)
{
    qDebug().noquote().nospace() << "onRecError:" << code << ", msg:" << logExcerpt(msg);
    // Without it the box would only say "pls speak!" and hide, nothing typed.
    if (code == SpeechEngine::ErrorServiceUnreachable && mIsRecognizing) {
        qDebug().noquote().nospace() << "InputPresenter: the recognition service cannot be reached";
        mInputView->showMessage(unreachableText());
    }
    mInputView->setMicImage(false);
    // Within the guard nothing is stopped, only remembered. For a dictation failing 100 ms after
    // its start, the hide fires at 300 ms, finds the recording on and returns. At 710 ms
    // onStartGuardEnd makes the stop and arms the hide again.
    if (mIsRecognizing && mTimerStartGuard->isActive())
        mErrorInGuard = true;
    if (mMode == kModeCommand) {
        if (!winCApplies() && !mTimerStartGuard->isActive())
            endVoiceCommandOnError();
    } else if (mMode == kModeDictation) {
        stopDictation();
    } else if (mMode == kModeTranslate) {
        if (!mTimerStartGuard->isActive())
            stopRecognition();
    }
    delayHide();
}

// Without it the box would only say "pls speak!" while nothing is recorded.
void InputPresenter::onRecorderFailed()
{
    if (!mIsRecognizing)
        return;
    qDebug().noquote().nospace() << "InputPresenter::onRecorderFailed";
    // Looked up in the translation context of MainWindow1600, not in this class's own, so the
    // source text must stay the same as the entry there.
    mInputView->showMessage(QCoreApplication::translate("MainWindow1600", "No audio device"));
}

// ---------------------------------------------------------------------------
// Volume, silence, gain and closing

void InputPresenter::onRecVolume(int volume)
{
    // Only the shown level is limited to 12; the tests below use the raw value.
    mVolumeLevel = volume > 12 ? 12 : volume;
    onUpdateVolume();
    // Levels 0 and 1 count as silence. Level 2 ends a silence but is not yet taken for a voice;
    // that needs 3 or more.
    if (volume < 2) {
        ++mSilenceCount;
    } else {
        if (volume > 2 && !mIsVoiceDetected) {
            mIsVoiceDetected = true;
            // Runs once for each press, at the first voice. Page 0 moves to the dictation
            // animation and page 2 to the translation one; other pages are left alone.
            for (const BoxCalls *box : {&noFocusBox(), &focusBox()}) {
                if ((mInputView->*box->isHidden)())
                    continue;
                const int page = (mInputView->*box->currentView)();
                if (page == 0)
                    (mInputView->*box->startDictationAnimation)();
                else if (page == 2)
                    (mInputView->*box->startTranslateAnimation)();
            }
            if (!mInputView->isViewHidden()) {
                mInputView->hidePlsSpeak();
                mTimerIdentify->start();
            }
        }
        mSilenceCount = 0;
    }

    // Silence ends only a recognition begun by a click. With the key held, pausing is allowed for
    // as long as the user likes.
    if (mIsClick && !mIsLongClick) {
        // Tested for equality, so it is met at the 50th quiet report in a row and not again until
        // a sound has reset the count. The pointer over a window, or the fixed box being edited,
        // keeps the command open.
        if (mSilenceCount == kCommandSilence && mMode == kModeCommand
            && !mInputView->isNoFoOnMouseEnter() && !mInputView->isFoOnMouseEnter()
            && !mInputView->isOnMouseEnter() && !mInputView->isNoFoEditView()) {
            qDebug().noquote().nospace() << "静音2S退出语音搜索窗口...";
            mInputView->setMicImage(false);
            if (!mTimerStartGuard->isActive())
                stopVoiceCommand();
            mSilenceCount = 0;
        }
        if (mSilenceCount >= kLongSilence) {
            if (mMode == kModeTranslate) {
                qDebug().noquote().nospace() << "静音60s退出语音翻译窗口...";
                if (!mTimerStartGuard->isActive())
                    stopRecognition();
                mSilenceCount = 0;
            } else if (mMode == kModeDictation) {
                qDebug().noquote().nospace() << "静音60s退出语音转字窗口...";
                stopDictation();
                mSilenceCount = 0;
            }
        }
    }
    // Each report pushes the closing back, so while audio arrives the timer does not fire. It runs
    // out one second after the last report.
    restart(mTimerCloseTranslateView);
}

// Once the recording is off, a report that still arrives is shown as zero, so the meter does not
// stay at its last level. Only the command bar is updated here; the floating boxes get the volume
// through their own presenters.
void InputPresenter::onUpdateVolume()
{
    if (!mIsRecognizing)
        return;
    if (!mIsRecording) {
        mVolumeLevel = 0;
        mSilenceCount = 0;
    }
    if (mMode == kModeCommand)
        mInputView->updateVolume(mVolumeLevel);
}

void InputPresenter::onIdentifyStep()
{
    // Cycles through 1 to 4: after 4 the count reaches 5 and is set back to 1, so the dots grow
    // from one to four and start over.
    ++mIdentifyStep;
    if (mIdentifyStep >= 5)
        mIdentifyStep = 1;
    switch (mIdentifyStep) {
    case 1: mInputView->setInputText(tr("Being identified.")); break;
    case 2: mInputView->setInputText(tr("Being identified..")); break;
    case 3: mInputView->setInputText(tr("Being identified...")); break;
    default: mInputView->setInputText(tr("Being identified....")); break;
    }
}

// Tries once a second to close what is left open. A return without stopping the timer means "try
// again", as with a busy view, the pointer on a box, a running recording or a result still
// awaited. The timer stops when a box is being edited, when nothing is showing, or after a window
// was closed.
void InputPresenter::onCloseTranslateView()
{
    qDebug().noquote().nospace() << "mTimerCloseTranslateView:timeout";
    if (!mInputView->isViewIdle() || !mInputView->isViewReady() || !mInputView->isViewFree())
        return;
    if (mInputView->isFoOnMouseEnter() || mInputView->isNoFoOnMouseEnter())
        return;
    // Audio that pauses for a second (a busy machine, a stalling microphone)
    // leaves a recording that is still on: its own end closes the windows.
    if (mIsRecording)
        return;
    // Closing now would send the translation before the final result's.
    if (mTimerFinalResult->isActive())
        return;
    if (mInputView->isFoEditView() || mInputView->isNoFoEditView()) {
        mTimerCloseTranslateView->stop();
        return;
    }
    if (mInputView->isViewHidden() && mInputView->isFocusViewHidden()
        && mInputView->isNoFocusViewHidden()) {
        mTimerCloseTranslateView->stop();
        return;
    }
    if (!mInputView->isOnInputMenuMouseEnter()) {
        for (const BoxCalls *box : {&focusBox(), &noFocusBox()}) {
            if ((mInputView->*box->isHidden)())
                continue;
            hideBox(*box, "0004");
            mTimerCloseTranslateView->stop();
        }
    }
    if (!mInputView->isViewHidden() && !mInputView->isOnMouseEnter()) {
        mInputView->toHide();
        qDebug().noquote().nospace() << "mInputView->toHide() 0002";
        mTimerCloseTranslateView->stop();
    }
}

void InputPresenter::onForceFinshView(int key, int status)
{
    onMouseEvent(key, status);
}

void InputPresenter::onMouseEvent(int key, int status)
{
    // Only the presses of keys 1 and 2 count; releases and other keys leave the windows alone.
    if (status == 0 || (key != 1 && key != 2))
        return;
    mInputView->forceFinish();
    stopIfActive(mTimerCloseTranslateView);
}

// ---------------------------------------------------------------------------
// The device side, the voice commands and the selection

int InputPresenter::getDeviceType() const
{
    const DeviceController *device = DeviceController::current();
    return device ? device->deviceType() : DeviceType::None;
}

bool InputPresenter::viewShowsBleMouse() const
{
    return mInputView->getDeviceType() == DeviceType::BleMouse;
}

bool InputPresenter::isDeviceInfoReady() const
{
    const DeviceController *device = DeviceController::current();
    return device && device->isDeviceInfoReady();
}

void InputPresenter::handleVoiceCommand(const QString &spoken)
{
    // Counted in UTF-16 units: one Chinese character is too short, "ok" is enough. If the
    // recording is still on, only the message is shown and the user can speak on. Otherwise the
    // bar goes at once, without the delay a command's answer gets.
    if (spoken.length() < 2) {
        mInputView->setInputText(QStringLiteral("\"") + spoken
                                 + QStringLiteral("\":It's too short!"));
        if (!mIsRecording) {
            mIsRecognizing = false;
            mInputView->toHide();
            qDebug().noquote().nospace() << "mInputView->toHide() 0006";
        }
        qDebug().noquote().nospace() << "InputPresenter::onRecFinish() content.length() < 2";
        return;
    }
    mCommands->handleVoiceCommand(spoken, recognitionRow().shortCode);
}

void InputPresenter::onCommandDone()
{
    // Cleared before the hide is armed, because onDelayHide leaves the bar open while a command is
    // still recognising.
    mIsRecognizing = false;
    delayHide();
}

// From here on the methods mostly pass the call to VoiceCommandPresenter, which holds the command
// logic; changes to matching or searching belong there.
bool InputPresenter::handleCommand(const QString &content)
{
    return mCommands->handleCommand(content);
}

bool InputPresenter::checkLocalCommand(const QString &content)
{
    return mCommands->checkLocalCommand(content);
}

bool InputPresenter::checkCommandType(int index)
{
    return mCommands->checkCommandType(index);
}

bool InputPresenter::matchPhraseList(const QString &content, const QString &list)
{
    return VoiceCommandPresenter::matchPhraseList(content, list);
}

void InputPresenter::handleIntent(SemanticParsingResult result)
{
    mCommands->handleIntent(result);
}

void InputPresenter::defaultSearch()
{
    // Searches for everything recognised so far, joined and converted in the same way as the text
    // shown in the bar.
    mCommands->defaultSearch(toTraditional(joinedText()));
}

QString InputPresenter::searchEngineAddress(int engine, bool intentForm)
{
    return VoiceCommandPresenter::searchEngineAddress(engine, intentForm);
}
