/*
 * Streams 16-bit microphone sound to a speech recognition server and turns its answers into
 * signals. start() has the control socket fetch a JSON list of servers; getPort picks one, the SDK
 * socket connects to it and sends the start message, and sound flows once the server has accepted
 * that message. Results come back as JSON lines, and stop() sends the end message and waits a
 * limited time for the rest. A server that fails is struck off and the next one tried. mStatus,
 * mReady and mSessionOpen decide how each late signal, timeout or lost connection is taken.
 * Alongside, takeAudio watches for pauses and dynamicChangeVolume judges the recording level.
 */
#include "BaiduSpeech/BaiduSpeech.h"

#include "BLE/BLEManager.h"
#include "BaiduSpeech/SpeechFrame.h"
#include "Recorder/RecordManager.h"
#include "Utils/CommonUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// 25 frames of 1280 bytes are 32000 bytes, which is one second at the 32 bytes per millisecond
// that takeAudio counts with.
constexpr int kSilenceFrames = 25;
constexpr int kSilenceBytes = 1280;
constexpr int kMaxListRequests = 2;  // per session, before the session is given up

// Codes of the server's events.
constexpr int kSessionLost = -3001;  // with ON_ERROR: the server dropped the session
constexpr int kParamsAccepted = 1;   // with ON_PARAMS_ACK
// What the client reports for a recognition the server could not do.
constexpr int kRecognitionError = 404;
// The largest server-list reply and event line held, as the streaming
// service's messages: a real one is a few hundred bytes, and a peer that
// sends more without an end must not fill the memory.
constexpr int kMaxReplyBytes = 1024 * 1024;

// Reads a whole number from untrusted JSON. A missing key, another type, a fraction such as 2.5 or
// a value beyond int all give 0, so callers cannot tell these from a real 0.
int jsonInt(const QJsonObject &object, const QString &key)
{
    const QJsonValue v = object.value(key);
    if (!v.isDouble())
        return 0;
    // Out of range first: casting such a double to int is undefined.
    const double d = v.toDouble();
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        return 0;
    return d == static_cast<double>(static_cast<int>(d)) ? static_cast<int>(d) : 0;
}

// The names stand in the order of the event codes and there is no range check, so
// handleSocketMessage must reject unknown types before calling this.
const char *eventName(int type)
{
    static const char *const names[] = {
        "ON_START_WORKING",   "ON_START", "ON_END",    "ON_FLUSH",      "ON_FINISH",
        "ON_LONG_SPEECH_END", "ON_ERROR", "ON_CANCEL", "ON_PARAMS_ACK", "ON_END_ACK"};
    return names[type - SpeechEvent::OnStartWorking];
}

QString recognitionErrorText()
{
    return QStringLiteral("识别错误");
}

}  // namespace

BaiduSpeech *BaiduSpeech::getInstance()
{
    return sharedInstance([] { return new BaiduSpeech; });
}

// Wires both sockets, both timers and both sound sources once for the object's lifetime. The
// sockets get no parent, so the destructor deletes them.
BaiduSpeech::BaiduSpeech(QObject *parent)
    : SpeechEngine(parent), mControlSocket(new QTcpSocket), mSDKSocket(new QTcpSocket)
{
    qDebug().noquote().nospace() << "BaiduSpeech::BaiduSpeech()";
    // One read never brings more than the bound, so neither buffer passes twice it.
    mControlSocket->setReadBufferSize(kMaxReplyBytes);
    mSDKSocket->setReadBufferSize(kMaxReplyBytes);

    connect(mControlSocket, &QTcpSocket::readyRead, this,
            &BaiduSpeech::onReceiveControlSocketMessage);
    connect(mControlSocket, &QTcpSocket::connected, this, [this] {
        qDebug().noquote().nospace() << "mControlSocket connected...";
        requestServerList();
    });
    connect(mControlSocket, &QTcpSocket::disconnected, this, [this] {
        qDebug().noquote().nospace() << "mControlSocket disconnected...";
        // A reply the server ended by closing is complete now.
        if (!mControlBuffer.isEmpty()) {
            handleServerList(mControlBuffer);
        } else if (mAwaitingList && mStatus == Running) {
            qDebug().noquote().nospace() << "mControlSocket closed without a reply";
            failSession(kRecognitionError);
        }
        mControlSocket->close();
    });
    connect(mControlSocket, &QTcpSocket::errorOccurred, this, &BaiduSpeech::onControlSocketError);

    connect(mSDKSocket, &QTcpSocket::readyRead, this, &BaiduSpeech::onReceiveSDKSocketMessage);
    // The start message goes out first, then the timer limits the wait for the server's
    // acknowledgement, which stops it in handleSocketMessage.
    connect(mSDKSocket, &QTcpSocket::connected, this, [this] {
        qDebug().noquote().nospace() << "mSDKSocket connected...";
        sendStart();
        mTimerStart.start();
    });
    connect(mSDKSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError err) {
        qDebug().noquote().nospace() << "mSDKSocket error: " << err;
        onSDKSocketLost();
    });
    // A broken connection can raise both an error and a disconnect. onSDKSocketLost clears
    // mSessionOpen on the first, so the second does nothing.
    connect(mSDKSocket, &QTcpSocket::disconnected, this, &BaiduSpeech::onSDKSocketLost);

    mTimerStart.setInterval(4000);
    mTimerStart.setSingleShot(true);
    connect(&mTimerStart, &QTimer::timeout, this, [this] {
        qDebug().noquote().nospace() << "mTimerStart timeout...";
        tryNextServer();
    });
    mTimerEnd.setInterval(5000);
    mTimerEnd.setSingleShot(true);
    connect(&mTimerEnd, &QTimer::timeout, this, [this] {
        qDebug().noquote().nospace() << "mTimerEnd timeout...";
        // The server never finished: its connection is done with, so the next session's
        // messages cannot reach it.
        closeSDK();
        emitEnd();
    });

    mRecordManager = RecordManager::getInstance();
    // Both sources stay connected all the time; the two slots let through only the one that fits
    // the current device type.
    connect(mRecordManager, &RecordManager::signalAudioData, this, &BaiduSpeech::onAudioData);
    connect(BLEManager::getInstance(), &BLEManager::signalAudioData, this,
            &BaiduSpeech::onBleAudioData);
}

