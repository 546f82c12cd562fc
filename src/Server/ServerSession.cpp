#include "Server/ServerSession.h"

#include "Device/DeviceController.h"
#include "Http/HttpManager.h"
#include "Utils/AppVersion.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/WinUtils.h"

#include <QDebug>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>

namespace {

constexpr int kHttpControllerMs = 100;
constexpr int kCheckVersionMs = 1200000;
constexpr int kHeartbeatMs = 120000;

struct StageRule
{
    int replyLimit;
    int errorLimit;
    const char *replyGiveUp;
    const char *errorGiveUp;
};

// Index 0 is unused; stages are counted from 1.
const StageRule kStageRules[] = {
    {0, 0, "", ""},
    {30, 10, "Http outTime处理: get AppVersion...", "Http Error超时处理:get AppVersion..."},
    {100, 50, "Http outTime处理: Get DeviceInfoList...", "Http Error超时处理:get DeviceList..."},
    {30, 10, "Http outTime处理: Get DeviceOpenTime...",
     "Http Error超时处理:get Device OpenTime..."},
    {30, 10, "Http outTime处理: Get IpAddress...", "Http Error超时处理:get IpAddress..."},
    {30, 20, "Http outTime处理: Get IpInfo...", "Http Error超时处理:get IpInfo..."},
    {30, 10, "Http outTime处理: upload InInfo...", "Http Error超时处理:upload IpInfo..."},
    {30, 2, "Http outTime处理: register Device(登录失败)...",
     "Http Error超时处理:register Device..."},
    {30, 10, "Http outTime处理: get CalendarPhrases(获取失败)...",
     "Http Error超时处理:get CalendarPhrases..."},
    // Without a limit of its own a lost last stage would keep the sequence
    // from ever finishing, and the heartbeat from starting.
    {10, 10, "Http outTime处理: Get DirectUIList...", "Http Error超时处理:get DirectUIList..."},
};

const char kAllZeroFlashId[] = "0000000000000000";

void logLine(const QString &text)
{
    qDebug().noquote().nospace() << text;
}

// Taken at the first request, where the server side used to make it.
HttpManager *http()
{
    return HttpManager::getInstance();
}

}  // namespace

ServerSession::ServerSession(DeviceController *controller, QObject *parent)
    : QObject(parent), mDeviceController(controller)
{
    mDeviceRecord.appVersion = QString::fromLatin1(kAppVersion);
    mIpInfo.id = 8;
    // The shared callbacks serve requests outside the sequence (version
    // checks, the heartbeat): their errors are counted, but only a stage's
    // own request restarts or gives up that stage.
    mHttpTimeoutFunc = [](const QString &) {};
    mHttpErrorFunc = [this](const QString &url, QNetworkReply::NetworkError error) {
        onHttpError(url, error);
    };

    mTimerHttpController = new QTimer(this);
    mTimerHttpController->setInterval(Intervals::ms(kHttpControllerMs));
    mTimerCheckVersion = new QTimer(this);
    mTimerCheckVersion->setInterval(Intervals::ms(kCheckVersionMs));
    mTimerHeartbeat = new QTimer(this);
    mTimerHeartbeat->setInterval(Intervals::ms(kHeartbeatMs));
    connect(mTimerHttpController, &QTimer::timeout, this, &ServerSession::onTimerHttpController);
    connect(mTimerCheckVersion, &QTimer::timeout, this, &ServerSession::onCheckVersion);
    connect(mTimerHeartbeat, &QTimer::timeout, this, &ServerSession::onTimerHeartbeat);
    connect(this, &ServerSession::signalStartHeartbeat, this, &ServerSession::startHeartbeat);

    DeviceController *c = mDeviceController;
    // Emitted on the tick thread.
    connect(c, &DeviceController::signalOpenTimeWanted, this, &ServerSession::requestDeviceOpenTime,
            Qt::QueuedConnection);
    // On the GUI thread.
    connect(c, &DeviceController::signalDeviceInfoReady, this, [this] {
        if (mHttpSequenceFinished && !mTimerHeartbeat->isActive())
            emit signalStartHeartbeat();
        // Once the heartbeat runs, the tick has nothing more to tell.
        mDeviceController->setReadyNoticeWanted(!mTimerHeartbeat->isActive());
    });
    connect(c, &DeviceController::signalDongleFlashID, this,
            [this](const QString &id) { mDevice.dongleFlashID = trimFlashId(id); });
    connect(c, &DeviceController::signalRemoteFlashID, this,
            [this](const QString &id) { mDevice.remoteFlashID = trimFlashId(id); });
}

