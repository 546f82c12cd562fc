/*
 * Carries the bubble's text through single-shot timers to one of three translation services, and
 * the answer back to the view. An edit waits in one timer, then translate() stores the text, gives
 * the request a new number and starts a second timer, whose end sends it. Callbacks carry that
 * number, and takeAnswer() lets a callback touch the view only if it is the first for the newest
 * number. The language row comes from a local copy of the preferences, kept in step by their
 * change signal. Reading aloud goes through the ReadAloud object, where the bubble and the toolbar
 * have separate marks.
 */
#include "WidgetPresenter/TextTranslatePresenter.h"

#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/ReadAloud.h"
#include "WidgetPresenter/TextTranslateView.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

namespace {

// A text handed over is asked for after kTranslateDebounceMs; one being
// typed after it rested kDelayTranslateMs; the hint shows if no answer came
// within kTranslatingHintMs.
constexpr int kTranslateDebounceMs = 1000;
constexpr int kDelayTranslateMs = 1500;
constexpr int kTranslatingHintMs = 1000;

// Makes a single-shot timer with no parent, so the caller has to give it one or it leaks.
QTimer *makeTimer(int interval)
{
    auto *timer = new QTimer;
    timer->setInterval(Intervals::ms(interval));
    timer->setSingleShot(true);
    return timer;
}

}  // namespace

TextTranslatePresenter::TextTranslatePresenter(TextTranslateView *view)
    : QObject(nullptr), mView(view)
{
    // This already calls into the view, so the view must be able to take its language row while
    // the presenter is still being constructed.
    initData();
}

void TextTranslatePresenter::initData()
{
    mLocalIpId = 0;
    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    mPreferences = preferences->getUserPreferences();
    qDebug().noquote().nospace() << "TextTranslatePresenter->getUserPreferences";
    mView->setTextTranslateLanguage(textTranslateLanguage());
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &TextTranslatePresenter::onPreferencesChange);

    // The timers are children of the presenter, which lives as long as the bubble.
    mTimerDelayTranslate = makeTimer(kDelayTranslateMs);
    mTimerDelayTranslate->setParent(this);
    connect(mTimerDelayTranslate, &QTimer::timeout, this,
            &TextTranslatePresenter::onDelayTranslate);
    mTimerTranslatingHint = makeTimer(kTranslatingHintMs);
    mTimerTranslatingHint->setParent(this);
    connect(mTimerTranslatingHint, &QTimer::timeout, this,
            &TextTranslatePresenter::onTranslatingHint);
    mIsTranslateFinish = false;
    mTimerTranslate = makeTimer(kTranslateDebounceMs);
    mTimerTranslate->setParent(this);
    connect(mTimerTranslate, &QTimer::timeout, this, &TextTranslatePresenter::onRequest);

    ReadAloud *reading = ReadAloud::current();
    reading->setReads(ReadAloud::Bubble, false);
    // A reading that brings nothing ends as one that played out.
    connect(reading, &ReadAloud::over, this, &TextTranslatePresenter::onReadingOver);
    connect(reading, &ReadAloud::failed, this, &TextTranslatePresenter::onReadingOver);
}

int TextTranslatePresenter::textTranslateLanguage() const
{
    // Tests the stored row on every call instead of correcting it, so a row outside the table
    // stays in the preferences while the default row is used in its place.
    if (tableRow(GoogleTranslateLanguages, mPreferences.textTranslateLanguage))
        return mPreferences.textTranslateLanguage;
    return UserPreferences().textTranslateLanguage;
}

const TranslateLanguage &TextTranslatePresenter::targetRow() const
{
    // The dereference relies on the default row being in the table, since that is what an unknown
    // stored row turns into.
    return *tableRow(GoogleTranslateLanguages, textTranslateLanguage());
}

void TextTranslatePresenter::translate(const QString &text)
{
    // Empty text changes nothing: a request already waiting or sent keeps its number and still
    // counts.
    if (text.isEmpty())
        return;
    mIsTranslateFinish = false;
    mTranslateText = text;
    // A reply still out is for an older text or language now.
    ++mRequestId;
    // Starting a running timer restarts it, so texts arriving at 0 and 400 ms lead to one request,
    // at about 1400 ms, with the later text.
    mTimerTranslate->start();
    qDebug().noquote().nospace() << "======text: " << text.size() << " characters";
}