BaiduSpeech::~BaiduSpeech()
{
    delete mControlSocket;
    delete mSDKSocket;
}

QString BaiduSpeech::host() const
{
    return ServiceSettings::getInstance()->value(ServiceKey::SpeechServerHost);
}

quint16 BaiduSpeech::controlPort() const
{
    return static_cast<quint16>(
        ServiceSettings::getInstance()->intValue(ServiceKey::SpeechControlPort));
}

void BaiduSpeech::setTimerIntervals(int startMs, int endMs)
{
    mTimerStart.setInterval(startMs);
    mTimerEnd.setInterval(endMs);
}

// Begins a session from the idle or the skipped state and does nothing while one is running. It
// returns at once: the list request, the choice of server and the start message follow from socket
// signals.
void BaiduSpeech::start(int language)
{
    const QNetworkProxy proxy = mControlSocket->proxy();
    qDebug().noquote().nospace() << "BaiduSpeech::start(), language: " << language;
    // Qt's form of a proxy names its type, host and port, never the user or password.
    qDebug().noquote().nospace() << "mControlSocket proxy: " << proxy;
    if (mStatus == Running)
        return;
    qDebug().noquote().nospace() << "start";
    mAnalysisAudio.clear();
    // Set before the recorder starts, since takeAudio drops sound in any other state.
    mStatus = Running;
    // The BLE mouse brings its own sound: the computer's microphone stays off then.
    if (getDeviceType() == DeviceType::Receiver) {
        mRecordManager->startRecorder();
        // Remembered because the device type may change during the session, and stop() or skip()
        // must still stop a recorder that was started here.
        mRecorderStarted = true;
    }
    mUid = createUid();
    // Until the server accepts the start message, sound collects in mPendingAudio.
    mReady = false;
    mLanguage = language;
    mEndEmitted = false;
    mListRequests = 0;
    // Timeouts left from the previous session would otherwise strike off a server of this one or
    // close its connection.
    mTimerStart.stop();
    mTimerEnd.stop();
    if (mControlSocket->state() != QAbstractSocket::ConnectedState)
        connectControl();
}

// Ends the input but keeps the connection, so that the last result can still arrive. signalEnd
// follows from the server's closing event, from a lost connection or, at the latest, from
// mTimerEnd.
void BaiduSpeech::stop()
{
    qDebug().noquote().nospace() << "BaiduSpeech::stop()";
    if (mStatus == Idle)
        return;
    qDebug().noquote().nospace() << "stop";
    // With the state idle, a connection lost from here on ends the session instead of moving to
    // another server.
    mStatus = Idle;
    if (mRecorderStarted) {
        mRecordManager->stopRecorder();
        mRecorderStarted = false;
    }
    mReady = false;
    sendEnd();
    mTimerEnd.start();
    mPendingAudio.clear();
}

// Abandons the session: results that still come in are ignored and no end message is sent. The
// state stays Skipped until start() or stop(), and mTimerEnd closes the connection if the server
// does not.
void BaiduSpeech::skip()
{
    qDebug().noquote().nospace() << "BaiduSpeech::skip()";
    mAnalysisAudio.clear();
    mStatus = Skipped;
    if (mRecorderStarted) {
        mRecordManager->stopRecorder();
        mRecorderStarted = false;
    }
    mReady = false;
    mTimerEnd.start();
    mPendingAudio.clear();
}

