#include "WidgetPresenter/SelectionPresenter.h"

#include "Device/DeviceController.h"
#include "Hook/HookManager.h"
#include "Http/BaiduTranslate.h"
#include "Http/HttpManager.h"
#include "Platform/AppPaths.h"
#include "Platform/ClipboardBackend.h"
#include "Platform/DesktopWindows.h"
#include "Utils/ClipboardUtils.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/JsonUtils.h"
#include "Utils/LanguageTables.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/InputView.h"
#include "WidgetPresenter/ReadAloud.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStyleHints>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kLeftButton = 1;
constexpr int kClipboardWaitMs = 50;
// How long a save may take before the user's clipboard is put back, and how
// often an empty copy is read again.
constexpr int kRevertClipboardMs = 500;
constexpr int kCheckClipboardMs = 50;
constexpr int kEmptyTicksBeforeGivingUp = 4;
// The whole reading of one copy: past it the copy has failed, whatever the
// program holding the clipboard is doing.
constexpr int kClipboardReadingBoundMs = 500;
// The offered selection: how long the program may take to offer this
// gesture's. Waiting presses no key and touches no clipboard, so it may be
// as long as a busy program needs; past a second the toolbar would come
// too late to belong to the gesture.
constexpr int kSelectionReadingBoundMs = 1000;
// The most of a selection offered, in UTF-16 units: the translation
// service takes at most 6000 bytes of text a request, which 2000 units are
// in UTF-8 whatever the script, and the bubble shows that much at once.
constexpr int kSelectionBound = 2000;

}  // namespace

SelectionPresenter::SelectionPresenter(InputView *view, QObject *parent)
    : QObject(parent), mInputView(view)
{
    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &SelectionPresenter::onPreferencesChange);
    mUserPreferences = preferences->getUserPreferences();

    mTimerRevertClipboard = new QTimer(this);
    mTimerRevertClipboard->setInterval(Intervals::ms(kRevertClipboardMs));
    mTimerRevertClipboard->setSingleShot(true);
    connect(mTimerRevertClipboard, &QTimer::timeout, this,
            &SelectionPresenter::onRevertClipboardTimeout);
    mTimerCheckClipboard = new QTimer(this);
    mTimerCheckClipboard->setInterval(Intervals::ms(kCheckClipboardMs));
    connect(mTimerCheckClipboard, &QTimer::timeout, this, &SelectionPresenter::onCheckClipboard);

    HookManager *hook = HookManager::getInstance();
    connect(hook, &HookManager::signalPaddleWords, this, &SelectionPresenter::onPaddleWords,
            Qt::QueuedConnection);
    connect(hook, &HookManager::signalDoubleClickListener, this,
            &SelectionPresenter::onSelectionDoubleClick, Qt::QueuedConnection);
    ClipboardUtils *clipboard = ClipboardUtils::getInstance();
    connect(clipboard, &ClipboardUtils::signalCacheClipboardResult, this,
            &SelectionPresenter::onCacheClipboardResult, Qt::QueuedConnection);
    connect(clipboard, &ClipboardUtils::signalClipboardTextResult, this,
            &SelectionPresenter::onClipboardTextResult, Qt::QueuedConnection);
    connect(clipboard, &ClipboardUtils::signalSelectionTextResult, this,
            &SelectionPresenter::onSelectionTextResult, Qt::QueuedConnection);
    connect(hook, &HookManager::signalMouseEvent, this, [this, hook](int key, int status) {
        if (key != kLeftButton)
            return;
        if (status == 1) {
            mSinceLeftPress.start();
        } else {
            // The presses of the gesture this release ends, before the
            // queued gesture signals come.
            mGesturePress[0] = hook->leftPressTime(0);
            mGesturePress[1] = hook->leftPressTime(1);
        }
    });
    if (ClipboardBackend::instance()->offersSelection())
        clipboard->watchSelection();
}

void SelectionPresenter::onPreferencesChange(UserPreferences preferences)
{
    mUserPreferences = preferences;
}

void SelectionPresenter::setLocalIpId(int id)
{
    mLocalIpId = id;
}

