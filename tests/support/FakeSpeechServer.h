#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The maker's speech servers on loopback: a control port that answers each server-list
// request with one reply, and recognition ports that answer the start message as told.
class FakeSpeechServer : public QObject
{
    Q_OBJECT
public:
    enum Behaviour {
        Accept,  // "ON_PARAMS_ACK" code 1, then "ON_START_WORKING"
        Refuse,  // "ON_PARAMS_ACK" code 0
        Silent,  // never answers
        Drop     // closes the connection at the start message
    };
    struct Frame
    {
        quint32 type;
        QByteArray payload;
    };

    explicit FakeSpeechServer(QObject *parent = nullptr);
    ~FakeSpeechServer() override;

    bool listen();
    quint16 controlPort() const;
    // A recognition server with the load it reports in the list; returns its port.
    quint16 addRecognitionServer(Behaviour behaviour, int count);
    // Replaces the list reply built from the servers above.
    void setServerListReply(const QByteArray &reply);
    // Every reply and event line is written in two parts, in two reads.
    void setSplitWrites(bool split) { mSplit = split; }
    // On the end message: "ON_END_ACK", a final result with this text, "ON_LONG_SPEECH_END".
    void setFinishOnEnd(bool on, const QString &finalText = QString());
    // The control port closes each connection at the request, without a reply.
    void setCloseWithoutReply(bool on) { mCloseWithoutReply = on; }
    // Each list reply goes out in this many writes, one event-loop turn apart.
    void setListReplyPieces(int pieces) { mListPieces = pieces; }

    int controlRequests() const { return mControlRequests; }
    QList<Frame> frames(quint16 port) const { return mFrames.value(port); }
    int connections(quint16 port) const { return mConnections.value(port); }
    // Writes one line (a line feed is added) to the client of that recognition server.
    void sendLine(quint16 port, const QByteArray &line);
    // Writes several lines (each with its line feed) in one write.
    void sendLines(quint16 port, const QList<QByteArray> &lines);
    // Cuts the connection of that recognition server's client.
    void dropClient(quint16 port);
    // Whether that recognition server's client is still connected.
    bool clientConnected(quint16 port) const;

    static QByteArray event(int type, int code = 0, const QByteArray &data = QByteArray());
    static QByteArray resultData(const QString &text);

signals:
    void frameReceived(quint16 port, quint32 type);
    void listRequested();

private:
    struct Recognition
    {
        QTcpServer *server;
        Behaviour behaviour;
        int count;
        QPointer<QTcpSocket> client;
        QByteArray buffer;
    };
    void writeMaybeSplit(QTcpSocket *socket, const QByteArray &bytes);
    void queue(QTcpSocket *socket, const QList<QByteArray> &pieces, int intervalMs);
    void onRecognitionBytes(Recognition *r);
    void drain(QTcpSocket *socket);

    QTcpServer *mControl;
    QList<Recognition *> mServers;
    QByteArray mListReply;
    bool mHaveListReply = false;
    bool mSplit = false;
    bool mFinishOnEnd = false;
    bool mCloseWithoutReply = false;
    int mListPieces = 1;
    QString mFinalText;
    int mControlRequests = 0;
    QMap<quint16, QList<Frame>> mFrames;
    QMap<quint16, int> mConnections;
    QMap<QTcpSocket *, QList<QByteArray>> mOut;
    QMap<QTcpSocket *, int> mOutInterval;
};
