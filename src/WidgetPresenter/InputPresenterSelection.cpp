// Selection translation and reading aloud: a drag or a double click over
// text copies the selection with the user's clipboard saved around the copy,
// then the selection toolbar offers to translate or read it.
#include "WidgetPresenter/InputPresenter.h"

#include "Hid/DeviceType.h"
#include "Hook/HookManager.h"
#include "BaiduSpeech/BaiduSpeech.h"
#include "Platform/AppPaths.h"
#include "Platform/ClipboardBackend.h"
#include "Utils/ClipboardUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputView.h"
#include "ZevazoViv/ZevazoVivTTS.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kLeftButton = 1;
constexpr int kClipboardWaitMs = 50;
// The check is "more than", so the fifth empty tick gives up: with the 50 ms tick, about 250 ms of
// polling after the first 50 ms wait.
constexpr int kEmptyTicksBeforeGivingUp = 4;

// The clipboard's plain text as it is now; empty while another program
// holds the clipboard.
QString clipboardText()
{
    ClipboardBackend *clipboard = ClipboardBackend::instance();
    // The tries follow each other without a pause, so a clipboard that stays held costs the GUI
    // thread little time and yields an empty text.
    for (int i = 0; i < ClipboardUtils::kTextTestOpenTries; ++i) {
        if (!clipboard->open())
            continue;
        // Content that is not text, such as an image, reads as empty; the text is taken before
        // close(), while the clipboard is still held.
        const QString text = clipboard->hasText() ? clipboard->text() : QString();
        clipboard->close();
        return text;
    }
    return QString();
}

} // namespace

// mHookManager must be set before this runs, since the connections take it as sender. Run it once:
// a second run would make new timers and double every connection.
void InputPresenter::initSelection()
{
    mClipboardText.clear();
    mClipboardCheckCount = 0;
    // Does two jobs: while it runs, a save counts as under way, and when it fires, the save is
    // given up and the clipboard restored.
    mTimerRevertClipboard = new QTimer(this);
    mTimerRevertClipboard->setInterval(500);
    mTimerRevertClipboard->setSingleShot(true);
    connect(mTimerRevertClipboard, &QTimer::timeout, this, &InputPresenter::onRevertClipboardTimeout);
    mTimerCheckClipboard = new QTimer(this);
    // Repeats until onCheckClipboard stops it, on found text or after too many empty ticks.
    mTimerCheckClipboard->setInterval(50);
    connect(mTimerCheckClipboard, &QTimer::timeout, this, &InputPresenter::onCheckClipboard);

    // Queued, so the hook's emit returns at once and the clipboard work starts later from the
    // event loop.
    connect(mHookManager, &HookManager::signalPaddleWords, this, &InputPresenter::onPaddleWords,
            Qt::QueuedConnection);
    connect(mHookManager, &HookManager::signalDoubleClickListener, this,
            &InputPresenter::onSelectionDoubleClick, Qt::QueuedConnection);
    connect(ClipboardUtils::getInstance(), &ClipboardUtils::signalCacheClipboardResult, this,
            &InputPresenter::onCacheClipboardResult, Qt::QueuedConnection);
}

void InputPresenter::onPaddleWords(int status)
{
    if (status != 0)
        selectionTriggered(true);
}

void InputPresenter::onSelectionDoubleClick(int key, int status)
{
    if (key == kLeftButton && status == 0)
        selectionTriggered(false);
}

void InputPresenter::selectionTriggered(bool swipe)
{
    // A textTranslateMode of 0 turns the feature off; checked before the save, so a refused
    // trigger leaves the clipboard untouched.
    if (!deviceAuthorised() || !mInputView->canShowPaddleWordsView()
        || mUserPreferences.textTranslateMode == 0)
        return;
    const bool receiver = mBaiduSpeech->getDeviceType() == DeviceType::Receiver;
    if (swipe)
        qDebug().noquote().nospace() << (receiver ? "划动触发划词HID" : "划动触发划词BLE");
    else
        qDebug().noquote().nospace() << (receiver ? "双击触发划词" : "A");
    // A second trigger while a save is under way only extends the wait.
    if (!mTimerRevertClipboard->isActive())
        emit ClipboardUtils::getInstance()->cacheClipboard();
    // Must come after the isActive() test, which would otherwise always find the timer running.
    // The restart gives the full 500 ms again: a second trigger at 300 ms moves the time-out to
    // 800 ms. The save's result arrives queued, so it finds the timer already running even when
    // the save ends at once.
    mTimerRevertClipboard->stop();
    mTimerRevertClipboard->start();
}

void InputPresenter::onCacheClipboardResult(bool saved)
{
    // A failed save sends no copy key and leaves the timer running, so the time-out still asks for
    // the restore.
    if (!saved)
        return;
    // A report after the time-out comes when the restore is already queued
    // behind the save: a copy now would leave the selection on the
    // clipboard in place of what the user had there.
    if (!mTimerRevertClipboard->isActive()) {
        qDebug().noquote().nospace() << "cacheClipboard reported after the time-out; no copy";
        return;
    }
    // Sent only once the save is reported, because the copy replaces what the clipboard holds.
    WinUtils::getInstance()->pressCtrlC();
    qDebug().noquote().nospace() << "处理剪切板数据...";
    // Stopped so that the time-out cannot restore the clipboard before the copied text is read.
    // From here on, each way out of the steps that follow has to emit revertClipboard itself.
    mTimerRevertClipboard->stop();
    onClipboardDataChange();
}

