#include "Http/HttpRequest.h"

#include "Utils/Intervals.h"
#include "Utils/ServiceSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <memory>

namespace {

constexpr int kSyncLimitMs = 5000;
// The name of each get's and post's time-out timer among the client's children.
const char kRequestTimeoutName[] = "httpRequestTimeout";
const char kJsonContentType[] = "application/json;charset=utf-8";

QUrl readUrl(const QString &url)
{
    return QUrl::fromUserInput(url.trimmed());
}

QNetworkRequest prepared(QNetworkRequest request)
{
    // Redirects complete like any other reply.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// What Qt holds of a reply at most before it is read out.
constexpr qint64 kReadBufferBytes = 256 * 1024;

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The Content-Length the reply announced, -1 without one.
qint64 announcedLength(const QNetworkReply *reply)
{
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

void logRejected(const QNetworkReply *reply, const QString &why, qint64 size)
{
    // A query may carry the user's text.
    qDebug().noquote().nospace() << "reply rejected (" << why << "): "
                                 << reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                                 << ", status " << statusOf(reply) << ", size " << size;
}

QString largerThan(qint64 limit)
{
    return QStringLiteral("larger than ") + QString::number(limit) + QStringLiteral(" bytes");
}

// A reply body read as it comes. One that announces or brings more than
// the limit is aborted and marked rejected, so its completion reports it.
struct LimitedBody
{
    QByteArray bytes;
    bool rejected = false;

    void check(QNetworkReply *reply, qint64 limit, qint64 size)
    {
        if (rejected || size <= limit)
            return;
        rejected = true;
        bytes.clear();
        logRejected(reply, largerThan(limit), size);
        reply->abort();
    }
    // The whole body once the reply has completed.
    void finish(QNetworkReply *reply, qint64 limit)
    {
        if (rejected || !reply->isOpen())
            return;
        bytes.append(reply->readAll());
        check(reply, limit, bytes.size());
    }
};

std::shared_ptr<LimitedBody> readLimited(QNetworkReply *reply, qint64 limit)
{
    auto body = std::make_shared<LimitedBody>();
    reply->setReadBufferSize(kReadBufferBytes);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, limit, body]() { body->check(reply, limit, announcedLength(reply)); });
    QObject::connect(reply, &QIODevice::readyRead, reply, [reply, limit, body]() {
        if (body->rejected)
            return;
        body->bytes.append(reply->readAll());
        body->check(reply, limit, body->bytes.size());
    });
    return body;
}

// One download from its request to its completion.
struct Download
{
    QFile *file = nullptr;
    qint64 maxBytes = 0;
    qint64 received = 0;
    bool writing = true;  // false once the status shows the body is no file
    bool writeFailed = false;
    QString writeError;  // what the file system said of the failed write
    QString rejected;    // why the reply cannot be the file; empty while it may be
    QNetworkReply::NetworkError rejectedError = QNetworkReply::NoError;
    QElapsedTimer started;  // the deadline counts from the request
    qint64 deadlineMs = 0;

    void reject(QNetworkReply *reply, const QString &why, QNetworkReply::NetworkError error,
                qint64 size)
    {
        if (!rejected.isEmpty())
            return;
        rejected = why;
        rejectedError = error;
        logRejected(reply, why, size);
        reply->abort();
    }

    void take(QNetworkReply *reply, const QByteArray &bytes)
    {
        if (bytes.isEmpty() || !rejected.isEmpty())
            return;
        received += bytes.size();
        if (received > maxBytes) {
            reject(reply, largerThan(maxBytes), QNetworkReply::UnknownContentError, received);
            return;
        }
        if (!writing || writeFailed)
            return;
        if (file->write(bytes) != bytes.size())
            failWrite(reply);
    }

    void failWrite(QNetworkReply *reply)
    {
        if (writeFailed)
            return;
        writeFailed = true;
        writeError = file->errorString();
        if (reply)
            reply->abort();
    }

    // Only a file of its own: a target that is a device stays.
    void removeFile()
    {
        if (QFileInfo(file->fileName()).isFile())
            file->remove();
    }

