#pragma once

#include "Platform/SingleInstance.h"
#include "SpeechRec/SpeechEngine.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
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
    // Reported through signalError when a recognition's connection could
    // not be made (or came no sooner than the press's end), or the socket
    // drops during one, so the caller can end it.
    static constexpr int ErrorNotConnected = ErrorServiceUnreachable;
    // The service sent a message larger than MaxMessageBytes: the socket
    // is closed and the recognition ends with this error.
    static constexpr int ErrorMessageTooLarge = -1002;
    static constexpr quint64 MaxMessageBytes = 1024 * 1024;
    // The wait after a failed connection attempt, doubled on every further
    // one: a service that is briefly away is met again within a second.
    // Presses of the voice key try at once, but never more often than this.
    static constexpr int RetryFirstMs = 1000;
    // The longest wait: a service that drops every connection is met about
    // once a minute, and one that comes back is found within a minute (or
    // at the next press). A connection lost after being open this long is
    // reopened at once.
    static constexpr int RetryMaxMs = 60000;
    // The audio held for a recognition while its connection is being made:
    // about half a minute.
    static constexpr int MaxHeldAudioBytes = 1024 * 1024;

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
    void onAboutToClose();
    void onAudioData(const QByteArray &data);

private:
    friend class TestZevazovivWSSpeech;

    // For tests: the back-off now, whether a retry is due and the last
    // server list.
    int reconnectDelay() const { return mRetryDelay; }
    bool retryPending() const;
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
    // start() while not connected: a press tries at once (or waits for the
    // attempt in flight); false when it may not and the start fails.
    bool awaitConnection();
    // A started recognition waits for its connection: the attempt failed.
    void failAwaitedConnection();
    // The connection a started recognition waited for is open: it begins,
    // with the audio held meanwhile.
    void beginAwaitedRecognition();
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
    // recognition or stayed open a while set the back-off; a fetch in flight
    // is never started twice.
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
    // Since the connection opened: one that stayed open as long as the
    // longest wait counts as one that worked.
    QElapsedTimer mConnectedSince;
    // We closed the socket ourselves; else the code of the close the
    // service began (-1: none), a clean one reopened at once.
    bool mClosingByUs = false;
    int mServiceCloseCode = -1;
    // This connection was reopened at once after a clean close: if it
    // goes the same way before it worked, that is a failed attempt.
    bool mReopenedAfterClose = false;
    // A started recognition waits for the connection a press asked for;
    // its audio is held until then.
    bool mAwaitingConnection = false;
    QList<QByteArray> mHeldAudio;
    int mHeldAudioBytes = 0;
    // The last attempt a press made.
    QElapsedTimer mPressAttempt;
};