ServerSession::~ServerSession() = default;

void ServerSession::setPreferences(const UserPreferences &preferences)
{
    mPreferences = preferences;
}

bool ServerSession::isOnline() const
{
    return mIsInternet;
}

void ServerSession::setInternetState(bool reachable)
{
    mIsInternet = reachable;
    if (reachable)
        mDeviceController->retryBle();
}

Device ServerSession::device() const
{
    return mDevice;
}

QString ServerSession::trimFlashId(const QString &id)
{
    if (id.mid(16) == QLatin1String(kAllZeroFlashId))
        return id.left(16);
    return id;
}

bool ServerSession::foregroundFullScreen() const
{
    return WinUtils::getInstance()->isForegroundFullScreen();
}

// ---- the sequencer --------------------------------------------------------------------------

void ServerSession::clearStageFlags()
{
    // Requests still in flight no longer speak for their stages.
    for (HttpStage &stage : mHttpStages)
        stage = HttpStage();
    // The sequencer rests once every stage is through; it has work again.
    if (mIsInternet && !mTimerHttpController->isActive())
        mTimerHttpController->start();
}

void ServerSession::onTimerHttpController()
{
    if (!mIsInternet)
        return;
    for (int s = 1; s <= kHttpStages; ++s) {
        if (s == 7 && !mDeviceController->isDeviceInfoReady())
            return;  // registration needs the mouse's identifiers
        const HttpStage &stage = mHttpStages[s];
        // Answered also covers device opening's own open-time reply, which
        // was never sent as the stage.
        if (stage.answered)
            continue;
        if (!stage.sent)
            issueStage(s);
        return;  // issued now, or in flight
    }
    mHttpSequenceFinished = true;
    // Nothing is left to issue: an idle program does not tick for it.
    mTimerHttpController->stop();
    if (!mTimerHeartbeat->isActive())
        emit signalStartHeartbeat();
}

void ServerSession::issueStage(int stage)
{
    HttpStage &s = mHttpStages[stage];
    s.sent = true;
    s.attempt = ++mHttpStageAttempts;
    mIssuingStage = stage;
    switch (stage) {
    case 1: getAppVersion(); break;
    case 2: getDeviceList(); break;
    case 3: getDeviceOpenTime(); break;
    case 4: getIpAddress(); break;
    case 5: getIpInfo(); break;
    case 6: uploadIpInfo(); break;
    case 7: registerDevice(); break;
    case 8: getCalendarPhrases(); break;
    default: getDirectUIList(); break;
    }
    mIssuingStage = 0;
}

bool ServerSession::stageCurrent(int stage, int attempt) const
{
    const HttpStage &s = mHttpStages[stage];
    return attempt != 0 && s.attempt == attempt && !s.answered;
}

void ServerSession::stageAnswered(int stage, int attempt)
{
    if (!stageCurrent(stage, attempt))
        return;
    mReplyFailures = 0;
    mHttpStages[stage].answered = true;
}

void ServerSession::stageFailed(int stage, int attempt)
{
    // A late reply of a request the stage no longer waits for counts nothing.
    if (!stageCurrent(stage, attempt))
        return;
    ++mReplyFailures;
    HttpStage &s = mHttpStages[stage];
    if (mReplyFailures <= kStageRules[stage].replyLimit) {
        s.sent = false;
        if (stage == 7)
            logLine(QStringLiteral("登录失败..."));
        if (stage == 4)
            mIpAddress.clear();
        return;
    }
    logLine(QString::fromUtf8(kStageRules[stage].replyGiveUp));
    mReplyFailures = 0;
    s.sent = true;
    s.answered = true;
    if (stage == 3) {
        // The mouse is opened after the saved delay instead.
        mDeviceController->keepOpenDelay(mPreferences.delayOpenDeviceTime);
        emit signalOpenDelayStored(mPreferences.delayOpenDeviceTime);
    }
}

void ServerSession::onHttpError(const QString &url, QNetworkReply::NetworkError error)
{
    qDebug().noquote().nospace() << "MainWindow::onHttpError: url:" << url << ", error:" << error;
    ++mNetworkErrors;
}