    // Why a reply that completed without a network error is not the file.
    QString incomplete(const QNetworkReply *reply) const
    {
        const int status = statusOf(reply);
        if (status != 0 && (status < 200 || status > 299))
            return QStringLiteral("status not 2xx");
        const qint64 announced = announcedLength(reply);
        if (announced >= 0 && received != announced)
            return QStringLiteral("body of ") + QString::number(received)
                   + QStringLiteral(" bytes, announced ") + QString::number(announced);
        return QString();
    }
};

}  // namespace

QString networkErrorName(QNetworkReply::NetworkError error)
{
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

HttpRequest *HttpRequest::getInstance()
{
    return sharedInstance([] { return new HttpRequest; });
}

HttpRequest::HttpRequest() : mManager(new QNetworkAccessManager(this))
{
    mRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kJsonContentType));
    // A worker thread may ask first; downloads and their handlers belong to
    // the GUI thread all the same.
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

void HttpRequest::setProxy(bool enabled, const QNetworkProxy &proxy)
{
    QMutexLocker locker(&mProxyMutex);
    mUseProxy = enabled;
    mProxy = proxy;
}

QNetworkProxy HttpRequest::currentProxy()
{
    QMutexLocker locker(&mProxyMutex);
    return mUseProxy ? mProxy : QNetworkProxy(QNetworkProxy::NoProxy);
}

bool HttpRequest::isUnusableProxy(const QNetworkProxy &proxy)
{
    const QNetworkProxy::ProxyType type = proxy.type();
    return (type == QNetworkProxy::HttpProxy || type == QNetworkProxy::Socks5Proxy)
           && proxy.port() == 0;
}

bool HttpRequest::refused(const QString &url, QObject *context, const ErrorFunc &error)
{
    QNetworkReply::NetworkError code = QNetworkReply::NoError;
    if (ServiceSettings::getInstance()->refuseUnconfigured(readUrl(url).host())) {
        // As a name that cannot be found, without asking for it.
        code = QNetworkReply::HostNotFoundError;
    } else if (isUnusableProxy(currentProxy())) {
        qDebug().noquote().nospace() << "not sent, the proxy has no usable port: " << url;
        code = QNetworkReply::ProxyConnectionRefusedError;
    } else {
        return false;
    }
    if (context) {
        const QString text = readUrl(url).toString();
        QTimer::singleShot(0, context, [text, error, code]() { error(text, code); });
    }
    return true;
}

void HttpRequest::get(const QString &url, QObject *context, ResultFunc result, int timeoutMs,
                      TimeoutFunc timeout, ErrorFunc error)
{
    send(url, nullptr, context, std::move(result), timeoutMs, std::move(timeout), std::move(error));
}

void HttpRequest::post(const QString &url, const QByteArray &body, QObject *context,
                       ResultFunc result, int timeoutMs, TimeoutFunc timeout, ErrorFunc error)
{
    send(url, &body, context, std::move(result), timeoutMs, std::move(timeout), std::move(error));
}

void HttpRequest::send(const QString &url, const QByteArray *body, QObject *context,
                       ResultFunc result, int timeoutMs, TimeoutFunc timeout, ErrorFunc error)
{
    Q_ASSERT(context);
    if (refused(url, context, error))
        return;
    // One manager per request: requests share no connections.
    auto *manager = new QNetworkAccessManager;
    manager->setProxy(currentProxy());
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);

    // Owned here, so a request still in flight at exit leaves nothing behind.
    auto *timer = new QTimer(this);
    timer->setObjectName(QLatin1String(kRequestTimeoutName));
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(timeoutMs);

    mRequest.setUrl(readUrl(url));
    const QNetworkRequest request = prepared(mRequest);
    QNetworkReply *reply = body ? manager->post(request, *body) : manager->get(request);
    const std::shared_ptr<LimitedBody> taken = readLimited(reply, ReplyLimit);

    // The receiver may go first: then the reply is dropped unheard.
    const QPointer<QObject> receiver(context);
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(timer, &QTimer::timeout, reply, [timer, reply, timeout, receiver]() {
        timer->stop();
        timer->deleteLater();
        if (receiver)
            timeout(reply->url().toString());
        reply->abort();
        reply->deleteLater();
    });
    connect(reply, &QNetworkReply::finished, reply,
            [timer, reply, result, error, receiver, taken]() {
                timer->stop();
                timer->deleteLater();
                reply->deleteLater();
                if (!receiver)
                    return;
                taken->finish(reply, ReplyLimit);
                if (taken->rejected)
                    error(reply->url().toString(), QNetworkReply::UnknownContentError);
                else if (reply->error() != QNetworkReply::NoError)
                    error(reply->url().toString(), reply->error());
                else
                    result(taken->bytes);
            });
    timer->start();
}

