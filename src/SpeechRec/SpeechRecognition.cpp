/*
 * Turns audio chunks into recognised text through the speech SDK, on a worker thread. Callers
 * leave an order in mCommand or a chunk in mAudioQueue, both under mMutex, and release mSemaphore;
 * run() wakes and acts on the command it then finds. A recognition goes prepare(), begin(),
 * appendAudio() for each chunk, then stop() or cancel(). Once the worker runs, the session id and
 * the status fields are touched on that thread alone and so need no lock. The result signals are
 * emitted there too, so receivers on other threads need queued connections.
 */
#include "SpeechRec/SpeechRecognition.h"

#include "Utils/ServiceSettings.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QTextCodec>

namespace {
constexpr int kEndpointSpeakerDone = 3;
constexpr int kResultWaiting = 0;
constexpr int kResultComplete = 5;
constexpr int kAudioFirst = 1;
constexpr int kAudioContinue = 2;
constexpr int kAudioLast = 4;

const char *const kEndHint = "normal end";

// Sessions ask for GB2312 results; GB18030 reads those and more.
QTextCodec *sdkCodec()
{
    QTextCodec *codec = QTextCodec::codecForName("GB18030");
    return codec ? codec : QTextCodec::codecForName("UTF-8");
}
}  // namespace

SpeechRecognition *SpeechRecognition::getInstance()
{
    return sharedInstance([] { return new SpeechRecognition; });
}

SpeechRecognition::SpeechRecognition()
{
    ServiceSettings *settings = ServiceSettings::getInstance();
    const QString library = settings->value(ServiceKey::SpeechSdkLibrary);
    if (!mSdk.load(library))
        qDebug().noquote().nospace()
            << "SpeechRecognition: speech SDK not loaded: " << mSdk.errorString();
    if (!login()) {
        endWithError(-1);
        qDebug().noquote().nospace() << "初始化讯飞引擎失败!";
    }
    // The worker starts even when loading or login failed, so orders are still answered: without
    // the library, a begin() ends in signalRecError(-1).
    start(QThread::InheritPriority);
    updateUserWords(settings->value(ServiceKey::SpeechSdkHotWords));
}

SpeechRecognition::~SpeechRecognition()
{
    // Set before the order, whose release wakes a worker blocked on the semaphore; it then sees
    // mQuit and leaves its loop. Logout comes after wait(), because run() ends an open session on
    // its way out.
    mQuit = true;
    order(Cancel);
    wait();
    logout();
}

bool SpeechRecognition::login()
{
    if (!mSdk.isLoaded())
        return false;
    const QString appId = ServiceSettings::getInstance()->value(ServiceKey::SpeechSdkAppId);
    const QByteArray params =
        (QStringLiteral("appid = ") + appId + QStringLiteral(", work_dir = .")).toLatin1();
    return mSdk.login(nullptr, nullptr, params.constData()) == 0;
}

bool SpeechRecognition::logout()
{
    return mSdk.isLoaded() && mSdk.logout() == 0;
}

bool SpeechRecognition::updateUserWords(const QString &words)
{
    qDebug().noquote().nospace() << "SpeechRecognition::updateUserWords:" << words;
    if (!mSdk.isLoaded())
        return false;
    // The same encoding the sessions use, with the byte count as length, so
    // Chinese words arrive whole.
    QByteArray bytes = sdkCodec()->fromUnicode(words);
    // Starts as a failure, so only a 0 written by the SDK counts as success.
    int error = -1;
    mSdk.uploadData("userwords", bytes.data(), unsigned(bytes.size()), "sub = uup, dtt = userword",
                    &error);
    return error == 0;
}

bool SpeechRecognition::updateUserWordsFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote().nospace()
            << "SpeechRecognition::updateUserWordsFromFile cannot read " << path;
        return false;
    }
    return updateUserWords(QString::fromUtf8(file.readAll()));
}

void SpeechRecognition::setLanguage(const QString &language, const QString &accent)
{
    QMutexLocker locker(&mMutex);
    mLanguage = language;
    mAccent = accent;
}