void TextTranslatePresenter::delayTranslate()
{
    // Each edit restarts the wait. Edits at 0 and 600 ms fire it at about 2100 ms, and translate()
    // then adds its own 1000 ms before anything is sent.
    mTimerDelayTranslate->stop();
    mTimerDelayTranslate->start();
}

void TextTranslatePresenter::startTranslatingHint()
{
    // Unlike the other two timers, a running one is left alone: calls at 0 and 700 ms still show
    // the hint at about 1000 ms, so repeated calls can't keep putting it off.
    if (!mTimerTranslatingHint->isActive())
        mTimerTranslatingHint->start();
}

bool TextTranslatePresenter::isTargetLanguageSpeakable() const
{
    return targetRow().speakable;
}

QString TextTranslatePresenter::getTargetLanguageCode() const
{
    return targetRow().code;
}

void TextTranslatePresenter::selectAll()
{
    WinUtils::getInstance()->pressCtrlA();
}

void TextTranslatePresenter::copy()
{
    WinUtils::getInstance()->pressCtrlC();
}

void TextTranslatePresenter::setLocalIpId(int id)
{
    mLocalIpId = id;
}

void TextTranslatePresenter::onRequest()
{
    const TranslateLanguage &row = targetRow();
    const QString source = QStringLiteral("auto");
    HttpManager *http = HttpManager::getInstance();
    // Captured by value in every callback, because mRequestId may have moved on by the time the
    // reply arrives.
    const quint64 id = mRequestId;
    // Builds the failure callback for whichever service is chosen below. Only the pointer to the
    // log line is kept, so it must be a string literal or something else that outlives the
    // request.
    const auto errorHint = [this, id](const char *line) {
        return [this, id, line](const QString &, QNetworkReply::NetworkError error) {
            if (!takeAnswer(id))
                return;
            qDebug().noquote().nospace() << QString::fromUtf8(line) << networkErrorName(error);
            mView->showHint(HintError);
        };
    };
    const auto timeoutHint = [this, id](const char *line) {
        return [this, id, line](const QString &) {
            if (!takeAnswer(id))
                return;
            qDebug().noquote().nospace() << QString::fromUtf8(line);
            mView->showHint(HintError);
        };
    };

    // Two short codes have a service and a target code of their own; every other row goes to
    // Google with the code from the table.
    if (row.shortCode == QLatin1String("can")) {
        http->baiduTranslate(
            mLocalIpId, source, QStringLiteral("yue"), mTranslateText, this,
            [this, id](bool ok, const BaiduTranslateMessage &message) {
                // The answer comes in segments, put together one per line: "a" and "b" become "a",
                // a line break, "b". No segments give an empty text, which onResult() treats as a
                // failure.
                QStringList lines;
                for (const TransResult &segment : message.trans_result)
                    lines << segment.dst;
                onResult(id, ok, lines.join(QLatin1Char('\n')));
            },
            timeoutHint("百度翻译请求超时!"), errorHint("百度翻译请求错误:"));
    } else if (row.shortCode == QLatin1String("canT")) {
        http->zevazovivTranslate(
            mLocalIpId, source, QStringLiteral("zh-HK"), mTranslateText, this,
            [this, id](bool ok, const QString &text) { onResult(id, ok, text); },
            timeoutHint("双猴翻译请求超时!"), errorHint("双猴翻译请求错误:"));
    } else {
        http->googleTranslate(
            mLocalIpId, source, row.code, mTranslateText, this,
            [this, id](bool ok, const GoogleTranslateResult &result) {
                onResult(id, ok, result.text);
            },
            timeoutHint("google翻译请求超时!"), errorHint("google翻译请求错误:"));
    }
}

// Only the first answer to the newest request counts: a slower reply for an
// earlier text or language, or a time-out's cancelled reply, is dropped.
bool TextTranslatePresenter::takeAnswer(quint64 id)
{
    // After the first translate() the request number is 1 and the answered one 0, so reply 1
    // passes and a second callback for 1 is dropped. If translate() runs again before the reply,
    // the number is 2 and reply 1 is dropped. Both start at 0, so nothing passes before a first
    // translate().
    if (id != mRequestId || id == mAnsweredId) {
        qDebug().noquote().nospace()
            << "TextTranslatePresenter: reply for an older request dropped";
        return false;
    }
    mAnsweredId = id;
    return true;
}

