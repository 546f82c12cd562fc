#include "WidgetPresenter/MainWindowPresenter.h"

#include "BLE/BLEManager.h"
#include "BaiduSpeech/BaiduSpeech.h"
#include "CustomTimer.h"
#include "Hid/DeviceManager.h"
#include "Hid/DeviceType.h"
#include "Hook/HookManager.h"
#include "Http/HttpManager.h"
#include "Platform/AppPaths.h"
#include "Recorder/AudioRecorder.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/CommonUtils.h"
#include "Utils/InternetUtils.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/MainWindowView.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

constexpr int kDeviceTickMs = 200;
constexpr int kDeviceMessageMs = 300;
constexpr int kHttpControllerMs = 100;
constexpr int kCheckVersionMs = 1200000;
constexpr int kHeartbeatMs = 120000;
constexpr int kBleOnlineMs = 30000;
constexpr int kLowbatGuardMs = 1500000;
constexpr int kMinLowbatGuardMs = 600000;
constexpr int kTrayAnimationMs = 100;
constexpr int kTestViewMs = 5000;
constexpr int kCommandWarningMs = 1000;
constexpr int kTrayBlinkMs = 500;
constexpr int kRequestTimeoutMs = 8000;
constexpr int kOpenAttempts = 49;       // about ten seconds of ticks
constexpr int kMaxOpenDelayMs = 10000;  // a longer wait from the server is cut to this
constexpr int kDpiLevelTries = 5;
// Writes of one wanted DPI value the mouse does not confirm before it is left alone.
constexpr int kDpiWriteTries = 3;
constexpr int kTrayAnimationFrames = 24;

int openDelay(int ms)
{
    return qBound(0, ms, kMaxOpenDelayMs);
}

// Hex id text to a number; false for text that is no id at all.
bool parseId(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 16);
    return ok && *value > 0 && *value <= 0xFFFF;
}

bool pathHolds(const QString &path, const DeviceInfo &info)
{
    // Windows spells the ids in upper case, udev in either.
    return path.contains(info.vid, Qt::CaseInsensitive)
           && path.contains(info.pid, Qt::CaseInsensitive);
}

}  // namespace

MainWindowPresenter::MainWindowPresenter(MainWindowView *view) : mView(view)
{
    initDatas();
}

MainWindowPresenter::~MainWindowPresenter()
{
    // The tick calls into this object; it must be out of the callback first.
    mTimerDeviceController->stop();
    delete mTimerDeviceController;
}

template <typename F>
void MainWindowPresenter::post(F &&effect)
{
    QMetaObject::invokeMethod(this, std::forward<F>(effect), Qt::QueuedConnection);
}

void MainWindowPresenter::initDatas()
{
    mBatteryText = QStringLiteral("...");
    mDeviceOpenTime.id = -1;

    connect(InternetUtils::getInstance(), &InternetUtils::signalInternetStateChange, this,
            &MainWindowPresenter::onInternetStateChange);

    mUserPreferences = PreferencesUtils::getInstance()->getUserPreferences();
    mAppliedViewLanguage = mUserPreferences.viewLanguage;
    onPreferencesChange(PreferencesUtils::getInstance()->getUserPreferences());
    connect(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange, this,
            &MainWindowPresenter::onPreferencesChange);

    mDeviceManager = DeviceManager::getInstance();
    connectDeviceSignals(mDeviceManager);
    connect(mDeviceManager, &DeviceManager::signalDongleVersion, this,
            &MainWindowPresenter::onDeviceDongleVersion);

    connect(AudioRecorder::getInstance(), &AudioRecorder::openStatus, this, [this](int res) {
        if (res != 0)
            removeErrorStatus(MainWindowView::AUDIO_ERROR);
        else
            addErrorStatus(MainWindowView::AUDIO_ERROR);
    });

    mTimerBleOnline = new QTimer(this);
    mTimerBleOnline->setInterval(kBleOnlineMs);
    mTimerBleOnline->setSingleShot(true);
    connect(mTimerBleOnline, &QTimer::timeout, this, &MainWindowPresenter::onCheckBleMouseIsOnline);

    mBLEManager = BLEManager::getInstance();
    connectDeviceSignals(mBLEManager);
    connect(mBLEManager, &BLEManager::signalBLEAudioMode, this,
            &MainWindowPresenter::onDeviceBLEAudioMode);
    connect(mBLEManager, &BLEManager::signalMouseOnline, this, &MainWindowPresenter::onMouseOnline);

    mHttpManager = HttpManager::getInstance();
    mHttpManager->setTimeout(kRequestTimeoutMs);

    mTimerDeviceController = new CustomTimer(kDeviceTickMs, [this] { onTimerDeviceController(); });

    mTimerDeviceMessage = new QTimer(this);
    mTimerDeviceMessage->setInterval(kDeviceMessageMs);
    connect(mTimerDeviceMessage, &QTimer::timeout, this,
            &MainWindowPresenter::onTimerDeviceMessage);
    mTimerHttpController = new QTimer(this);
    mTimerHttpController->setInterval(kHttpControllerMs);
    mTimerCheckVersion = new QTimer(this);
    mTimerCheckVersion->setInterval(kCheckVersionMs);
    mTimerHeartbeat = new QTimer(this);
    mTimerHeartbeat->setInterval(kHeartbeatMs);
    initServerSide();

    AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
    connect(autoRun, &AppAutoRunUtils::signalChangeAutoRun, this,
            [this, autoRun] { mView->setCheckAutoRunOnOff(autoRun->isAutoRun()); });

    if (mUserPreferences.checkUpdate != 0)
        mTimerCheckVersion->start();

    mTimerDelayOpenDevice = new QTimer(this);
    mTimerDelayOpenDevice->setSingleShot(true);
    connect(mTimerDelayOpenDevice, &QTimer::timeout, this, [this] {
        qDebug().noquote().nospace() << "延时结束...";
        QMutexLocker locker(&mMutex);
        mDelayedOpenRunning = false;
    });
    connect(this, &MainWindowPresenter::signalStartHeartbeat, mTimerHeartbeat,
            QOverload<>::of(&QTimer::start));
    connect(this, &MainWindowPresenter::signalStartDeviceDelayOpen, this,
            &MainWindowPresenter::startDelayedOpen);

    mTimerLowbatGuard = new QTimer(this);
    mTimerLowbatGuard->setInterval(kLowbatGuardMs);
    mTimerLowbatGuard->setSingleShot(true);
    mTimerMinLowbatGuard = new QTimer(this);
    mTimerMinLowbatGuard->setInterval(kMinLowbatGuardMs);
    mTimerMinLowbatGuard->setSingleShot(true);

    mTimerTrayAnimation = new QTimer(this);
    mTimerTrayAnimation->setInterval(kTrayAnimationMs);
    connect(mTimerTrayAnimation, &QTimer::timeout, this,
            &MainWindowPresenter::onChrgeUpSysTrayAnimation);

    HookManager *hooks = HookManager::getInstance();
    connect(hooks, &HookManager::signalMouseOnlineMes, this,
            &MainWindowPresenter::onMouseOnlineMes);

    mTimerDeviceController->start();

    mOptimalDpiShown = false;
    mView->setOptimalDpiVisible(false);

    mBatteryValue = 0;
    mTimerTestView = new QTimer(this);
    mTimerTestView->setInterval(kTestViewMs);
    connect(mTimerTestView, &QTimer::timeout, this, &MainWindowPresenter::onTestView);
    mTestViewShown = false;
    connect(hooks, &HookManager::signalShowTrayPowerValue, this,
            &MainWindowPresenter::onShowTrayPowerValue);

    mTimerCommandWarning = new QTimer(this);
    mTimerCommandWarning->setInterval(kCommandWarningMs);
    mTimerCommandWarning->setSingleShot(true);
    connect(mTimerCommandWarning, &QTimer::timeout, this, [this] { mView->clearCommandWarning(); });
    mBlinkPhase = false;
    mTimerTrayBlink = new QTimer(this);
    mTimerTrayBlink->setInterval(kTrayBlinkMs);
    connect(mTimerTrayBlink, &QTimer::timeout, this, &MainWindowPresenter::onTrayBlink);

    connect(this, &MainWindowPresenter::signalUsbNotificationStatus, this,
            &MainWindowPresenter::onShowUsbNotificationStatusView);
}

