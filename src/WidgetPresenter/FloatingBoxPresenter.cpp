/*
 * Drives one floating box through the FloatingBoxView interface: settings labels, volume,
 * translation, reading aloud and typing. translate() arms a single-shot timer whose timeout runs
 * requestTranslation; the reply comes back through onTranslated or onTranslateFailed, and an
 * accepted one ends in endRequest. The stored result then waits for outputResult, which hands it
 * to the typing queue. mRequestId ties these steps together, since it moves on with each new text
 * and a reply that carries an older number is dropped. start() has to run before translate or
 * clearTranslate, because it creates the timer they use.
 */
#include "WidgetPresenter/FloatingBoxPresenter.h"

#include "Device/DeviceController.h"
#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/FloatingBoxView.h"
#include "WidgetPresenter/SpeechEngines.h"
#include "WidgetPresenter/TypingQueue.h"

#include <QDebug>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A translation is asked for once the text has rested this long.
constexpr int kBoxTranslateDebounceMs = 1000;

// The text is taken by value, so the caller's string stays as it was. Each sign is read as UTF-8
// and removed wherever it occurs: "a,b?" with the signs "," and "?" becomes "ab". The sign
// literals must therefore be stored as UTF-8.
QString removeSigns(QString text, std::initializer_list<const char *> signs)
{
    for (const char *sign : signs)
        text.remove(QString::fromUtf8(sign));
    return text;
}

}  // namespace

// The target alone chooses the engine; the source only decides which source code is sent. For a
// target other than "can" and "canT", the source row "15362" gives Google with "zh-CN", and the
// row "en-US" gives Google with "auto".
TranslationRoute translationRoute(const TranslateLanguage &target, const SpeechLanguage &source)
{
    TranslationRoute route;
    if (target.shortCode == QLatin1String("can")) {
        route.engine = TranslationRoute::Baidu;
        route.target = QStringLiteral("yue");
        // Baidu takes none of the recognition rows' identifiers ("en-US", "15362").
        route.source = QStringLiteral("auto");
    } else if (target.shortCode == QLatin1String("canT")) {
        route.engine = TranslationRoute::ZevazoViv;
        route.target = QStringLiteral("zh-HK");
        // These three rows are sent as "zh-CN" whatever their own short code is; another row sends
        // its short code, as no "auto" is used on this route.
        const bool chinese = source.id == QLatin1String("15362")
                             || source.id == QLatin1String("16372")
                             || source.id == QLatin1String("zh-TW");
        route.source = chinese ? QStringLiteral("zh-CN") : source.shortCode;
    } else {
        route.engine = TranslationRoute::Google;
        route.target = target.code;
        // Only the row "15362" names its language here. The rows "16372" and "zh-TW", which the
        // branch above also maps to "zh-CN", go out as "auto".
        route.source =
            source.id == QLatin1String("15362") ? QStringLiteral("zh-CN") : QStringLiteral("auto");
    }
    return route;
}

// The view is only stored here, not called: this runs before the subclass has made its own
// members. mTimerTranslate stays null until start().
FloatingBoxPresenter::FloatingBoxPresenter(const QString &name, FloatingBoxView *view,
                                           bool googleHintFirst, ReadAloud::Reader reader)
    : mName(name)
    , mView(view)
    , mGoogleHintFirst(googleHintFirst)
    , mReader(reader)
    , mTyping(new TypingQueue(this))
{
}

// The timer and the typing queue are children of this object, so QObject deletes them and nothing
// is left to do here.
FloatingBoxPresenter::~FloatingBoxPresenter() = default;