void ServerSession::stageNetworkError(int stage, int attempt)
{
    if (!stageCurrent(stage, attempt))
        return;
    HttpStage &s = mHttpStages[stage];
    if (mNetworkErrors <= kStageRules[stage].errorLimit) {
        s.sent = false;
        return;
    }
    logLine(QString::fromUtf8(kStageRules[stage].errorGiveUp));
    mNetworkErrors = 0;
    s.sent = true;
    s.answered = true;
}

HttpRequest::TimeoutFunc ServerSession::stageTimeout(int stage)
{
    const int attempt = mHttpStages[stage].attempt;
    return [this, stage, attempt](const QString &) {
        // The cancellation error that follows is what counts.
        if (stageCurrent(stage, attempt))
            mHttpStages[stage].sent = false;
    };
}

HttpRequest::ErrorFunc ServerSession::stageError(int stage)
{
    const int attempt = mHttpStages[stage].attempt;
    return [this, stage, attempt](const QString &url, QNetworkReply::NetworkError error) {
        onHttpError(url, error);
        stageNetworkError(stage, attempt);
    };
}

void ServerSession::onInternetStateChange(bool state)
{
    logLine(QStringLiteral("onInternetStateChange:") + QLatin1String(boolText(state)));
    if (state) {
        logLine(QStringLiteral("has Internet..."));
        mReplyFailures = 0;
        mNetworkErrors = 0;
        mDeviceController->retryBle();
        mTimerHttpController->start();
        logLine(QStringLiteral("1362"));
        mIsInternet = true;
        return;
    }
    logLine(QStringLiteral("no Internet..."));
    mIsInternet = false;
    // It issues nothing offline; the connection's return starts it again.
    mTimerHttpController->stop();
    // The mouse is registered again once the connection is back.
    mHttpStages[7] = HttpStage();
}

// ---- the stages' requests and replies -------------------------------------------------------

void ServerSession::openTimeStageReply(bool ok, int attempt)
{
    // Device opening asks the same (attempt 0): its answer serves the stage.
    if (ok && attempt == 0) {
        mReplyFailures = 0;
        mHttpStages[3].answered = true;
    } else if (ok) {
        stageAnswered(3, attempt);
    } else {
        stageFailed(3, attempt);
    }
}

void ServerSession::getDeviceList()
{
    logLine(QStringLiteral("getDeviceList"));
    const int attempt = mHttpStages[2].attempt;
    http()->getDeviceInfoList(
        this,
        [this, attempt](bool ok, QList<DeviceInfo> list) {
            if (!ok) {
                stageFailed(2, attempt);
                return;
            }
            mDeviceController->setDeviceInfoList(list);
            stageAnswered(2, attempt);
        },
        stageTimeout(2), stageError(2));
}

void ServerSession::getIpAddress()
{
    logLine(QStringLiteral("getIpAddress"));
    const int attempt = mHttpStages[4].attempt;
    http()->getIpAddress(
        this,
        [this, attempt](bool ok, QString ip) {
            logLine(QStringLiteral("getIpAddress:") + QLatin1String(boolText(ok))
                    + QStringLiteral(", ip:") + ip);
            // An empty answer is no address: retried, then given up, so the
            // sequence does not wait for it forever.
            if (!ok || ip.isEmpty()) {
                stageFailed(4, attempt);
                return;
            }
            mIpAddress = ip;
            stageAnswered(4, attempt);
        },
        stageTimeout(4), stageError(4));
}

void ServerSession::getIpInfo()
{
    logLine(QStringLiteral("getIpInfo"));
    const int attempt = mHttpStages[5].attempt;
    http()->getIpInfo(
        mIpAddress, this,
        [this, attempt](bool ok, IpInfo info) {
            logLine(QStringLiteral("getIpInfo:") + QLatin1String(boolText(ok)));
            if (!ok) {
                stageFailed(5, attempt);
                return;
            }
            mIpInfo = info;
            stageAnswered(5, attempt);
        },
        stageTimeout(5), stageError(5));
}