void MainWindowPresenter::connectDeviceSignals(DeviceMessageHandler *link)
{
    // Emitted on the link's own thread; each arrives queued on the GUI thread.
    connect(link, &DeviceMessageHandler::signalAuthResult, this,
            &MainWindowPresenter::onDeviceAuthResult);
    connect(link, &DeviceMessageHandler::signalDongleFlashID, this,
            &MainWindowPresenter::onDeviceDongleFlashID);
    connect(link, &DeviceMessageHandler::signalRemoteFlashID, this,
            &MainWindowPresenter::onDeviceRemoteFlashID);
    connect(link, &DeviceMessageHandler::signalRemoteVersion, this,
            &MainWindowPresenter::onDeviceRemoteVersion);
    connect(link, &DeviceMessageHandler::signalMouseActive, this,
            &MainWindowPresenter::onDeviceMouseActive);
    connect(link, &DeviceMessageHandler::signalModule, this, &MainWindowPresenter::onDeviceModule);
    connect(link, &DeviceMessageHandler::signalDpi, this, &MainWindowPresenter::onDeviceDpi);
    connect(link, &DeviceMessageHandler::signalChangeMouseDpiKey, this,
            &MainWindowPresenter::onChangeMouseDpiKey);
    connect(link, &DeviceMessageHandler::signalDpiLevelValue, this,
            &MainWindowPresenter::onDeviceDpiLevelValue);
    connect(link, &DeviceMessageHandler::signalCpi, this, &MainWindowPresenter::onDeviceCpi);
    connect(link, &DeviceMessageHandler::signalLamplight, this,
            &MainWindowPresenter::onDeviceLamplight);
    connect(link, &DeviceMessageHandler::signalLowbatReport, this,
            &MainWindowPresenter::onDeviceLowbatReport);
    connect(link, &DeviceMessageHandler::signalLowbat, this, &MainWindowPresenter::onDeviceLowbat);
    connect(link, &DeviceMessageHandler::signalMinLowbat, this,
            &MainWindowPresenter::onDeviceMinLowbat);
    connect(link, &DeviceMessageHandler::signalDevicePowerPlugIn, this,
            &MainWindowPresenter::onDevicePowerPlusIn);
    connect(link, &DeviceMessageHandler::signalShake, this, &MainWindowPresenter::onDeviceShake);
    connect(link, &DeviceMessageHandler::signalSoundEffect, this,
            &MainWindowPresenter::onDeviceSoundEffect);
    connect(link, &DeviceMessageHandler::signalMouseShutdown, this,
            &MainWindowPresenter::onMouseShutdown);
    connect(link, &DeviceMessageHandler::signalBatteryValue, this,
            &MainWindowPresenter::onDeviceBatteryValue);
}

// ---- what the rest of the program asks ----------------------------------------------------

int MainWindowPresenter::getDeviceType()
{
    QMutexLocker locker(&mMutex);
    return mDeviceType;
}

bool MainWindowPresenter::isDeviceInfoReady()
{
    return mDeviceInfoReady;
}

void MainWindowPresenter::setDeviceInfoList(const QList<DeviceInfo> &list)
{
    QMutexLocker locker(&mMutex);
    mDeviceInfoList = list;
    // A first start offline had nothing to look the receiver up in: try again.
    if (!mDeviceStatus.opened && !list.isEmpty()) {
        mOpenAttempts = 0;
        mOpenGivenUp = false;
    }
}

void MainWindowPresenter::setInternetState(bool reachable)
{
    mIsInternet = reachable;
    if (reachable) {
        QMutexLocker locker(&mMutex);
        mTryBle = true;
    }
}

// The one name a device picture is stored and looked up under. URL-safe
// Base64, since the standard alphabet's "/" cannot stand in a file name.
QString MainWindowPresenter::devicePicturePath(const QString &address)
{
    const QString name = QLatin1Char('/')
                         + encodeBase64Url(address.mid(address.lastIndexOf(QLatin1Char('/')) + 1));
    // One stored beside the program before it moved is still found there.
    const QString old = AppPaths::programDir() + name;
    if (QFileInfo(old).isFile())
        return old;
    return AppPaths::programStoreDir() + name;
}

int MainWindowPresenter::batteryPercent(int millivolts)
{
    const int d = millivolts - 3100;
    if (d < 0)
        return 0;
    if (d >= 1100)
        return 100;
    return d * 100 / 1100;
}

int MainWindowPresenter::bestCpiValue(int value1, int value2, int value3, int screenWidth)
{
    const double ratio = (value1 / 1000.0 + value2 / 1200.0 + value3 / 1600.0) / 3.0;
    return static_cast<int>(std::trunc(ratio * (screenWidth / 1.2)));
}

QString MainWindowPresenter::trimFlashId(const QString &id)
{
    if (id.mid(16) == QLatin1String("0000000000000000"))
        return id.left(16);
    return id;
}

bool MainWindowPresenter::isDongleFirmwareTooOld(const QString &version)
{
    bool ok = false;
    const int number = version.mid(24, 6).toInt(&ok, 10);
    return (ok ? number : 0) < 190000;
}

// ---- device opening and presence ------------------------------------------------------------