// A skipped session still counts as running.
bool BaiduSpeech::isRunning()
{
    qDebug().noquote().nospace() << "BaiduSpeech::isRunning()";
    return mStatus != Idle;
}

void BaiduSpeech::setDeviceType(int type)
{
    mDeviceType.store(type);
}

// A source function, when set, takes precedence over the stored type. It runs with the mutex held,
// so another thread calling setDeviceTypeSource waits until it returns.
int BaiduSpeech::getDeviceType() const
{
    QMutexLocker locker(&mDeviceTypeMutex);
    if (mDeviceTypeSource)
        return mDeviceTypeSource();
    return mDeviceType.load();
}

void BaiduSpeech::setDeviceTypeSource(std::function<int()> source)
{
    QMutexLocker locker(&mDeviceTypeMutex);
    mDeviceTypeSource = std::move(source);
}

void BaiduSpeech::setProxy(const QNetworkProxy &proxy)
{
    mSDKSocket->setProxy(proxy);
    mControlSocket->setProxy(proxy);
}

// ---- server list ---------------------------------------------------------------------------

void BaiduSpeech::requestServerList()
{
    if (mControlSocket->state() != QAbstractSocket::ConnectedState) {
        // The connected handler sends the request, so it goes out, and counts, once.
        connectControl();
        return;
    }
    // Counted per request sent; tryNextServer stops asking once the session has used
    // kMaxListRequests.
    ++mListRequests;
    clearControlBuffer();
    mAwaitingList = true;
    mControlSocket->write(SpeechFrames::serverListRequestFrame());
}

void BaiduSpeech::connectControl()
{
    mControlSocket->abort();
    clearControlBuffer();
    if (ServiceSettings::getInstance()->refuseUnconfigured(host())) {
        // As a name that cannot be found, without asking for it.
        QTimer::singleShot(0, this,
                           [this] { onControlSocketError(QAbstractSocket::HostNotFoundError); });
        return;
    }
    mControlSocket->connectToHost(host(), controlPort(), QIODevice::ReadWrite,
                                  QAbstractSocket::AnyIPProtocol);
}

void BaiduSpeech::clearControlBuffer()
{
    mControlBuffer.clear();
    mControlScan = ReplyScan();
}

// Finds where the first JSON value ends by keeping a stack of open brackets. It returns the
// position after the closing bracket, -1 while more bytes are needed, or the whole size when
// waiting cannot help. For [{"port":1}]x the result is 12, leaving out the x.
int BaiduSpeech::scanControlReply()
{
    // One pass over each byte, however many reads the reply takes.
    ReplyScan &scan = mControlScan;
    for (; scan.scanned < mControlBuffer.size(); ++scan.scanned) {
        const char c = mControlBuffer.at(scan.scanned);
        // Brackets inside a string do not count, and an escaped quote does not end it: ["]"]
        // closes at its fifth character, not its third.
        if (scan.inString) {
            if (scan.escaped)
                scan.escaped = false;
            else if (c == '\\')
                scan.escaped = true;
            else if (c == '"')
                scan.inString = false;
            continue;
        }
        if (scan.open.isEmpty()) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            if (c != '[' && c != '{')
                return mControlBuffer.size();  // no list: nothing to wait for
            scan.open.append(c);
            continue;
        }
        if (c == '"') {
            scan.inString = true;
        } else if (c == '[' || c == '{') {
            scan.open.append(c);
        } else if (c == ']' || c == '}') {
            // The stack cannot be empty here, as the branch above deals with that case.
            if (scan.open.back() != (c == ']' ? '[' : '{'))
                return mControlBuffer.size();  // unreadable: no use waiting
            scan.open.chop(1);
            if (scan.open.isEmpty())
                return scan.scanned + 1;
        }
    }
    return -1;
}

void BaiduSpeech::onReceiveControlSocketMessage()
{
    const QByteArray bytes = mControlSocket->readAll();
    qDebug().noquote().nospace() << "ControlSocket Message:" << logExcerpt(utf8UpToNul(bytes));
    mControlBuffer.append(bytes);
    // A reply cut short by the network waits for the rest (or for the server to close).
    const int end = scanControlReply();
    if (end < 0) {
        if (mControlBuffer.size() > kMaxReplyBytes)
            refuseOversized(mControlSocket, "server list");
        return;
    }
    // Two replies in one read: the first one counts.
    handleServerList(mControlBuffer.left(end));
}