void SelectionPresenter::onPaddleWords(int status)
{
    if (status != 0) {
        mSinceDoubleClick.invalidate();
        selectionTriggered(true, mGesturePress[0]);
        return;
    }
    // A third click soon after a double click: programs select the line,
    // made on that click's press.
    if (mSinceDoubleClick.isValid() && mSinceLeftPress.isValid()
        && mSinceDoubleClick.elapsed() - mSinceLeftPress.elapsed()
               <= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        mSinceDoubleClick.invalidate();
        // The word's toolbar gives way to the line's.
        if (!mInputView->isPaddleWordsViewHidden())
            mInputView->hidePaddleWordsView();
        selectionTriggered(false, mGesturePress[0]);
    }
}

void SelectionPresenter::onSelectionDoubleClick(int key, int status)
{
    if (key == kLeftButton && status == 0) {
        mSinceDoubleClick.start();
        // The gesture began with the first click's press.
        selectionTriggered(false, mGesturePress[1]);
    }
}

void SelectionPresenter::selectionTriggered(bool swipe, quint32 since)
{
    DeviceController *device = DeviceController::current();
    if (!device || !device->linkAuthorised() || !mInputView->canShowPaddleWordsView()
        || mUserPreferences.textTranslateMode == 0)
        return;
    const bool receiver = device->linkIsReceiver();
    if (swipe)
        qDebug().noquote().nospace() << (receiver ? "划动触发划词HID" : "划动触发划词BLE");
    else
        qDebug().noquote().nospace() << (receiver ? "双击触发划词" : "A");
    // Where the system offers the selection, it is all there is: a copy key
    // would reach a program that made no selection (a terminal running one
    // that takes the mouse gets an interrupt) and a late copy would stay on
    // the user's clipboard.
    if (ClipboardBackend::instance()->offersSelection()) {
        // A second trigger while a read is under way waits for that read,
        // and then takes only a selection made since its own press.
        mSelectionReadDeadline.setRemainingTime(kSelectionReadingBoundMs);
        mSelectionSince = since;
        if (mSelectionRead == 0) {
            mSelectionSeenStale = false;
            readOfferedSelection();
        }
        return;
    }
    startCopyRoad();
}

void SelectionPresenter::readOfferedSelection()
{
    mSelectionReadSince = mSelectionSince;
    mSelectionRead = ClipboardUtils::getInstance()->requestSelectionText(
        int(qMax<qint64>(1, mSelectionReadDeadline.remainingTime())), mSelectionSince);
}

void SelectionPresenter::onSelectionTextResult(int request, bool offered, const QString &text,
                                               bool fresh)
{
    if (request != mSelectionRead)
        return;
    mSelectionRead = 0;
    if (offered && fresh && mSelectionReadSince == mSelectionSince) {
        // Some programs offer a password field's text too: it goes nowhere.
        if (DesktopWindows::instance()->focusIsPasswordField()) {
            qDebug().noquote().nospace() << "a password field's selection was not offered";
            return;
        }
        qDebug().noquote().nospace() << "selection offered: " << text.size() << " characters, in "
                                     << WinUtils::getInstance()->getForegroundClassName();
        if (text.trimmed().isEmpty() || !mInputView->canShowPaddleWordsView())
            return;  // a selection of blanks, or the toolbar is not wanted now
        takeSelectionText(text, "selection offered, shown: ");
        return;
    }
    mSelectionSeenStale = mSelectionSeenStale || offered;
    // The program may not have taken this gesture's selection yet.
    if (!mSelectionReadDeadline.hasExpired()) {
        mSelectionRead = -1;  // a read is due
        QTimer::singleShot(Intervals::ms(kClipboardWaitMs), this, [this] {
            if (mSelectionRead == -1)
                readOfferedSelection();
        });
        return;
    }
    qDebug().noquote().nospace() << "no selection offered"
                                 << (mSelectionSeenStale ? QStringLiteral(" since the press")
                                                         : QString());
}

