#pragma once

#include "Platform/SingleInstance.h"
#include "SpeechRec/SpeechEngine.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QThread;
class QTimer;
class QWebSocket;
class RecordManager;

// The streaming recognition engine: one WebSocket to a recognition server,
// open while the mouse is active; a recognition is a prepare command with
// state 0, audio commands, and a prepare command with state 1.
class ZevazovivWSSpeech : public SpeechEngine, public SingleInstance<ZevazovivWSSpeech>
{
    Q_OBJECT
public:
    // Reported through signalError when a recognition starts while the
    // socket is down, or the socket drops during one, so the caller can end it.
    static constexpr int ErrorNotConnected = -1001;
    // The service sent a message larger than MaxMessageBytes: the socket
    // is closed and the recognition ends with this error.
    static constexpr int ErrorMessageTooLarge = -1002;
    static constexpr quint64 MaxMessageBytes = 1024 * 1024;
    // The wait after a failed connection attempt, doubled on every further
    // one: a service that is briefly away is met again within a second.
    static constexpr int RetryFirstMs = 1000;
    // The longest wait: a service that drops every connection is met about
    // once a minute, and one that comes back is found within a minute.
    static constexpr int RetryMaxMs = 60000;

    // The "cmd" of a message: audio and its results, or the prepare command
    // (its "state" begins or ends a recognition) and its answer.
    static constexpr int CmdAudio = 26;
    static constexpr int CmdPrepare = 27;
    static constexpr int PrepareBegin = 0;
    static constexpr int PrepareEnd = 1;

    static ZevazovivWSSpeech *getInstance();

    // The single instance is made by getInstance(); tests make their own.
    explicit ZevazovivWSSpeech(QObject *parent = nullptr);
    ~ZevazovivWSSpeech() override;

    void start(const QString &lang) override;
    void stop() override;

    QAbstractSocket::SocketState socketState() const;

    // The commands as sent; salt is the time stamp to sign with.
    QByteArray prepareCommand(int state, const QString &salt) const;
    static QByteArray audioCommand(const QByteArray &data);

    // Conversion helpers for diagnostics: the object of a JSON text (empty
    // when it is none), and an object's indented JSON text.
    static QJsonObject getJsonObjectFromString(const QString &text);
    static QString getStringFromJsonObject(const QJsonObject &object);

    // The program's proxy for the server-list request and the socket, as
    // HttpRequest takes it: disabled means no proxy at all, and a proxy
    // without a usable port lets nothing out. A change closes an open
    // connection, so the next one goes the new way.
    void setProxy(bool enabled, const QNetworkProxy &proxy) override;

    // Intervals that tests shorten.
    void setServerListTimeouts(int connectMs, int totalMs);
    void setReconnectBackoff(int firstMs, int maxMs);

public slots:
    void onMouseActiveState(bool state) override;

private slots:
    void onConnected();
    void onDisconnected();
    void onWebsocketData(const QByteArray &msg);
    void onWebsocketTextData(const QString &msg);
    void onStateChanged(QAbstractSocket::SocketState state);
    void onAudioData(const QByteArray &data);

private:
    friend class TestZevazovivWSSpeech;

    // For tests: the back-off now and the last server list.
    int reconnectDelay() const { return mRetryDelay; }
    QStringList serverList() const { return mServerList; }

    void initData();
    void createWebsocket();
    void getIpPool();
    void onServerList(const QByteArray &reply);
    // The first entry of the server list as the address to open; invalid
    // when it names no host.
    static QUrl serverUrl(const QByteArray &reply, QStringList *servers);
    // dropped: the attempt was connected and lost at once.
    void connectFailed(bool dropped = false);
    void resetBackoff();
    // Failed attempts in a row: their lines are left out of the log but
    // for the failure line itself and a connect that ends the run.
    bool inFailureStreak() const { return mFailedAttempts > 0; }
    // Ends a started recognition that the service cannot go on with: one error, the
    // recorder off, no more audio.
    void endRecognition(int code, const QString &text);
    void scheduleRetry();
    void setParam(int state);
    void updateAudioData(const QByteArray &data);
    void parseJsonResult(const QByteArray &data);
    bool sendText(const QByteArray &json);
    QString getSign(const QString &salt) const;

    QWebSocket *mWebSocket = nullptr;
    bool mIsConnected = false;
    QString mLanguage;
    QString mDeviceId;
    int mIsStart = 0;
    QString mEncoding;
    RecordManager *mRecordManager = nullptr;
    QStringList mServerList;
    bool mCurlVerbose = false;
    int mCurlConnectTimeout = 10000;
    int mCurlTimeout = 10000;
    bool mProxySet = false;
    QNetworkProxy mProxy;
    QTimer *mTimerCheckState = nullptr;
    bool mIsMouseActive = false;
    bool mEndedByEngine = false;  // until the next start

    // Connection attempts that failed since the last one that carried a
    // recognition set the back-off; a fetch in flight is never started twice.
    bool mFetching = false;
    QPointer<QThread> mFetchThread;
    bool mOpening = false;
    QTimer *mRetryTimer = nullptr;
    int mRetryFirst = RetryFirstMs;
    int mRetryMax = RetryMaxMs;
    int mRetryDelay = 0;
    // Since the last recognition or the mouse's wake: sets which failures
    // are written.
    int mFailedAttempts = 0;
    bool mLastFailureDropped = false;
    // The service took a recognition on this connection: its loss is no
    // failed attempt, and the next one follows at once.
    bool mCarriedRecognition = false;
    // Closed by us for a proxy change, to reopen at once.
    bool mReopening = false;
};