// Takes a complete reply, or whatever had arrived when the server closed. Text that is no list
// gives an empty list, which ends in failSession while a session is running.
void BaiduSpeech::handleServerList(const QByteArray &reply)
{
    // A copy is needed: the disconnected handler passes mControlBuffer itself, which is cleared
    // below.
    QByteArray text = reply;
    QJsonParseError error;
    QJsonDocument::fromJson(text, &error);
    if (error.error == QJsonParseError::GarbageAtEnd)
        text.truncate(error.offset);  // two replies in one read: the first one counts
    // The buffer and the flag are cleared before the socket closes, because closing triggers the
    // disconnected handler, which would otherwise handle the same reply again or report a failure.
    clearControlBuffer();
    mAwaitingList = false;
    mServerList = parseSDKServerList(text);
    mControlSocket->close();
    if (mStatus != Running)
        return;
    // Cleared before the close so that onSDKSocketLost takes it as intended.
    mSessionOpen = false;
    if (mSDKSocket->isOpen())
        mSDKSocket->close();
    mServer = getPort(mServerList);
    if (mServer.port <= 0) {
        failSession(kRecognitionError);
        return;
    }
    connectSDK();
}

// Keeps one entry for each array element. A missing or unreadable port becomes 0 in an object, and
// handleServerList refuses any port that is not positive.
QList<SDKServer> BaiduSpeech::parseSDKServerList(const QByteArray &reply)
{
    qDebug().noquote().nospace() << "BaiduSpeech::parseSDKServerList()";
    QList<SDKServer> servers;
    const QJsonDocument doc = QJsonDocument::fromJson(reply);
    if (!doc.isArray())
        return servers;
    for (const QJsonValue &v : doc.array()) {
        SDKServer server;
        if (v.isObject()) {
            server.port = jsonInt(v.toObject(), QStringLiteral("port"));
            server.count = jsonInt(v.toObject(), QStringLiteral("count"));
        }
        servers.append(server);
    }
    return servers;
}

// Picks the entry with the lowest count, the earlier one on a tie, but returns at once on meeting
// a count of 0 after the first entry. Counts 5, 3, 3 give the second entry; counts 5, 0, 1 also
// give the second, without looking at the third. An empty list gives port -1.
SDKServer BaiduSpeech::getPort(const QList<SDKServer> &servers)
{
    qDebug().noquote().nospace() << "BaiduSpeech::getPort()";
    if (servers.isEmpty())
        return {-1, 0};
    SDKServer choice = servers.first();
    for (int i = 1; i < servers.size(); ++i) {
        const SDKServer &entry = servers.at(i);
        if (choice.port == -1)
            choice = entry;
        else if (entry.count == 0)
            return entry;
        else if (entry.count < choice.count)
            choice = entry;
    }
    return choice;
}

void BaiduSpeech::removeServer(int port)
{
    for (int i = 0; i < mServerList.size(); ++i) {
        if (mServerList.at(i).port == port) {
            mServerList.removeAt(i);
            return;
        }
    }
}

// Reached when the start message is not answered in time, when it is refused, or when the
// connection is lost. Each call strikes off the current server, so the list runs out and the
// session cannot circle among failing servers. Sound held in mPendingAudio stays for the next one.
void BaiduSpeech::tryNextServer()
{
    mTimerStart.stop();
    mSessionOpen = false;
    if (mSDKSocket->isOpen())
        mSDKSocket->close();
    removeServer(mServer.port);
    if (mServerList.isEmpty()) {
        if (mStatus != Running)
            return;
        // The first list and one renewal are allowed; when the second is used up too, the session
        // fails.
        if (mListRequests >= kMaxListRequests) {
            failSession(kRecognitionError);
            return;
        }
        requestServerList();
        return;
    }
    mServer = getPort(mServerList);
    connectSDK();
}

void BaiduSpeech::connectSDK()
{
    // The callers have already cleared mSessionOpen, so the signals of this abort are ignored.
    mSDKSocket->abort();
    // Half a line from the previous server must not be joined to the first line of this one.
    mSDKBuffer.clear();
    // This server has not accepted the start message yet.
    mReady = false;
    // Set before connecting, so that a refused connection also counts as a lost session and moves
    // on to the next server.
    mSessionOpen = true;
    mSDKSocket->connectToHost(host(), static_cast<quint16>(mServer.port));
}

void BaiduSpeech::onSDKSocketLost()
{
    if (!mSessionOpen)
        return;  // closed on purpose
    mSessionOpen = false;
    if (mStatus == Running) {
        // Not from inside the socket's own signal: it still tidies up after it.
        QTimer::singleShot(0, this, [this] {
            // Checked again because stop(), skip() or a new connection may have come in between.
            if (mStatus == Running && !mSessionOpen)
                tryNextServer();
        });
    } else {
        // The session was ending anyway: no more results will come.
        mTimerEnd.stop();
        if (mStatus == Idle)
            emitEnd();
    }
}

void BaiduSpeech::closeSDK()
{
    // The flag goes first: closing raises the disconnected signal, and onSDKSocketLost would
    // otherwise take it for a loss.
    mSessionOpen = false;
    mSDKSocket->close();
    mSDKBuffer.clear();
    mPendingAudio.clear();
}

