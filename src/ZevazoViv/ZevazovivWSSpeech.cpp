#include "ZevazoViv/ZevazovivWSSpeech.h"

#include "Http/HttpRequest.h"
#include "Recorder/RecordManager.h"
#include "Utils/CommonUtils.h"
#include "Utils/ServiceSettings.h"
#include "Utils/ZevazoVivSign.h"
#include "ZevazoViv/AudioLevel.h"
#include "ZevazoViv/CurlGet.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

namespace {

// The server list: <zevazovivWsList> base address (HTTPS) and the CA bundle
// that verifies it (empty: the system's trust store).
QString serverListUrl()
{
    return serviceBaseUrl(ServiceAddress::ZevazovivWsList) + QStringLiteral("/websocket");
}

QString serverListCaBundle()
{
    return ServiceSettings::getInstance()->value(ServiceKey::ZevazovivWsListCaBundle);
}

QString notConnectedText()
{
    return QStringLiteral("识别服务未连接");
}

// A setting of the back-off in milliseconds; its default where it is none.
int retrySetting(ServiceKey key, int byDefault)
{
    const int value = ServiceSettings::getInstance()->intValue(key);
    return value > 0 ? value : byDefault;
}

QString errorText(int cmd, int code)
{
    if (cmd == ZevazovivWSSpeech::CmdPrepare) {
        switch (code) {
        case 9004: return QStringLiteral("系统错误");
        case 9005: return QStringLiteral("参数不能为空");
        case 9006: return QStringLiteral("语言参数错误");
        case 9007: return QStringLiteral("sign计算错误，鉴权失败");
        case 9008: return QStringLiteral("appKey错误");
        case 9012: return QStringLiteral("连接失效");
        default: break;
        }
    } else if (cmd == ZevazovivWSSpeech::CmdAudio) {
        switch (code) {
        case 9052: return QStringLiteral("未设置语言，无法识别语音流");
        case 5002: return QStringLiteral("识别异常");
        default: break;
        }
    }
    return QString();
}

// The frame around every message; QJsonObject keeps its members in key
// order, as the service expects.
QByteArray frame(const QJsonObject &body, int cmd, int lrc, int sessionId)
{
    QJsonObject command;
    command.insert(QStringLiteral("body"), body);
    command.insert(QStringLiteral("cmd"), cmd);
    command.insert(QStringLiteral("flags"), 16);
    command.insert(QStringLiteral("lrc"), lrc);
    command.insert(QStringLiteral("sessionId"), sessionId);
    return QJsonDocument(command).toJson(QJsonDocument::Compact);
}

}  // namespace

ZevazovivWSSpeech *ZevazovivWSSpeech::getInstance()
{
    return sharedInstance([] { return new ZevazovivWSSpeech; });
}

ZevazovivWSSpeech::ZevazovivWSSpeech(QObject *parent) : SpeechEngine(parent)
{
    initData();
}

ZevazovivWSSpeech::~ZevazovivWSSpeech()
{
    if (mIsStart)
        stop();
    // Closing the socket below must not start another connection.
    mIsMouseActive = false;
    if (mWebSocket)
        mWebSocket->disconnect(this);
    // A fetch still running posts its result here; let it finish first.
    if (mFetchThread)
        mFetchThread->wait();
    delete mWebSocket;
    delete mTimerCheckState;
}

void ZevazovivWSSpeech::initData()
{
    mDeviceId = ZevazoVivSign::deviceId();
    mLanguage = QStringLiteral("en");
    mEncoding = QStringLiteral("1");
    mIsStart = 0;
    mIsConnected = false;
    createWebsocket();

    mIsMouseActive = false;
    mTimerCheckState = new QTimer;
    mTimerCheckState->setInterval(2000);
    connect(mTimerCheckState, &QTimer::timeout, this, [this]() {
        if (mWebSocket && mWebSocket->state() == QAbstractSocket::UnconnectedState) {
            qDebug().noquote().nospace() << "mTimerCheckState restart to connect";
            getIpPool();
        }
    });

    mRetryFirst = retrySetting(ServiceKey::ZevazovivWsRetryFirstMs, RetryFirstMs);
    mRetryMax = std::max(mRetryFirst, retrySetting(ServiceKey::ZevazovivWsRetryMaxMs, RetryMaxMs));
    mRetryTimer = new QTimer(this);
    mRetryTimer->setSingleShot(true);
    connect(mRetryTimer, &QTimer::timeout, this, [this]() {
        if (mIsMouseActive && mWebSocket
            && mWebSocket->state() == QAbstractSocket::UnconnectedState)
            getIpPool();
    });

    mRecordManager = RecordManager::getInstance();
    connect(mRecordManager, &RecordManager::signalAudioData, this, &ZevazovivWSSpeech::onAudioData);
}

