/*
 * Speaks text through a web service. Emitting speechSynthesis hands text and language to a worker
 * in its own thread, where the post may block without holding up the caller. The decoded audio
 * returns by a queued signal and joins the play queue, whose end is passed on as
 * speechSynthesisOver. Each request the worker handles ends in one signal, either signalResult or
 * signalError.
 */
#include "ZevazoViv/ZevazoVivTTS.h"

#include "Http/HttpRequest.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "Utils/ServiceSettings.h"
#include "Utils/ZevazoVivSign.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

QString ZevazoVivTTSWorker::ttsUrl()
{
    return serviceBaseUrl(ServiceAddress::ZevazovivTts) + QStringLiteral("/api/tts");
}

QByteArray ZevazoVivTTSWorker::getParams()
{
    // Reads mContent and mLanguage, so onSpeechSynthesis() has to set both before calling this.
    const QString content = QString::fromUtf8(mContent);
    const QString salt = ZevazoVivSign::timestamp();
    QJsonObject body;
    body.insert(QStringLiteral("appKey"), ZevazoVivSign::appKey());
    body.insert(QStringLiteral("content"), content);
    body.insert(QStringLiteral("lang"), mLanguage);
    body.insert(QStringLiteral("salt"), salt);
    // Content and salt are signed in this order, and both are the same strings that the body
    // carries.
    body.insert(QStringLiteral("sign"), ZevazoVivSign::sign({content, salt}));
    return ZevazoVivSign::envelope(body, ZevazoVivSign::sysWindows());
}

void ZevazoVivTTSWorker::onSpeechSynthesis(const QString &text, const QString &language)
{
    mLanguage = language;
    mContent = ZevazoVivSign::untilNul(text).toUtf8();
    const QByteArray params = getParams();
    // The text is the user's (often a selection): only its size is logged.
    qDebug().noquote().nospace() << "params: " << mContent.size() << " bytes of text";
    QByteArray reply;
    // Blocks the worker's thread: further requests wait in its event loop and are handled one
    // after another.
    const bool ok = HttpRequest::getInstance()->syncPost(ttsUrl(), params, &reply);
    qDebug().noquote().nospace() << "error syncPost: " << (ok ? "true" : "false");
    // The transport result is only logged; what counts is whether the reply holds usable audio.
    if (reply.isEmpty() || !parseResult(reply))
        emit signalError();
}

bool ZevazoVivTTSWorker::parseResult(const QByteArray &data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (!doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    if (!object.contains(QStringLiteral("code")))
        return false;
    const int code = object.value(QStringLiteral("code")).toInt();
    const QString msg = object.value(QStringLiteral("msg")).toString();
    qDebug().noquote().nospace() << "code: " << code << ", msg: " << msg;
    const QJsonValue body = object.value(QStringLiteral("body"));
    // False here makes the caller emit signalError, so a refusal and a missing "bt" look alike to
    // listeners.
    if (code != ZevazoVivSign::SuccessCode || !body.isObject()
        || !body.toObject().contains(QStringLiteral("bt")))
        return false;
    emit signalResult(
        QByteArray::fromBase64(body.toObject().value(QStringLiteral("bt")).toString().toUtf8()));
    return true;
}

ZevazoVivTTS *ZevazoVivTTS::getInstance()
{
    return sharedInstance([] { return new ZevazoVivTTS; });
}

ZevazoVivTTS::ZevazoVivTTS() : mQueue(new SpeechPlayQueue(this))
{
    // Created without a parent, since moveToThread() refuses an object that has one; the thread's
    // finished signal deletes it instead.
    auto *worker = new ZevazoVivTTSWorker;
    connect(worker, &ZevazoVivTTSWorker::signalResult, this, &ZevazoVivTTS::onSpeechSynthesisResult,
            Qt::QueuedConnection);
    connect(worker, &ZevazoVivTTSWorker::signalError, this, &ZevazoVivTTS::speechSynthesisError,
            Qt::QueuedConnection);
    connect(this, &ZevazoVivTTS::speechSynthesis, worker, &ZevazoVivTTSWorker::onSpeechSynthesis,
            Qt::QueuedConnection);
    worker->moveToThread(&mThread);
    connect(&mThread, &QThread::finished, worker, &QObject::deleteLater);
    mThread.start(QThread::InheritPriority);
    // Direct, so the queue is resumed within the emit itself, not at some later turn of the event
    // loop.
    connect(
        this, &ZevazoVivTTS::speechSynthesis, this, [this]() { mQueue->resume(); },
        Qt::DirectConnection);
    connect(mQueue, &SpeechPlayQueue::signalOver, this, &ZevazoVivTTS::speechSynthesisOver);
}

ZevazoVivTTS::~ZevazoVivTTS()
{
    // quit() takes effect only once the running slot returns, so wait() can last as long as a post
    // in progress. The thread must have ended before its QThread member is destroyed.
    mThread.quit();
    mThread.wait();
}

bool ZevazoVivTTS::isPlaying() const
{
    return mQueue->isPlaying();
}

void ZevazoVivTTS::stop()
{
    // Acts on the queue alone: a request already with the worker carries on, and its audio still
    // reaches onSpeechSynthesisResult().
    mQueue->stop();
}

void ZevazoVivTTS::onSpeechSynthesisResult(const QByteArray &data)
{
    mQueue->add(data);
}