// Reports the failure but leaves mStatus alone, so the recorder runs on until stop() or skip() is
// called.
void BaiduSpeech::failSession(int code)
{
    qDebug().noquote().nospace() << "BaiduSpeech: no recognition server";
    mAwaitingList = false;
    mSessionOpen = false;
    mTimerStart.stop();
    mServerList.clear();
    emit signalError(code, code == kRecognitionError ? recognitionErrorText()
                                                     : QStringLiteral("识别服务未连接"));
}

// Errors matter only while a session runs and has no server yet. Once a server is chosen, the list
// connection has done its work and mSessionOpen makes later errors harmless to the session.
void BaiduSpeech::onControlSocketError(QAbstractSocket::SocketError err)
{
    if (err == QAbstractSocket::ProxyNotFoundError)
        qDebug().noquote().nospace() << "===================";
    qDebug().noquote().nospace() << "onControlSocketError: " << err;
    // A server that closes after its reply is no failure; one that cannot be
    // reached is, and the user is told so.
    if (err != QAbstractSocket::RemoteHostClosedError && mStatus == Running && !mSessionOpen)
        failSession(ErrorServiceUnreachable);
}

// ---- sending -------------------------------------------------------------------------------

void BaiduSpeech::sendStart()
{
    qDebug().noquote().nospace() << "BaiduSpeech::sendStart";
    QJsonObject object;
    object.insert(QStringLiteral("language"), QString::number(mLanguage));
    object.insert(QStringLiteral("uid"), mUid);
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    qDebug().noquote().nospace() << "sendStart buf:" << text;
    sendSDKFrame(SpeechFrames::startFrame(text));
}

void BaiduSpeech::sendEnd()
{
    qDebug().noquote().nospace() << "BaiduSpeech::sendEnd";
    sendSDKFrame(SpeechFrames::endFrame());
}

// Frames offered without a connection are dropped, not queued, so takeAudio keeps its own backlog.
void BaiduSpeech::sendSDKFrame(const QByteArray &frame)
{
    // Nothing is written while a connection is still being set up: the start message, sent
    // once it is up, must be the first message on every connection.
    if (mSDKSocket->state() == QAbstractSocket::ConnectedState && mSDKSocket->isWritable())
        mSDKSocket->write(frame);
}

// One UUID has 36 characters without its braces. Two copies make 72, cut to 64: the whole UUID
// followed by its first 28 characters.
QString BaiduSpeech::createUid()
{
    const QString one = QUuid::createUuid().toString();
    QString uid = one + one;
    uid.remove(QLatin1Char('{'));
    uid.remove(QLatin1Char('}'));
    return uid.left(64);
}

// ---- audio ---------------------------------------------------------------------------------

int BaiduSpeech::audioLevel(const QByteArray &data)
{
    // The level is half the mean absolute sample: 300 and -500 give 800 / 2 = 400, then 200. An
    // odd last byte is ignored, and widening to int first keeps -32768 from overflowing.
    const int n = data.size() / 2;
    if (n == 0)
        return 0;
    qint64 sum = 0;
    const char *p = data.constData();
    for (int i = 0; i < n; ++i)
        sum += qAbs(static_cast<int>(qFromLittleEndian<qint16>(p + 2 * i)));
    return static_cast<int>((sum / n) / 2);
}

void BaiduSpeech::onAudioData(QByteArray data)
{
    if (getDeviceType() == DeviceType::Receiver)
        takeAudio(data);
}

void BaiduSpeech::onBleAudioData(QByteArray data)
{
    if (getDeviceType() == DeviceType::BleMouse)
        takeAudio(data);
}

// Every accepted chunk passes through here, whichever source it came from. It is kept for the
// level analysis, measured, checked for a pause and then sent, or held if the server is not ready.
void BaiduSpeech::takeAudio(const QByteArray &data)
{
    if (mStatus != Running || data.isEmpty())
        return;
    mAnalysisAudio.append(data);
    mLevel = audioLevel(data);
    // The largest level is 16384, so the reported volume runs from 0 to 136.
    emit signalVolume(mLevel / 120);

    // Looks for a pause after the server has reported speech, and once per utterance; OnFinish
    // arms it again. A chunk is quiet when it sets a new lowest level or lies within 149 of it:
    // with a minimum of 100, level 240 is quiet and 260 starts the count afresh.
    if (mSpeechSeen && !mSilenceInserted) {
        bool quiet = false;
        if (mLevel < mMinLevel) {
            mMinLevel = mLevel;
            quiet = true;
        } else if (mLevel - mMinLevel <= 149) {
            quiet = true;
        } else {
            mQuietMs = 0;
        }
        // 16 kHz mono with 2 bytes per sample makes 32 bytes a millisecond. Chunks of 1280 bytes
        // add 40 ms each, so the thirteenth quiet one in a row, at 520 ms, passes the limit.
        if (quiet)
            mQuietMs += data.size() / 32;
        if (mQuietMs > 499) {
            qDebug().noquote().nospace() << "插入静音...";
            emit signalDebugLog(QStringLiteral("触发静音..."));
            // A second of digital silence goes ahead of the current chunk, giving the recogniser a
            // clear pause whatever the background noise.
            const QByteArray silence(kSilenceBytes, '\0');
            for (int i = 0; i < kSilenceFrames; ++i)
                sendSDKFrame(SpeechFrames::audioFrame(silence, silence.size()));
            mSilenceInserted = true;
            dynamicChangeVolume();
        }
    }

    // The backlog goes out before the new chunk, so the server hears the sound in the order it was
    // spoken.
    if (mSDKSocket->isOpen() && mSDKSocket->isWritable() && mReady) {
        for (const QByteArray &held : qAsConst(mPendingAudio))
            sendSDKFrame(SpeechFrames::audioFrame(held, held.size()));
        mPendingAudio.clear();
        sendSDKFrame(SpeechFrames::audioFrame(data, data.size()));
    } else {
        // Keeps the words spoken while the connection is being set up. stop(), skip() and
        // closeSDK() empty the list.
        mPendingAudio.append(data);
    }
}