void MainWindowPresenter::openDevice()
{
    // Tick thread: only device operations here; the rest is posted.
    int openTimeId = 0;
    bool delayStarted = false;
    bool delayRunning = false;
    bool skipDelay = false;
    {
        QMutexLocker locker(&mMutex);
        openTimeId = mDeviceOpenTime.id;
        delayStarted = mDeviceStatus.delayOpen;
        delayRunning = mDelayedOpenRunning;
        skipDelay = mSkipOpenDelay;
        if (openTimeId != -1 && !delayStarted) {
            mDeviceStatus.delayOpen = true;
            mDelayedOpenRunning = true;
        }
    }
    if (openTimeId == -1) {
        post([this] { requestDeviceOpenTime(); });
        return;
    }
    if (!delayStarted) {
        emit signalStartDeviceDelayOpen();
        return;
    }
    if (delayRunning) {
        if (!skipDelay) {
            qDebug().noquote().nospace() << "延时中...";
            return;
        }
        {
            QMutexLocker locker(&mMutex);
            mDelayedOpenRunning = false;
        }
        post([this] { mTimerDelayOpenDevice->stop(); });
    }

    // The window of attempts starts once the delay is over.
    int saveVid = 0;
    int savePid = 0;
    UserPreferences saved;
    QList<DeviceInfo> list;
    bool tryBle = false;
    bool taken = false;
    {
        QMutexLocker locker(&mMutex);
        taken = mDeviceType != DeviceType::None;
        if (mOpenAttempts >= kOpenAttempts) {
            mOpenAttempts = kOpenAttempts + 1;
            mOpenGivenUp = true;
            return;
        }
        ++mOpenAttempts;
        saved = mUserPreferences;
        list = mDeviceInfoList;
        tryBle = mTryBle;
    }
    saveVid = saved.saveVid;
    savePid = saved.savePid;

    qDebug().noquote().nospace() << "##############";
    // A write to a closed link opens it again by itself (a receiver plugged
    // back in during a dictation); a link this controller has not taken is
    // opened afresh, or the receiver would never be used again.
    if (!taken && mDeviceManager->isOpen())
        mDeviceManager->close();
    if (!mDeviceManager->isOpen()) {
        const bool savedIds =
            saveVid >= 1 && saveVid <= 0xFFFF && savePid >= 1 && savePid <= 0xFFFF;
        if (savedIds && mDeviceManager->containsDev(saveVid, savePid)
            && mDeviceManager->open(saveVid, savePid)) {
            qDebug().noquote().nospace() << "open device success00 start!";
            {
                QMutexLocker locker(&mMutex);
                mCurDevInf.vid = QString::number(saveVid, 16);
                mCurDevInf.pid = QString::number(savePid, 16);
                mCurDevInf.customerName = saved.saveCustomerName;
                mCurDevInf.homeImage = saved.saveHomeImage;
                mCurDevInf.explainImage = saved.saveExplainImage;
                mDeviceStatus.opened = true;
                mDeviceType = DeviceType::Receiver;
                mInsertSeen = true;  // plugged in, so its removal counts
            }
            post([this] {
                BaiduSpeech::getInstance()->setDeviceType(DeviceType::Receiver);
                mView->showConnectType(false);
            });
            return;
        }
        if (list.isEmpty()) {
            qDebug().noquote().nospace() << "device info is empty";
            return;
        }
        DeviceInfo info;
        int vid = 0;
        int pid = 0;
        if (mDeviceManager->containsDev(list, &info) && info.enable != 0 && parseId(info.vid, &vid)
            && parseId(info.pid, &pid) && mDeviceManager->open(vid, pid)) {
            qDebug().noquote().nospace() << "open device success11!";
            {
                QMutexLocker locker(&mMutex);
                mCurDevInf = info;
                mDeviceStatus.opened = true;
                mDeviceType = DeviceType::Receiver;
                mInsertSeen = true;
            }
            post([this] {
                BaiduSpeech::getInstance()->setDeviceType(DeviceType::Receiver);
                removeErrorStatus(MainWindowView::HID_ERROR);
                mView->showConnectType(false);
            });
            return;
        }
    }

    if (tryBle) {
        const bool wasOpen = mBLEManager->isOpen();
        const bool opened =
            wasOpen ? mBLEManager->open() : (mBLEManager->devExist() && mBLEManager->open());
        if (opened) {
            {
                QMutexLocker locker(&mMutex);
                mDeviceStatus.opened = true;
                mDeviceType = DeviceType::BleMouse;
                mBleMouseOnline = true;
                mTryBle = false;
            }
            if (wasOpen)
                qDebug().noquote().nospace() << "removeErr MainWindowView::HID_ERROR";
            post([this] {
                BaiduSpeech::getInstance()->setDeviceType(DeviceType::BleMouse);
                mView->showConnectType(true);
                removeErrorStatus(MainWindowView::HID_ERROR);
            });
            return;
        }
    }

    post([this] { addErrorStatus(MainWindowView::HID_ERROR); });
    qDebug().noquote().nospace() << "addErr MainWindowView::HID_ERROR 222";
}

void MainWindowPresenter::requestDeviceOpenTime()
{
    // One open-time request at a time, however many ticks wait for it.
    if (mOpenTimeRequested)
        return;
    {
        QMutexLocker locker(&mMutex);
        if (mDeviceOpenTime.id != -1)
            return;
    }
    mReplyFailures = 0;
    getDeviceOpenTime();
}

void MainWindowPresenter::getDeviceOpenTime()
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
    mHttpManager->getDeviceOpenTime(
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

void MainWindowPresenter::onDeviceOpenTimeReply(bool ok, const DeviceOpenTime &openTime)
{
    mOpenTimeRequested = false;
    if (!ok || openTime.time < 0) {
        bool unknown = false;
        {
            QMutexLocker locker(&mMutex);
            unknown = mDeviceOpenTime.id == -1;
        }
        if (unknown)
            useSavedOpenDelay();
        return;
    }
    const int time = openDelay(openTime.time);
    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        mDeviceOpenTime.id = openTime.id;
        mDeviceOpenTime.time = time;
        mUserPreferences.delayOpenDeviceTime = time;
        preferences = mUserPreferences;
    }
    mTimerDelayOpenDevice->setInterval(time);
    savePreferences(preferences);
}

void MainWindowPresenter::useSavedOpenDelay()
{
    int time = 0;
    {
        QMutexLocker locker(&mMutex);
        time = openDelay(mUserPreferences.delayOpenDeviceTime);
        mDeviceOpenTime.id = 1;
        mDeviceOpenTime.time = time;
    }
    mTimerDelayOpenDevice->setInterval(time);
    startDelayedOpen();
}

void MainWindowPresenter::startDelayedOpen()
{
    {
        QMutexLocker locker(&mMutex);
        mDelayedOpenRunning = true;
    }
    mTimerDelayOpenDevice->start();
}

void MainWindowPresenter::deviceIn(QString path)
{
    DeviceInfo current;
    QList<DeviceInfo> list;
    int saveVid = 0;
    {
        QMutexLocker locker(&mMutex);
        current = mCurDevInf;
        list = mDeviceInfoList;
        saveVid = mUserPreferences.saveVid;
    }
    if (pathHolds(path, current)) {
        deviceInsert(true);
        return;
    }
    for (const DeviceInfo &entry : qAsConst(list)) {
        if (pathHolds(path, entry)) {
            qDebug().noquote().nospace() << "====device in: " << entry.vid;
            qDebug().noquote().nospace() << "====:: " << saveVid;
            deviceInsert(true);
            return;
        }
    }
}

void MainWindowPresenter::deviceOut(QString path)
{
    DeviceInfo current;
    int type = DeviceType::None;
    {
        QMutexLocker locker(&mMutex);
        current = mCurDevInf;
        type = mDeviceType;
    }
    qDebug().noquote().nospace() << "mCurDevInf.vid: " << current.vid;
    qDebug().noquote().nospace() << "mCurDevInf.pid: " << current.pid;
    if (pathHolds(path, current) && type == DeviceType::Receiver && !mDeviceManager->isOpen())
        deviceInsert(false);
}