void HttpRequest::expireTimeoutsForTest()
{
    const auto timers =
        findChildren<QTimer *>(QLatin1String(kRequestTimeoutName), Qt::FindDirectChildrenOnly);
    for (QTimer *timer : timers)
        if (timer->isActive())
            timer->start(0);
}

bool HttpRequest::syncGet(const QString &url, QByteArray *data)
{
    return sync("syncGet", url, nullptr, data);
}

bool HttpRequest::syncPost(const QString &url, const QByteArray &body, QByteArray *data)
{
    return sync("syncPost", url, &body, data);
}

bool HttpRequest::sync(const char *name, const QString &url, const QByteArray *body,
                       QByteArray *data)
{
    if (refused(url, nullptr, nullptr))
        return false;
    auto *manager = new QNetworkAccessManager;
    manager->setProxy(currentProxy());
    // Qt's form of a proxy names its type, host and port, never the user or password.
    qDebug().noquote().nospace() << "manager " << name << " proxy: " << manager->proxy();

    QNetworkRequest request(readUrl(url));
    request = prepared(request);
    QNetworkReply *reply = nullptr;
    if (body) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray(kJsonContentType));
        reply = manager->post(request, *body);
    } else {
        reply = manager->get(request);
    }
    qDebug().noquote().nospace() << "reply->error:" << reply->error();
    const std::shared_ptr<LimitedBody> taken = readLimited(reply, SyncReplyLimit);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(Intervals::ms(kSyncLimitMs));
    if (!reply->isFinished())
        loop.exec();

    bool ok = false;
    if (reply->isFinished())
        taken->finish(reply, SyncReplyLimit);
    if (!reply->isFinished()) {
        // Timed out: the reply is aborted when its manager goes.
    } else if (taken->rejected || reply->error() != QNetworkReply::NoError) {
        timer.stop();
        qDebug().noquote().nospace()
            << "error:" << (taken->rejected ? QNetworkReply::UnknownContentError : reply->error());
    } else {
        timer.stop();
        const QByteArray bytes = taken->bytes;
        qDebug().noquote().nospace() << "data.length:" << bytes.size();
        *data = bytes;
        ok = true;
        if (!body)
            qDebug().noquote().nospace() << "HttpRequest::syncGet  END " << bytes.size();
    }
    // Deleting the manager now aborts a reply that is still running, so no
    // late completion can reach this thread after the call returned.
    delete manager;
    return ok;
}