// ---- events --------------------------------------------------------------------------------

void BaiduSpeech::onReceiveSDKSocketMessage()
{
    // A NUL cuts off the rest of this read, so the bytes after it are dropped.
    QByteArray block = mSDKSocket->readAll();
    const int nul = block.indexOf('\0');
    if (nul >= 0)
        block.truncate(nul);
    // Only the new bytes are searched: what came before holds no line end.
    const int held = mSDKBuffer.size();
    mSDKBuffer.append(block);
    const int endInBlock = block.lastIndexOf('\n');
    if (endInBlock < 0) {
        if (mSDKBuffer.size() > kMaxReplyBytes)
            refuseOversized(mSDKSocket, "event line");
        return;
    }
    // Position in the joined buffer: with "abc" held and "de\nfg" read, 3 + 2 = 5, so "abcde" is
    // handled and "fg" stays.
    const int end = held + endInBlock;
    // Every whole line of this read is handled in order, also after one that ends the
    // session; an unfinished last line waits for the next read of the same connection.
    const QList<QByteArray> lines = mSDKBuffer.left(end).split('\n');
    // Taken out before the handlers run, since one of them may close the connection and clear the
    // buffer. The list holds its own copies, so the remaining lines are unaffected.
    mSDKBuffer.remove(0, end + 1);
    for (const QByteArray &line : lines) {
        if (!line.isEmpty())
            handleSocketMessage(parseMessage(line));
    }
    if (mSDKBuffer.size() > kMaxReplyBytes)
        refuseOversized(mSDKSocket, "event line");
}

// Drops a peer that sends too much without an end. A running session fails; a stopped one reports
// its end at once, because mTimerEnd no longer will.
void BaiduSpeech::refuseOversized(QTcpSocket *socket, const char *what)
{
    qDebug().noquote().nospace() << "BaiduSpeech: " << what << " larger than " << kMaxReplyBytes
                                 << " bytes, connection closed";
    const bool running = mStatus == Running;
    if (socket == mControlSocket) {
        // Emptied before the abort, whose disconnected signal would otherwise have the oversized
        // text parsed as a list.
        clearControlBuffer();
        mAwaitingList = false;
        mControlSocket->abort();
    } else {
        mTimerEnd.stop();
        closeSDK();
        // close() may linger to write out pending data; abort() drops the connection immediately.
        mSDKSocket->abort();
    }
    // The recognition cannot go on without what the server was saying.
    if (running)
        failSession(kRecognitionError);
    else if (socket == mSDKSocket && mStatus == Idle)
        emitEnd();  // stopped already: no final result will come
}

// Missing or mistyped fields become 0 or an empty string, and a line that cannot be parsed leaves
// the message at its defaults. The data field is text that itself holds JSON, unpacked later by
// parseResult.
SocketMessage BaiduSpeech::parseMessage(const QByteArray &line)
{
    qDebug().noquote().nospace() << "BaiduSpeech::parseMessage()"
                                 << logExcerpt(QString::fromUtf8(line));
    SocketMessage msg;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote().nospace() << "parseMessage:" << static_cast<int>(error.error);
        return msg;
    }
    if (!doc.isObject())
        return msg;
    const QJsonObject o = doc.object();
    msg.type = jsonInt(o, QStringLiteral("type"));
    msg.code = jsonInt(o, QStringLiteral("code"));
    const QJsonValue data = o.value(QStringLiteral("data"));
    msg.data = data.isString() ? data.toString() : QString();
    msg.ack = jsonInt(o, QStringLiteral("ack"));
    return msg;
}

