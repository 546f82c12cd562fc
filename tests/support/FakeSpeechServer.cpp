/*
 * Answers a speech client over loopback TCP, from a control port and any number of recognition
 * ports. The control port turns 8-byte requests into a JSON list read from mServers at that
 * moment, or into a fixed reply, so recognition servers can be added after listen(). Recognition
 * bytes are gathered per server, cut into frames, logged under the port and answered by the chosen
 * behaviour. Whatever is written goes through queue() and drain(), which keep one ordered queue
 * per socket.
 */
#include "FakeSpeechServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Each byte goes through quint8 first, so that one of 0x80 or more isn't sign-extended into the
// higher bits. Bytes 00 00 01 02 give 258. Four bytes must be present from at on.
quint32 be32(const QByteArray &b, int at)
{
    return (quint32(quint8(b.at(at))) << 24) | (quint32(quint8(b.at(at + 1))) << 16)
           | (quint32(quint8(b.at(at + 2))) << 8) | quint32(quint8(b.at(at + 3)));
}
}  // namespace

FakeSpeechServer::FakeSpeechServer(QObject *parent)
    : QObject(parent), mControl(new QTcpServer(this))
{
    connect(mControl, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = mControl->nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                QByteArray bytes = socket->readAll();
                // One reply for each 8-byte request, however the requests arrive.
                for (int i = 0; i + 8 <= bytes.size(); i += 8) {
                    ++mControlRequests;
                    emit listRequested();
                    // The request has been counted and signalled by now, so a test still sees it
                    // although no reply follows.
                    if (mCloseWithoutReply) {
                        socket->disconnectFromHost();
                        return;
                    }
                    QByteArray reply = mListReply;
                    if (!mHaveListReply) {
                        QJsonArray list;
                        for (const Recognition *r : qAsConst(mServers))
                            list.append(
                                QJsonObject{{QStringLiteral("port"), r->server->serverPort()},
                                            {QStringLiteral("count"), r->count}});
                        reply = QJsonDocument(list).toJson(QJsonDocument::Compact);
                    }
                    // The size check leaves at least one byte for each piece, and the last piece
                    // takes the remainder: 10 bytes in 3 pieces go out as 3, 3 and 4. Replies cut
                    // this way don't pass through writeMaybeSplit().
                    if (mListPieces > 1 && reply.size() >= mListPieces) {
                        QList<QByteArray> pieces;
                        const int size = reply.size() / mListPieces;
                        for (int p = 0; p < mListPieces; ++p)
                            pieces.append(reply.mid(p * size, p + 1 < mListPieces ? size : -1));
                        queue(socket, pieces, 0);
                    } else {
                        writeMaybeSplit(socket, reply);
                    }
                }
            });
        }
    });
}

FakeSpeechServer::~FakeSpeechServer()
{
    // The Recognition structs aren't QObjects and need deleting by hand; their QTcpServers are
    // children of this object and go with it.
    qDeleteAll(mServers);
}

bool FakeSpeechServer::listen()
{
    return mControl->listen(QHostAddress::LocalHost);
}

quint16 FakeSpeechServer::controlPort() const
{
    return mControl->serverPort();
}

void FakeSpeechServer::setServerListReply(const QByteArray &reply)
{
    mListReply = reply;
    mHaveListReply = true;
}

void FakeSpeechServer::setFinishOnEnd(bool on, const QString &finalText)
{
    mFinishOnEnd = on;
    mFinalText = finalText;
}

quint16 FakeSpeechServer::addRecognitionServer(Behaviour behaviour, int count)
{
    auto *r = new Recognition{new QTcpServer(this), behaviour, count, nullptr, QByteArray()};
    mServers.append(r);
    // No port is given, so the system picks a free one. That number is then the key for frames,
    // connections and sends.
    r->server->listen(QHostAddress::LocalHost);
    connect(r->server, &QTcpServer::newConnection, this, [this, r] {
        while (QTcpSocket *socket = r->server->nextPendingConnection()) {
            ++mConnections[r->server->serverPort()];
            // The newest connection takes the server over. Clearing the buffer keeps half a frame
            // of the earlier client from being read as the start of this one's.
            r->client = socket;
            r->buffer.clear();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, r, socket] {
                // Bytes from a replaced client are read and thrown away, so they can't mix with
                // the current client's frames.
                if (r->client != socket) {
                    socket->readAll();
                    return;
                }
                onRecognitionBytes(r);
            });
        }
    });
    return r->server->serverPort();
}