void FloatingBoxPresenter::start()
{
    mIsWaitingHide = false;
    mLocalIpId = 0;
    mIsTranslateFinish = true;
    PreferencesUtils *settings = PreferencesUtils::getInstance();
    mPreferences = settings->getUserPreferences();
    qDebug().noquote().nospace() << mName << "->getUserPreferences";
    // Applied once by hand, so the view shows the stored settings without waiting for the first
    // change signal.
    onChangePreferences(mPreferences);
    connect(settings, &PreferencesUtils::signalPreferencesChange, this,
            &FloatingBoxPresenter::onChangePreferences);
    // The recognition row may move to another engine at run time, so the meter listens to all
    // engines from the start.
    for (SpeechEngine *engine : SpeechEngines::all())
        connect(engine, &SpeechEngine::signalVolume, this, &FloatingBoxPresenter::onRecVolume);
    mTimerTranslate = new QTimer(this);
    mTimerTranslate->setInterval(Intervals::ms(kBoxTranslateDebounceMs));
    // One timeout for each rest of the text; a repeating timer would send the same text again
    // every interval.
    mTimerTranslate->setSingleShot(true);
    connect(mTimerTranslate, &QTimer::timeout, this, &FloatingBoxPresenter::requestTranslation);
    ReadAloud *reading = ReadAloud::current();
    reading->setReads(mReader, false);
    connect(reading, &ReadAloud::over, this, &FloatingBoxPresenter::onReadingOver);
    connect(reading, &ReadAloud::failed, this, &FloatingBoxPresenter::onReadingFailed);
}

// toggle() decides whether this press starts or ends the reading. The button is redrawn only when
// something changed: lit for Started, unlit for another change, and left as it is for Unchanged.
void FloatingBoxPresenter::onFollowSpeak(const QString &translation)
{
    const ReadAloud::Change change =
        ReadAloud::current()->toggle(mReader, translation, getTargetLanguageCode());
    if (change != ReadAloud::Unchanged)
        mView->setFollowSpeakLook(change == ReadAloud::Started);
}

bool FloatingBoxPresenter::isFollowSpeak() const
{
    return ReadAloud::current()->reads(mReader);
}

void FloatingBoxPresenter::stopPlaying()
{
    ReadAloud::current()->stopPlaying();
}

void FloatingBoxPresenter::onReadingOver()
{
    if (mView->isViewHidden())
        return;
    // Cleared before toWaitingHide, so a view that asks isFollowSpeak() while it decides whether
    // to hide already gets false.
    ReadAloud::current()->setReads(mReader, false);
    mView->toWaitingHide();
    mView->setFollowSpeakLook(false);
}

void FloatingBoxPresenter::onReadingFailed()
{
    ReadAloud *reading = ReadAloud::current();
    // A failure concerns only the box whose text was being read; onReadingOver, in contrast, acts
    // on whichever box is showing.
    if (!reading->reads(mReader))
        return;
    reading->setReads(mReader, false);
    mView->setFollowSpeakLook(false);
    // It never plays out: ended here also while hidden, or the next hide
    // would keep the box up.
    if (!mView->isViewHidden())
        mView->toWaitingHide();
}

void FloatingBoxPresenter::rePreferences()
{
    mPreferences = PreferencesUtils::getInstance()->getUserPreferences();
    qDebug().noquote().nospace() << mName << "->getUserPreferences";
}

void FloatingBoxPresenter::removeLastCharacter()
{
    if (mTranslateResult.isEmpty())
        return;
    // Sizes count UTF-16 units. "ab" loses one unit and leaves "a"; "a" followed by an emoji has
    // three units, the last two a surrogate pair, so two are cut and "a" is left. Cutting one
    // would leave half a character to be typed.
    const int size = mTranslateResult.size();
    const bool pair = size >= 2 && mTranslateResult.at(size - 1).isLowSurrogate()
                      && mTranslateResult.at(size - 2).isHighSurrogate();
    mTranslateResult.chop(pair ? 2 : 1);
}

// Rows outside their tables (a hand-edited settings file) fall back to the default rows.
const TranslateLanguage &FloatingBoxPresenter::targetRow() const
{
    if (const TranslateLanguage *row =
            tableRow(GoogleTranslateLanguages, mPreferences.voiceTranslateTargetLanguage))
        return *row;
    // Dereferenced without a check: the default target in UserPreferences must remain a row of
    // GoogleTranslateLanguages. The same holds for the recognition default in sourceRow.
    return *tableRow(GoogleTranslateLanguages, UserPreferences().voiceTranslateTargetLanguage);
}