void SelectionPresenter::startCopyRoad()
{
    // There Ctrl+C interrupts the program running inside.
    if (WinUtils::getInstance()->isForegroundTerminal()) {
        qDebug().noquote().nospace() << "no copy key in a terminal";
        return;
    }
    if (DesktopWindows::instance()->focusIsPasswordField()) {
        qDebug().noquote().nospace() << "a password field's selection was not offered";
        return;
    }
    // A second trigger while a save is under way only extends the wait.
    if (!mTimerRevertClipboard->isActive())
        emit ClipboardUtils::getInstance()->cacheClipboard();
    mTimerRevertClipboard->stop();
    mTimerRevertClipboard->start();
}

void SelectionPresenter::onCacheClipboardResult(bool saved)
{
    if (!saved)
        return;
    // A report after the time-out comes when the restore is already queued
    // behind the save: a copy now would leave the selection on the
    // clipboard in place of what the user had there.
    if (!mTimerRevertClipboard->isActive()) {
        qDebug().noquote().nospace() << "cacheClipboard reported after the time-out; no copy";
        return;
    }
    WinUtils::getInstance()->pressCtrlC();
    qDebug().noquote().nospace() << "处理剪切板数据...";
    mTimerRevertClipboard->stop();
    onClipboardDataChange();
}

void SelectionPresenter::onClipboardDataChange()
{
    ClipboardUtils *clipboard = ClipboardUtils::getInstance();
    DeviceController *device = DeviceController::current();
    if (mUserPreferences.textTranslateMode == 0 || !device || !device->linkAuthorised()) {
        emit clipboard->revertClipboard();
        return;
    }
    // The application needs a moment to answer the copy key; a timer keeps
    // the GUI thread serving the clipboard meanwhile.
    QTimer::singleShot(Intervals::ms(kClipboardWaitMs), this,
                       &SelectionPresenter::continueClipboardDataChange);
}

// Every read of the copy goes to the clipboard worker, and all of them
// together end within the bound: the program that holds the clipboard may not
// answer at all.
void SelectionPresenter::continueClipboardDataChange()
{
    mClipboardReadDeadline.setRemainingTime(kClipboardReadingBoundMs);
    mClipboardFirstRead = true;
    readSelectionClipboard();
}

void SelectionPresenter::readSelectionClipboard()
{
    mClipboardRead = ClipboardUtils::getInstance()->requestClipboardText(
        int(qMax<qint64>(0, mClipboardReadDeadline.remainingTime())));
}

void SelectionPresenter::onClipboardTextResult(int request, bool answered, const QString &text)
{
    if (request != mClipboardRead)
        return;
    mClipboardRead = 0;
    if (!answered) {
        stopClipboardCheck();
        return;
    }
    if (mClipboardFirstRead) {
        mClipboardFirstRead = false;
        firstClipboardText(text);
    } else {
        checkedClipboardText(text);
    }
}

void SelectionPresenter::firstClipboardText(const QString &text)
{
    ClipboardUtils *clipboard = ClipboardUtils::getInstance();
    const bool empty = text.trimmed().isEmpty();
    qDebug().noquote().nospace() << "ClipboardUtils::getInstance()->isNULL(): "
                                 << (empty ? "true" : "false");
    if (!mInputView->canShowPaddleWordsView()) {
        emit clipboard->revertClipboard();
        return;
    }
    if (empty) {
        qDebug().noquote().nospace() << "onClipboardDataChange is NULL: true";
        if (mTimerCheckClipboard->isActive())
            mTimerCheckClipboard->stop();
        mClipboardCheckCount = 0;
        mTimerCheckClipboard->start();
        return;
    }
    takeSelectionText(text, "onClipboardDataChange4: ");
}

void SelectionPresenter::onCheckClipboard()
{
    // One read at a time; the ticks meanwhile wait for it.
    if (mClipboardRead != 0)
        return;
    if (mClipboardReadDeadline.hasExpired()) {
        stopClipboardCheck();
        return;
    }
    readSelectionClipboard();
}

void SelectionPresenter::checkedClipboardText(const QString &text)
{
    if (!mTimerCheckClipboard->isActive())
        return;
    if (text.trimmed().isEmpty()) {
        ++mClipboardCheckCount;
        if (mClipboardCheckCount > kEmptyTicksBeforeGivingUp)
            stopClipboardCheck();
        return;
    }
    mTimerCheckClipboard->stop();
    mClipboardCheckCount = 0;
    takeSelectionText(text, "mTimerCheckClipboard  Text: ");
}