void HttpRequest::downloadFile(const QString &url, const QString &fileName, QObject *context,
                               DownloadProgressFunc progress, DownloadResultFunc result,
                               ErrorFunc error, qint64 maxBytes)
{
    Q_ASSERT(context);
    qDebug().noquote().nospace() << "downloadFile  url:" << url;
    if (refused(url, context, error))
        return;
    mManager->setProxy(currentProxy());
    qDebug().noquote().nospace() << "manager downloadFile proxy: " << mManager->proxy();

    auto state = std::make_shared<Download>();
    state->maxBytes = maxBytes;
    state->file = new QFile(fileName);
    if (!state->file->open(QIODevice::WriteOnly)) {
        // Nothing could be stored, so the download must not report success.
        qDebug().noquote().nospace() << "downloadFile cannot open: " << fileName;
        const QString text = readUrl(url).toString();
        delete state->file;
        QTimer::singleShot(0, context,
                           [text, error]() { error(text, QNetworkReply::UnknownContentError); });
        return;
    }

    mRequest.setUrl(readUrl(url));
    QNetworkReply *reply = mManager->get(prepared(mRequest));
    reply->setReadBufferSize(kReadBufferBytes);
    const QPointer<QObject> receiver(context);

    // A server that drips the download gets it ended by a deadline, which
    // the announced size shortens.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    state->started.start();
    const auto startDeadline = [deadline, state](qint64 ms) {
        state->deadlineMs = ms;
        deadline->start(int(qBound<qint64>(0, ms - state->started.elapsed(), INT_MAX)));
    };
    connect(deadline, &QTimer::timeout, reply, [reply, state]() {
        state->reject(reply,
                      QStringLiteral("not done within ") + QString::number(state->deadlineMs)
                          + QStringLiteral(" ms"),
                      QNetworkReply::TimeoutError, state->received);
    });
    startDeadline(downloadDeadlineMs(maxBytes));

    // A server that holds the download gets it ended; any byte restarts the wait.
    auto *idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(mDownloadIdleMs);
    connect(idle, &QTimer::timeout, reply, [reply, state, idle]() {
        state->reject(reply,
                      QStringLiteral("nothing received for ") + QString::number(idle->interval())
                          + QStringLiteral(" ms"),
                      QNetworkReply::TimeoutError, state->received);
    });
    idle->start();

    connect(this, &HttpRequest::signalCancelDownload, reply, &QNetworkReply::abort);
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::metaDataChanged, reply,
            [this, reply, state, idle, startDeadline]() {
                idle->start();
                const int status = statusOf(reply);
                // A redirect's or an error page's body is not the file.
                state->writing = status == 0 || (status >= 200 && status <= 299);
                const qint64 announced = announcedLength(reply);
                if (announced > state->maxBytes)
                    state->reject(reply, largerThan(state->maxBytes),
                                  QNetworkReply::UnknownContentError, announced);
                else if (announced >= 0)
                    startDeadline(downloadDeadlineMs(announced));
            });
    connect(reply, &QIODevice::readyRead, reply, [reply, state, idle]() {
        idle->start();
        state->take(reply, reply->readAll());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [progress, receiver, idle](qint64 received, qint64 total) {
                idle->start();
                if (receiver)
                    progress(static_cast<int>(total), static_cast<int>(received));
            });
    connect(reply, &QNetworkReply::finished, this,
            [reply, state, idle, deadline, result, error, receiver]() {
                idle->stop();
                deadline->stop();
                if (reply->isOpen())
                    state->take(reply, reply->readAll());
                if (state->rejected.isEmpty() && !state->writeFailed
                    && reply->error() == QNetworkReply::NoError) {
                    const QString why = state->incomplete(reply);
                    if (!why.isEmpty()) {
                        state->rejected = why;
                        state->rejectedError = QNetworkReply::UnknownContentError;
                        logRejected(reply, why, state->received);
                    }
                }
                if (!state->writeFailed && !state->file->flush())
                    state->failWrite(nullptr);  // the reply has completed
                state->file->close();
                const QString savedName = state->file->fileName();
                // What a rejected or broken-off reply brought is no part of the
                // file, and a file that could not be written whole must not fill
                // the disk. Only a cancellation keeps what came, for the next try
                // to remove.
                if (state->writeFailed)
                    qDebug().noquote().nospace()
                        << "downloadFile write failed, disk full: " << savedName << " ("
                        << state->writeError << ")";
                const bool cancelled = state->rejected.isEmpty()
                                       && reply->error() == QNetworkReply::OperationCanceledError;
                if (!state->rejected.isEmpty() || state->writeFailed
                    || (reply->error() != QNetworkReply::NoError && !cancelled))
                    state->removeFile();
                delete state->file;
                state->file = nullptr;
                reply->deleteLater();
                if (!receiver)
                    return;  // what was written stays, as after a cancellation
                if (!state->rejected.isEmpty())
                    error(reply->url().toString(), state->rejectedError);
                else if (state->writeFailed)
                    result(false, savedName);
                else if (reply->error() != QNetworkReply::NoError)
                    error(reply->url().toString(), reply->error());
                else
                    result(true, savedName);
            });
}

qint64 HttpRequest::downloadDeadlineMs(qint64 bytes) const
{
    return mDeadlineBaseMs
           + qMax<qint64>(0, bytes) * 1000 / qMax<qint64>(1, mDeadlineBytesPerSecond);
}

void HttpRequest::cancelDownload()
{
    emit signalCancelDownload();
}