void MainWindowPresenter::deviceInsert(bool insert)
{
    if (insert) {
        qDebug().noquote().nospace() << "设备插入";
        bool wasBle = false;
        {
            QMutexLocker locker(&mMutex);
            if (!mInsertSeen) {
                mChangePending = true;
                mInsertSeen = true;
            } else if (!mChangePending && !mOpenGivenUp && mDeviceType != DeviceType::BleMouse) {
                return;  // one plug-in gives several notices
            }
            mConnectionShown = false;
            mOpenAttempts = 0;
            mSkipOpenDelay = false;
            wasBle = mDeviceType == DeviceType::BleMouse;
        }
        qDebug().noquote().nospace() << "device insert";
        if (wasBle) {
            mView->showMessage(
                tr("The receiver is plugged in, please switch the device to 2.4G mode"));
            if (mBLEManager->isOpen())
                mBLEManager->close();
        }
        {
            QMutexLocker locker(&mMutex);
            mDeviceType = DeviceType::None;
            mChangePending = false;
        }
        mTimerDeviceMessage->stop();
        mOptimalDpiShown = false;
        mView->setOptimalDpiVisible(false);
        mView->showExplainButton(false);
        addErrorStatus(MainWindowView::HID_ERROR);
        qDebug().noquote().nospace() << "addErr MainWindowView::HID_ERROR 000";
        {
            QMutexLocker locker(&mMutex);
            mDeviceStatus = DeviceStatus();
            mDeviceStatus.delayOpen = true;
        }
        mTimerDelayOpenDevice->setSingleShot(true);
        startDelayedOpen();
        mTimerBleOnline->stop();
        return;
    }

    qDebug().noquote().nospace() << "设备拔出";
    {
        QMutexLocker locker(&mMutex);
        if (mInsertSeen) {
            mChangePending = true;
            mInsertSeen = false;
        } else if (!mChangePending) {
            return;
        }
    }
    qDebug().noquote().nospace() << "拔出当前设备";
    {
        QMutexLocker locker(&mMutex);
        mChangePending = false;
    }
    showConnectionCode(MainWindowView::HID_ERROR);
    mView->setSysTrayStatus(MainWindowView::HID_ERROR, QStringLiteral("..."));
    if (mDeviceManager->isOpen())
        mDeviceManager->close();
    bool lastOnline = false;
    {
        QMutexLocker locker(&mMutex);
        mSkipOpenDelay = true;
        lastOnline = mLastOnlineNotice;
    }
    qDebug().noquote().nospace() << "Hid device close";
    if (lastOnline) {
        qDebug().noquote().nospace() << "Mouse is Ble mode, restart open";
        {
            QMutexLocker locker(&mMutex);
            mOpenGivenUp = true;
            mTryBle = true;
        }
        deviceInsert(true);
        return;
    }
    {
        QMutexLocker locker(&mMutex);
        mDeviceType = DeviceType::None;
        mDeviceStatus.delayOpen = true;  // kept record: only the next arrival reopens
    }
    mTimerDeviceMessage->stop();
    mTimerBleOnline->stop();
    mOptimalDpiShown = false;
    mView->setOptimalDpiVisible(false);
    mView->showExplainButton(false);
    mView->setMenuDeviceName(QString());
    mView->setMenuWebsite(QString());
}

void MainWindowPresenter::showConnectionCode(int code)
{
    // The connection replaces only its own two codes; network, microphone
    // and battery codes stay in force.
    mErrorStatus.removeAll(MainWindowView::STATUS_NORMAL);
    mErrorStatus.removeAll(MainWindowView::HID_ERROR);
    mErrorStatus.append(code);
}

void MainWindowPresenter::onMouseOnlineMes(bool isOnline)
{
    qDebug().noquote().nospace() << "收到ble鼠标Check通知: " << boolText(isOnline);
    {
        QMutexLocker locker(&mMutex);
        mLastOnlineNotice = isOnline;
    }
    if (!isOnline) {
        addErrorStatus(MainWindowView::HID_ERROR);
        emit signalUsbNotificationStatus(false);
        QMutexLocker locker(&mMutex);
        mBleMouseOnline = false;
        return;
    }
    if (mBLEManager->isOpen()) {
        removeErrorStatus(MainWindowView::HID_ERROR);
        emit signalUsbNotificationStatus(true);
        QMutexLocker locker(&mMutex);
        mBleMouseOnline = true;
        return;
    }
    if (mDeviceManager->isOpen()) {
        mView->showMessage(tr(
            "Device has switched to Bluetooth mode, please unplug the receiver or switch back to 2.4G mode"));
        return;
    }
    qDebug().noquote().nospace() << "重新open ble鼠标...";
    {
        QMutexLocker locker(&mMutex);
        mOpenGivenUp = true;
    }
    deviceInsert(true);
    QMutexLocker locker(&mMutex);
    mBleMouseOnline = false;
    mTryBle = true;
}

void MainWindowPresenter::onMouseOnline()
{
    mTimerBleOnline->start();
}

void MainWindowPresenter::onCheckBleMouseIsOnline()
{
    if (getDeviceType() != DeviceType::BleMouse)
        return;
    qDebug().noquote().nospace() << "检测到ble鼠标掉线: " << boolText(mBLEManager->isOpen());
    addErrorStatus(MainWindowView::HID_ERROR);
    qDebug().noquote().nospace() << "add status MainWindowView::HID_ERROR 888";
    emit signalUsbNotificationStatus(false);
    QMutexLocker locker(&mMutex);
    mBleMouseOnline = false;
}

void MainWindowPresenter::onShowUsbNotificationStatusView(bool status)
{
    {
        QMutexLocker locker(&mMutex);
        if (status == mConnectionShown)
            return;
        mConnectionShown = status;
    }
    const int code = status ? MainWindowView::STATUS_NORMAL : MainWindowView::HID_ERROR;
    showConnectionCode(code);
    mView->setSysTrayStatus(code, QStringLiteral("..."));
    mView->showMessage(status ? tr("Device is Connected") : tr("Device is Disconnected"));
    if (status)
        qDebug().noquote().nospace() << "mErrorStatus.last(): " << code;
}

void MainWindowPresenter::checkDeviceController()
{
    bool opened = false;
    {
        QMutexLocker locker(&mMutex);
        opened = mDeviceStatus.opened;
    }
    if (!mTimerDeviceController->isActive() || opened)
        return;
    mTimerDeviceController->stop();
    clearStageFlags();
    mTimerDeviceController->start();
    qDebug().noquote().nospace() << "mTimerDeviceController->start();";
}

void MainWindowPresenter::clearDeviceInfo()
{
    qDebug().noquote().nospace() << "clearDeviceInfo";
    {
        QMutexLocker locker(&mMutex);
        mCurDevInf = DeviceInfo();
    }
    mView->setMenuDeviceName(QString());
}

// ---- the device tick ------------------------------------------------------------------------

void MainWindowPresenter::ask(int type, void (DeviceManager::*receiver)(),
                              void (BLEManager::*ble)())
{
    if (type == DeviceType::Receiver && receiver)
        (mDeviceManager->*receiver)();
    else if (type == DeviceType::BleMouse && ble)
        (mBLEManager->*ble)();
}

template <typename T>
void MainWindowPresenter::write(int type, void (DeviceManager::*receiver)(T),
                                void (BLEManager::*ble)(T), T value)
{
    if (type == DeviceType::Receiver)
        (mDeviceManager->*receiver)(value);
    else if (type == DeviceType::BleMouse)
        (mBLEManager->*ble)(value);
}