// Takes every complete frame out of the buffer. A frame is an 8-byte header, type then payload
// length, both big-endian, followed by the payload; with a length of 5 it needs 13 bytes, and
// until they are there the rest waits for the next read.
void FakeSpeechServer::onRecognitionBytes(Recognition *r)
{
    const quint16 port = r->server->serverPort();
    r->buffer.append(r->client->readAll());
    while (r->buffer.size() >= 8) {
        const quint32 type = be32(r->buffer, 0);
        const int length = static_cast<int>(be32(r->buffer, 4));
        if (r->buffer.size() < 8 + length)
            return;
        mFrames[port].append({type, r->buffer.mid(8, length)});
        r->buffer.remove(0, 8 + length);
        emit frameReceived(port, type);
        // A receiver of the signal may have caused the socket to be deleted, which the QPointer
        // shows as null.
        if (!r->client)
            return;
        if (type == 0x5A5B6C10) {
            switch (r->behaviour) {
            case Accept:
                // The character literals reach event() as int, so '8' goes out as the number 56.
                sendLine(port, event('8', 1));
                sendLine(port, event('0'));
                break;
            case Refuse: sendLine(port, event('8', 0)); break;
            case Silent: break;
            case Drop: r->client->abort(); return;
            }
        } else if (type == 0x5A5B6C12 && mFinishOnEnd) {
            sendLine(port, event('9'));
            sendLine(port, event('4', 0, resultData(mFinalText)));
            sendLine(port, event('5'));
        }
    }
}

// Does nothing if the port is unknown or has no client.
void FakeSpeechServer::sendLine(quint16 port, const QByteArray &line)
{
    for (Recognition *r : qAsConst(mServers)) {
        if (r->server->serverPort() == port && r->client)
            writeMaybeSplit(r->client, line + '\n');
    }
}

// With split writes on, the joined block is halved as a whole, not line by line.
void FakeSpeechServer::sendLines(quint16 port, const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + '\n';
    for (Recognition *r : qAsConst(mServers)) {
        if (r->server->serverPort() == port && r->client)
            writeMaybeSplit(r->client, bytes);
    }
}

void FakeSpeechServer::dropClient(quint16 port)
{
    for (Recognition *r : qAsConst(mServers)) {
        if (r->server->serverPort() == port && r->client)
            r->client->abort();
    }
}

bool FakeSpeechServer::clientConnected(quint16 port) const
{
    for (const Recognition *r : mServers) {
        if (r->server->serverPort() == port)
            return r->client && r->client->state() == QAbstractSocket::ConnectedState;
    }
    return false;
}

// Halves go out 15 ms apart: 7 bytes become 3 and 4. Fewer than 2 bytes can't be halved.
void FakeSpeechServer::writeMaybeSplit(QTcpSocket *socket, const QByteArray &bytes)
{
    if (!mSplit || bytes.size() < 2)
        queue(socket, {bytes}, 0);
    else
        queue(socket, {bytes.left(bytes.size() / 2), bytes.mid(bytes.size() / 2)}, 15);
}

void FakeSpeechServer::queue(QTcpSocket *socket, const QList<QByteArray> &pieces, int intervalMs)
{
    QList<QByteArray> &out = mOut[socket];
    // Only an idle queue is started here. Otherwise a timer is already pending and will take the
    // new pieces in their turn; a second chain of timers would shorten the gaps. The latest
    // interval applies to all that is still queued.
    const bool idle = out.isEmpty();
    out.append(pieces);
    mOutInterval[socket] = intervalMs;
    if (idle)
        drain(socket);
}

// One queued piece per step, a moment apart, so a split line reaches the client in two reads.
void FakeSpeechServer::drain(QTcpSocket *socket)
{
    QList<QByteArray> &queue = mOut[socket];
    if (queue.isEmpty())
        return;
    socket->write(queue.first());
    socket->flush();
    queue.removeFirst();
    // Removing the entry marks the socket idle again for queue(). The local reference is invalid
    // from here on.
    if (queue.isEmpty()) {
        mOut.remove(socket);
        mOutInterval.remove(socket);
        return;
    }
    // The socket may be deleted before the timer fires. The raw pointer then serves only as the
    // key for clearing both maps.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(mOutInterval.value(socket), this, [this, guard, socket] {
        if (guard) {
            drain(socket);
        } else {
            mOut.remove(socket);
            mOutInterval.remove(socket);
        }
    });
}

QByteArray FakeSpeechServer::event(int type, int code, const QByteArray &data)
{
    QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("code"), code}};
    // Null data leaves the key out, while empty but non-null data is sent as an empty string.
    if (!data.isNull())
        o.insert(QStringLiteral("data"), QString::fromUtf8(data));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The result is itself a JSON document, which event() then carries as a string, so a client has to
// parse twice. The text hi gives {"results_recognition":["hi"]}.
QByteArray FakeSpeechServer::resultData(const QString &text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("results_recognition"), QJsonArray{text}}})
        .toJson(QJsonDocument::Compact);
}