void ZevazovivWSSpeech::createWebsocket()
{
    if (!mWebSocket) {
        mWebSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
        // A message past the bound closes the socket (close code 1009)
        // before it is held whole.
        mWebSocket->setMaxAllowedIncomingMessageSize(MaxMessageBytes);
        mWebSocket->setMaxAllowedIncomingFrameSize(MaxMessageBytes);
        connect(mWebSocket, &QWebSocket::connected, this, &ZevazovivWSSpeech::onConnected);
        connect(mWebSocket, &QWebSocket::disconnected, this, &ZevazovivWSSpeech::onDisconnected);
        connect(mWebSocket, &QWebSocket::binaryMessageReceived, this,
                &ZevazovivWSSpeech::onWebsocketData);
        connect(mWebSocket, &QWebSocket::textMessageReceived, this,
                &ZevazovivWSSpeech::onWebsocketTextData);
        connect(mWebSocket, &QWebSocket::stateChanged, this, &ZevazovivWSSpeech::onStateChanged);
        connect(mWebSocket, &QWebSocket::aboutToClose, this, &ZevazovivWSSpeech::onAboutToClose);
        connect(mWebSocket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                [this](QAbstractSocket::SocketError) {
                    if (!inFailureStreak())
                        qDebug().noquote().nospace()
                            << "ZevazovivWSSpeech websocket error: " << mWebSocket->errorString();
                    if (mOpening && !mIsConnected) {
                        mOpening = false;
                        connectFailed(false);
                    }
                });
    }
    if (mWebSocket)
        qDebug().noquote().nospace() << "init Websocket succ";
    else
        qDebug().noquote().nospace() << "init Websocket fail";
}

QAbstractSocket::SocketState ZevazovivWSSpeech::socketState() const
{
    return mWebSocket ? mWebSocket->state() : QAbstractSocket::UnconnectedState;
}

void ZevazovivWSSpeech::setProxy(bool enabled, const QNetworkProxy &proxy)
{
    const QNetworkProxy chosen = enabled ? proxy : QNetworkProxy(QNetworkProxy::NoProxy);
    const bool changed = !mProxySet || !(chosen == mProxy);
    mProxySet = true;
    mProxy = chosen;
    if (!changed || !mWebSocket)
        return;
    mWebSocket->setProxy(mProxy);
    // A connection made the old way would go on carrying the voice around
    // the proxy now chosen; the next one takes it.
    const QAbstractSocket::SocketState state = mWebSocket->state();
    if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ConnectingState) {
        qDebug().noquote().nospace() << "websocket proxy changed, to reconnect";
        // Closed here on purpose: the new way is tried at once.
        mReopening = state == QAbstractSocket::ConnectedState;
        mClosingByUs = true;
        mWebSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    }
}

void ZevazovivWSSpeech::setServerListTimeouts(int connectMs, int totalMs)
{
    mCurlConnectTimeout = connectMs;
    mCurlTimeout = totalMs;
}

void ZevazovivWSSpeech::setReconnectBackoff(int firstMs, int maxMs)
{
    mRetryFirst = firstMs;
    mRetryMax = maxMs;
}