// The copy has arrived: the user's clipboard goes back and the toolbar offers
// the text.
void SelectionPresenter::takeSelectionText(const QString &text, const char *logPrefix)
{
    mClipboardText = text;
    const bool cut = text.size() > kSelectionBound;
    if (cut) {
        int keep = kSelectionBound;
        if (text.at(keep - 1).isHighSurrogate())
            --keep;  // a character is not split
        mClipboardText.truncate(keep);
    }
    if (!ClipboardBackend::instance()->offersSelection())
        emit ClipboardUtils::getInstance()->revertClipboard();
    if (!mInputView->isPaddleWordsViewHidden())
        mInputView->hidePaddleWordsView();
    if (mInputView->isTextTranslateViewHidden() && mInputView->isPaddleWordsViewHidden()) {
        qDebug().noquote().nospace()
            << logPrefix << text.size() << " characters"
            << (cut ? QStringLiteral(", the first %1 offered").arg(mClipboardText.size())
                    : QString());
        mInputView->showPaddleWordsView();
        if (cut)
            mInputView->showMessage(
                tr("The selection is longer than %1 characters: only the first %1 are offered.")
                    .arg(kSelectionBound));
    }
}

// No text came: the copy is given up and the user's clipboard put back.
void SelectionPresenter::stopClipboardCheck()
{
    mTimerCheckClipboard->stop();
    mClipboardCheckCount = 0;
    emit ClipboardUtils::getInstance()->revertClipboard();
    qDebug().noquote().nospace() << "mTimerCheckClipboard stop()";
}

void SelectionPresenter::onRevertClipboardTimeout()
{
    qDebug().noquote().nospace() << "超时, 复位剪切板...";
    emit ClipboardUtils::getInstance()->revertClipboard();
}

void SelectionPresenter::onToShowTextTranslate()
{
    QTimer::singleShot(Intervals::ms(kClipboardWaitMs), this,
                       [this] { mInputView->setTextTranslateSourceText(mClipboardText); });
}

void SelectionPresenter::onToStartTextReading(int pronPerson)
{
    Q_UNUSED(pronPerson)
    ReadAloud *reading = ReadAloud::current();
    reading->stopPlaying();
    const TranslateLanguage *row =
        tableRow(GoogleTranslateLanguages, mUserPreferences.textTranslateLanguage);
    if (!row)
        row = tableRow(GoogleTranslateLanguages, UserPreferences().textTranslateLanguage);
    if (!row->speakable) {
        // Nothing will play: whoever waits for this reading must hear so.
        reading->fail();
        return;
    }
    QFile file(AppPaths::programDir() + QStringLiteral("/text.txt"));
    if (file.exists())
        file.remove();
    // The selected text is the user's alone, like the rest of the data.
    if (AppPaths::makePrivateFile(file.fileName(), true)
        && file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << mClipboardText << '\n';
        file.close();
    }
    reading->play(mClipboardText, row->code);
}

// The Baidu table is shorter than the Google table the setting indexes; a row
// beyond it asks for the Baidu table's first language.
QString SelectionPresenter::baiduTargetCode() const
{
    const BaiduLanguage *row =
        tableRow(BaiduTranslateLanguages, mUserPreferences.textTranslateLanguage);
    return row ? row->code : BaiduTranslateLanguages.front().code;
}

// One manager per purpose, created on first use and kept for the
// presenter's life, so a request does not leave a manager behind.
QNetworkAccessManager *SelectionPresenter::textNetwork(bool upload)
{
    QNetworkAccessManager *&manager = upload ? mUploadNetwork : mBaiduNetwork;
    if (!manager) {
        manager = new QNetworkAccessManager(this);
        connect(manager, &QNetworkAccessManager::finished, this,
                upload ? &SelectionPresenter::onUploadTextRecordResult
                       : &SelectionPresenter::onTextBaiduTranslateFinish);
    }
    return manager;
}

void SelectionPresenter::newTextRecord(const QString &to, const QString &text)
{
    mTextRecord = TextRecord();
    mTextRecord.from = QStringLiteral("auto");
    mTextRecord.to = to;
    mTextRecord.src = text;
    mTextRecord.type = 2;
    mTextRecord.ip = mLocalIpId;
}