void ServerSession::uploadIpInfo()
{
    logLine(QStringLiteral("uploadIpInfo"));
    const int attempt = mHttpStages[6].attempt;
    http()->uploadIpInfo(
        mIpInfo, this,
        [this, attempt](bool ok, IpInfo info) {
            logLine(QStringLiteral("uploadIpInfo :") + QLatin1String(boolText(ok)));
            logLine(QStringLiteral("uploadIpInfo :") + info.ip);
            logLine(QStringLiteral("uploadIpInfo :") + QString::number(info.id));
            if (!ok) {
                stageFailed(6, attempt);
                return;
            }
            mIpInfo = info;
            logLine(QStringLiteral("info.id:") + QString::number(info.id));
            stageAnswered(6, attempt);
            emit signalLocalIpId(info.id);
        },
        stageTimeout(6), stageError(6));
}

void ServerSession::registerDevice()
{
    if (mDevice.remoteFlashID == QLatin1String(kAllZeroFlashId)) {
        mHttpStages[7].answered = true;  // a mouse without an identity is not registered
        return;
    }
    const int attempt = mHttpStages[7].attempt;
    http()->registerDevice(
        mDevice, this,
        [this, attempt](bool ok, Device device) {
            if (!ok) {
                stageFailed(7, attempt);
                return;
            }
            logLine(QStringLiteral("登录成功..."));
            mDevice.id = device.id;
            mDeviceRecord.device = device.id;
            mDeviceRecord.dongleFlashID = mDevice.dongleFlashID;
            mDeviceRecord.remoteFlashID = mDevice.remoteFlashID;
            mDeviceRecord.ip = mIpInfo.id;
            mDeviceRecord.systemVersion = QSysInfo::prettyProductName() + QLatin1Char('(')
                                          + QSysInfo::kernelVersion() + QLatin1Char(')');
            stageAnswered(7, attempt);
        },
        stageTimeout(7), stageError(7));
}

void ServerSession::getCalendarPhrases()
{
    const int attempt = mHttpStages[8].attempt;
    http()->getCalendarPhrases(
        this,
        [this, attempt](bool ok, CalendarPhrases phrases) {
            if (!ok) {
                stageFailed(8, attempt);
                return;
            }
            if (mPreferences.calendarPhrases != 0)
                emit signalCalendarPhrases(phrases);
            stageAnswered(8, attempt);
        },
        stageTimeout(8), stageError(8));
}

void ServerSession::getDirectUIList()
{
    logLine(QStringLiteral("getDirectUIList"));
    const int attempt = mHttpStages[9].attempt;
    http()->getDirectUIList(
        this,
        [this, attempt](bool ok, QList<DirectUI> list) {
            if (!ok) {
                stageFailed(9, attempt);
                return;
            }
            stageAnswered(9, attempt);
            emit signalDirectUIsToInput(list);
        },
        stageTimeout(9), stageError(9));
}

// ---- the delay before opening ---------------------------------------------------------------

void ServerSession::requestDeviceOpenTime()
{
    // One open-time request at a time, however many ticks wait for it.
    if (mOpenTimeRequested || mDeviceController->openTimeKnown())
        return;
    mReplyFailures = 0;
    getDeviceOpenTime();
}

void ServerSession::getDeviceOpenTime()
{
    qDebug().noquote().nospace() << "getDeviceOpenTime";
    if (!mIsInternet) {
        useSavedOpenDelay();
        return;
    }
    mOpenTimeRequested = true;
    // Only the sequence's own request is charged with its errors.
    const int attempt = mIssuingStage == 3 ? mHttpStages[3].attempt : 0;
    const HttpRequest::TimeoutFunc timeout = attempt != 0 ? stageTimeout(3) : mHttpTimeoutFunc;
    const HttpRequest::ErrorFunc error = attempt != 0 ? stageError(3) : mHttpErrorFunc;
    // A request that ends without a usable time leaves the mouse to the
    // saved delay instead of waiting for the server forever.
    http()->getDeviceOpenTime(
        this,
        [this, attempt](bool ok, DeviceOpenTime openTime) {
            onDeviceOpenTimeReply(ok, openTime);
            openTimeStageReply(ok, attempt);
        },
        [this, timeout](const QString &url) {
            onDeviceOpenTimeReply(false, DeviceOpenTime());
            timeout(url);
        },
        [this, error](const QString &url, QNetworkReply::NetworkError networkError) {
            onDeviceOpenTimeReply(false, DeviceOpenTime());
            error(url, networkError);
        });
}