void ZevazovivWSSpeech::getIpPool()
{
    // The request blocks for up to its time-out, so it runs on a thread of
    // its own and hands the reply back here.
    if (mFetching)
        return;
    mFetching = true;
    const QString url = serverListUrl();
    CurlGetOptions options;
    options.connectTimeoutMs = mCurlConnectTimeout;
    options.totalTimeoutMs = mCurlTimeout;
    options.verbose = mCurlVerbose;
    options.caBundle = serverListCaBundle();
    options.proxySet = mProxySet;
    options.proxy = mProxy;
    QThread *thread = QThread::create([this, url, options]() {
        const QByteArray reply = curlGet(url, options);
        QMetaObject::invokeMethod(
            this, [this, reply]() { onServerList(reply); }, Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    mFetchThread = thread;
    thread->start();
}

void ZevazovivWSSpeech::onServerList(const QByteArray &reply)
{
    mFetching = false;
    const bool quiet = inFailureStreak();
    if (!quiet)
        qDebug().noquote().nospace() << "response: " << logExcerpt(QString::fromUtf8(reply));
    // The mouse may have gone inactive, or the socket opened, meanwhile.
    if (!mIsMouseActive || !mWebSocket)
        return;
    const QAbstractSocket::SocketState state = mWebSocket->state();
    if (state == QAbstractSocket::ConnectedState || state == QAbstractSocket::ConnectingState)
        return;
    if (reply.isEmpty()) {
        connectFailed();
        return;
    }
    const QUrl url = serverUrl(reply, &mServerList);
    if (!url.isValid()) {
        if (!quiet)
            qDebug().noquote().nospace()
                << "unusable server entry: " << logExcerpt(mServerList.first());
        connectFailed();
        return;
    }
    if (!quiet)
        qDebug().noquote().nospace()
            << "url: " << logExcerpt(QStringLiteral("ws://") + mServerList.first());
    if (ServiceSettings::getInstance()->refuseUnconfigured(url.host())) {
        connectFailed();
        return;
    }
    if (mProxySet && HttpRequest::isUnusableProxy(mProxy)) {
        // Never past the proxy the user chose.
        if (!quiet)
            qDebug().noquote().nospace()
                << "not sent, the proxy has no usable port: " << url.toString();
        connectFailed();
        return;
    }
    mOpening = true;
    mWebSocket->open(url);
}

QUrl ZevazovivWSSpeech::serverUrl(const QByteArray &reply, QStringList *servers)
{
    *servers = utf8UpToNul(reply).split(QLatin1Char(','));
    const QUrl url(QStringLiteral("ws://") + servers->first(), QUrl::StrictMode);
    if (servers->first().isEmpty() || !url.isValid() || url.host().isEmpty())
        return QUrl();
    return url;
}

bool ZevazovivWSSpeech::retryPending() const
{
    return mRetryTimer->isActive();
}

void ZevazovivWSSpeech::connectFailed(bool dropped)
{
    if (mAwaitingConnection)
        failAwaitedConnection();
    if (!mIsMouseActive)
        return;
    mLastFailureDropped = dropped;
    // Back off while the service keeps refusing or dropping; a connection
    // that carried a recognition or stayed open a while resets it.
    mRetryDelay = mRetryDelay == 0 ? mRetryFirst : std::min(mRetryDelay * 2, mRetryMax);
    ++mFailedAttempts;
    // The 1st, 2nd, 4th, 8th ... failure in a row: a service that stays
    // away for a day writes a dozen lines, not one per attempt.
    if ((mFailedAttempts & (mFailedAttempts - 1)) == 0)
        qDebug().noquote().nospace() << "websocket connect failed (" << mFailedAttempts
                                     << " in a row), retry in " << mRetryDelay << " ms";
    mRetryTimer->start(mRetryDelay);
}

void ZevazovivWSSpeech::resetBackoff()
{
    mRetryDelay = 0;
    mFailedAttempts = 0;
}

void ZevazovivWSSpeech::onMouseActiveState(bool state)
{
    // The first failure after a wake is written again, however long the
    // run before it; the wait keeps its length.
    if (state && !mIsMouseActive)
        mFailedAttempts = 0;
    mIsMouseActive = state;
    if (!state && mAwaitingConnection)
        failAwaitedConnection();
    if (!mWebSocket)
        return;
    const QAbstractSocket::SocketState socketState = mWebSocket->state();
    if (state
        && (socketState == QAbstractSocket::UnconnectedState
            || socketState == QAbstractSocket::ClosingState)) {
        // A pending retry keeps its back-off.
        if (!mRetryTimer->isActive())
            getIpPool();
        qDebug().noquote().nospace() << "websocket to connect";
    } else if (!state
               && (socketState == QAbstractSocket::ConnectedState
                   || socketState == QAbstractSocket::ConnectingState)) {
        mClosingByUs = true;
        mWebSocket->close(QWebSocketProtocol::CloseCodeNormal, QString());
        qDebug().noquote().nospace() << "websocket to disconnect";
    }
    if (!state)
        mRetryTimer->stop();
}

void ZevazovivWSSpeech::onConnected()
{
    // Written when it ends a run of attempts that got no connection; a
    // service that drops every connection is not met with a line each time.
    if (!inFailureStreak() || !mLastFailureDropped)
        qDebug().noquote().nospace() << "ZevazovivWSSpeech::onConnected()";
    mIsConnected = true;
    mOpening = false;
    // A service that takes the connection and drops it keeps backing off.
    mCarriedRecognition = false;
    mClosingByUs = false;
    mServiceCloseCode = -1;
    mConnectedSince.start();
    if (mAwaitingConnection)
        beginAwaitedRecognition();
}

void ZevazovivWSSpeech::onAboutToClose()
{
    // The socket tells of a close only here: the service's close frame
    // brings its code, a connection lost without one "going away".
    if (!mClosingByUs && mWebSocket)
        mServiceCloseCode = mWebSocket->closeCode();
}

void ZevazovivWSSpeech::onDisconnected()
{
    if (!inFailureStreak())
        qDebug().noquote().nospace() << "ZevazovivWSSpeech::onDisconnected()";
    const bool wasConnected = mIsConnected;
    const bool wasOpening = mOpening;
    // Open as long as the longest wait: reopening it at once is no more
    // often than the back-off would try.
    const bool stayed =
        wasConnected && mConnectedSince.isValid() && mConnectedSince.elapsed() >= mRetryMax;
    const bool worked = mCarriedRecognition || mReopening || stayed;
    // A server that closes an idle connection cleanly is met again at once;
    // one that closes every connection so is backed off from at the second.
    const bool cleanClose = !mClosingByUs
                            && mServiceCloseCode == QWebSocketProtocol::CloseCodeNormal
                            && !mReopenedAfterClose && !inFailureStreak();
    mIsConnected = false;
    mOpening = false;
    mCarriedRecognition = false;
    mReopening = false;
    mClosingByUs = false;
    mServiceCloseCode = -1;
    mReopenedAfterClose = false;
    mConnectedSince.invalidate();
    // The service knows nothing of this recognition on the next connection.
    if (mIsStart == 1 && !mAwaitingConnection) {
        if (mWebSocket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
            endRecognition(ErrorMessageTooLarge, QStringLiteral("识别结果过大"));
        else
            endRecognition(ErrorNotConnected, notConnectedText());
    }
    if (!mIsMouseActive)
        return;
    if (wasConnected && worked) {
        resetBackoff();
        getIpPool();
    } else if (wasConnected && cleanClose) {
        qDebug().noquote().nospace() << "websocket closed by the service, to reconnect";
        mReopenedAfterClose = true;
        getIpPool();
    } else if (wasConnected || wasOpening) {
        connectFailed(wasConnected);
    }
}

void ZevazovivWSSpeech::onStateChanged(QAbstractSocket::SocketState) {}

void ZevazovivWSSpeech::start(const QString &lang)
{
    qDebug().noquote().nospace() << "ZevazovivWSSpeech::start: " << lang;
    if (mIsStart == 1)
        return;
    mIsStart = 1;
    mEndedByEngine = false;
    mLanguage = lang;
    if (mIsConnected) {
        mRecordManager->startRecorder();
        setParam(PrepareBegin);
    } else if (awaitConnection()) {
        // What is said meanwhile is held and sent once the connection opens.
        mRecordManager->startRecorder();
    } else {
        // Without an error the caller would wait for a begin that never comes.
        qDebug().noquote().nospace() << "ZevazovivWSSpeech::start: not connected";
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (mIsStart == 1 && !mIsConnected && !mAwaitingConnection)
                    emit signalError(ErrorNotConnected, notConnectedText());
            },
            Qt::QueuedConnection);
    }
    qDebug().noquote().nospace() << "ZevazovivWSSpeech::start end";
}

bool ZevazovivWSSpeech::awaitConnection()
{
    if (!mIsMouseActive || !mWebSocket)
        return false;
    const bool inFlight =
        mFetching || mOpening || mWebSocket->state() == QAbstractSocket::ConnectingState;
    if (!inFlight) {
        // A press brings the retry forward, but presses in quick succession
        // do not make a storm of their own.
        if (mPressAttempt.isValid() && mPressAttempt.elapsed() < mRetryFirst)
            return false;
        qDebug().noquote().nospace() << "ZevazovivWSSpeech::start: not connected, to connect";
        mPressAttempt.start();
        mRetryTimer->stop();
    } else {
        qDebug().noquote().nospace() << "ZevazovivWSSpeech::start: waiting for the connection";
    }
    mAwaitingConnection = true;
    mHeldAudio.clear();
    mHeldAudioBytes = 0;
    if (!inFlight)
        getIpPool();
    return mAwaitingConnection;
}

void ZevazovivWSSpeech::failAwaitedConnection()
{
    mAwaitingConnection = false;
    mHeldAudio.clear();
    mHeldAudioBytes = 0;
    if (mIsStart == 1)
        endRecognition(ErrorNotConnected, notConnectedText());
}

void ZevazovivWSSpeech::beginAwaitedRecognition()
{
    qDebug().noquote().nospace() << "ZevazovivWSSpeech: connected for the started recognition, "
                                 << mHeldAudioBytes << " bytes held";
    mAwaitingConnection = false;
    const QList<QByteArray> held = mHeldAudio;
    mHeldAudio.clear();
    mHeldAudioBytes = 0;
    setParam(PrepareBegin);
    for (const QByteArray &chunk : held)
        updateAudioData(chunk);
}

void ZevazovivWSSpeech::stop()
{
    qDebug().noquote().nospace() << "ZevazovivWSSpeech::stop";
    if (mIsStart == 0)
        return;
    mIsStart = 0;
    mRecordManager->stopRecorder();
    setParam(PrepareEnd);
    if (mAwaitingConnection) {
        // Ended before its connection opened: nothing of it reaches the
        // service, and the caller hears why.
        mAwaitingConnection = false;
        mHeldAudio.clear();
        mHeldAudioBytes = 0;
        mEndedByEngine = true;
        QMetaObject::invokeMethod(
            this,
            [this]() {
                if (mIsStart == 0)
                    emit signalError(ErrorNotConnected, notConnectedText());
            },
            Qt::QueuedConnection);
    }
    qDebug().noquote().nospace() << "ZevazovivWSSpeech::stop end";
}

void ZevazovivWSSpeech::endRecognition(int code, const QString &text)
{
    qDebug().noquote().nospace() << "ZevazovivWSSpeech: recognition ended: " << code;
    mIsStart = 0;
    mEndedByEngine = true;
    mRecordManager->stopRecorder();
    emit signalError(code, text);
}

void ZevazovivWSSpeech::onAudioData(const QByteArray &data)
{
    if (mIsStart == 0 || data.isEmpty())
        return;
    emit signalVolume(pcmLevel(data) / 120);
    if (mAwaitingConnection) {
        mHeldAudio.append(data);
        mHeldAudioBytes += data.size();
        if (mHeldAudioBytes > MaxHeldAudioBytes) {
            qDebug().noquote().nospace() << "ZevazovivWSSpeech: no connection in time";
            failAwaitedConnection();
        }
        return;
    }
    updateAudioData(data);
}

QString ZevazovivWSSpeech::getSign(const QString &salt) const
{
    return ZevazoVivSign::sign({mDeviceId, mEncoding, mLanguage, salt});
}

QByteArray ZevazovivWSSpeech::prepareCommand(int state, const QString &salt) const
{
    QJsonObject inner;
    inner.insert(QStringLiteral("appKey"), ZevazoVivSign::appKey());
    inner.insert(QStringLiteral("deviceId"), mDeviceId);
    inner.insert(QStringLiteral("encoding"), mEncoding);
    inner.insert(QStringLiteral("lang"), mLanguage);
    inner.insert(QStringLiteral("messageId"), QStringLiteral("1001"));
    inner.insert(QStringLiteral("salt"), salt);
    inner.insert(QStringLiteral("sign"), getSign(salt));
    inner.insert(QStringLiteral("state"), state);
    QJsonObject body;
    body.insert(QStringLiteral("body"), inner);
    return frame(body, CmdPrepare, 10, 100);
}

QByteArray ZevazovivWSSpeech::audioCommand(const QByteArray &data)
{
    QJsonObject body;
    body.insert(QStringLiteral("audiobuffer"), QString::fromLatin1(data.toBase64()));
    return frame(body, CmdAudio, 0, 0);
}

QJsonObject ZevazovivWSSpeech::getJsonObjectFromString(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toLocal8Bit());
    if (doc.isNull()) {
        qDebug().noquote().nospace() << "===> please check the string " << logExcerpt(text);
        return QJsonObject();
    }
    return doc.object();
}

QString ZevazovivWSSpeech::getStringFromJsonObject(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

bool ZevazovivWSSpeech::sendText(const QByteArray &json)
{
    if (!mWebSocket)
        return false;
    return mWebSocket->sendTextMessage(QString::fromUtf8(json)) == json.size();
}

void ZevazovivWSSpeech::setParam(int state)
{
    if (sendText(prepareCommand(state, ZevazoVivSign::timestamp())))
        qDebug().noquote().nospace() << "set prepare param succ";
    else
        qDebug().noquote().nospace() << "set prepare param fail";
}

void ZevazovivWSSpeech::updateAudioData(const QByteArray &data)
{
    if (!sendText(audioCommand(data)))
        qDebug().noquote().nospace() << "update audio data fail";
}

void ZevazovivWSSpeech::onWebsocketData(const QByteArray &msg)
{
    qDebug().noquote().nospace() << "ZevazovivWSSpeech::onWebsocketData: "
                                 << logExcerpt(utf8UpToNul(msg));
}

void ZevazovivWSSpeech::onWebsocketTextData(const QString &msg)
{
    parseJsonResult(msg.toUtf8());
}

void ZevazovivWSSpeech::parseJsonResult(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().noquote().nospace() << "Json error: " << static_cast<int>(error.error);
        return;
    }
    if (!doc.isObject())
        return;
    const QJsonObject root = doc.object();
    if (!root.contains(QStringLiteral("cmd")) || !root.value(QStringLiteral("body")).isObject())
        return;
    const QJsonValue contentValue =
        root.value(QStringLiteral("body")).toObject().value(QStringLiteral("content"));
    QJsonObject content;
    if (contentValue.isObject()) {
        content = contentValue.toObject();
    } else if (contentValue.isString()) {
        // The service sends the result as a string holding its JSON.
        const QJsonDocument inner =
            QJsonDocument::fromJson(contentValue.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            qDebug().noquote().nospace() << "Json error: " << static_cast<int>(error.error);
            return;
        }
        if (!inner.isObject())
            return;
        content = inner.object();
    } else {
        return;
    }

    const int cmd = root.value(QStringLiteral("cmd")).toInt();
    if (content.contains(QStringLiteral("code"))) {
        const int code = content.value(QStringLiteral("code")).toInt();
        if (cmd == CmdPrepare && code == ZevazoVivSign::SuccessCode) {
            if (mIsStart == 1) {
                // The run of failures is over: this connection's lines,
                // its loss too, are written again.
                mCarriedRecognition = true;
                resetBackoff();
                emit signalBegin();
            }
            return;
        }
        if (cmd != CmdAudio || code != 0) {
            const QString text = errorText(cmd, code);
            if (text.isEmpty())
                return;
            if (mEndedByEngine) {
                // Answers to audio of the recognition that has already ended.
                qDebug().noquote().nospace() << "ZevazovivWSSpeech: after the end: " << code;
            } else if (cmd == CmdPrepare && mIsStart == 1) {
                // The prepare command was refused: nothing of this recognition can be heard.
                endRecognition(code, text);
            } else {
                emit signalError(code, text);
            }
            return;
        }
    } else if (cmd != CmdAudio) {
        return;
    }

    const QJsonValue finalValue = content.value(QStringLiteral("isFinal"));
    const int isFinal = finalValue.isUndefined() ? 1 : finalValue.toInt();
    if (!content.contains(QStringLiteral("transcript")))
        return;
    const QString text = content.value(QStringLiteral("transcript")).toString();
    if (isFinal == 0) {
        emit signalFlushResult(text);
    } else if (isFinal == 1) {
        emit signalResult(text);
        if (mIsStart == 0)
            emit signalEnd();
    }
}