void MainWindowPresenter::onTimerDeviceController()
{
    DeviceStatus st;
    int type = DeviceType::None;
    bool connectionShown = false;
    bool bleOnline = false;
    int dpiValue = 0;
    {
        QMutexLocker locker(&mMutex);
        if (!mDeviceStatus.opened) {
            locker.unlock();
            openDevice();
            return;
        }
        mOpenGivenUp = false;
        st = mDeviceStatus;
        type = mDeviceType;
        connectionShown = mConnectionShown;
        bleOnline = mBleMouseOnline;
        dpiValue = mUserPreferences.dpiValue;
    }

    if (type == DeviceType::Receiver || type == DeviceType::BleMouse) {
        const bool open =
            type == DeviceType::Receiver ? mDeviceManager->isOpen() : mBLEManager->isOpen();
        if (!open) {
            if (connectionShown)
                emit signalUsbNotificationStatus(false);
            return;
        }
        if (!connectionShown && (type == DeviceType::Receiver || bleOnline))
            emit signalUsbNotificationStatus(true);
    }

    using DM = DeviceManager;
    using BM = BLEManager;
    if (!st.auth) {
        const bool open =
            type == DeviceType::BleMouse ? mBLEManager->isOpen() : mDeviceManager->isOpen();
        qDebug().noquote().nospace() << "mDeviceStatus.auth: " << boolText(st.auth)
                                     << (type == DeviceType::BleMouse ? ", mBLEManager state():"
                                                                      : ", mDeviceManager state():")
                                     << boolText(open);
        ask(type, &DM::deviceAuth, &BM::deviceAuth);
        return;
    }
    if (!st.active.received) {
        ask(type, &DM::getActive, &BM::getActive);
        return;
    }
    if (type == DeviceType::Receiver && !st.active.status)
        return;  // the receiver waits until the mouse reports itself
    // Receiver-only steps: a BLE mouse has no receiver to answer them.
    if (!st.dongleVersionReceived && type != DeviceType::BleMouse) {
        ask(type, &DM::getDongleVersion, nullptr);
        return;
    }
    if (!st.module && type != DeviceType::None)
        ask(type, &DM::getModule, &BM::getModule);
    if (!st.dongleFlashIDReceived && type != DeviceType::BleMouse) {
        ask(type, &DM::getDongleFlashID, nullptr);
        return;
    }
    if (!st.remoteFlashIDReceived) {
        ask(type, &DM::getRemoteFlashID, &BM::getRemoteFlashID);
        return;
    }
    if (!st.remoteVersionReceived) {
        ask(type, &DM::getRemoteVersion, &BM::getRemoteVersion);
        return;
    }
    if (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) {
        ask(type, &DM::getDPILevelValue, &BM::getDPILevelValue);
        QMutexLocker locker(&mMutex);
        ++mDeviceStatus.dpiLevels.tries;
        return;
    }
    if (!st.dpi.received) {
        if (dpiValue > 2 && st.dpiLevels.received)
            ask(type, &DM::getCpi, &BM::getCpi);
        else
            ask(type, &DM::getDpi, &BM::getDpi);
        return;
    }
    if (!st.lowbatReport.received) {
        ask(type, &DM::getLowbatReport, &BM::getLowbatReport);
        return;
    }
    if (st.lowbatReport.wanted != st.lowbatReport.status) {
        write(type, &DM::setLowbatReport, &BM::setLowbatReport, st.lowbatReport.wanted);
        return;
    }
    if (st.shake.supported && !st.shake.received) {
        ask(type, &DM::getShake, &BM::getShake);
        return;
    }
    if (st.shake.supported && st.shake.wanted != st.shake.status) {
        write(type, &DM::setShake, &BM::setShake, st.shake.wanted);
        return;
    }
    if (st.lamplight.supported && !st.lamplight.received) {
        ask(type, &DM::getLamplight, &BM::getLamplight);
        return;
    }
    if (st.lamplight.supported && st.lamplight.wanted != st.lamplight.status) {
        write(type, &DM::setLamplight, &BM::setLamplight, st.lamplight.wanted);
        return;
    }
    if (st.soundEffect.supported && !st.soundEffect.received) {
        ask(type, &DM::getSoundEffect, &BM::getSoundEffect);
        return;
    }
    if (st.soundEffect.supported && st.soundEffect.wanted != st.soundEffect.status) {
        write(type, &DM::setSoundEffect, &BM::setSoundEffect, st.soundEffect.wanted);
        return;
    }
    post([this] {
        mDeviceInfoReady = true;
        if (mHttpSequenceFinished && !mTimerHeartbeat->isActive())
            emit signalStartHeartbeat();
    });
}

void MainWindowPresenter::onDeviceAuthResult(bool success)
{
    qDebug().noquote().nospace() << "onDeviceAuthResult:" << boolText(success);
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.auth = true;  // a failed handshake does not stop the chain
    }
    if (mIsInternet)
        removeErrorStatus(mCharging ? MainWindowView::CHARGING : MainWindowView::STATUS_NORMAL);
    mTimerDeviceMessage->start();
}

void MainWindowPresenter::askOrWriteSwitch(int type, const DeviceStatus::Switch &s,
                                           void (DeviceManager::*askReceiver)(),
                                           void (BLEManager::*askBle)(),
                                           void (DeviceManager::*setReceiver)(bool),
                                           void (BLEManager::*setBle)(bool))
{
    if (!s.received)
        ask(type, askReceiver, askBle);
    else if (s.wanted != s.status)
        write(type, setReceiver, setBle, s.wanted);
}

// The mouse answers a DPI or CPI write with nothing, so every write is
// followed by a read-back; a value still not confirmed after a few writes is
// logged once and no longer written until another value is wanted.
void MainWindowPresenter::writeWantedDpi(int type, const DeviceStatus &st)
{
    using DM = DeviceManager;
    using BM = BLEManager;
    const int wanted = st.dpi.wanted;
    if (st.dpi.readBack) {
        if (wanted > 2)
            ask(type, &DM::getCpi, &BM::getCpi);
        else
            ask(type, &DM::getDpi, &BM::getDpi);
        QMutexLocker locker(&mMutex);
        if (mDeviceStatus.dpi.wanted == wanted)
            mDeviceStatus.dpi.readBack = false;
        return;
    }
    if (st.dpi.writes >= kDpiWriteTries) {
        bool report = false;
        {
            QMutexLocker locker(&mMutex);
            report = mDeviceStatus.dpi.wanted == wanted && !mDeviceStatus.dpi.givenUp;
            if (report)
                mDeviceStatus.dpi.givenUp = true;
        }
        if (report)
            qDebug().noquote().nospace()
                << "the mouse did not take the DPI value " << wanted << " after "
                << kDpiWriteTries << " writes, it keeps " << st.dpi.status;
        return;
    }
    if (wanted > 2)
        write(type, &DM::setCpi, &BM::setCpi, wanted);
    else
        write(type, &DM::setDpi, &BM::setDpi, wanted);
    QMutexLocker locker(&mMutex);
    if (mDeviceStatus.dpi.wanted == wanted) {
        ++mDeviceStatus.dpi.writes;
        mDeviceStatus.dpi.readBack = true;
    }
}

void MainWindowPresenter::onTimerDeviceMessage()
{
    DeviceStatus st;
    int type = DeviceType::None;
    int dpiValue = 0;
    {
        QMutexLocker locker(&mMutex);
        st = mDeviceStatus;
        type = mDeviceType;
        dpiValue = mUserPreferences.dpiValue;
    }
    using DM = DeviceManager;
    using BM = BLEManager;
    if (type == DeviceType::Receiver && !mDeviceManager->isOpen())
        return;
    if (type == DeviceType::BleMouse && !mBLEManager->isOpen())
        return;
    if (type == DeviceType::None) {
        if (!st.module || !st.active.received)
            return;
    } else {
        if (!st.module) {
            ask(type, &DM::getModule, &BM::getModule);
            return;
        }
        if (!st.active.received) {
            ask(type, &DM::getActive, &BM::getActive);
            return;
        }
    }
    if (!mDeviceInfoReady)
        return;
    if (!st.active.status && type != DeviceType::BleMouse) {
        QMutexLocker locker(&mMutex);
        ++mDeviceStatus.messageIndex;
        return;
    }

    bool advance = true;
    int position = st.messageIndex % 5;
    if (position == 2 && !st.shake.supported)
        position = 3;
    if (position == 3 && !st.lamplight.supported)
        position = 4;
    switch (position) {
    case 0:
        if (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) {
            ask(type, &DM::getDPILevelValue, &BM::getDPILevelValue);
            advance = false;
            QMutexLocker locker(&mMutex);
            ++mDeviceStatus.dpiLevels.tries;
        } else if (!st.dpi.received) {
            if (dpiValue > 2) {
                if (st.dpiLevels.received)
                    ask(type, &DM::getCpi, &BM::getCpi);
                else
                    ask(type, &DM::getDpi, &BM::getDpi);
                advance = false;
            } else {
                ask(type, &DM::getDpi, &BM::getDpi);
            }
        } else if (st.dpi.wanted != st.dpi.status) {
            writeWantedDpi(type, st);
        }
        break;
    case 1:
        askOrWriteSwitch(type, st.lowbatReport, &DM::getLowbatReport, &BM::getLowbatReport,
                         &DM::setLowbatReport, &BM::setLowbatReport);
        break;
    case 2:
        askOrWriteSwitch(type, st.shake, &DM::getShake, &BM::getShake, &DM::setShake,
                         &BM::setShake);
        break;
    case 3:
        askOrWriteSwitch(type, st.lamplight, &DM::getLamplight, &BM::getLamplight,
                         &DM::setLamplight, &BM::setLamplight);
        break;
    default:
        if (st.soundEffect.supported)
            askOrWriteSwitch(type, st.soundEffect, &DM::getSoundEffect, &BM::getSoundEffect,
                             &DM::setSoundEffect, &BM::setSoundEffect);
        break;
    }
    if (advance) {
        QMutexLocker locker(&mMutex);
        ++mDeviceStatus.messageIndex;
    }
}