void InputPresenter::onClipboardDataChange()
{
    ClipboardUtils *clipboard = ClipboardUtils::getInstance();
    // The copy may already have happened, so even a refusal has to restore the clipboard.
    if (mUserPreferences.textTranslateMode == 0 || !deviceAuthorised()) {
        emit clipboard->revertClipboard();
        return;
    }
    // The application needs a moment to answer the copy key; a timer keeps
    // the GUI thread serving the clipboard meanwhile.
    QTimer::singleShot(kClipboardWaitMs, this, &InputPresenter::continueClipboardDataChange);
}

void InputPresenter::continueClipboardDataChange()
{
    ClipboardUtils *clipboard = ClipboardUtils::getInstance();
    const bool empty = clipboard->isNULL();
    qDebug().noquote().nospace() << "ClipboardUtils::getInstance()->isNULL(): "
                                 << (empty ? "true" : "false");
    // Asked again because the answer may have changed since the trigger.
    if (!mInputView->canShowPaddleWordsView()) {
        emit clipboard->revertClipboard();
        return;
    }
    // The application has not answered the copy key yet: polling takes over, and the restore is
    // left to onCheckClipboard.
    if (empty) {
        qDebug().noquote().nospace() << "onClipboardDataChange is NULL: "
                                     << (clipboard->isNULL() ? "true" : "false");
        if (mTimerCheckClipboard->isActive())
            mTimerCheckClipboard->stop();
        mClipboardCheckCount = 0;
        mTimerCheckClipboard->start();
        return;
    }
    // Read before the restore is requested, which would put the user's own content back. The
    // member keeps the text for the later translation or reading.
    mClipboardText = clipboardText();
    emit clipboard->revertClipboard();
    // A selection of only spaces or line breaks brings up no toolbar; the clipboard is already
    // being restored.
    if (mClipboardText.trimmed().isEmpty()) {
        qDebug().noquote().nospace() << "55555555555555555555555";
        return;
    }
    // A toolbar still up from an earlier selection is closed first, so the test below can pass and
    // show it anew. While the translation bubble is open, it stays closed.
    if (!mInputView->isPaddleWordsViewHidden())
        mInputView->hidePaddleWordsView();
    if (mInputView->isTextTranslateViewHidden() && mInputView->isPaddleWordsViewHidden()) {
        qDebug().noquote().nospace() << "onClipboardDataChange4: " << mClipboardText;
        mInputView->showPaddleWordsView();
    }
}

// One polling tick: the first four empty ones only count, the fifth stops the timer and restores
// the clipboard without showing anything.
void InputPresenter::onCheckClipboard()
{
    ClipboardUtils *clipboard = ClipboardUtils::getInstance();
    if (clipboard->isNULL()) {
        ++mClipboardCheckCount;
        if (mClipboardCheckCount > kEmptyTicksBeforeGivingUp) {
            mTimerCheckClipboard->stop();
            mClipboardCheckCount = 0;
            emit clipboard->revertClipboard();
            qDebug().noquote().nospace() << "mTimerCheckClipboard stop()";
        }
        return;
    }
    // The timer repeats, so without this stop the next tick would read the clipboard again, by
    // then perhaps the user's restored content.
    mTimerCheckClipboard->stop();
    mClipboardCheckCount = 0;
    mClipboardText = clipboardText();
    emit clipboard->revertClipboard();
    if (!mInputView->isPaddleWordsViewHidden())
        mInputView->hidePaddleWordsView();
    if (mInputView->isTextTranslateViewHidden() && mInputView->isPaddleWordsViewHidden()) {
        qDebug().noquote().nospace() << "mTimerCheckClipboard  Text: " << mClipboardText;
        mInputView->showPaddleWordsView();
    }
}

// Reached when no successful save was reported within 500 ms of the last trigger. The timer is
// then inactive, which is how onCacheClipboardResult knows that a late report must not copy.
void InputPresenter::onRevertClipboardTimeout()
{
    qDebug().noquote().nospace() << "超时, 复位剪切板...";
    emit ClipboardUtils::getInstance()->revertClipboard();
}

void InputPresenter::onToShowTextTranslate()
{
    // The lambda reads mClipboardText when the timer fires, so the bubble gets the text held at
    // that moment, not at the call.
    QTimer::singleShot(kClipboardWaitMs, this,
                       [this] { mInputView->setTextTranslateSourceText(mClipboardText); });
}

void InputPresenter::onToStartTextReading(int pronPerson)
{
    Q_UNUSED(pronPerson)
    ZevazoVivTTS *tts = ZevazoVivTTS::getInstance();
    // A reading still playing is stopped first, even if the new one then turns out to have no
    // speakable language.
    if (tts->isPlaying())
        tts->stop();
    // A stored row outside the table falls back to the default preference's row, which must exist
    // in the table, as it is used without another check.
    const TranslateLanguage *row = tableRow(GoogleTranslateLanguages, mUserPreferences.textTranslateLanguage);
    if (!row)
        row = tableRow(GoogleTranslateLanguages, UserPreferences().textTranslateLanguage);
    if (!row->speakable) {
        // Nothing will play: whoever waits for this reading must hear so.
        emit tts->speechSynthesisError();
        return;
    }
    QFile file(AppPaths::programDir() + QStringLiteral("/text.txt"));
    if (file.exists())
        file.remove();
    // A file that cannot be opened does not stop the reading, since the text itself also goes with
    // the signal below.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        QTextStream stream(&file);
        // Set explicitly because the stream would otherwise encode in the system's locale, which
        // may not hold every character of the selection.
        stream.setCodec("UTF-8");
        stream << mClipboardText << '\n';
        file.close();
    }
    emit tts->speechSynthesis(mClipboardText, row->code);
}
