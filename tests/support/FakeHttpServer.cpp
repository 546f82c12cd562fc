/*
 * Accepts loopback connections, collects each request until it is whole, logs it and sends the
 * reply scripted for its path. The work is driven by socket signals, so the event loop of the
 * server's thread must run for anything to be answered. A connection carries one request:
 * onNewConnection parses it, answer sends the head and then the body whole, in timed pieces or
 * through generate, and the server closes the connection to end the reply. Open connections and
 * the time of the last activity are tracked for settle.
 */
#include "FakeHttpServer.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

FakeReply FakeReply::json(const QByteArray &body, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    return reply;
}

FakeReply FakeReply::picture()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    FakeReply reply;
    reply.body = buffer.data();
    reply.headers.append({QByteArray("Content-Type"), QByteArray("image/png")});
    return reply;
}

// Unlike the PNG picture, this reply names no Content-Type.
FakeReply FakeReply::picture(const char *format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    FakeReply reply;
    reply.body = buffer.data();
    return reply;
}

FakeReply FakeReply::svg(int circles)
{
    QByteArray body = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"4096\">";
    // The factors spread the centres over the picture, and the remainder keeps them inside: circle
    // 111 has 111 * 37 = 4107 and lands at x = 11.
    for (int i = 0; i < circles; ++i)
        body += "<circle cx=\"" + QByteArray::number(i * 37 % 4096) + "\" cy=\""
                + QByteArray::number(i * 53 % 4096) + "\" r=\"1500\" fill-opacity=\"0.5\"/>";
    body += "</svg>";
    FakeReply reply;
    reply.body = body;
    reply.headers.append({QByteArray("Content-Type"), QByteArray("image/svg+xml")});
    return reply;
}

QString RecordedRequest::queryValue(const QString &name) const
{
    const QUrlQuery q(query);
    return q.queryItemValue(name, QUrl::FullyDecoded);
}