void MainWindowPresenter::onDeviceModule(int lamplightModule, int shakeModule,
                                         int soundEffectModule, int keyType)
{
    qDebug().noquote().nospace() << "onDeviceModule lamplight:" << lamplightModule;
    qDebug().noquote().nospace() << "onDeviceModule keyType:" << keyType;
    UserPreferences preferences;
    DeviceInfo current;
    QList<DeviceInfo> list;
    int type = DeviceType::None;
    {
        QMutexLocker locker(&mMutex);
        mUserPreferences.keyType = keyType;
        preferences = mUserPreferences;
        mDeviceStatus.keyType = keyType;
        mDeviceStatus.lamplight.supported = lamplightModule != 0;
        mDeviceStatus.shake.supported = shakeModule != 0;
        mDeviceStatus.soundEffect.supported = soundEffectModule != 0;
        current = mCurDevInf;
        list = mDeviceInfoList;
        type = mDeviceType;
    }
    savePreferences(preferences);

    mView->showLightingEffect(lamplightModule != 0);
    mView->setLightingEffectEnabled(lamplightModule != 0);
    mView->setCheckLightingEffectStatus(lamplightModule != 0);
    mView->setShakeEnabled(shakeModule != 0);
    mView->setCheckShakeStatus(shakeModule != 0);
    mView->setSoundEffectEnabled(soundEffectModule != 0);
    mView->setCheckSoundEffectStatus(soundEffectModule != 0);
    mView->setClickModeEnabled(keyType == 0);
    mView->showExplainButton(true);

    const bool audioOn = preferences.audioOnOff != 0;
    auto findEntry = [&list](int vid, int pid, DeviceInfo *found) {
        for (const DeviceInfo &entry : list) {
            int entryVid = 0;
            int entryPid = 0;
            if (parseId(entry.vid, &entryVid) && parseId(entry.pid, &entryPid) && entryVid == vid
                && entryPid == pid) {
                *found = entry;
                return true;
            }
        }
        return false;
    };

    DeviceInfo entry;
    if (type == DeviceType::Receiver) {
        mView->setBleDataSizeEnabled(false);
        mView->resetAudioOnOff(audioOn);
        mView->setCheckAudioOnOffStatus(audioOn);
        mView->showAudioOnOff(false);
        mDeviceManager->setAudioEnableKeepAlive(false);
        mDeviceManager->setLowbatReport(true);
        qDebug().noquote().nospace() << "mCurDevInf.vid: " << current.vid;
        qDebug().noquote().nospace() << "mCurDevInf.pid: " << current.pid;
        int vid = 0;
        int pid = 0;
        if (!parseId(current.vid, &vid) || !parseId(current.pid, &pid)
            || !findEntry(vid, pid, &entry))
            return;  // asked again until the server's list knows the model
        applyModelMatch(entry);
        mDeviceManager->setLowbatReport(true);
        mDeviceManager->setAudioEnableKeepAlive(audioOn);
        mDeviceManager->getDevicePowerPlugIn();
        mView->setMenuDeviceName(entry.customerName);
        mView->setMenuWebsite(entry.url);
        return;
    }

    if (preferences.bleDataSize == 1)
        mView->setRadioBleLongDataSize(true);
    else
        mView->setRadioBleShortDataSize(true);
    mView->showAudioOnOff(true);
    mView->setBleDataSizeEnabled(true);
    // The BLE model report names no ids: the mouse is the one last matched.
    if (!findEntry(preferences.saveVid, preferences.savePid, &entry))
        return;
    applyModelMatch(entry);
    mBLEManager->setLowbatReport(true);
    mBLEManager->setAudioEnableKeepAlive(audioOn);
    mDongleFirmwareTooOld = false;
    mBLEManager->getDevicePowerPlugIn();
}

void MainWindowPresenter::applyModelMatch(const DeviceInfo &entry)
{
    int vid = 0;
    int pid = 0;
    parseId(entry.vid, &vid);
    parseId(entry.pid, &pid);
    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        mCurDevInf = entry;
        mUserPreferences.savePid = pid;
        mUserPreferences.saveVid = vid;
        mUserPreferences.saveCustomerName = entry.customerName;
        mUserPreferences.saveHomeImage = entry.homeImage;
        mUserPreferences.saveExplainImage = entry.explainImage;
        preferences = mUserPreferences;
    }
    qDebug().noquote().nospace() << "mUserPreferences.savePid: " << pid;
    qDebug().noquote().nospace() << "mUserPreferences.saveVid: " << vid;
    savePreferences(preferences);
    emit signalGetDeviceInfo(entry);
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.module = true;
    }
    showDevicePictures(entry);
    mView->showExplainButton(true);
}

void MainWindowPresenter::showDevicePictures(const DeviceInfo &info)
{
    if (info.homeImage.isEmpty())
        mView->setDefaultHomeImage();
    else
        showDevicePicture(info.homeImage, &MainWindowView::setHomeImage);
    if (!info.explainImage.isEmpty())
        showDevicePicture(info.explainImage, &MainWindowView::setExplainImage);
}

void MainWindowPresenter::showDevicePicture(const QString &address,
                                            void (MainWindowView::*show)(QString))
{
    const QString path = devicePicturePath(address);
    if (QFile::exists(path)) {
        (mView->*show)(path);
        return;
    }
    if (mPicturesLoading.contains(path))
        return;
    mPicturesLoading.insert(path);
    // Into a file of its own first: a download that breaks off leaves no
    // picture behind that would pass for a whole one.
    const QString part = path + QStringLiteral(".part");
    mHttpManager->downloadImage(
        address, part, this,
        [this, path, part, show](bool ok, QString) {
            mPicturesLoading.remove(path);
            if (ok && (QFile::remove(path) || !QFile::exists(path)) && QFile::rename(part, path))
                (mView->*show)(path);
        },
        [this, path, part](const QString &url, QNetworkReply::NetworkError error) {
            mPicturesLoading.remove(path);
            QFile::remove(part);
            if (mHttpErrorFunc)
                mHttpErrorFunc(url, error);
        });
}

void MainWindowPresenter::savePreferences(const UserPreferences &preferences)
{
    PreferencesUtils::getInstance()->setUserPreferences(preferences);
}

// ---- answers of the mouse -------------------------------------------------------------------