void SpeechRecognition::order(int command)
{
    {
        QMutexLocker locker(&mMutex);
        // There is one slot, so a newer order replaces one not yet handled, while each order still
        // adds its own release. With Prepare and Begin in quick succession the worker may see
        // Begin at the first wake-up and, as handleBegin() has moved on to Data, merely drain the
        // queue at the second.
        mCommand = command;
    }
    mSemaphore.release();
}

void SpeechRecognition::prepare()
{
    order(Prepare);
}
void SpeechRecognition::begin()
{
    order(Begin);
}
void SpeechRecognition::stop()
{
    order(Stop);
}
void SpeechRecognition::cancel()
{
    order(Cancel);
}

int SpeechRecognition::getCommand()
{
    QMutexLocker locker(&mMutex);
    return mCommand;
}

void SpeechRecognition::setCommand(int command)
{
    QMutexLocker locker(&mMutex);
    mCommand = command;
}

void SpeechRecognition::appendAudio(const QByteArray &data)
{
    bool wake = false;
    {
        QMutexLocker locker(&mMutex);
        // Sound that comes before Begin is kept without waking the worker, as no session can take
        // it yet; it goes out, oldest first, when the queue is next drained. In the states None,
        // Stop and Cancel a chunk is dropped.
        if (mCommand == Prepare) {
            mAudioQueue.append(data);
        } else if (mCommand == Begin || mCommand == Data) {
            mAudioQueue.append(data);
            wake = true;
        }
    }
    if (wake)
        mSemaphore.release();
}

void SpeechRecognition::run()
{
    while (true) {
        mSemaphore.acquire();
        if (mQuit)
            break;
        switch (getCommand()) {
        case Prepare: handlePrepare(); break;
        case Begin: handleBegin(); break;
        case Data: drainQueue(); break;
        case Stop:
            // Chunks queued before the stop must reach the SDK ahead of the closing write in
            // handleStop(). If the SDK reports the end of speech while they drain, the session is
            // already finished, and the second handleStop() returns without another
            // signalRecFinish.
            drainQueue();
            handleStop();
            break;
        case Cancel: handleCancel(); break;
        default: break;
        }
    }
    if (mSessionId)
        endSession();
}

void SpeechRecognition::clearSession()
{
    mSessionId = nullptr;
    mEndpointStatus = 0;
    mResultStatus = 0;
    mAudioStatus = 0;
}

void SpeechRecognition::endSession()
{
    mSdk.sessionEnd(mSessionId, kEndHint);
    clearSession();
}

void SpeechRecognition::handlePrepare()
{
    if (mSessionId) {
        qDebug().noquote().nospace() << "上次识别未退出!";
        mSdk.sessionEnd(mSessionId, kEndHint);
    }
    clearSession();
}

void SpeechRecognition::handleBegin()
{
    if (!mSdk.isLoaded()) {
        endWithError(-1);
        return;
    }
    QString language;
    QString accent;
    {
        QMutexLocker locker(&mMutex);
        language = mLanguage;
        accent = mAccent;
    }
    // Built anew for each session, so setLanguage() takes effect at the next begin and leaves a
    // running session as it is.
    const QByteArray params =
        (QStringLiteral("sub = iat, domain = iat, language = ") + language
         + QStringLiteral(", accent = ") + accent
         + QStringLiteral(", sample_rate = 16000, result_type = plain, result_encoding = gb2312, "
                          "vad_bos = 10000, vad_eos = 20000"))
            .toUtf8();
    int error = 0;
    const char *session = mSdk.sessionBegin(nullptr, params.constData(), &error);
    if (error != 0) {
        endWithError(error);
        return;
    }
    mSessionId = session;
    mEndpointStatus = 0;
    mResultStatus = 0;
    mAudioStatus = kAudioFirst;
    // A cancel that came meanwhile stays in force.
    QMutexLocker locker(&mMutex);
    // Written directly, since setCommand() would lock mMutex a second time and the mutex is not
    // recursive. A Stop that arrived during sessionBegin() is kept as well, and its release is
    // still to be handled.
    if (mCommand == Begin)
        mCommand = Data;
}

