#include "Http/HttpRequest.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

constexpr int kSyncLimitMs = 5000;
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

}  // namespace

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

bool HttpRequest::refusedForProxy(const QString &url, QObject *context, const ErrorFunc &error)
{
    if (!isUnusableProxy(currentProxy()))
        return false;
    qDebug().noquote().nospace() << "not sent, the proxy has no usable port: " << url;
    if (context) {
        const QString text = readUrl(url).toString();
        QTimer::singleShot(0, context, [text, error]() {
            error(text, QNetworkReply::ProxyConnectionRefusedError);
        });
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
    if (refusedForProxy(url, context, error))
        return;
    // One manager per request: requests share no connections.
    auto *manager = new QNetworkAccessManager;
    manager->setProxy(currentProxy());
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);

    auto *timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(timeoutMs);

    mRequest.setUrl(readUrl(url));
    const QNetworkRequest request = prepared(mRequest);
    QNetworkReply *reply = body ? manager->post(request, *body) : manager->get(request);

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
    connect(reply, &QNetworkReply::finished, reply, [timer, reply, result, error, receiver]() {
        timer->stop();
        timer->deleteLater();
        reply->deleteLater();
        if (!receiver)
            return;
        if (reply->error() != QNetworkReply::NoError)
            error(reply->url().toString(), reply->error());
        else
            result(reply->readAll());
    });
    timer->start();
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
    if (refusedForProxy(url, nullptr, nullptr))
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

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(kSyncLimitMs);
    if (!reply->isFinished())
        loop.exec();

    bool ok = false;
    if (!reply->isFinished()) {
        // Timed out: the reply is aborted when its manager goes.
    } else if (reply->error() != QNetworkReply::NoError) {
        timer.stop();
        qDebug().noquote().nospace() << "error:" << reply->error();
    } else {
        timer.stop();
        const QByteArray bytes = reply->readAll();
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
                               ErrorFunc error)
{
    Q_ASSERT(context);
    qDebug().noquote().nospace() << "downloadFile  url:" << url;
    if (refusedForProxy(url, context, error))
        return;
    mManager->setProxy(currentProxy());
    qDebug().noquote().nospace() << "manager downloadFile proxy: " << mManager->proxy();

    auto *file = new QFile(fileName);
    if (!file->open(QIODevice::WriteOnly)) {
        // Nothing could be stored, so the download must not report success.
        qDebug().noquote().nospace() << "downloadFile cannot open: " << fileName;
        const QString text = readUrl(url).toString();
        delete file;
        QTimer::singleShot(0, context,
                           [text, error]() { error(text, QNetworkReply::UnknownContentError); });
        return;
    }

    mRequest.setUrl(readUrl(url));
    QNetworkReply *reply = mManager->get(prepared(mRequest));
    auto writeFailed = std::make_shared<bool>(false);
    const QPointer<QObject> receiver(context);

    connect(this, &HttpRequest::signalCancelDownload, reply, &QNetworkReply::abort);
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QIODevice::readyRead, reply, [reply, file, writeFailed]() {
        const QByteArray bytes = reply->readAll();
        if (*writeFailed)
            return;
        if (file->write(bytes) != bytes.size()) {
            *writeFailed = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [progress, receiver](qint64 received, qint64 total) {
                if (receiver)
                    progress(static_cast<int>(total), static_cast<int>(received));
            });
    connect(reply, &QNetworkReply::finished, this,
            [reply, file, writeFailed, result, error, receiver]() {
                const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
                if (!*writeFailed && !rest.isEmpty() && file->write(rest) != rest.size())
                    *writeFailed = true;
                if (!file->flush())
                    *writeFailed = true;
                file->close();
                const QString savedName = file->fileName();
                delete file;
                reply->deleteLater();
                if (!receiver)
                    return;  // what was written stays, as after a cancellation
                if (*writeFailed)
                    error(reply->url().toString(), QNetworkReply::UnknownContentError);
                else if (reply->error() != QNetworkReply::NoError)
                    error(reply->url().toString(), reply->error());
                else
                    result(true, savedName);
            });
}

void HttpRequest::cancelDownload()
{
    emit signalCancelDownload();
}