const SpeechLanguage &FloatingBoxPresenter::sourceRow() const
{
    if (const SpeechLanguage *row = tableRow(SpeechLanguages, mPreferences.recognitionLanguage))
        return *row;
    return *tableRow(SpeechLanguages, UserPreferences().recognitionLanguage);
}

// Compares short codes, not rows, so two rows that share a short code count as one language and
// need no translation.
bool FloatingBoxPresenter::isNeedTranslate() const
{
    return mPreferences.voiceTranslateMode != 0 && targetRow().shortCode != sourceRow().shortCode;
}

// Replaces the whole settings copy, then redraws. With translation on, the source label comes from
// the voiceTranslateSourceLanguage row, while isNeedTranslate and requestTranslation work from the
// recognitionLanguage row. Without translation only the dictation label is set.
void FloatingBoxPresenter::onChangePreferences(UserPreferences preferences)
{
    mPreferences = preferences;
    if (isNeedTranslate()) {
        const SpeechLanguage *spoken =
            tableRow(SpeechLanguages, mPreferences.voiceTranslateSourceLanguage);
        if (!spoken)
            spoken = tableRow(SpeechLanguages, UserPreferences().voiceTranslateSourceLanguage);
        const QString source = spoken->shortCode;
        const QString target = targetRow().shortCode;
        mView->setTranslateSourceLanguage(source);
        mView->setChangeSourceLanguage(source);
        mView->setTranslateTargetLanguage(target);
        mView->setChangeTargetLanguage(target);
    } else {
        mView->setDictationLanguage(sourceRow().shortCode);
    }
    mView->setEnterSendChecked(mPreferences.isEnterSend != 0);
    mView->setSpaceSendChecked(mPreferences.isSpaceSend != 0);
    mView->setAutoSendChecked(mPreferences.isAutoSendMode != 0);
}

// Writes the whole copy, not just the field a setter changed. The copy has to be current, which
// onChangePreferences and rePreferences see to, or older values of the other fields would be
// stored with it.
void FloatingBoxPresenter::savePreferences()
{
    PreferencesUtils::getInstance()->setUserPreferences(mPreferences);
}

void FloatingBoxPresenter::setAutoSendMode(bool on)
{
    mPreferences.isAutoSendMode = on ? 1 : 0;
    savePreferences();
}

void FloatingBoxPresenter::setEnterSend(bool on)
{
    mPreferences.isEnterSend = on ? 1 : 0;
    savePreferences();
}

void FloatingBoxPresenter::setSpaceSend(bool on)
{
    mPreferences.isSpaceSend = on ? 1 : 0;
    savePreferences();
}

void FloatingBoxPresenter::setDelAllSign(bool on)
{
    mPreferences.isDelAllSign = on ? 1 : 0;
    savePreferences();
}

FloatingBoxPresenter::PunctuationToggle
FloatingBoxPresenter::togglePunctuation(bool translationPage, const QString &source,
                                        const QString &target)
{
    // Nothing is shown from here; the caller applies the returned change. With the setting turned
    // on from the translation page, "Hi, you." and "Yes." come back as "Hi you" and "Yes" with
    // rewrite set. If either text has fewer than two characters, neither is rewritten. Turning the
    // setting off does not bring removed signs back.
    PunctuationToggle change;
    change.on = !isDelAllSign();
    setDelAllSign(change.on);
    change.hide = !translationPage;
    if (change.on && translationPage && source.size() >= 2 && target.size() >= 2) {
        static const std::initializer_list<const char *> signs = {"，", ",", "?", "？",
                                                                  "！", "!", ".", "。"};
        change.rewrite = true;
        change.source = removeSigns(source, signs);
        change.target = removeSigns(target, signs);
    }
    return change;
}

void FloatingBoxPresenter::setClickMode(bool on)
{
    mPreferences.isClickMode = on ? 1 : 0;
    savePreferences();
}