void SpeechRecognition::drainQueue()
{
    while (true) {
        QByteArray chunk;
        {
            // Held only to take one chunk: handleData() may lock mMutex itself, and appendAudio()
            // should not wait for an SDK call. Checking the command for every chunk lets a cancel
            // cut a long queue short.
            QMutexLocker locker(&mMutex);
            if (mAudioQueue.isEmpty())
                return;
            if (mCommand == Cancel) {
                mAudioQueue.clear();
                return;
            }
            chunk = mAudioQueue.takeFirst();
        }
        handleData(chunk);
    }
}

QString SpeechRecognition::decodeResult(const char *text) const
{
    return sdkCodec()->toUnicode(text);
}

void SpeechRecognition::handleData(const QByteArray &data)
{
    // After an error or a detected end of speech, the chunks still queued arrive here without a
    // session and are discarded.
    if (!mSessionId)
        return;
    int code = mSdk.audioWrite(mSessionId, data.constData(), unsigned(data.size()), mAudioStatus,
                               &mEndpointStatus, &mResultStatus);
    if (code != 0) {
        qDebug().noquote().nospace() << "handleData QISRAudioWrite ERROR!";
        endWithError(code);
        return;
    }
    char volume[32] = {};
    unsigned int length = sizeof(volume);
    code = mSdk.getParam(mSessionId, "volume", volume, &length);
    if (code != 0) {
        qDebug().noquote().nospace() << "handleData QISRGetParam ERROR!";
        endWithError(code);
        return;
    }
    // Guarantees a terminated string even if the SDK filled all 32 bytes; text that is not a
    // number gives volume 0.
    volume[sizeof(volume) - 1] = '\0';
    emit signalVolume(QByteArray(volume).trimmed().toInt());
    if (mResultStatus == kResultWaiting) {
        int error = 0;
        const char *text = mSdk.getResult(mSessionId, &mResultStatus, 0, &error);
        if (error != 0) {
            qDebug().noquote().nospace() << "handleData QISRGetResult ERROR!";
            endWithError(error);
            return;
        }
        if (text)
            emit signalRecResult(decodeResult(text));
    }
    // The SDK heard the end of speech, so the session is closed without waiting for stop(). The
    // command is then normally still Data, so handleStop() skips its polling loop.
    if (mEndpointStatus == kEndpointSpeakerDone)
        handleStop();
    else
        mAudioStatus = kAudioContinue;
}

void SpeechRecognition::handleStop()
{
    if (!mSessionId) {
        clearSession();
        return;
    }
    const int code =
        mSdk.audioWrite(mSessionId, nullptr, 0, kAudioLast, &mEndpointStatus, &mResultStatus);
    if (code != 0) {
        qDebug().noquote().nospace() << "handleStop QISRAudioWrite ERROR!";
        endWithError(code);
        return;
    }
    // Polls until the SDK reports the result complete; a newer order or the destructor ends the
    // wait early. The pause comes only when there was no text, so results that are ready are
    // fetched back to back.
    while (mResultStatus != kResultComplete && getCommand() == Stop && mSessionId && !mQuit) {
        int error = 0;
        const char *text = mSdk.getResult(mSessionId, &mResultStatus, 0, &error);
        if (error != 0) {
            qDebug().noquote().nospace() << "handleStop QISRGetResult ERROR!";
            endWithError(error);
            return;
        }
        if (text)
            emit signalRecResult(decodeResult(text));
        else
            QThread::msleep(mPollIntervalMs.load());
    }
    mSdk.sessionEnd(mSessionId, kEndHint);
    // A cancelled recognition ends silently; its Cancel order is then handled by run() with no
    // session left, which resets the command to None.
    if (getCommand() != Cancel) {
        qDebug().noquote().nospace() << "======signalRecFinish";
        emit signalRecFinish();
    }
    clearSession();
}

void SpeechRecognition::handleCancel()
{
    if (mSessionId)
        endSession();
    setCommand(None);
}

void SpeechRecognition::endWithError(int code)
{
    // With the command at None, appendAudio() drops further sound until the next prepare() or
    // begin(). The session is ended before the signal, so a receiver learns of the error when
    // nothing is open any more.
    setCommand(None);
    if (mSessionId)
        endSession();
    emit signalRecError(code);
}
