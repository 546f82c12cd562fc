// The main controller's side towards the application server: the start-up
// request sequence, the heartbeat, the version checks and the network proxy.
#include "WidgetPresenter/MainWindowPresenter.h"

#include "Http/HttpManager.h"
#include "Platform/AppPaths.h"
#include "SpeechRec/SpeechRecognition.h"
#include "Utils/AppVersion.h"
#include "Utils/CommonUtils.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/MainWindowView.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QDebug>
#include <QNetworkProxy>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>

namespace {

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

}  // namespace

void MainWindowPresenter::initServerSide()
{
    mDeviceRecord.appVersion = QString::fromLatin1(kAppVersion);
    mIpInfo.id = 8;
    // The shared callbacks serve requests outside the sequence (version
    // checks, picture downloads, the heartbeat): their errors are counted,
    // but only a stage's own request restarts or gives up that stage.
    mHttpTimeoutFunc = [](const QString &) {};
    mHttpErrorFunc = [this](const QString &url, QNetworkReply::NetworkError error) {
        onHttpError(url, error);
    };
    connect(mTimerHttpController, &QTimer::timeout, this,
            &MainWindowPresenter::onTimerHttpController);
    connect(mTimerCheckVersion, &QTimer::timeout, this, &MainWindowPresenter::onCheckVersion);
    connect(mTimerHeartbeat, &QTimer::timeout, this, &MainWindowPresenter::onTimerHeartbeat);
}

// ---- the sequencer --------------------------------------------------------------------------

void MainWindowPresenter::clearStageFlags()
{
    // Requests still in flight no longer speak for their stages.
    for (HttpStage &stage : mHttpStages)
        stage = HttpStage();
    // The sequencer rests once every stage is through; it has work again.
    if (mIsInternet && !mTimerHttpController->isActive())
        mTimerHttpController->start();
}

void MainWindowPresenter::onTimerHttpController()
{
    if (!mIsInternet)
        return;
    for (int s = 1; s <= kHttpStages; ++s) {
        if (s == 7 && !isDeviceInfoReady())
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

void MainWindowPresenter::issueStage(int stage)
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

bool MainWindowPresenter::stageCurrent(int stage, int attempt) const
{
    const HttpStage &s = mHttpStages[stage];
    return attempt != 0 && s.attempt == attempt && !s.answered;
}

void MainWindowPresenter::stageAnswered(int stage, int attempt)
{
    if (!stageCurrent(stage, attempt))
        return;
    mReplyFailures = 0;
    mHttpStages[stage].answered = true;
}

void MainWindowPresenter::stageFailed(int stage, int attempt)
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
        mDeviceController->keepOpenDelay(mUserPreferences.delayOpenDeviceTime);
        savePreferences(mUserPreferences);
    }
}

void MainWindowPresenter::onHttpError(const QString &url, QNetworkReply::NetworkError error)
{
    qDebug().noquote().nospace() << "MainWindow::onHttpError: url:" << url << ", error:" << error;
    ++mNetworkErrors;
}

void MainWindowPresenter::stageNetworkError(int stage, int attempt)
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

HttpRequest::TimeoutFunc MainWindowPresenter::stageTimeout(int stage)
{
    const int attempt = mHttpStages[stage].attempt;
    return [this, stage, attempt](const QString &) {
        // The cancellation error that follows is what counts.
        if (stageCurrent(stage, attempt))
            mHttpStages[stage].sent = false;
    };
}

HttpRequest::ErrorFunc MainWindowPresenter::stageError(int stage)
{
    const int attempt = mHttpStages[stage].attempt;
    return [this, stage, attempt](const QString &url, QNetworkReply::NetworkError error) {
        onHttpError(url, error);
        stageNetworkError(stage, attempt);
    };
}

void MainWindowPresenter::onInternetStateChange(bool state)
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
        removeErrorStatus(MainWindowView::NETWORK_ERROR);
        return;
    }
    logLine(QStringLiteral("no Internet..."));
    mIsInternet = false;
    // It issues nothing offline; the connection's return starts it again.
    mTimerHttpController->stop();
    // The mouse is registered again once the connection is back.
    mHttpStages[7] = HttpStage();
    addErrorStatus(MainWindowView::NETWORK_ERROR);
}

// ---- the stages' requests and replies -------------------------------------------------------

QList<DeviceInfo> MainWindowPresenter::deviceInfoList()
{
    return mDeviceController->deviceInfoList();
}

void MainWindowPresenter::openTimeStageReply(bool ok, int attempt)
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

void MainWindowPresenter::getDeviceList()
{
    logLine(QStringLiteral("getDeviceList"));
    const int attempt = mHttpStages[2].attempt;
    mHttpManager->getDeviceInfoList(
        this,
        [this, attempt](bool ok, QList<DeviceInfo> list) {
            if (!ok) {
                stageFailed(2, attempt);
                return;
            }
            setDeviceInfoList(list);
            stageAnswered(2, attempt);
        },
        stageTimeout(2), stageError(2));
}