// The typed text ends before the first NUL unit. When there is none, indexOf gives -1 and left(-1)
// is the whole string, so ordinary text passes in full.
void FloatingBoxPresenter::outputResult()
{
    const bool caret = mName == QLatin1String("FocusFollowPresenter");
    qDebug().noquote().nospace() << mName << (caret ? "::outputResult(): " : "::outputResult():")
                                 << logExcerpt(mTranslateResult);
    // A result that came while the box was hidden was stored with its signs, so they are removed
    // here. This list is shorter than the one in onTranslated: "Yes, 3.5!" becomes "Yes 3.5!",
    // keeping the point and the exclamation mark.
    if (isDelAllSign())
        mTranslateResult = removeSigns(mTranslateResult, {"。", "？", "?", ",", "，"});
    // Typed on the clock, never on this thread's time; the box that sends
    // it hides first, so the text goes where the focus goes then. Nothing
    // after a NUL unit is typed.
    mTyping->typeTextElsewhere(mTranslateResult.left(mTranslateResult.indexOf(QChar())));
    // Emptied as soon as the queue has the text, so a second call does not send it again.
    // keepTranslateResult is the way to put back what could not be typed.
    mTranslateResult.clear();
    mView->clearVoiceTranslateText();
}

void FloatingBoxPresenter::setAudioEnable(bool enable)
{
    // With audioOnOff set, a request to switch the audio off is ignored; a request to switch it on
    // still goes to the device.
    if (mPreferences.audioOnOff != 0 && !enable)
        return;
    qDebug().noquote().nospace() << mName << "::setAudioEnable:" << (enable ? "true" : "false");
    if (DeviceController *device = DeviceController::current())
        device->setAudioEnableKeepAlive(enable);
}

void FloatingBoxPresenter::selectAllAndCopy()
{
    WinUtils::getInstance()->pressCtrlA();
    WinUtils::getInstance()->pressCtrlC();
}

void FloatingBoxPresenter::copy()
{
    WinUtils::getInstance()->pressCtrlC();
}

void FloatingBoxPresenter::onRecVolume(int volume)
{
    // Only the upper end is limited: 15 is kept as 12, and 7 stays 7.
    mVolume = volume > 12 ? 12 : volume;
    mView->updateVolume();
}

void FloatingBoxPresenter::onUpdateVolume()
{
    mView->updateVolume();
}

QString FloatingBoxPresenter::getTargetLanguageCode() const
{
    return targetRow().code;
}

bool FloatingBoxPresenter::isTargetLanguageSpeakable() const
{
    return targetRow().speakable;
}

// ---------------------------------------------------------------------------
// Translation

void FloatingBoxPresenter::translate(const QString &text)
{
    // An empty text changes nothing, so a running timer or request goes on. clearTranslate is the
    // call that drops them.
    if (text.isEmpty())
        return;
    mView->showHint(3);
    mIsTranslateFinish = false;
    mTranslateText = text;
    // A reply still out is for an older text now.
    ++mRequestId;
    // Begins the rest anew. With the nominal 1000 ms, changes at 0 ms and 600 ms lead to one
    // request at 1600 ms, for the later text.
    mTimerTranslate->stop();
    mTimerTranslate->start();
}

// Raising the id turns a reply that is still under way into one for an older text, so it cannot
// refill the result just cleared. The view is not told.
void FloatingBoxPresenter::clearTranslate()
{
    mIsTranslateFinish = true;
    mTranslateText.clear();
    mTranslateResult.clear();
    mTimerTranslate->stop();
    ++mRequestId;
}

