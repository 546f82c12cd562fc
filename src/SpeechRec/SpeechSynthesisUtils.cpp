/*
 * Turns text into speech: each request crosses to a worker thread, which cleans and splits the
 * text and fetches audio piece by piece with blocking HTTP calls. Replies that hold data come back
 * as queued signals and join the play queue, which stays on the side of the owning object.
 * Emitting speechSynthesis also resumes that queue within the emit, so it is ready before a reply
 * can arrive. The destructor joins the thread before the members go.
 */
#include "SpeechRec/SpeechSynthesisUtils.h"

#include "Http/HttpRequest.h"
#include "SpeechRec/SpeechPlayQueue.h"
#include "Utils/ServiceSettings.h"
#include "Utils/SignUtils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>

// Tabs and line breaks turn into blanks one for one, so the words around them stay apart. The
// other characters vanish and their neighbours close up: "1,000" becomes "1000".
QString SpeechSynthesisWorker::cleanText(const QString &text)
{
    QString cleaned = text;
    cleaned.replace(QLatin1Char('\t'), QLatin1Char(' '));
    cleaned.replace(QLatin1Char('\r'), QLatin1Char(' '));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const char c : {'/', '\\', '*', '<', '>', ',', '?'})
        cleaned.remove(QLatin1Char(c));
    return cleaned;
}

QStringList SpeechSynthesisWorker::pieces(const QString &text)
{
    // Empty text also returns here as one empty piece, so the caller's loop runs at least once.
    // Longer text is cut by QChar count: 1100 give 512, 512 and 76.
    if (text.size() <= PieceLength)
        return {text};
    QStringList result;
    for (int i = 0; i < text.size(); i += PieceLength)
        result.append(text.mid(i, PieceLength));
    return result;
}

void SpeechSynthesisWorker::onSpeechSynthesis(const QString &text, int per, int spd, int pit,
                                              int vol)
{
    const QString cleaned = cleanText(text);
    qDebug().noquote().nospace() << "SpeechSynthesisWorker::onSpeechSynthesis  text:" << cleaned;
    // Every request gets its own token; it is never logged.
    const QString token = getAccessToken();
    const QString base = serviceBaseUrl(ServiceAddress::BaiduTts);
    const QStringList parts = pieces(cleaned);
    bool heard = false;
    // The pieces are fetched one after another, so the audio is signalled in the order of the
    // text.
    for (int i = 0; i < parts.size(); ++i) {
        // Encoding follows the splitting, so no percent escape can be cut in two.
        const QString url =
            base
            + fillTemplate(QStringLiteral("/text2audio?tex=%1&lan=zh&cuid=yenopsaav&ctp=1&tok=%2"
                                          "&per=%3&spd=%4&pit=%5&vol=%6"),
                           {urlEncode(parts.at(i)), token, QString::number(per),
                            QString::number(spd), QString::number(pit), QString::number(vol)});
        QByteArray body;
        const bool ok = HttpRequest::getInstance()->syncGet(url, &body);
        // The tag tells the position of the piece and is printed on success too: error0 for a sole
        // piece, error1 while more follow, error2 for the last of several.
        const char *tag = parts.size() == 1      ? "&&syncGet error0: "
                          : i + 1 < parts.size() ? "&&syncGet error1: "
                                                 : "&&syncGet error2: ";
        qDebug().noquote().nospace() << tag << (ok ? "true" : "false");
        // The size of the body decides here, not ok; after an empty body the loop goes on with the
        // next piece.
        if (!body.isEmpty()) {
            qDebug().noquote().nospace() << "text2Audio2 :" << body.size();
            emit signalResult(body);
            heard = true;
        }
    }
    if (!heard)
        emit signalError();
}

QString SpeechSynthesisWorker::getAccessToken()
{
    ServiceSettings *settings = ServiceSettings::getInstance();
    const QString url =
        serviceBaseUrl(ServiceAddress::BaiduOauth)
        + fillTemplate(QStringLiteral("/oauth/2.0/token?grant_type=client_credentials"
                                      "&client_id=%1&client_secret=%2"),
                       {urlEncode(settings->value(ServiceKey::BaiduTtsClientId)),
                        urlEncode(settings->value(ServiceKey::BaiduTtsClientSecret))});
    QByteArray body;
    HttpRequest::getInstance()->syncGet(url, &body);
    return parseAccessToken(body);
}

QString SpeechSynthesisWorker::parseAccessToken(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A body that is not a JSON object gives an empty object here, so broken JSON, an absent token
    // and a token of another type all end as an empty string.
    const QJsonValue token = doc.object().value(QStringLiteral("access_token"));
    return token.isString() ? token.toString() : QString();
}

SpeechSynthesisUtils::SpeechSynthesisUtils()
    : mQueue(new SpeechPlayQueue({QString(), QString(), QStringLiteral("#####stop stop: ")}, this))
{
    // Created without a parent, because Qt does not move an object that has one to another thread;
    // the finished signal below takes care of its deletion.
    auto *worker = new SpeechSynthesisWorker;
    worker->moveToThread(&mThread);
    connect(&mThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &SpeechSynthesisUtils::speechSynthesis, worker,
            &SpeechSynthesisWorker::onSpeechSynthesis, Qt::QueuedConnection);
    connect(worker, &SpeechSynthesisWorker::signalResult, this,
            &SpeechSynthesisUtils::onSpeechSynthesisResult, Qt::QueuedConnection);
    // With this as context and a queued connection, the lambda runs on this object's thread, not
    // on the worker's.
    connect(
        worker, &SpeechSynthesisWorker::signalError, this,
        [this]() {
            emit speechSynthesisError();
            emit speechSynthesisOver();
        },
        Qt::QueuedConnection);
    connect(
        this, &SpeechSynthesisUtils::speechSynthesis, this, [this]() { mQueue->resume(); },
        Qt::DirectConnection);
    mThread.start(QThread::InheritPriority);
    connect(mQueue, &SpeechPlayQueue::signalOver, this, &SpeechSynthesisUtils::speechSynthesisOver);
}

SpeechSynthesisUtils::~SpeechSynthesisUtils()
{
    // quit() takes effect once the worker is back in its event loop, so wait() can last as long as
    // the request under way. A QThread must not be destroyed while it runs.
    mThread.quit();
    mThread.wait();
}

MediaPlayer *SpeechSynthesisUtils::player() const
{
    return mQueue->player();
}

bool SpeechSynthesisUtils::isPlaying() const
{
    return mQueue->isPlaying();
}

void SpeechSynthesisUtils::onSpeechSynthesisResult(const QByteArray &data)
{
    mQueue->add(data);
}

void SpeechSynthesisUtils::stop()
{
    // The worker is not interrupted: it goes on fetching, and its replies still reach the queue,
    // which has to drop them.
    mQueue->stop();
}
