#include "FakeSpeechServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {
quint32 be32(const QByteArray &b, int at)
{
    return (quint32(quint8(b.at(at))) << 24) | (quint32(quint8(b.at(at + 1))) << 16)
           | (quint32(quint8(b.at(at + 2))) << 8) | quint32(quint8(b.at(at + 3)));
}
} // namespace

FakeSpeechServer::FakeSpeechServer(QObject *parent) : QObject(parent), mControl(new QTcpServer(this))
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
                    QByteArray reply = mListReply;
                    if (!mHaveListReply) {
                        QJsonArray list;
                        for (const Recognition *r : qAsConst(mServers))
                            list.append(QJsonObject{{QStringLiteral("port"), r->server->serverPort()},
                                                    {QStringLiteral("count"), r->count}});
                        reply = QJsonDocument(list).toJson(QJsonDocument::Compact);
                    }
                    writeMaybeSplit(socket, reply);
                }
            });
        }
    });
}

FakeSpeechServer::~FakeSpeechServer()
{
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
    auto *r = new Recognition{new QTcpServer, behaviour, count, nullptr, QByteArray()};
    mServers.append(r);
    r->server->listen(QHostAddress::LocalHost);
    connect(r->server, &QTcpServer::newConnection, this, [this, r] {
        while (QTcpSocket *socket = r->server->nextPendingConnection()) {
            ++mConnections[r->server->serverPort()];
            r->client = socket;
            r->buffer.clear();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, r, socket] {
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
        if (!r->client)
            return;
        if (type == 0x5A5B6C10) {
            switch (r->behaviour) {
            case Accept:
                sendLine(port, event('8', 1));
                sendLine(port, event('0'));
                break;
            case Refuse:
                sendLine(port, event('8', 0));
                break;
            case Silent:
                break;
            case Drop:
                r->client->abort();
                return;
            }
        } else if (type == 0x5A5B6C12 && mFinishOnEnd) {
            sendLine(port, event('9'));
            sendLine(port, event('4', 0, resultData(mFinalText)));
            sendLine(port, event('5'));
        }
    }
}

void FakeSpeechServer::sendLine(quint16 port, const QByteArray &line)
{
    for (Recognition *r : qAsConst(mServers)) {
        if (r->server->serverPort() == port && r->client)
            writeMaybeSplit(r->client, line + '\n');
    }
}

void FakeSpeechServer::writeMaybeSplit(QTcpSocket *socket, const QByteArray &bytes)
{
    QList<QByteArray> &queue = mOut[socket];
    const bool idle = queue.isEmpty();
    if (!mSplit || bytes.size() < 2) {
        queue.append(bytes);
    } else {
        queue.append(bytes.left(bytes.size() / 2));
        queue.append(bytes.mid(bytes.size() / 2));
    }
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
    if (queue.isEmpty()) {
        mOut.remove(socket);
        return;
    }
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(mSplit ? 15 : 0, this, [this, guard, socket] {
        if (guard)
            drain(socket);
        else
            mOut.remove(socket);
    });
}

QByteArray FakeSpeechServer::event(int type, int code, const QByteArray &data)
{
    QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("code"), code}};
    if (!data.isNull())
        o.insert(QStringLiteral("data"), QString::fromUtf8(data));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray FakeSpeechServer::resultData(const QString &text)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("results_recognition"), QJsonArray{text}}})
        .toJson(QJsonDocument::Compact);
}
