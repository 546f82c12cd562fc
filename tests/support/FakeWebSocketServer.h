#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>

class QSslSocket;
class QWebSocket;
class QWebSocketServer;

// Stands in for the streaming recognition service: the server list over
// HTTPS at "/websocket", and the WebSocket that takes the prepare and audio
// commands and answers with acknowledgements, running and final texts and
// error codes, the way the service does ("content" as an escaped JSON
// string; audio on a connection without an accepted prepare command gets
// 9052). Every command is checked (compact JSON in key order, signature,
// key, device) and every step is logged.
class FakeWebSocketServer : public QObject
{
    Q_OBJECT
public:
    enum Mode {
        Normal,
        DropMidRecognition,  // closes the socket at the next audio command, once
        Refuse,              // nothing listens where the server list points
        DropAtOnce,          // takes every connection and closes it at once
    };

    explicit FakeWebSocketServer(QObject *parent = nullptr);
    ~FakeWebSocketServer() override;

    bool start(const QString &certPath, const QString &keyPath);

    quint16 httpsPort() const;
    QString wsEntry() const;  // "127.0.0.1:port", the server-list entry

    void setMode(Mode mode);
    // Server-list reply; by default wsEntry(). Empty: an empty reply.
    void setServerList(const QByteArray &body);
    void setServerListDelay(int ms) { mServerListDelay = ms; }
    void setCredentials(const QString &appKey, const QString &secret, const QString &deviceId);

    // What a recognition returns: one running text per audio command until
    // the list is used up, and the final text once the state-1 command came.
    void setTranscript(const QStringList &running, const QString &finalText);
    // The final text and its acknowledgement come this long after the state-1 command.
    void setFinalDelay(int ms) { mFinalDelay = ms; }
    // Answers the state-0 command with this code instead of 8000.
    void setPrepareCode(int code) { mPrepareCode = code; }

    // Sends a raw text message to every open client.
    void sendText(const QString &text);
    // The service's reply shape with content written as an escaped string.
    static QString reply(int cmd, const QJsonObject &content);

    // Drops every open client's connection, without a close frame.
    void closeClients();
    // Closes every open client's connection as a server closes an idle
    // one: a close frame with code 1000.
    void closeClientsCleanly();

    QStringList log() const { return mLog; }
    QStringList problems() const { return mProblems; }
    QList<QJsonObject> commands() const { return mCommands; }
    QStringList rawCommands() const { return mRawCommands; }
    int serverListRequests() const { return mServerListRequests; }
    int connections() const { return mConnections; }
    // The port of every peer that reached the server list or the socket.
    QList<quint16> peerPorts() const { return mPeerPorts; }
    int openClients() const;
    void clearLog();

signals:
    void serverListRequested();
    void clientConnected();
    void clientDisconnected();
    void commandReceived(const QJsonObject &command);

private:
    void onNewConnection();
    void onHttpsConnection(QSslSocket *socket);
    void onText(QWebSocket *client, const QString &text);
    void handlePrepare(QWebSocket *client, const QJsonObject &inner);
    void handleAudio(QWebSocket *client, const QJsonObject &body);
    void problem(const QString &text);

    class HttpsServer;
    HttpsServer *mHttps = nullptr;
    QWebSocketServer *mWs = nullptr;
    QList<QPointer<QWebSocket>> mClients;
    QList<QWebSocket *> mPrepared;  // clients with a recognition begun
    quint16 mWsPort = 0;
    Mode mMode = Normal;
    QByteArray mServerList;
    bool mServerListSet = false;
    int mServerListDelay = 0;
    QString mAppKey;
    QString mSecret;
    QString mDeviceId;
    QStringList mRunning;
    int mRunningSent = 0;
    QString mFinal;
    int mPrepareCode = 8000;
    int mFinalDelay = 0;
    QStringList mLog;
    QStringList mProblems;
    QList<QJsonObject> mCommands;
    QStringList mRawCommands;
    int mServerListRequests = 0;
    int mConnections = 0;
    QList<quint16> mPeerPorts;
};