void MainWindowPresenter::onDeviceDongleFlashID(QString id)
{
    qDebug().noquote().nospace() << "onDeviceDongleFlashID";
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.dongleFlashIDReceived = true;
    }
    mDevice.dongleFlashID = trimFlashId(id);
}

void MainWindowPresenter::onDeviceRemoteFlashID(QString id)
{
    qDebug().noquote().nospace() << "onDeviceRemoteFlashID";
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.remoteFlashIDReceived = true;
    }
    mDevice.remoteFlashID = trimFlashId(id);
}

void MainWindowPresenter::onDeviceDongleVersion(QString dongleVersion)
{
    qDebug().noquote().nospace() << "onDeviceDongleVersion";
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.dongleVersionReceived = true;
    }
    mDongleFirmwareTooOld = isDongleFirmwareTooOld(dongleVersion);
}

void MainWindowPresenter::onDeviceRemoteVersion(QString remoteVersion)
{
    qDebug().noquote().nospace() << "onDeviceRemoteVersion";
    QMutexLocker locker(&mMutex);
    mDeviceStatus.remoteVersionReceived = true;
}

void MainWindowPresenter::onDeviceMouseActive(bool active)
{
    qDebug().noquote().nospace() << "onDeviceMouseActive:" << boolText(active);
    QMutexLocker locker(&mMutex);
    mDeviceStatus.active.received = true;
    mDeviceStatus.active.status = active;
}

void MainWindowPresenter::showDpiRadio(int level)
{
    switch (level) {
    case 0: mView->setRadioDpiLevel1(true); break;
    case 1: mView->setRadioDpiLevel2(true); break;
    case 2: mView->setRadioDpiLevel0(true); break;
    default: break;
    }
}

// A new wanted value, or a report that confirms it, starts the writes afresh.
// Called with the lock held.
void MainWindowPresenter::wantDpi(int value)
{
    mDeviceStatus.dpi.wanted = value;
    mDeviceStatus.dpi.writes = 0;
    mDeviceStatus.dpi.readBack = false;
    mDeviceStatus.dpi.givenUp = false;
}

void MainWindowPresenter::onDeviceDpi(int level)
{
    qDebug().noquote().nospace() << "onDeviceDpi:" << level;
    bool first = false;
    int wanted = 0;
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.dpi.status = level;
        first = !mDeviceStatus.dpi.received;
        if (first) {
            mDeviceStatus.dpi.received = true;
            // A CPI value is asked for only once the level values are known;
            // without them the mouse keeps the level it has.
            wantDpi(mUserPreferences.dpiValue <= 2 ? mUserPreferences.dpiValue : level);
        } else if (level == mDeviceStatus.dpi.wanted) {
            wantDpi(level);
        }
        wanted = mDeviceStatus.dpi.wanted;
    }
    if (first || level == wanted)
        showDpiRadio(level);
}

void MainWindowPresenter::onChangeMouseDpiKey(int level)
{
    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.dpi.received = true;
        mDeviceStatus.dpi.status = level;
        wantDpi(level);
        mUserPreferences.dpiValue = level;
        preferences = mUserPreferences;
    }
    qDebug().noquote().nospace() << "onChangeMouseDpiKey: " << level;
    showDpiRadio(level);
    savePreferences(preferences);
}

void MainWindowPresenter::onDeviceCpi(int value)
{
    qDebug().noquote().nospace() << "MainWindowPresenter::onDeviceCpi:" << value;
    bool first = false;
    bool matches = false;
    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.dpi.status = value;
        first = !mDeviceStatus.dpi.received;
        if (first) {
            mDeviceStatus.dpi.received = true;
            wantDpi(mDeviceStatus.bestCpiValue);
        } else if (value == mDeviceStatus.dpi.wanted) {
            matches = true;
            wantDpi(value);
            mUserPreferences.dpiValue = value;
            preferences = mUserPreferences;
        }
    }
    if (first || matches)
        mView->setRadioDpiLevel3(true);
    if (matches)
        savePreferences(preferences);
}

void MainWindowPresenter::onDeviceDpiLevelValue(int value1, int value2, int value3)
{
    qDebug().noquote().nospace() << "Dpi value: v1:" << value1 << " v2: " << value2
                                 << " v3: " << value3;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->geometry().width() : 0;
    mView->setOptimalDpiValue(static_cast<int>(width / 1.2));
    const int best = bestCpiValue(value1, value2, value3, width);
    qDebug().noquote().nospace() << "====bestCpiValue: " << best;
    {
        QMutexLocker locker(&mMutex);
        mDeviceStatus.dpiLevels.received = true;
        mDeviceStatus.bestCpiValue = best;
        mDeviceStatus.optimalDpi = true;
    }
    mOptimalDpiShown = true;
    mView->setOptimalDpiVisible(true);
}

void MainWindowPresenter::onDeviceLowbatReport(bool enable)
{
    qDebug().noquote().nospace() << "onDeviceLowbatReport enable:" << boolText(enable);
    bool first = false;
    {
        QMutexLocker locker(&mMutex);
        DeviceStatus::Switch &s = mDeviceStatus.lowbatReport;
        s.status = enable;
        first = !s.received;
        if (first) {
            s.received = true;
            s.wanted = enable;
        }
    }
    qDebug().noquote().nospace() << "mDeviceStatus.lowbatReport.status: " << boolText(enable);
    if (first) {
        mView->setCheckLowbatOnOff(enable);
        mView->setCheckLowbatStatus(enable);
    }
}

bool MainWindowPresenter::storeSwitchReport(DeviceStatus::Switch &s, bool on)
{
    QMutexLocker locker(&mMutex);
    s.status = on;
    if (s.received)
        return false;
    s.received = true;
    s.wanted = on;
    return true;
}

void MainWindowPresenter::onDeviceShake(bool enable)
{
    qDebug().noquote().nospace() << "onDeviceShake enable:" << boolText(enable);
    if (storeSwitchReport(mDeviceStatus.shake, enable)) {
        mView->setCheckShakeOnOff(enable);
        mView->setCheckShakeStatus(enable);
    }
}

void MainWindowPresenter::onDeviceLamplight(int enable)
{
    qDebug().noquote().nospace() << "onDeviceLamplight enable:" << enable;
    const bool on = enable != 0;
    if (storeSwitchReport(mDeviceStatus.lamplight, on)) {
        mView->setCheckLightingEffectOnOff(on);
        mView->setCheckLightingEffectStatus(on);
    }
}

void MainWindowPresenter::onDeviceSoundEffect(bool enable)
{
    qDebug().noquote().nospace() << "onDeviceSoundEffect enable:" << boolText(enable);
    if (storeSwitchReport(mDeviceStatus.soundEffect, enable)) {
        mView->setCheckSoundEffectOnOff(enable);
        mView->setCheckSoundEffectStatus(enable);
    }
}

void MainWindowPresenter::onDeviceBLEAudioMode(int type)
{
    bool changed = false;
    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        if (type != mUserPreferences.bleDataSize) {
            changed = true;
            mUserPreferences.bleDataSize = type;
            preferences = mUserPreferences;
        }
    }
    if (changed) {
        qDebug().noquote().nospace() << "配置ble长短包失败!";
        savePreferences(preferences);
    }
    if (type != 0)
        mView->setRadioBleLongDataSize(true);
    else
        mView->setRadioBleShortDataSize(true);
}

void MainWindowPresenter::onDeviceAudioVolume(int volume)
{
    qDebug().noquote().nospace() << "setAudioVolume: " << volume;
    if (volume == 32)
        return;
    for (int i = 0; i < 10 && getDeviceType() == DeviceType::Receiver; ++i)
        mDeviceManager->setAudioVolume(32);
}