void SelectionPresenter::onToTextTranslate(QString text)
{
    const QString to = baiduTargetCode();
    newTextRecord(to, text);
    qDebug().noquote().nospace() << "=====text: " << text.size() << " characters";
    baiduTextTranslate(
        BaiduTranslate::getInstance()->getTranslateUrl(QStringLiteral("auto"), to, text));
}

void SelectionPresenter::onTextTranslateViewChangeLanguage()
{
    QTimer::singleShot(Intervals::ms(kClipboardWaitMs), this, [this] {
        const QString to = baiduTargetCode();
        newTextRecord(to, mClipboardText);
        qDebug().noquote().nospace() << "language: " << to;
        const QString url = BaiduTranslate::getInstance()->getTranslateUrl(QStringLiteral("auto"),
                                                                           to, mClipboardText);
        QTimer::singleShot(Intervals::ms(kClipboardWaitMs), this,
                           [this, url] { baiduTextTranslate(url); });
    });
}

void SelectionPresenter::baiduTextTranslate(QString url)
{
    // The query holds the user's text: only where it goes is logged.
    qDebug().noquote().nospace() << "baiduTextTranslate:"
                                 << QUrl(url).toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    textNetwork(false)->get(QNetworkRequest(QUrl(url)));
}

void SelectionPresenter::onTextBaiduTranslateFinish(QNetworkReply *reply)
{
    reply->deleteLater();
    qDebug().noquote().nospace() << "onBaiduTranslateFinish";
    // A failed request has no translation: an empty one would be shown and
    // uploaded as if it were the answer.
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote().nospace() << "翻译错误:" << reply->errorString();
        return;
    }
    const QString text = utf8UpToNul(reply->readAll());
    qDebug().noquote().nospace() << "语音翻译结果:" << text.size() << " characters";
    const BaiduTranslateMessage message = JsonUtils::jsonParse(text);
    if (message.isError) {
        qDebug().noquote().nospace() << "翻译错误:"
                                     << QStringLiteral("error_code:%1, error_msg:%2")
                                            .arg(message.error_code, message.error_msg);
        return;
    }
    QString translation;
    for (const TransResult &entry : message.trans_result)
        translation += entry.dst + QLatin1Char('\n');
    qDebug().noquote().nospace() << "entry.result.size():" << message.trans_result.size();
    qDebug().noquote().nospace() << "+++++++++++++++++++++: " << translation.size()
                                 << " characters";
    if (!mInputView->isMenuViewHidden())
        mInputView->hideMenuView();
    mInputView->setTextTranslateSourceText(mClipboardText);
    if (mUserPreferences.textTranslateLanguage == 2 || mUserPreferences.textTranslateLanguage == 4)
        translation = WinUtils::getInstance()->Simp2Trad(translation);
    mInputView->setTextTranslateTargetText(translation);
    qDebug().noquote().nospace() << "source: " << mClipboardText.size() << " characters";
    qDebug().noquote().nospace() << "target: " << translation.size() << " characters";
    mTextRecord.dst = translation;
    uploadTextRecord(mTextRecord);
}

void SelectionPresenter::onToShowReviseSignView(int x, int y)
{
    if (!mClipboardText.isEmpty())
        qDebug().noquote().nospace() << "&&&pos: x " << x << ", y " << y;
}

void SelectionPresenter::uploadTextRecord(TextRecord record)
{
    qDebug().noquote().nospace() << "uploadTextRecord";
    const QJsonObject body = HttpManager::textRecordBody(record);
    QNetworkRequest request(QUrl(HttpManager::serverUrl() + QStringLiteral("textrecord/upload")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    textNetwork(true)->post(request, QJsonDocument(body).toJson());
}

void SelectionPresenter::onUploadTextRecordResult(QNetworkReply *reply)
{
    reply->deleteLater();
    const HttpResult result = JsonUtils::parseBaseMsg(reply->readAll());
    qDebug().noquote().nospace() << (result.code == 1 ? "上传成功" : "上传失败");
}