void FloatingBoxPresenter::requestTranslation()
{
    const TranslationRoute route = translationRoute(targetRow(), sourceRow());
    // Copied into the callbacks, so each reply brings the number its text had when it was sent,
    // even if mRequestId has moved on by then.
    const quint64 id = mRequestId;
    HttpManager *http = HttpManager::getInstance();
    switch (route.engine) {
    case TranslationRoute::Baidu:
        http->baiduTranslate(
            mLocalIpId, route.source, route.target, mTranslateText, this,
            [this, id](bool ok, BaiduTranslateMessage message) {
                // Baidu answers in segments; they are joined with line breaks, so "a" and "b"
                // become two lines of one result.
                QStringList lines;
                for (const TransResult &segment : qAsConst(message.trans_result))
                    lines.append(segment.dst);
                onTranslated(id, ok, lines.join(QLatin1Char('\n')), true);
            },
            [this, id](const QString &) {
                onTranslateFailed(id, QString::fromUtf8("百度翻译请求超时!"));
            },
            [this, id](const QString &, QNetworkReply::NetworkError error) {
                onTranslateFailed(id,
                                  QString::fromUtf8("百度翻译请求错误:") + networkErrorName(error));
            });
        break;
    case TranslationRoute::ZevazoViv:
        http->zevazovivTranslate(
            mLocalIpId, route.source, route.target, mTranslateText, this,
            [this, id](bool ok, QString text) { onTranslated(id, ok, text, false); },
            [this, id](const QString &) {
                onTranslateFailed(id, QString::fromUtf8("双猴翻译请求超时!"));
            },
            [this, id](const QString &, QNetworkReply::NetworkError error) {
                onTranslateFailed(id,
                                  QString::fromUtf8("双猴翻译请求错误:") + networkErrorName(error));
            });
        break;
    case TranslationRoute::Google:
        http->googleTranslate(
            mLocalIpId, route.source, route.target, mTranslateText, this,
            [this, id](bool ok, GoogleTranslateResult result) {
                onTranslated(id, ok, result.text, mGoogleHintFirst);
            },
            [this, id](const QString &) {
                onTranslateFailed(id, QString::fromUtf8("谷歌翻译请求超时!"));
            },
            [this, id](const QString &, QNetworkReply::NetworkError error) {
                onTranslateFailed(id,
                                  QString::fromUtf8("谷歌翻译请求错误:") + networkErrorName(error));
            });
        break;
    }
}

// Takes the reply of whichever service was asked. A failed, empty or good answer each end in
// endRequest, because a box waiting to hide depends on that call. Only a dropped reply returns
// without it.
void FloatingBoxPresenter::onTranslated(quint64 id, bool ok, const QString &text, bool hintFirst)
{
    // If text A went out as 1 and text B raised the id to 2, the reply for 1 is dropped. The
    // second test lets a request be answered once. Both ids begin at 0, but translate() raises
    // mRequestId before a request goes out, so the first reply is not taken for an answered one.
    if (id != mRequestId || id == mAnsweredId) {
        qDebug().noquote().nospace() << mName << ": reply for an older text dropped";
        return;
    }
    mAnsweredId = id;
    // A hidden box gets neither text nor hint, but the result is still stored below, so
    // outputResult can type it.
    const bool shown = !mView->isViewHidden() && !mTranslateText.isEmpty();
    if (!ok) {
        // Nothing of a failed request is typed; the box says so while it shows.
        mTranslateResult.clear();
        if (shown)
            mView->showHint(4);
        endRequest();
        return;
    }
    mTranslateResult = text;
    if (shown) {
        if (mTranslateResult.isEmpty()) {
            mView->showHint(4);
        } else {
            // hintFirst only decides whether the hint changes before or after the text is set:
            // Baidu passes true, ZevazoViv false, and for Google the constructor's argument
            // decides.
            if (hintFirst)
                mView->showHint(0);
            if (isDelAllSign())
                mTranslateResult =
                    removeSigns(mTranslateResult, {"。", ".", "!", "！", "？", "?", ",", "，"});
            mView->setVoiceTranslateTargetText(mTranslateResult);
            if (!hintFirst)
                mView->showHint(0);
        }
    }
    endRequest();
}

void FloatingBoxPresenter::onTranslateFailed(quint64 id, const QString &line)
{
    // A time-out is followed by its cancelled reply's error: one failure.
    if (id != mRequestId || id == mAnsweredId)
        return;
    // Marked as answered before anything else, so the error that follows a time-out finds the id
    // used and does not report a second time.
    mAnsweredId = id;
    qDebug().noquote().nospace() << line;
    mView->showHint(mView->isViewHidden() ? 0 : 4);
    // The box waiting for this answer hides without typing anything.
    mTranslateResult.clear();
    endRequest();
}

void FloatingBoxPresenter::endRequest()
{
    // Set before toWaitingHide, so a view that asks isTranslateFinish() in that call gets true.
    // mIsWaitingHide is left as it is; its owner resets it through setWaitingHide.
    mIsTranslateFinish = true;
    if (mIsWaitingHide)
        mView->toWaitingHide();
}