// Returns the first candidate: {"results_recognition":["one","two"]} gives "one". Any other shape
// gives an empty string.
QString BaiduSpeech::parseResult(const QString &data)
{
    const QJsonDocument doc = QJsonDocument::fromJson(data.toUtf8());
    if (!doc.isObject())
        return QString();
    const QJsonArray results = doc.object().value(QStringLiteral("results_recognition")).toArray();
    if (results.isEmpty())
        return QString();
    return results.first().toString();
}

// The closing event, the timeout and a lost connection can each end a session; the flag lets one
// signalEnd through until start() resets it.
void BaiduSpeech::emitEnd()
{
    if (mEndEmitted)
        return;
    mEndEmitted = true;
    emit signalEnd();
}

// Turns one server event into signals and state changes. Types outside the known range are
// ignored, which also covers the table lookup in eventName.
void BaiduSpeech::handleSocketMessage(const SocketMessage &msg)
{
    qDebug().noquote().nospace() << "msg.type:" << msg.type;
    if (msg.type < SpeechEvent::OnStartWorking || msg.type > SpeechEvent::OnEndAck)
        return;
    qDebug().noquote().nospace() << eventName(msg.type);
    switch (msg.type) {
    case SpeechEvent::OnStartWorking: emit signalBegin(); break;
    case SpeechEvent::OnFlush: {
        if (mStatus == Skipped)
            break;
        // From now on takeAudio looks for the pause that follows speech.
        mSpeechSeen = true;
        const QString text = parseResult(msg.data);
        qDebug().noquote().nospace() << "ON_FLUSH:" << logExcerpt(text);
        emit signalFlushResult(text);
        break;
    }
    case SpeechEvent::OnFinish: {
        if (mStatus == Skipped)
            break;
        // Resets the pause detection for the next utterance. The minimum starts above any possible
        // level, so the next chunk checked sets it.
        mSpeechSeen = false;
        mSilenceInserted = false;
        mQuietMs = 0;
        mMinLevel = 32767;
        const QString text = parseResult(msg.data);
        qDebug().noquote().nospace() << "ON_FINISH:" << logExcerpt(text);
        emit signalResult(text);
        break;
    }
    // The server has finished: the close message is written before closeSDK() shuts the
    // connection. A skipped session ends here without signalEnd.
    case SpeechEvent::OnLongSpeechEnd:
        if (mStatus != Skipped)
            emitEnd();
        mTimerEnd.stop();
        sendSDKFrame(SpeechFrames::closeFrame());
        closeSDK();
        break;
    case SpeechEvent::OnError:
        // A lost session changes nothing: while running the session goes on, after stop() the
        // user has finished.
        if (msg.code != kSessionLost)
            emit signalError(kRecognitionError, recognitionErrorText());
        break;
    case SpeechEvent::OnParamsAck:
        // The server has answered, so the wait is over either way. Acceptance opens the way for
        // the held sound; any other code moves on to the next server.
        mTimerStart.stop();
        if (msg.code == kParamsAccepted)
            mReady = true;
        else
            tryNextServer();
        break;
    // The server has seen the end message, so the time limit is lifted. signalEnd still waits for
    // the closing event or the loss of the connection.
    case SpeechEvent::OnEndAck: mTimerEnd.stop(); break;
    default: break;
    }
}

// ---- gain step -----------------------------------------------------------------------------

float BaiduSpeech::sampleShare(const QList<QByteArray> &chunks, int threshold, int floor)
{
    // a counts the samples at or above the threshold, b those above the noise floor, and the
    // result is their ratio in percent. With 300 samples above the floor and 6 at the threshold it
    // is 2.0. Negative samples are not mirrored, so just the positive half of the wave counts.
    qint64 a = 0;
    qint64 b = 0;
    for (const QByteArray &chunk : chunks) {
        const char *p = chunk.constData();
        const int n = chunk.size() / 2;
        for (int i = 0; i < n; ++i) {
            const int s = qFromLittleEndian<qint16>(p + 2 * i);
            if (s >= threshold)
                ++a;
            if (s > floor)
                ++b;
        }
    }
    // Under 100 samples a share would mean little; -1 tells the caller to leave this window out.
    if (b < 100)
        return -1.0f;
    return static_cast<float>(a) / static_cast<float>(b) * 100.0f;
}

float BaiduSpeech::highShare(const QList<QByteArray> &chunks, int floor)
{
    // 29000 is close to the 16-bit maximum of 32767, so a high share points to sound that is too
    // loud.
    return sampleShare(chunks, 29000, floor);
}

float BaiduSpeech::lowShare(const QList<QByteArray> &chunks, int floor)
{
    return sampleShare(chunks, 11000, floor);
}