void TextTranslatePresenter::onResult(quint64 id, bool ok, const QString &text)
{
    if (!takeAnswer(id))
        return;
    // A reply that succeeded but holds no text shows the error hint rather than blanking the
    // target.
    if (ok && !text.isEmpty())
        mView->setTargetText(text);
    else
        mView->showHint(HintError);
    // Set for a failed reply as well, so a hint timer that fires later does not cover the error
    // with the translating hint.
    mIsTranslateFinish = true;
}

void TextTranslatePresenter::onTranslatingHint()
{
    if (!mIsTranslateFinish)
        mView->showHint(HintTranslating);
}

void TextTranslatePresenter::onDelayTranslate()
{
    // The text is read when the timer fires, not when the edit came, so the request gets what the
    // bubble holds after the pause.
    const QString text = mView->getSourceText();
    if (!text.isEmpty())
        translate(text);
}

void TextTranslatePresenter::onTextTranslateLanguageChange(int index)
{
    // No current row (the list is being refilled) or one the table lacks:
    // the list goes back to the stored row and nothing is saved.
    if (!tableRow(GoogleTranslateLanguages, index)) {
        mView->setTextTranslateLanguage(textTranslateLanguage());
        return;
    }
    // Choosing the stored row again neither saves nor translates. This also ends the round if the
    // view reports back a row that was just set on it.
    if (index == mPreferences.textTranslateLanguage)
        return;
    // Changed before saving and translating, because the whole struct is saved and targetRow()
    // reads the new row from it when the request goes out.
    mPreferences.textTranslateLanguage = index;
    PreferencesUtils::getInstance()->setUserPreferences(mPreferences);
    // With the bubble hidden the choice is only saved; no request is made.
    if (mView->isViewHidden())
        return;
    // translate() returns on empty text without touching this timer, so a request still waiting
    // for the earlier text has to be stopped here.
    mTimerTranslate->stop();
    translate(mView->getSourceText());
    mView->showHint(HintTranslating);
}

void TextTranslatePresenter::onFollowSpeak(const QString &translation)
{
    const ReadAloud::Change change =
        ReadAloud::current()->toggle(ReadAloud::Bubble, translation, getTargetLanguageCode());
    // Started turns the reading look on, any other change turns it off, and Unchanged leaves the
    // button as it is.
    if (change != ReadAloud::Unchanged)
        mView->setReadingLook(change == ReadAloud::Started);
}

bool TextTranslatePresenter::isFollowSpeak() const
{
    return ReadAloud::current()->reads(ReadAloud::Bubble);
}

void TextTranslatePresenter::onLanguageChosen(int index)
{
    // The new row is stored first, whether or not a reading is on. The rest only ends the bubble's
    // own reading, whose text is in the previous language, and leaves a toolbar reading playing.
    onTextTranslateLanguageChange(index);
    ReadAloud *reading = ReadAloud::current();
    if (!reading->reads(ReadAloud::Bubble))
        return;
    reading->setReads(ReadAloud::Bubble, false);
    reading->stop();
    mView->setReadingLook(false);
}

void TextTranslatePresenter::onClose()
{
    ReadAloud *reading = ReadAloud::current();
    if (!reading->reads(ReadAloud::Toolbar))
        reading->stopPlaying();
}

void TextTranslatePresenter::onReadingOver()
{
    // A hidden bubble is left as it is, its mark in ReadAloud included.
    if (mView->isViewHidden())
        return;
    ReadAloud::current()->setReads(ReadAloud::Bubble, false);
    mView->setReadingLook(false);
}

void TextTranslatePresenter::onPreferencesChange(UserPreferences preferences)
{
    // Replaced first, since textTranslateLanguage() reads the row from this copy. Keeping it
    // current also matters for the next language change, which saves the whole struct and would
    // otherwise write old values over newer settings.
    mPreferences = preferences;
    mView->setTextTranslateLanguage(textTranslateLanguage());
}