void ServerSession::onDeviceOpenTimeReply(bool ok, const DeviceOpenTime &openTime)
{
    mOpenTimeRequested = false;
    if (!ok || openTime.time < 0) {
        if (!mDeviceController->openTimeKnown())
            useSavedOpenDelay();
        return;
    }
    const int time = DeviceController::openDelay(openTime.time);
    mDeviceController->setOpenTime(openTime.id, time);
    mPreferences.delayOpenDeviceTime = time;
    emit signalOpenDelayStored(time);
}

void ServerSession::useSavedOpenDelay()
{
    mDeviceController->useSavedOpenDelay(
        DeviceController::openDelay(mPreferences.delayOpenDeviceTime));
}

// ---- heartbeat and version checks -----------------------------------------------------------

void ServerSession::startHeartbeat()
{
    if (!mTimerHeartbeat->isActive())
        mTimerHeartbeat->start();
}

void ServerSession::onTimerHeartbeat()
{
    if (!mIsInternet)
        return;
    // Neither the reply nor an error changes anything; the next beat follows.
    http()->heartbeat(
        mDeviceRecord, this, [](bool, DeviceRecord) {}, mHttpTimeoutFunc,
        [](const QString &, QNetworkReply::NetworkError) {});
}

QString ServerSession::updateText(const QString &heading, const VersionInfo &info)
{
    QString text = heading + info.version;
    const QStringList pieces = info.description.split(QLatin1Char('#'));
    for (const QString &piece : pieces)
        text += QStringLiteral("\r\n") + piece;
    return text;
}

void ServerSession::offerUpdate(const QString &heading, const VersionInfo &info)
{
    emit signalUpdateOffered(updateText(heading, info));
}

void ServerSession::getAppVersion()
{
    logLine(QStringLiteral("getAppVersion"));
    const int attempt = mIssuingStage == 1 ? mHttpStages[1].attempt : 0;
    const HttpRequest::TimeoutFunc timeout = attempt != 0 ? stageTimeout(1) : mHttpTimeoutFunc;
    const HttpRequest::ErrorFunc error = attempt != 0 ? stageError(1) : mHttpErrorFunc;
    http()->getAppVersion(
        this,
        [this, attempt](bool ok, VersionInfo info) {
            if (!ok) {
                stageFailed(1, attempt);
                return;
            }
            stageAnswered(1, attempt);
            emit signalAppVersion(info);
            const int checkUpdate = mPreferences.checkUpdate;
            // A reply without a version offers nothing to update to.
            if (checkUpdate != 0 && !info.version.isEmpty()
                && info.version != QLatin1String(kAppVersion))
                offerUpdate(QStringLiteral("New Version:"), info);
        },
        timeout, error);
}

void ServerSession::checkNewestAppVersion()
{
    logLine(QStringLiteral("checkNewestAppVersion"));
    http()->getAppVersion(
        this,
        [this](bool ok, VersionInfo info) {
            if (!ok) {
                // Fall back on the start-up check, unless its own request
                // is still under way.
                HttpStage &s = mHttpStages[1];
                if (!(s.sent && !s.answered))
                    s.sent = false;
                return;
            }
            logLine(QStringLiteral("ServerSession::checkNewestAppVersion() newset version:")
                    + info.version);
            mHttpStages[1].answered = true;
            emit signalAppVersion(info);
            if (mPreferences.checkUpdate == 0 || foregroundFullScreen())
                return;
            if (info.version == QLatin1String(kAppVersion))
                emit signalUpToDate();
            else if (!info.version.isEmpty())
                offerUpdate(QStringLiteral("发现新版本:"), info);
        },
        mHttpTimeoutFunc, mHttpErrorFunc);
}

void ServerSession::onCheckVersion()
{
    logLine(QStringLiteral("onCheckVersion"));
    http()->getAppVersion(
        this,
        [this](bool ok, VersionInfo info) {
            if (!ok)
                return;
            emit signalAppVersion(info);
            logLine(QStringLiteral("ServerSession::onCheckVersion() newset version:")
                    + info.version);
            if (info.version.isEmpty() || foregroundFullScreen())
                return;
            if (info.version != QLatin1String(kAppVersion))
                offerUpdate(QStringLiteral("New Version:"), info);
        },
        mHttpTimeoutFunc, mHttpErrorFunc);
}

void ServerSession::setVersionChecks(bool on)
{
    if (on)
        mTimerCheckVersion->start();
    else if (mTimerCheckVersion->isActive())
        mTimerCheckVersion->stop();
}
