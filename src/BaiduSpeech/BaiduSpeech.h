#pragma once

#include "Hid/DeviceType.h"
#include "Platform/SingleInstance.h"
#include "SpeechRec/SpeechEngine.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>

class QTcpSocket;
class RecordManager;

struct SDKServer
{
    int port = 0;
    int count = 0;
};

// The event types of the speech server's lines: ASCII digits in "type".
namespace SpeechEvent {
enum : int {
    OnStartWorking = '0',
    OnStart = '1',
    OnEnd = '2',
    OnFlush = '3',
    OnFinish = '4',
    OnLongSpeechEnd = '5',
    OnError = '6',
    OnCancel = '7',
    OnParamsAck = '8',
    OnEndAck = '9',
};
}  // namespace SpeechEvent

struct SocketMessage
{
    int type = 0;
    int code = 0;
    QString data;
    int ack = 0;
};

// Client of the maker's speech servers: a control connection hands out the recognition
// servers, the SDK connection to one of them carries a session.
class BaiduSpeech : public SpeechEngine, public SingleInstance<BaiduSpeech>
{
    Q_OBJECT
public:
    static BaiduSpeech *getInstance();
    ~BaiduSpeech() override;

    void start(int language);
    void start(const QString &language) override { start(language.toInt()); }
    void stop() override;
    void skip();
    bool isRunning();
    // DeviceType::Receiver or DeviceType::BleMouse.
    void setDeviceType(int type);
    // The device controller's link type once its owner hands it in (the
    // stored type until then); nullptr goes back to the stored type.
    int getDeviceType() const;
    void setDeviceTypeSource(std::function<int()> source);
    void setProxy(const QNetworkProxy &proxy);
    // The proxy as given: its type says whether there is one.
    void setProxy(bool enabled, const QNetworkProxy &proxy) override { setProxy(proxy); }

    // Readers of what the servers send.
    static QList<SDKServer> parseSDKServerList(const QByteArray &reply);
    static SocketMessage parseMessage(const QByteArray &line);
    static QString parseResult(const QString &data);
    static SDKServer getPort(const QList<SDKServer> &servers);
    static QString createUid();
    static int audioLevel(const QByteArray &data);
    static float sampleShare(const QList<QByteArray> &chunks, int threshold, int floor);
    static float highShare(const QList<QByteArray> &chunks, int floor);
    static float lowShare(const QList<QByteArray> &chunks, int floor);

    // The waits for the server's answers to a start and an end.
    void setTimerIntervals(int startMs, int endMs);

signals:
    void signalTime(QString time);
    void signalClearBuffer();
    void signalDebugLog(QString log);

public slots:
    // A chunk from the computer's microphone.
    void onAudioData(QByteArray data);
    // A chunk decoded from the BLE mouse.
    void onBleAudioData(QByteArray data);

private slots:
    void onReceiveControlSocketMessage();
    void onReceiveSDKSocketMessage();
    void onControlSocketError(QAbstractSocket::SocketError err);

private:
    friend class TestBaiduSpeech;

    enum Status { Idle = 0, Running = 1, Skipped = 2 };

    explicit BaiduSpeech(QObject *parent = nullptr);

    void takeAudio(const QByteArray &data);
    void requestServerList();
    // Opens the control connection afresh; a host not configured fails at once.
    void connectControl();
    void tryNextServer();
    void removeServer(int port);
    void connectSDK();
    void sendStart();
    void sendEnd();
    void sendSDKFrame(const QByteArray &frame);
    void handleSocketMessage(const SocketMessage &msg);
    void handleServerList(const QByteArray &reply);
    void onSDKSocketLost();
    void closeSDK();
    // The recognition cannot be done: code is the error the presenter hears.
    void failSession(int code);
    void clearControlBuffer();
    // A reply or line past the bound: the connection is dropped and the
    // recognition ends with its error.
    void refuseOversized(QTcpSocket *socket, const char *what);
    // The length of the first complete reply in mControlBuffer, or -1 while it may go on.
    int scanControlReply();
    void emitEnd();
    QString host() const;
    quint16 controlPort() const;

    void dynamicChangeVolume();

    // The verdict of the last gain steps and how often it came in a row.
    struct VolumeAdjust
    {
        enum { None = 0, Raise = 1, Lower = 2 };
        int type = None;
        int count = 0;
    };

    // For tests: the state of a session and of the gain step.
    int status() const { return mStatus; }
    int listRequests() const { return mListRequests; }
    QString uid() const { return mUid; }
    int volumeAdjustType() const { return mVolumeAdjust.type; }
    int volumeAdjustCount() const { return mVolumeAdjust.count; }
    int analysisChunks() const { return mAnalysisAudio.size(); }
    void setAnalysisAudio(const QList<QByteArray> &chunks) { mAnalysisAudio = chunks; }

    QTcpSocket *mControlSocket;
    QTcpSocket *mSDKSocket;
    QList<QByteArray> mPendingAudio;
    RecordManager *mRecordManager;
    int mStatus = Idle;
    bool mReady = false;
    QString mUid;
    int mLanguage = 0;
    QList<SDKServer> mServerList;
    SDKServer mServer;
    bool mSpeechSeen = false;
    bool mSilenceInserted = false;
    int mMinLevel = 32767;
    int mQuietMs = 0;
    int mLevel = 0;
    QTimer mTimerStart;
    QTimer mTimerEnd;
    QList<QByteArray> mAnalysisAudio;
    VolumeAdjust mVolumeAdjust;
    std::atomic<int> mDeviceType{DeviceType::Receiver};
    mutable QMutex mDeviceTypeMutex;
    std::function<int()> mDeviceTypeSource;  // under mDeviceTypeMutex

    struct ReplyScan
    {
        int scanned = 0;  // bytes of mControlBuffer looked at so far
        QByteArray open;  // brackets not closed yet
        bool inString = false;
        bool escaped = false;
    };

    QByteArray mControlBuffer;  // the server list may come in several reads
    ReplyScan mControlScan;
    bool mAwaitingList = false;  // a list request went out and no reply came yet
    QByteArray mSDKBuffer;       // an event line may be split across reads
    bool mRecorderStarted = false;
    bool mEndEmitted = false;   // one end signal per session
    bool mSessionOpen = false;  // between the SDK connection and the server's end
    int mListRequests = 0;      // server-list requests of this session
};