QStringList RecordedRequest::queryNames() const
{
    // A name that occurs twice in the query is listed twice.
    QStringList names;
    const auto items = QUrlQuery(query).queryItems();
    for (const auto &item : items)
        names.append(item.first);
    return names;
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QObject(parent)
{
    mDefault.status = 404;
    mDefault.body = "not found";
    connect(&mServer, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
    // Started here so that settle has a valid time to measure from even before the first
    // connection.
    mLastActivity.start();
}

bool FakeHttpServer::listen()
{
    // Port 0 lets the system pick a free one, so port() and baseUrl() are useful only after this
    // succeeded.
    return mServer.listen(QHostAddress::LocalHost, 0);
}

quint16 FakeHttpServer::port() const
{
    return mServer.serverPort();
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

void FakeHttpServer::setReply(const QString &path, const FakeReply &reply)
{
    mReplies.insert(path, reply);
}

void FakeHttpServer::setDefaultReply(const FakeReply &reply)
{
    mDefault = reply;
}

QList<RecordedRequest> FakeHttpServer::requestsTo(const QString &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : mRequests)
        if (request.path == path)
            found.append(request);
    return found;
}

bool FakeHttpServer::settle(int quietMs, int timeoutMs)
{
    QElapsedTimer total;
    total.start();
    while (mOpenConnections > 0 || mLastActivity.elapsed() < quietMs) {
        if (total.elapsed() > timeoutMs)
            return false;
        // A short nested event loop lets the sockets deliver their signals while waiting; a plain
        // sleep would keep the open connections from ever being counted down.
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

RecordedRequest FakeHttpServer::lastRequest() const
{
    return mRequests.isEmpty() ? RecordedRequest() : mRequests.last();
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = mServer.nextPendingConnection()) {
        // Shared with the readyRead handler, because a request may arrive in several pieces and
        // its state must last between the signals.
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        ++mOpenConnections;
        mLastActivity.restart();
        connect(socket, &QTcpSocket::disconnected, this, [this, socket]() {
            --mOpenConnections;
            mLastActivity.restart();
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, done]() {
            mLastActivity.restart();
            buffer->append(socket->readAll());
            // Bytes after the first whole request are taken in but not answered.
            if (*done)
                return;
            const int headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            RecordedRequest request;
            // Splitting at the line feed leaves a carriage return on each line, which trimmed()
            // removes.
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = QString::fromLatin1(first.value(1));
            // "/a?b=1" becomes path "/a" and query "b=1"; the path alone selects the reply.
            const int mark = request.target.indexOf(QLatin1Char('?'));
            request.path = mark < 0 ? request.target : request.target.left(mark);
            request.query = mark < 0 ? QString() : request.target.mid(mark + 1);
            for (int i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const int colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(),
                                           line.mid(colon + 1).trimmed());
            }
            // Without a Content-Length the body counts as empty. With the header end at 100 and a
            // length of 20, 124 bytes are needed, 4 of them the blank line; until then each new
            // piece parses the headers again.
            const int length = request.headers.value("content-length", "0").toInt();
            if (buffer->size() < headerEnd + 4 + length)
                return;
            request.body = buffer->mid(headerEnd + 4, length);
            *done = true;
            // Logged before the signal, so a slot already finds the request in the log.
            mRequests.append(request);
            emit requestReceived(request);
            answer(socket, mReplies.value(request.path, mDefault));
        });
    }
}

void FakeHttpServer::answer(QTcpSocket *socket, const FakeReply &reply)
{
    // The peer may leave during the delay and the socket be deleted; the guard then turns null.
    // The reply is captured as a copy, so a later setReply does not change this answer.
    QPointer<QTcpSocket> guard(socket);
    auto send = [this, guard, reply]() {
        if (!guard)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        for (const auto &header : reply.headers)
            head += header.first + ": " + header.second + "\r\n";
        const qint64 length = reply.generatedBytes > 0 ? reply.generatedBytes : reply.body.size();
        if (!reply.noContentLength)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guard->write(head);
        if (reply.generatedBytes > 0) {
            generate(guard, reply.generatedBytes);
            return;
        }
        if (reply.chunkSize <= 0) {
            guard->write(reply.body);
            guard->disconnectFromHost();
            return;
        }
        // Stream the body piece by piece; the timer dies with the socket.
        auto offset = std::make_shared<int>(0);
        auto *timer = new QTimer(guard);
        timer->setInterval(reply.chunkIntervalMs);
        auto step = [guard, timer, reply, offset]() {
            if (!guard)
                return;
            // A body of 10 bytes in chunks of 4 goes out as 4, 4 and 2, as mid() stops at the end.
            guard->write(reply.body.mid(*offset, reply.chunkSize));
            *offset += reply.chunkSize;
            if (*offset >= reply.body.size()) {
                timer->stop();
                guard->disconnectFromHost();
            }
        };
        QObject::connect(timer, &QTimer::timeout, guard, step);
        // The first piece goes out at once; the timer runs only if more is left.
        step();
        if (guard && *offset < reply.body.size())
            timer->start();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

void FakeHttpServer::generate(QTcpSocket *socket, qint64 total)
{
    // Topped up whenever the peer has taken most of what was written, until
    // the whole body is out or the peer has gone.
    static const QByteArray block(64 * 1024, 'g');
    auto sent = std::make_shared<qint64>(0);
    // Keeps about 256 KiB waiting in the socket: below that mark another block is added, and
    // bytesWritten calls this again as the peer takes data.
    auto fill = [this, socket, total, sent]() {
        while (socket->state() == QAbstractSocket::ConnectedState
               && socket->bytesToWrite() < 4 * block.size() && *sent < total) {
            // The last block is cut to what is left: a total of 100000 goes out as 65536 and 34464
            // bytes.
            const qint64 n = qMin<qint64>(block.size(), total - *sent);
            socket->write(block.constData(), n);
            *sent += n;
            // Counts what was handed to the socket, which may be ahead of what the peer has
            // received.
            mBytesServed += n;
        }
        if (*sent >= total)
            socket->disconnectFromHost();
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, fill);
    fill();
}