void MainWindowPresenter::getIpAddress()
{
    logLine(QStringLiteral("getIpAddress"));
    const int attempt = mHttpStages[4].attempt;
    mHttpManager->getIpAddress(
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

void MainWindowPresenter::getIpInfo()
{
    logLine(QStringLiteral("getIpInfo"));
    const int attempt = mHttpStages[5].attempt;
    mHttpManager->getIpInfo(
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

void MainWindowPresenter::uploadIpInfo()
{
    logLine(QStringLiteral("uploadIpInfo"));
    const int attempt = mHttpStages[6].attempt;
    mHttpManager->uploadIpInfo(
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
            mUserPreferences.saveIpAddress = 1;
        },
        stageTimeout(6), stageError(6));
}

void MainWindowPresenter::registerDevice()
{
    if (mDevice.remoteFlashID == QLatin1String(kAllZeroFlashId)) {
        mHttpStages[7].answered = true;  // a mouse without an identity is not registered
        return;
    }
    const int attempt = mHttpStages[7].attempt;
    mHttpManager->registerDevice(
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

void MainWindowPresenter::getCalendarPhrases()
{
    const int attempt = mHttpStages[8].attempt;
    mHttpManager->getCalendarPhrases(
        this,
        [this, attempt](bool ok, CalendarPhrases phrases) {
            if (!ok) {
                stageFailed(8, attempt);
                return;
            }
            if (mUserPreferences.calendarPhrases != 0)
                mView->setCalendarPhrases(phrases);
            stageAnswered(8, attempt);
        },
        stageTimeout(8), stageError(8));
}

void MainWindowPresenter::getDirectUIList()
{
    logLine(QStringLiteral("getDirectUIList"));
    const int attempt = mHttpStages[9].attempt;
    mHttpManager->getDirectUIList(
        this,
        [this, attempt](bool ok, QList<DirectUI> list) {
            if (!ok) {
                stageFailed(9, attempt);
                return;
            }
            mDirectUIList = list;
            stageAnswered(9, attempt);
            emit signalDirectUIsToInput(mDirectUIList);
        },
        stageTimeout(9), stageError(9));
}

// ---- heartbeat and version checks -----------------------------------------------------------

void MainWindowPresenter::onTimerHeartbeat()
{
    if (!mIsInternet)
        return;
    // Neither the reply nor an error changes anything; the next beat follows.
    mHttpManager->heartbeat(
        mDeviceRecord, this, [](bool, DeviceRecord) {}, mHttpTimeoutFunc,
        [](const QString &, QNetworkReply::NetworkError) {});
}

QString MainWindowPresenter::updateText(const QString &heading, const VersionInfo &info)
{
    QString text = heading + info.version;
    const QStringList pieces = info.description.split(QLatin1Char('#'));
    for (const QString &piece : pieces)
        text += QStringLiteral("\r\n") + piece;
    return text;
}

void MainWindowPresenter::offerUpdate(const QString &heading, const VersionInfo &info)
{
    mView->setUpdateContent(updateText(heading, info));
    mView->showUpdateViewPage(1);
}

void MainWindowPresenter::getAppVersion()
{
    logLine(QStringLiteral("getAppVersion"));
    const int attempt = mIssuingStage == 1 ? mHttpStages[1].attempt : 0;
    const HttpRequest::TimeoutFunc timeout = attempt != 0 ? stageTimeout(1) : mHttpTimeoutFunc;
    const HttpRequest::ErrorFunc error = attempt != 0 ? stageError(1) : mHttpErrorFunc;
    mHttpManager->getAppVersion(
        this,
        [this, attempt](bool ok, VersionInfo info) {
            if (!ok) {
                stageFailed(1, attempt);
                return;
            }
            stageAnswered(1, attempt);
            emit signalAppVersion(info);
            const int checkUpdate = mUserPreferences.checkUpdate;
            // A reply without a version offers nothing to update to.
            if (checkUpdate != 0 && !info.version.isEmpty()
                && info.version != QLatin1String(kAppVersion))
                offerUpdate(QStringLiteral("New Version:"), info);
        },
        timeout, error);
}

void MainWindowPresenter::checkNewestAppVersion()
{
    logLine(QStringLiteral("checkNewestAppVersion"));
    mHttpManager->getAppVersion(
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
            logLine(QStringLiteral("MainWindowPresenter::checkNewestAppVersion() newset version:")
                    + info.version);
            mHttpStages[1].answered = true;
            emit signalAppVersion(info);
            if (mUserPreferences.checkUpdate == 0 || foregroundFullScreen())
                return;
            if (info.version == QLatin1String(kAppVersion))
                mView->showUpdateViewPage(0);
            else if (!info.version.isEmpty())
                offerUpdate(QStringLiteral("发现新版本:"), info);
        },
        mHttpTimeoutFunc, mHttpErrorFunc);
}

void MainWindowPresenter::onUpdateWords()
{
    SpeechRecognition::getInstance()->updateUserWordsFromFile(
        AppPaths::programDir() + QStringLiteral("/res/userwords.txt"));
}

void MainWindowPresenter::onCheckVersion()
{
    logLine(QStringLiteral("onCheckVersion"));
    mHttpManager->getAppVersion(
        this,
        [this](bool ok, VersionInfo info) {
            if (!ok)
                return;
            emit signalAppVersion(info);
            logLine(QStringLiteral("MainWindowPresenter::onCheckVersion() newset version:")
                    + info.version);
            if (info.version.isEmpty() || foregroundFullScreen())
                return;
            if (info.version != QLatin1String(kAppVersion))
                offerUpdate(QStringLiteral("New Version:"), info);
        },
        mHttpTimeoutFunc, mHttpErrorFunc);
}

void MainWindowPresenter::recvUpdataSignalNoUpdata()
{
    mTimerCheckVersion->stop();
}

// ---- network proxy --------------------------------------------------------------------------

int MainWindowPresenter::proxyPort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok, 10);
    return ok && port >= 1 && port <= 65535 ? port : -1;
}

void MainWindowPresenter::setNetworkProxy(int type, const QString &address, const QString &port,
                                          const QString &realm, const QString &userName,
                                          const QString &password)
{
    setNetworkProxy(type, address, proxyPort(port), realm, userName, password);
}

void MainWindowPresenter::setNetworkProxy(int type, const QString &address, int port,
                                          const QString &, const QString &userName,
                                          const QString &password)
{
    QNetworkProxy proxy;
    bool enabled = true;
    if (type == 0) {
        proxy.setType(QNetworkProxy::NoProxy);
        enabled = false;
    } else if (type == 1 || type == 2) {
        proxy.setType(type == 1 ? QNetworkProxy::HttpProxy : QNetworkProxy::Socks5Proxy);
        proxy.setHostName(address);
        proxy.setUser(userName);
        proxy.setPassword(password);
        const bool usable = port >= 1 && port <= 65535;
        // Without a port the proxy stays chosen with port 0, which the
        // network clients refuse: nothing goes out past the proxy the user asked for.
        proxy.setPort(usable ? static_cast<quint16>(port) : 0);
        if (!usable) {
            logLine(QStringLiteral(
                "setNetworkProxy: the proxy port is not 1 to 65535, nothing is sent until it is"));
            if (!mProxyPortTold) {
                mProxyPortTold = true;
                mView->showMessage(
                    tr("The proxy port must be a number from 1 to 65535. Nothing is sent until it "
                       "is corrected in the proxy settings."));
            }
        }
    } else {
        proxy.setType(QNetworkProxy::DefaultProxy);
    }
    if (!HttpRequest::isUnusableProxy(proxy))
        mProxyPortTold = false;
    HttpRequest::getInstance()->setProxy(enabled, proxy);
    for (SpeechEngine *engine : SpeechEngines::all())
        engine->setProxy(enabled, proxy);
}

void MainWindowPresenter::saveNetworkProxySetting(int type, const QString &address,
                                                  const QString &port, const QString &realm,
                                                  const QString &userName, const QString &password)
{
    // The record holds the credentials' Base64 form; the settings layer
    // protects them in the file.
    const QString storedUser = userName.isEmpty() ? QString() : encodeBase64(userName);
    const QString storedPassword = password.isEmpty() ? QString() : encodeBase64(password);
    mUserPreferences.pType = type;
    if (type == 1) {
        mUserPreferences.httpHost = address;
        mUserPreferences.httpPort = port;
        mUserPreferences.httpRealm = realm;
        mUserPreferences.httpUn = storedUser;
        mUserPreferences.httpPw = storedPassword;
    } else if (type == 2) {
        mUserPreferences.socks5Host = address;
        mUserPreferences.socks5Port = port;
        mUserPreferences.socks5Un = storedUser;
        mUserPreferences.socks5Pw = storedPassword;
    }
    savePreferences(mUserPreferences);
}

void MainWindowPresenter::showNetworkProxySetting()
{
    const int type = mUserPreferences.pType;
    mView->setProxyType(type);
    onChangeProxyType(type);
}

void MainWindowPresenter::onChangeProxyType(int type)
{
    // A copy: the view's answers may store new settings meanwhile.
    const UserPreferences p = mUserPreferences;
    if (type == 1) {
        mView->setProxyPort(p.httpPort);
        mView->setProxyIPAddress(p.httpHost);
        mView->setProxyUserName(decodeBase64(p.httpUn));
        mView->setProxyPassword(decodeBase64(p.httpPw));
        mView->setProxyRealm(p.httpRealm);
    } else if (type == 2) {
        mView->setProxyPort(p.socks5Port);
        mView->setProxyIPAddress(p.socks5Host);
        mView->setProxyUserName(decodeBase64(p.socks5Un));
        mView->setProxyPassword(decodeBase64(p.socks5Pw));
        mView->setProxyRealm(QString());
    } else {
        mView->setProxyPort(QString());
        mView->setProxyIPAddress(QString());
        mView->setProxyUserName(QString());
        mView->setProxyPassword(QString());
        mView->setProxyRealm(QString());
    }
}