// Judges the sound gathered since the last verdict and asks for a volume step once several
// verdicts agree. It runs when takeAudio has found a pause, so the newest chunks end in quiet and
// can serve to estimate the noise floor.
void BaiduSpeech::dynamicChangeVolume()
{
    if (mAnalysisAudio.size() < 3) {
        qDebug().noquote().nospace() << QString(66, QLatin1Char('#'));
        return;
    }
    QVector<int> positive;
    for (int c = mAnalysisAudio.size() - 3; c < mAnalysisAudio.size(); ++c) {
        const QByteArray &chunk = mAnalysisAudio.at(c);
        const char *p = chunk.constData();
        for (int i = 0; i < chunk.size() / 2; ++i) {
            const int s = qFromLittleEndian<qint16>(p + 2 * i);
            if (s > 0)
                positive.append(s);
        }
    }
    const int n = positive.size();
    if (n < 70) {
        // Too little sound for a noise floor: no verdict, keep the audio for the next step.
        qDebug().noquote().nospace() << QString(66, QLatin1Char('#'));
        return;
    }
    // The floor is the mean of 60 samples near the top, leaving out the ten largest as outliers:
    // with 100 positive samples, sorted positions 30 to 89.
    std::sort(positive.begin(), positive.end());
    qint64 sum = 0;
    for (int i = n - 70; i <= n - 11; ++i)
        sum += positive.at(i);
    qDebug().noquote().nospace() << "最小值:" << positive.at(n - 70);
    qDebug().noquote().nospace() << "最大值:" << positive.at(n - 11);
    const float floorValue = static_cast<float>(sum) / 60.0f;
    qDebug().noquote().nospace() << "静音最大值:" << floorValue;
    const int floor = static_cast<int>(floorValue);

    // Three chunks fill a window, and the fourth triggers its evaluation without being part of it.
    // Of nine chunks, 0 to 2 and 4 to 6 are judged; a window with no later chunk is not.
    QList<QPair<float, float>> pairs;
    QList<QByteArray> window;
    for (const QByteArray &chunk : qAsConst(mAnalysisAudio)) {
        if (window.size() < 3) {
            window.append(chunk);
            continue;
        }
        const float high = highShare(window, floor);
        const float low = lowShare(window, floor);
        if (high > -1.0f && low > -1.0f)
            pairs.append({high, low});
        window.clear();
    }
    // Both values collect a maximum, minLow too despite its name: it is the largest share of
    // samples at or above 11000 in any window. Without a usable window both stay 0, which counts
    // towards raising the volume below.
    float maxHigh = 0.0f;
    float minLow = 0.0f;
    QString highs = QStringLiteral("高:");
    QString lows = QStringLiteral("低:");
    for (const auto &pair : qAsConst(pairs)) {
        maxHigh = qMax(maxHigh, pair.first);
        minLow = qMax(minLow, pair.second);
        highs += QString::asprintf("%0.2f, ", static_cast<double>(pair.first));
        lows += QString::asprintf("%0.2f, ", static_cast<double>(pair.second));
    }
    qDebug().noquote().nospace() << highs;
    qDebug().noquote().nospace() << lows;
    emit signalDebugLog(highs);
    emit signalDebugLog(lows);
    emit signalDebugLog(QStringLiteral("maxHigh:%1, minLow:%2")
                            .arg(static_cast<double>(maxHigh))
                            .arg(static_cast<double>(minLow)));
    qDebug().noquote().nospace() << "maxHigh:" << maxHigh << ", minLow:" << minLow;
    qDebug().noquote().nospace() << "mVolumeAdjust.type:" << mVolumeAdjust.type
                                 << ", count:" << mVolumeAdjust.count;

    // A high share above 1.5 percent asks for less volume, and it takes two such verdicts in a row
    // to signal -1. The first sets the count to 1; the second makes it 2, signals and resets.
    if (maxHigh > 1.5f) {
        if (mVolumeAdjust.type == VolumeAdjust::Lower) {
            if (++mVolumeAdjust.count > 1) {
                emit signalChangeVolume(-1);
                mVolumeAdjust = {};
            }
        } else {
            mVolumeAdjust = {VolumeAdjust::Lower, 1};
        }
    } else if (minLow < 1.5f) {
        // Raising is slower: the count must pass 2, so three verdicts in a row are needed. A
        // verdict of the other kind starts its own count at 1, and one in between clears it.
        if (mVolumeAdjust.type == VolumeAdjust::Raise) {
            if (++mVolumeAdjust.count > 2) {
                emit signalChangeVolume(1);
                mVolumeAdjust = {};
            }
        } else {
            mVolumeAdjust = {VolumeAdjust::Raise, 1};
        }
    } else {
        mVolumeAdjust = {};
    }
    qDebug().noquote().nospace() << "mVolumeAdjust.type:" << mVolumeAdjust.type
                                 << ", count:" << mVolumeAdjust.count;
    emit signalDebugLog(
        QStringLiteral("type:%1, count:%2").arg(mVolumeAdjust.type).arg(mVolumeAdjust.count));
    // Each verdict rests on fresh sound; the early returns above keep the chunks for the next
    // attempt.
    mAnalysisAudio.clear();
}