// ---- battery and tray status ----------------------------------------------------------------

bool MainWindowPresenter::foregroundFullScreen()
{
    return WinUtils::getInstance()->isForegroundFullScreen();
}

void MainWindowPresenter::onDeviceBatteryValue(int value)
{
    mBatteryValue = value;
    mBatteryText = QString::number(batteryPercent(value)) + QLatin1Char('%');

    if (value > 3600) {
        mShutdownSeen = false;
        mLowbatSeen = false;
        mMinLowbatSeen = false;
        mCharging = false;
        removeErrorStatus(MainWindowView::LOW_BATTERY);
        removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
        if (!mIsInternet)
            addErrorStatus(MainWindowView::NETWORK_ERROR);
        mTimerLowbatGuard->stop();
        mTimerMinLowbatGuard->stop();
        mTimerTrayBlink->stop();
        showSysTrayStatus();
        return;
    }

    bool lookForRise = false;
    if (value >= 3151) {
        if (mMinLowbatSeen) {
            mMinLowbatSeen = false;
            mLowbatSeen = false;
        }
        mShutdownSeen = false;
        lookForRise = mLowbatSeen;
    } else if (value >= 3001) {
        if (mShutdownSeen) {
            mShutdownSeen = false;
            mMinLowbatSeen = false;
            lookForRise = mLowbatSeen;
        } else {
            lookForRise = mLowbatSeen || mMinLowbatSeen;
        }
    } else {
        lookForRise = mLowbatSeen || mMinLowbatSeen;
    }

    bool charge = false;
    if (lookForRise && !mChargeBaselineSet) {
        mChargeBaseline = value;
        mChargeBaselineSet = true;
    } else if (mChargeBaselineSet && value - mChargeBaseline > 199) {
        charge = true;
    }
    if (charge) {
        mChargeBaselineSet = false;
        mChargePeak = value;
        mChargeSamples = 0;
        mLowbatSeen = false;
        mMinLowbatSeen = false;
        mShutdownSeen = false;
        mCharging = true;
        removeErrorStatus(MainWindowView::LOW_BATTERY);
        removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
        addErrorStatus(mIsInternet ? MainWindowView::STATUS_NORMAL : MainWindowView::NETWORK_ERROR);
        mTimerLowbatGuard->stop();
        mTimerMinLowbatGuard->stop();
    }
    if (mCharging && ++mChargeSamples >= 6) {
        if (value >= mChargePeak)
            mChargePeak = value;
        else
            mCharging = false;
        mChargeSamples = 0;
    }
    showSysTrayStatus();
}

void MainWindowPresenter::onDeviceLowbat()
{
    mLowbatSeen = true;
    if (mShutdownSeen || mMinLowbatSeen || mCharging || mLowbatNoRemind)
        return;
    mMinLowbatNoRemind = false;
    if (mTimerLowbatGuard->isActive())
        return;  // at most once per guard interval
    mTimerMinLowbatGuard->stop();
    if (!foregroundFullScreen())
        mView->showLowbatView(0);
    mTimerLowbatGuard->start();
    mView->setBatteryEnough(false);
    addErrorStatus(MainWindowView::LOW_BATTERY);
    mTimerTrayBlink->stop();
}

void MainWindowPresenter::onDeviceMinLowbat()
{
    mMinLowbatSeen = true;
    if (mShutdownSeen || mCharging || mMinLowbatNoRemind)
        return;
    mLowbatNoRemind = false;
    if (mTimerMinLowbatGuard->isActive())
        return;
    mTimerLowbatGuard->stop();
    if (!foregroundFullScreen())
        mView->showLowbatView(1);
    mTimerMinLowbatGuard->start();
    mView->setBatteryEnough(false);
    removeErrorStatus(MainWindowView::LOW_BATTERY);
    addErrorStatus(MainWindowView::MIN_LOW_BATTERY);
    if (!mTimerTrayBlink->isActive())
        mTimerTrayBlink->start();
}

void MainWindowPresenter::onMouseShutdown()
{
    if (mShutdownSeen)
        return;
    mShutdownSeen = true;
    mLowbatNoRemind = false;
    mMinLowbatNoRemind = false;
    mTimerLowbatGuard->stop();
    mTimerMinLowbatGuard->stop();
    removeErrorStatus(MainWindowView::LOW_BATTERY);
    removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
    if (!foregroundFullScreen())
        mView->showLowbatView(2);
}

void MainWindowPresenter::onDevicePowerPlusIn(bool enable)
{
    if (mDongleFirmwareTooOld)
        return;
    mCharging = enable;
    if (enable) {
        mLowbatSeen = false;
        mMinLowbatSeen = false;
        mShutdownSeen = false;
        if (!foregroundFullScreen())
            mView->showLowbatView(3);
        mView->setBatteryEnough(true);
        removeErrorStatus(MainWindowView::LOW_BATTERY);
        removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
        addErrorStatus(MainWindowView::CHARGING);
        mTimerTrayBlink->stop();
    } else {
        removeErrorStatus(MainWindowView::CHARGING);
        addErrorStatus(MainWindowView::STATUS_NORMAL);
        mView->hideLowbatView();
    }
}

void MainWindowPresenter::recvLowbatSignalNoLongerRemind()
{
    mLowbatNoRemind = true;
}

void MainWindowPresenter::recvMinLowbatSignalNoLongerRemind()
{
    mMinLowbatNoRemind = true;
}

void MainWindowPresenter::addErrorStatus(int code)
{
    if (!mErrorStatus.contains(code))
        mErrorStatus.append(code);
    const int shown = mErrorStatus.last();
    mView->setSysTrayStatus(shown, mBatteryText);
    qDebug().noquote().nospace() << "addErrorStatus: " << shown;
}

void MainWindowPresenter::removeErrorStatus(int code)
{
    mErrorStatus.removeAll(code);
    showSysTrayStatus();
}

void MainWindowPresenter::showSysTrayStatus()
{
    int code = mCharging ? MainWindowView::CHARGING : MainWindowView::STATUS_NORMAL;
    if (!mErrorStatus.isEmpty())
        code = mErrorStatus.last();
    mView->setSysTrayStatus(code, mBatteryText);
}

void MainWindowPresenter::onTrayBlink()
{
    mBlinkPhase = !mBlinkPhase;
    mView->setSysTrayIconFrame(mBlinkPhase ? 3 : 0);
}

void MainWindowPresenter::onChrgeUpSysTrayAnimation()
{
    ++mTrayAnimationFrame;
    mView->setSysTrayIconFrame(mTrayAnimationFrame);
    if (mTrayAnimationFrame >= kTrayAnimationFrames)
        mTrayAnimationFrame = 0;
}

void MainWindowPresenter::onShowTrayPowerValue()
{
    qDebug().noquote().nospace() << "=======isShowPowerHint: " << boolText(mTestViewShown);
    mTestViewShown = !mTestViewShown;
    if (mTestViewShown) {
        mView->showMessage(QStringLiteral("窗口开启"));
        mTimerTestView->start();
    } else {
        mView->showMessage(QStringLiteral("窗口关闭"));
        mTimerTestView->stop();
    }
}

void MainWindowPresenter::onTestView()
{
    mView->showMessage(QStringLiteral("电量:%1; 音量:%2\nRID:%3\nDID:%4")
                           .arg(mBatteryValue)
                           .arg(mView->getAudioVolume())
                           .arg(mDevice.remoteFlashID, mDevice.dongleFlashID));
}
