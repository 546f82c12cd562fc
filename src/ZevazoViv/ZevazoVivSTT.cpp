/*
 * Records one utterance and has it recognized with a single HTTP post. Between start() and stop()
 * the recorder's chunks gather in mAudioData; stop() passes the buffer to toRec(), which signs and
 * posts it without blocking. The reply comes back later through parseResult(), which reports by
 * signals. mIsStart guards the cycle: a second start() or a stop() without a start does nothing.
 */
#include "ZevazoViv/ZevazoVivSTT.h"

#include "Http/HttpRequest.h"
#include "Platform/AppPaths.h"
#include "Recorder/RecordManager.h"
#include "Utils/CommonUtils.h"
#include "Utils/ServiceSettings.h"
#include "Utils/ZevazoVivSign.h"
#include "ZevazoViv/AudioLevel.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {
constexpr int kReplyLimitMs = 5000;
}  // namespace

ZevazoVivSTT::ZevazoVivSTT(QObject *parent)
    : QObject(parent)
    , mHttpRequest(HttpRequest::getInstance())
    , mRecordManager(RecordManager::getInstance())
    , mFile(AppPaths::programDir() + QStringLiteral("/src.pcm"))
{
    // Stays connected for the object's lifetime, so mIsStart, not the connection, decides which
    // chunks are kept.
    connect(mRecordManager, &RecordManager::signalAudioData, this, &ZevazoVivSTT::onAudioData);
}

QString ZevazoVivSTT::sttUrl()
{
    return serviceBaseUrl(ServiceAddress::ZevazovivStt) + QStringLiteral("/api/stt");
}

void ZevazoVivSTT::start(const QString &lang)
{
    if (mIsStart)
        return;
    // Set, and the old audio cleared, before the recorder starts, so that a first chunk arriving
    // during startRecorder() is kept.
    mIsStart = 1;
    mLanguage = lang;
    mAudioData.clear();
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qDebug().noquote().nospace() << "cannot open " << mFile.fileName();
    mRecordManager->startRecorder();
    emit signalBegin();
}

void ZevazoVivSTT::onAudioData(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    // Sent whether or not a recording is on. A level of 6000 gives volume 50; full scale, 16384,
    // gives 136.
    emit signalVolume(pcmLevel(data) / 120);
    if (mIsStart)
        mAudioData.append(data);
}

void ZevazoVivSTT::stop()
{
    if (!mIsStart)
        return;
    // From here on chunks only move the volume; the buffer to be posted no longer grows.
    mIsStart = 0;
    mRecordManager->stopRecorder();
    qDebug().noquote().nospace() << "mAudioData size: " << mAudioData.size();
    // With nothing recorded there is no request, and so no result or end signal.
    if (!mAudioData.isEmpty())
        toRec(mAudioData);
    mFile.close();
}

QByteArray ZevazoVivSTT::getJosonData(const QByteArray &audio)
{
    const QString salt = ZevazoVivSign::timestamp();
    qDebug().noquote().nospace() << "timeT: " << salt;
    QJsonObject body;
    body.insert(QStringLiteral("appKey"), ZevazoVivSign::appKey());
    body.insert(QStringLiteral("bt"), QString::fromLatin1(audio.toBase64()));
    body.insert(QStringLiteral("encoding"), 1);
    body.insert(QStringLiteral("lang"), mLanguage);
    body.insert(QStringLiteral("salt"), salt);
    // The salt signed here must be the very string sent in the body, so the timestamp is taken
    // once.
    body.insert(QStringLiteral("sign"), ZevazoVivSign::sign({salt}));
    return ZevazoVivSign::envelope(body, ZevazoVivSign::sysAndroid());
}

void ZevazoVivSTT::toRec(const QByteArray &audio)
{
    // The reply is awaited without holding the GUI thread; it reaches this object only while
    // it exists. A time-out is reported twice by the request layer: log it once.
    auto failed = std::make_shared<bool>(false);
    // Both error callbacks hold copies of this lambda and run after toRec() has returned; the
    // shared pointer gives them one common flag that lives long enough.
    const auto fail = [failed]() {
        if (*failed)
            return;
        *failed = true;
        qDebug().noquote().nospace() << "post error: false";
    };
    mHttpRequest->post(
        sttUrl(), getJosonData(audio), this,
        [this](const QByteArray &reply) {
            qDebug().noquote().nospace() << "post error: true";
            if (!reply.isEmpty()) {
                qDebug().noquote().nospace() << "parse Result";
                parseResult(reply);
            }
        },
        kReplyLimitMs, [fail](const QString &) { fail(); },
        [fail](const QString &, QNetworkReply::NetworkError) { fail(); });
}

void ZevazoVivSTT::parseResult(const QByteArray &reply)
{
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    // A reply that is no JSON object or has no code is dropped without a signal.
    if (!doc.isObject() || !doc.object().contains(QStringLiteral("code")))
        return;
    const QJsonObject object = doc.object();
    const int code = object.value(QStringLiteral("code")).toInt();
    const QString msg = object.value(QStringLiteral("msg")).toString();
    qDebug().noquote().nospace() << "code :" << code << ", msg: " << logExcerpt(msg);
    if (code != ZevazoVivSign::SuccessCode) {
        emit signalError(code, msg);
        return;
    }
    const QJsonValue body = object.value(QStringLiteral("body"));
    if (!body.isObject() || !body.toObject().contains(QStringLiteral("content")))
        return;
    const QString content = body.toObject().value(QStringLiteral("content")).toString();
    qDebug().noquote().nospace() << "result: " << logExcerpt(content);
    // The text goes out before the end signal, so a listener has it when the end arrives. A
    // refused request emits signalError alone.
    emit signalResult(content);
    emit signalEnd();
}
