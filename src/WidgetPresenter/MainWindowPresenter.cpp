/*
 * Connects the main window's view to the device controller, its battery monitor, the server
 * session and the stored preferences. Their signals arrive in slots here that set page controls,
 * raise notices and keep a list of status codes, whose last entry decides the tray icon, so the
 * order in which codes are added matters. Changed settings are written into one member record and
 * then handed by savePreferences() to the controller, the session and the store. Signals from the
 * tick thread are queued, so the view is reached from this object's thread, and the tick must be
 * stopped before this object goes.
 */
#include "WidgetPresenter/MainWindowPresenter.h"

#include "BaiduSpeech/BaiduSpeech.h"
#include "Device/BatteryMonitor.h"
#include "Hook/HookManager.h"
#include "Http/HttpManager.h"
#include "Platform/AppPaths.h"
#include "Recorder/AudioRecorder.h"
#include "Server/ServerSession.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/CommonUtils.h"
#include "Utils/InternetUtils.h"
#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "WidgetPresenter/CommandWordPresenter.h"
#include "WidgetPresenter/DevicePicture.h"
#include "WidgetPresenter/MainWindowView.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

// In milliseconds: a Bluetooth mouse not heard for 30 seconds counts as gone, and the two battery
// guards hold a repeated notice back for 25 and 10 minutes unless they are stopped earlier.
constexpr int kBleOnlineMs = 30000;
constexpr int kLowbatGuardMs = 1500000;
constexpr int kMinLowbatGuardMs = 600000;
constexpr int kTrayAnimationMs = 100;
constexpr int kTestViewMs = 5000;
constexpr int kTrayBlinkMs = 500;
constexpr int kRequestTimeoutMs = 8000;
constexpr int kTrayAnimationFrames = 24;

bool parseId(const QString &text, int *value)
{
    return DeviceController::parseId(text, value);
}

// Both ids must occur, but where in the path they stand is not checked.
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
    // The tick emits to this object; it must be out of the callback first.
    mDeviceController->stopTick();
    // The source set in initDatas() holds the controller's pointer, and the controller is a child
    // that is deleted with this object. Without this line the speech singleton would keep a
    // callback to a dead controller.
    BaiduSpeech::getInstance()->setDeviceTypeSource(nullptr);
}

QString MainWindowPresenter::storeFailedText()
{
    return tr("Settings could not be saved (disk full?); they will be saved later.");
}

void MainWindowPresenter::initDatas()
{
    mDeviceController = new DeviceController(this);
    mServerSession = new ServerSession(mDeviceController, this);
    // Until a link opens there is no mouse to offer anything; every refresh
    // before then (network, microphone) must say so. The window makes its
    // tray icon after this constructor, hence the first event-loop turn.
    mErrorStatus = {MainWindowView::HID_ERROR};
    QTimer::singleShot(0, this, &MainWindowPresenter::showSysTrayStatus);
    connectDeviceController();
    connectServerSession();
    // The voice input asks the speech-server engine which link is open.
    BaiduSpeech::getInstance()->setDeviceTypeSource(
        [controller = mDeviceController] { return controller->openedLinkType(); });

    connect(InternetUtils::getInstance(), &InternetUtils::signalInternetStateChange, this,
            &MainWindowPresenter::onInternetStateChange);

    // The change signal is connected only below, so the stored settings are passed to the slot
    // once by hand; later changes come through the signal.
    mUserPreferences = PreferencesUtils::getInstance()->getUserPreferences();
    mAppliedViewLanguage = mUserPreferences.viewLanguage;
    onPreferencesChange(PreferencesUtils::getInstance()->getUserPreferences());
    connect(PreferencesUtils::getInstance(), &PreferencesUtils::signalPreferencesChange, this,
            &MainWindowPresenter::onPreferencesChange);
    // The log that records the failure is most likely on the same full disk.
    connect(PreferencesUtils::getInstance(), &PreferencesUtils::signalStoreFailed, this,
            [this] { mView->showMessage(storeFailedText()); });

    // Here 0 is the failure: it puts AUDIO_ERROR up, and any other value takes it down.
    connect(AudioRecorder::getInstance(), &AudioRecorder::openStatus, this, [this](int res) {
        if (res != 0)
            removeErrorStatus(MainWindowView::AUDIO_ERROR);
        else
            addErrorStatus(MainWindowView::AUDIO_ERROR);
    });

    // Works as a watchdog. onMouseOnline() restarts it at each sign of life from the mouse, so it
    // fires only after a full interval of silence, and being single-shot it then reports the loss
    // once.
    mTimerBleOnline = new QTimer(this);
    mTimerBleOnline->setInterval(Intervals::ms(kBleOnlineMs));
    mTimerBleOnline->setSingleShot(true);
    connect(mTimerBleOnline, &QTimer::timeout, this, &MainWindowPresenter::onCheckBleMouseIsOnline);

    connect(mDeviceController, &DeviceController::signalBleDataSizeReported, this,
            &MainWindowPresenter::onDeviceBLEAudioMode);
    connect(mDeviceController, &DeviceController::signalBleMouseHeard, this,
            &MainWindowPresenter::onMouseOnline);

    mHttpManager = HttpManager::getInstance();
    mHttpManager->setTimeout(kRequestTimeoutMs);

    AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
    // The tick box is read back from isAutoRun() at each change, so it follows the state in force
    // and not what was asked for.
    connect(autoRun, &AppAutoRunUtils::signalChangeAutoRun, this,
            [this, autoRun] { mView->setCheckAutoRunOnOff(autoRun->isAutoRun()); });

    if (mUserPreferences.checkUpdate != 0)
        mServerSession->setVersionChecks(true);

    // Neither guard has a slot connected to its timeout. They serve as flags that clear
    // themselves: while one is active, the matching notice was handled recently and is not raised
    // again.
    mTimerLowbatGuard = new QTimer(this);
    mTimerLowbatGuard->setInterval(Intervals::ms(kLowbatGuardMs));
    mTimerLowbatGuard->setSingleShot(true);
    mTimerMinLowbatGuard = new QTimer(this);
    mTimerMinLowbatGuard->setInterval(Intervals::ms(kMinLowbatGuardMs));
    mTimerMinLowbatGuard->setSingleShot(true);

    mTimerTrayAnimation = new QTimer(this);
    mTimerTrayAnimation->setInterval(Intervals::ms(kTrayAnimationMs));
    connect(mTimerTrayAnimation, &QTimer::timeout, this,
            &MainWindowPresenter::onChrgeUpSysTrayAnimation);

    HookManager *hooks = HookManager::getInstance();
    connect(hooks, &HookManager::signalMouseOnlineMes, this,
            &MainWindowPresenter::onMouseOnlineMes);

    // Signals queued from the tick thread wait for the event loop, so the blink timer and the
    // command-word presenter, created further down, exist by the time such a slot runs.
    mDeviceController->startTick();

    mOptimalDpiShown = false;
    mView->setOptimalDpiVisible(false);

    // Repeats until onShowTrayPowerValue() is called again and stops it, so the readings come
    // every 5 seconds.
    mTimerTestView = new QTimer(this);
    mTimerTestView->setInterval(Intervals::ms(kTestViewMs));
    connect(mTimerTestView, &QTimer::timeout, this, &MainWindowPresenter::onTestView);
    mTestViewShown = false;
    connect(hooks, &HookManager::signalShowTrayPowerValue, this,
            &MainWindowPresenter::onShowTrayPowerValue);

    mCommandWordPresenter = new CommandWordPresenter(mView, this);
    connect(mCommandWordPresenter, &CommandWordPresenter::signalLoadUserCommandWord, this,
            &MainWindowPresenter::signalLoadUserCommandWord);
    mBlinkPhase = false;
    mTimerTrayBlink = new QTimer(this);
    mTimerTrayBlink->setInterval(Intervals::ms(kTrayBlinkMs));
    connect(mTimerTrayBlink, &QTimer::timeout, this, &MainWindowPresenter::onTrayBlink);

    // This signal is both emitted by this class and passed on from the controller. Connecting it
    // to the own slot brings both routes to one place, while outside listeners hear the same
    // signal.
    connect(this, &MainWindowPresenter::signalUsbNotificationStatus, this,
            &MainWindowPresenter::onShowUsbNotificationStatusView);
}

void MainWindowPresenter::connectDeviceController()
{
    // Emitted on the tick thread.
    DeviceController *c = mDeviceController;
    // The connection is queued explicitly because the slot touches the view, which must be done on
    // this object's thread and not on the one that emits.
    connect(c, &DeviceController::signalDeviceOpened, this, &MainWindowPresenter::onDeviceOpened,
            Qt::QueuedConnection);
    connect(
        c, &DeviceController::signalOpenFailed, this,
        [this] { addErrorStatus(MainWindowView::HID_ERROR); }, Qt::QueuedConnection);
    connect(c, &DeviceController::signalStartDeviceDelayOpen, this,
            &MainWindowPresenter::signalStartDeviceDelayOpen, Qt::QueuedConnection);
    connect(c, &DeviceController::signalUsbNotificationStatus, this,
            &MainWindowPresenter::signalUsbNotificationStatus, Qt::QueuedConnection);
    // On the GUI thread.
    BatteryMonitor *battery = c->battery();
    connect(battery, &BatteryMonitor::signalBatteryGood, this, &MainWindowPresenter::onBatteryGood);
    connect(battery, &BatteryMonitor::signalChargeDetected, this,
            &MainWindowPresenter::onChargeDetected);
    connect(battery, &BatteryMonitor::signalBatteryChanged, this,
            &MainWindowPresenter::showSysTrayStatus);
    connect(battery, &BatteryMonitor::signalLowBattery, this, &MainWindowPresenter::onLowBattery);
    connect(battery, &BatteryMonitor::signalMinLowBattery, this,
            &MainWindowPresenter::onMinLowBattery);
    connect(battery, &BatteryMonitor::signalMouseShutdown, this,
            &MainWindowPresenter::onShutdownNotice);
    connect(battery, &BatteryMonitor::signalShutdownOver, this,
            &MainWindowPresenter::onShutdownOver);
    connect(battery, &BatteryMonitor::signalPowerPlugIn, this, &MainWindowPresenter::onPowerPlugIn);

    // What the page shows of the mouse's answers, which the device side hears.
    connect(c, &DeviceController::signalHandshakeDone, this, [this] {
        // CHARGING and STATUS_NORMAL are also what showSysTrayStatus() falls back to when the list
        // is empty. Taking the code out therefore lets an error listed before it come to the top,
        // and otherwise leaves the icon as it was.
        if (mServerSession->isOnline())
            removeErrorStatus(mDeviceController->battery()->charging()
                                  ? MainWindowView::CHARGING
                                  : MainWindowView::STATUS_NORMAL);
    });
    connect(c, &DeviceController::signalMouseActive, this, [this](bool active) {
        if (active)
            onShutdownOver();
    });
    connect(c, &DeviceController::signalModuleReported, this,
            &MainWindowPresenter::showModelReport);
    connect(c, &DeviceController::signalModelMatched, this, &MainWindowPresenter::applyModelMatch);
    connect(c, &DeviceController::signalDpiShown, this, &MainWindowPresenter::showDpiRadio);
    // The level was changed on the mouse itself, so the page and the stored preference follow it
    // here; nothing is sent back from this slot.
    connect(c, &DeviceController::signalDpiKeyPressed, this, [this](int level) {
        mUserPreferences.dpiValue = level;
        qDebug().noquote().nospace() << "onChangeMouseDpiKey: " << level;
        showDpiRadio(level);
        savePreferences(mUserPreferences);
    });
    connect(c, &DeviceController::signalCpiReported, this,
            [this](int value, bool shown, bool confirmed) {
                // The two flags are independent: the value can select the page's button without
                // being stored, and only a confirmed one reaches the preferences.
                if (shown)
                    mView->setRadioDpiLevel3(true);
                if (confirmed) {
                    mUserPreferences.dpiValue = value;
                    savePreferences(mUserPreferences);
                }
            });
    connect(c, &DeviceController::signalDpiLevelValues, this, [this](int screenWidth) {
        // The cast cuts the fraction off: a screen 2560 wide gives 2133.33 and so 2133. The value
        // is set before the control is made visible, so no older number appears first.
        mView->setOptimalDpiValue(static_cast<int>(screenWidth / 1.2));
        mOptimalDpiShown = true;
        mView->setOptimalDpiVisible(true);
    });
    connect(c, &DeviceController::signalSwitchReported, this,
            &MainWindowPresenter::showSwitchReport);
}

// Runs on this object's thread once a link is open and takes down the HID_ERROR that
// deviceInsert() put up. The speech engine is told the link type first, for either kind of link.
void MainWindowPresenter::onDeviceOpened(int type, bool listed)
{
    BaiduSpeech::getInstance()->setDeviceType(type);
    if (DeviceController::isBleMouse(type)) {
        mView->showConnectType(true);
        removeErrorStatus(MainWindowView::HID_ERROR);
        return;
    }
    // A link that is not Bluetooth clears the error only if it was reported as listed; otherwise
    // the connection type is shown and HID_ERROR stays in the list.
    if (listed)
        removeErrorStatus(MainWindowView::HID_ERROR);
    mView->showConnectType(false);
}

// ---- what the rest of the program asks ----------------------------------------------------

int MainWindowPresenter::getDeviceType()
{
    return mDeviceController->deviceType();
}

bool MainWindowPresenter::isDeviceInfoReady()
{
    return mDeviceController->isDeviceInfoReady();
}

void MainWindowPresenter::setDeviceInfoList(const QList<DeviceInfo> &list)
{
    mDeviceController->setDeviceInfoList(list);
}

QList<DeviceInfo> MainWindowPresenter::deviceInfoList()
{
    return mDeviceController->deviceInfoList();
}

// The one name a device picture is stored and looked up under. URL-safe
// Base64, since the standard alphabet's "/" cannot stand in a file name.
// One too long for a file name (beside its ".part" while it downloads) is
// hashed instead; the "." keeps such a name apart from every Base64 one.
QString MainWindowPresenter::devicePicturePath(const QString &address)
{
    // 255 is the usual limit for a file name and 5 the length of ".part", which leaves 250. Base64
    // makes 4 characters of 3 bytes, so a last part of 186 bytes gives 248 and is kept, while 189
    // bytes give 252 and are hashed. The hashed name has 7 + 64 = 71 characters.
    constexpr int kLongestName = 255 - 5;
    // Only the text after the last slash counts, so addresses that end alike share one file. With
    // no slash lastIndexOf() returns -1, and mid(0) keeps the whole address.
    const QString last = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    QString base = encodeBase64Url(last);
    if (base.size() > kLongestName)
        base = QStringLiteral("sha256.")
               + QString::fromLatin1(
                   QCryptographicHash::hash(last.toUtf8(), QCryptographicHash::Sha256).toHex());
    const QString name = QLatin1Char('/') + base;
    // One stored beside the program before it moved is still found there.
    const QString old = AppPaths::programDir() + name;
    if (QFileInfo(old).isFile())
        return old;
    return AppPaths::programStoreDir() + name;
}

int MainWindowPresenter::batteryPercent(int millivolts)
{
    return BatteryMonitor::batteryPercent(millivolts);
}

int MainWindowPresenter::bestCpiValue(int value1, int value2, int value3, int screenWidth)
{
    return DeviceController::optimalCpi(value1, value2, value3, screenWidth);
}

bool MainWindowPresenter::isDongleFirmwareTooOld(const QString &version)
{
    return BatteryMonitor::isDongleFirmwareTooOld(version);
}

// ---- device presence ----------------------------------------------------------------------

void MainWindowPresenter::deviceIn(QString path)
{
    const DeviceInfo current = mDeviceController->currentDevice();
    const QList<DeviceInfo> list = mDeviceController->deviceInfoList();
    const int saveVid = mUserPreferences.saveVid;
    // The device in use is tried before the list. Each path leads to at most one arrival, because
    // both matches return at once, and a path that matches no known device is ignored.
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
    const DeviceInfo current = mDeviceController->currentDevice();
    const bool receiver = mDeviceController->receiverInUse();
    qDebug().noquote().nospace() << "mCurDevInf.vid: " << current.vid;
    qDebug().noquote().nospace() << "mCurDevInf.pid: " << current.pid;
    // A removal counts only if the path belongs to the current device, that device is on the
    // receiver, and the receiver is no longer open. While it is still open the notice is ignored,
    // so the removal of something else with the same ids does not tear the link down.
    if (pathHolds(path, current) && receiver && !mDeviceController->receiverOpen())
        deviceInsert(false);
}

// Resets the page for an arrival or a removal. The controller is asked first in both branches, and
// a refusal returns before anything on the page has changed, which makes repeated notices
// harmless.
void MainWindowPresenter::deviceInsert(bool insert)
{
    if (insert) {
        qDebug().noquote().nospace() << "设备插入";
        bool wasBle = false;
        if (!mDeviceController->beginArrival(&wasBle))
            return;  // one plug-in gives several notices
        qDebug().noquote().nospace() << "device insert";
        // The Bluetooth link was in use when the receiver arrived. The user is told to switch the
        // mouse over, and the link is closed before finishArrival() completes the change.
        if (wasBle) {
            mView->showMessage(
                tr("The receiver is plugged in, please switch the device to 2.4G mode"));
            mDeviceController->closeBle();
        }
        mDeviceController->finishArrival();
        mOptimalDpiShown = false;
        mView->setOptimalDpiVisible(false);
        mView->showExplainButton(false);
        // Plugged in does not yet mean usable: the code stays up until onDeviceOpened() reports a
        // link and removes it.
        addErrorStatus(MainWindowView::HID_ERROR);
        qDebug().noquote().nospace() << "addErr MainWindowView::HID_ERROR 000";
        mDeviceController->clearStatusForArrival();
        // The watchdog belongs to the link that was just given up; left running, it could report a
        // loss in the middle of the new connection.
        mTimerBleOnline->stop();
        return;
    }

    qDebug().noquote().nospace() << "设备拔出";
    if (!mDeviceController->beginRemoval())
        return;
    qDebug().noquote().nospace() << "拔出当前设备";
    showConnectionCode(MainWindowView::HID_ERROR);
    mView->setSysTrayStatus(MainWindowView::HID_ERROR, QStringLiteral("..."));
    // On true the arrival branch runs at once in place of the rest of the removal. The recursion
    // goes one level deep, since that branch does not call this method.
    if (mDeviceController->endRemoval()) {
        deviceInsert(true);
        return;
    }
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
    mShutdownShown = false;
    mErrorStatus.removeAll(MainWindowView::STATUS_NORMAL);
    mErrorStatus.removeAll(MainWindowView::HID_ERROR);
    // Appended last so that it becomes the code on show: HID_ERROR, NETWORK_ERROR with a new
    // STATUS_NORMAL turns into NETWORK_ERROR, STATUS_NORMAL. The tray is not redrawn here; callers
    // set it themselves.
    mErrorStatus.append(code);
}

// Handles a notice about the Bluetooth mouse in four cases. Offline raises the error. Online with
// the Bluetooth link open clears it. Online with the receiver open only tells the user that the
// two disagree. Online with neither open starts a new attempt.
void MainWindowPresenter::onMouseOnlineMes(bool isOnline)
{
    qDebug().noquote().nospace() << "收到ble鼠标Check通知: " << boolText(isOnline);
    mDeviceController->setOnlineNotice(isOnline);
    if (!isOnline) {
        addErrorStatus(MainWindowView::HID_ERROR);
        emit signalUsbNotificationStatus(false);
        mDeviceController->setBleMouseOnline(false);
        return;
    }
    if (mDeviceController->bleOpen()) {
        removeErrorStatus(MainWindowView::HID_ERROR);
        emit signalUsbNotificationStatus(true);
        mDeviceController->setBleMouseOnline(true);
        return;
    }
    if (mDeviceController->receiverOpen()) {
        mView->showMessage(tr(
            "Device has switched to Bluetooth mode, please unplug the receiver or switch back to 2.4G mode"));
        return;
    }
    qDebug().noquote().nospace() << "重新open ble鼠标...";
    // The order matters: the attempt under way is dropped, deviceInsert() then resets the page and
    // raises HID_ERROR, and only after that is Bluetooth tried again. A successful open later
    // removes the error through onDeviceOpened().
    mDeviceController->giveUpOpening();
    deviceInsert(true);
    mDeviceController->setBleMouseOnline(false);
    mDeviceController->retryBle();
}

void MainWindowPresenter::onMouseOnline()
{
    // On a running timer start() begins the interval anew, so each report moves the deadline 30
    // seconds on.
    mTimerBleOnline->start();
}

void MainWindowPresenter::onCheckBleMouseIsOnline()
{
    // The timer may run out after the user has moved to another link, in which case the silence of
    // the Bluetooth mouse is no loss.
    if (!mDeviceController->bleMouseInUse())
        return;
    qDebug().noquote().nospace() << "检测到ble鼠标掉线: " << boolText(mDeviceController->bleOpen());
    addErrorStatus(MainWindowView::HID_ERROR);
    qDebug().noquote().nospace() << "add status MainWindowView::HID_ERROR 888";
    emit signalUsbNotificationStatus(false);
    mDeviceController->setBleMouseOnline(false);
}

void MainWindowPresenter::onShowUsbNotificationStatusView(bool status)
{
    // The controller decides whether this change is to be shown; on false the list, the tray and
    // the message all stay as they are.
    if (!mDeviceController->showConnection(status))
        return;
    const int code = status ? MainWindowView::STATUS_NORMAL : MainWindowView::HID_ERROR;
    showConnectionCode(code);
    // Sets the tray directly with dots in place of the battery text, which the next
    // showSysTrayStatus() replaces with the monitor's text.
    mView->setSysTrayStatus(code, QStringLiteral("..."));
    mView->showMessage(status ? tr("Device is Connected") : tr("Device is Disconnected"));
    if (status)
        qDebug().noquote().nospace() << "mErrorStatus.last(): " << code;
}

void MainWindowPresenter::checkDeviceController()
{
    // Restarts the tick only when it is running without an open device, so neither a stopped tick
    // nor a working link is disturbed. The stage flags are cleared between stop and start, when no
    // tick can be using them.
    if (!mDeviceController->tickRunning() || mDeviceController->isOpened())
        return;
    mDeviceController->stopTick();
    mServerSession->clearStageFlags();
    mDeviceController->startTick();
    qDebug().noquote().nospace() << "mTimerDeviceController->start();";
}

void MainWindowPresenter::clearDeviceInfo()
{
    qDebug().noquote().nospace() << "clearDeviceInfo";
    mDeviceController->setCurrentDevice(DeviceInfo());
    mView->setMenuDeviceName(QString());
}

// ---- the device tick ------------------------------------------------------------------------

void MainWindowPresenter::onTimerDeviceController()
{
    mDeviceController->onTimerDeviceController();
}

void MainWindowPresenter::onTimerDeviceMessage()
{
    mDeviceController->onTimerDeviceMessage();
}

void MainWindowPresenter::showModelReport(int features, int keyType, bool news)
{
    // Kept in the member record even without news, so the next save carries it; the write to the
    // store below happens only when the report brought something new.
    mUserPreferences.keyType = keyType;
    const UserPreferences preferences = mUserPreferences;
    const bool receiver = mDeviceController->receiverInUse();
    if (news)
        savePreferences(preferences);

    // The switches only some mice have follow the report.
    using Control = MainWindowView::SwitchControl;
    for (const DeviceController::SwitchRow &row : DeviceController::switchRows()) {
        // A row with a negative bit does not depend on the model, so its controls are left alone.
        // For the others one answer decides all three: shown, enabled and status.
        if (row.modelBit < 0)
            continue;
        const bool has = DeviceController::modelHasSwitch(row.id, features);
        for (Control control : {Control::Shown, Control::Enabled, Control::Status})
            mView->setSwitch(row.id, control, has);
    }
    mView->setClickModeEnabled(keyType == 0);
    mView->showExplainButton(true);

    const bool audioOn = preferences.audioOnOff != 0;
    // On the receiver the packet-size choice is disabled and the audio switch hidden, but the
    // switch is still given the stored value, so it is right when it next appears. The rest of the
    // method is the Bluetooth case, where both are offered.
    if (receiver) {
        mView->setBleDataSizeEnabled(false);
        mView->resetAudioOnOff(audioOn);
        mView->setCheckAudioOnOffStatus(audioOn);
        mView->showAudioOnOff(false);
        return;
    }
    if (preferences.bleDataSize == 1)
        mView->setRadioBleLongDataSize(true);
    else
        mView->setRadioBleShortDataSize(true);
    mView->showAudioOnOff(true);
    mView->setBleDataSizeEnabled(true);
}

// Takes over the list entry that matches the connected mouse: its ids, name and pictures go into
// the preferences, then onto the page.
void MainWindowPresenter::applyModelMatch(const DeviceInfo &entry)
{
    int vid = 0;
    int pid = 0;
    parseId(entry.vid, &vid);
    parseId(entry.pid, &pid);
    mUserPreferences.savePid = pid;
    mUserPreferences.saveVid = vid;
    mUserPreferences.saveCustomerName = entry.customerName;
    mUserPreferences.saveHomeImage = entry.homeImage;
    mUserPreferences.saveExplainImage = entry.explainImage;
    qDebug().noquote().nospace() << "mUserPreferences.savePid: " << pid;
    qDebug().noquote().nospace() << "mUserPreferences.saveVid: " << vid;
    // Saved before the signal goes out, so a listener that reads the preferences finds the new
    // device and not the one before.
    savePreferences(mUserPreferences);
    emit signalGetDeviceInfo(entry);
    showDevicePictures(entry);
    mView->showExplainButton(true);
    // The menu's name and website are filled only for a receiver; the removal branch of
    // deviceInsert() blanks them again.
    if (mDeviceController->receiverInUse()) {
        mView->setMenuDeviceName(entry.customerName);
        mView->setMenuWebsite(entry.url);
    }
}

void MainWindowPresenter::showDevicePictures(const DeviceInfo &info)
{
    // The two pictures differ when their address is empty: the home picture falls back to the
    // default, while the explain picture is left as it is.
    if (info.homeImage.isEmpty())
        mView->setDefaultHomeImage();
    else
        showDevicePicture(info.homeImage, &MainWindowView::setHomeImage);
    if (!info.explainImage.isEmpty())
        showDevicePicture(info.explainImage, &MainWindowView::setExplainImage);
}

// Shows a picture from disk if it is stored, otherwise downloads it to a side file, has it
// checked, renames it into place and only then shows it. The member pointer says which of the
// view's setters gets the path, so both pictures share this route.
void MainWindowPresenter::showDevicePicture(const QString &address,
                                            void (MainWindowView::*show)(QString))
{
    const QString path = devicePicturePath(address);
    if (QFile::exists(path)) {
        // One stored before pictures were kept private is made so now.
        AppPaths::makePrivateFile(path);
        (mView->*show)(path);
        return;
    }
    // Keyed by path, so two requests cannot write the same side file at once. Every way the
    // download can end must take the path out again, or the picture could not be requested any
    // more in this run.
    if (mPicturesLoading.contains(path))
        return;
    mPicturesLoading.insert(path);
    // Into a file of its own first: a download that breaks off leaves no
    // picture behind that would pass for a whole one.
    const QString part = path + QStringLiteral(".part");
    // Made private before the first byte arrives; the picture keeps the mode.
    AppPaths::makePrivateFile(part, true);
    mHttpManager->downloadImage(
        address, part, this,
        [this, address, path, part, show](bool ok, QString) {
            if (!ok) {
                mPicturesLoading.remove(path);
                QFile::remove(part);
                return;
            }
            // Kept only if it decodes, at a size a window can show; the
            // decoding is kept off this thread.
            DevicePicture::checkAside(
                part, this, [this, address, path, part, show](const QString &why) {
                    mPicturesLoading.remove(path);
                    if (!why.isEmpty()) {
                        qDebug().noquote().nospace()
                            << "device picture rejected, not a picture: " << address << " (" << why
                            << ")";
                        QFile::remove(part);
                        return;
                    }
                    // QFile::rename() does not overwrite, so an older picture has to go first.
                    // remove() also returns false when there was no file, hence the second test.
                    // The view gets the path only if the rename worked.
                    if ((QFile::remove(path) || !QFile::exists(path)) && QFile::rename(part, path))
                        (mView->*show)(path);
                });
        },
        [this, address, path, part](const QString &url, QNetworkReply::NetworkError error) {
            // The request's own line leaves out the query that names it.
            qDebug().noquote().nospace() << "device picture not downloaded: " << address;
            mPicturesLoading.remove(path);
            QFile::remove(part);
            onHttpError(url, error);
        });
}

// Keeps the three holders of the settings in step. It does not touch mUserPreferences, so callers
// change that record first and then pass it in; a change left unsaved here would not reach the
// controller or the session.
void MainWindowPresenter::savePreferences(const UserPreferences &preferences)
{
    mDeviceController->setPreferences(preferences);
    mServerSession->setPreferences(preferences);
    PreferencesUtils::getInstance()->setUserPreferences(preferences);
}

// ---- answers of the mouse -------------------------------------------------------------------

void MainWindowPresenter::showDpiRadio(int level)
{
    // Levels and page buttons are numbered differently: level 0 selects button 1, level 1 button 2
    // and level 2 button 0. Any other level leaves the selection alone.
    switch (level) {
    case 0: mView->setRadioDpiLevel1(true); break;
    case 1: mView->setRadioDpiLevel2(true); break;
    case 2: mView->setRadioDpiLevel0(true); break;
    default: break;
    }
}

// The page's two controls of each switch, set from its first report.
void MainWindowPresenter::showSwitchReport(DeviceController::SwitchId id, bool on)
{
    mView->setSwitch(id, MainWindowView::SwitchControl::OnOff, on);
    mView->setSwitch(id, MainWindowView::SwitchControl::Status, on);
}

void MainWindowPresenter::onDeviceBLEAudioMode(int type)
{
    // The mode the mouse reports wins over the stored one: a difference corrects the preference,
    // and the page is set from the report either way.
    if (type != mUserPreferences.bleDataSize) {
        mUserPreferences.bleDataSize = type;
        qDebug().noquote().nospace() << "配置ble长短包失败!";
        savePreferences(mUserPreferences);
    }
    if (type != 0)
        mView->setRadioBleLongDataSize(true);
    else
        mView->setRadioBleShortDataSize(true);
}

// ---- battery and tray status ----------------------------------------------------------------

bool MainWindowPresenter::foregroundFullScreen()
{
    return WinUtils::getInstance()->isForegroundFullScreen();
}

void MainWindowPresenter::onBatteryGood()
{
    removeErrorStatus(MainWindowView::LOW_BATTERY);
    removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
    // The network code goes back in if the server is not online. If it is already listed,
    // addErrorStatus() neither doubles nor moves it.
    if (!mServerSession->isOnline())
        addErrorStatus(MainWindowView::NETWORK_ERROR);
    // With the guards stopped, the next time the battery runs low a notice can come at once and
    // need not wait out the old interval. The choice not to be reminded is kept.
    mTimerLowbatGuard->stop();
    mTimerMinLowbatGuard->stop();
    mTimerTrayBlink->stop();
}

void MainWindowPresenter::onChargeDetected()
{
    // The battery codes go before the new one is added, so that neither is left in the list to
    // come up again when later codes are removed.
    removeErrorStatus(MainWindowView::LOW_BATTERY);
    removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
    addErrorStatus(mServerSession->isOnline() ? MainWindowView::STATUS_NORMAL
                                              : MainWindowView::NETWORK_ERROR);
    mTimerLowbatGuard->stop();
    mTimerMinLowbatGuard->stop();
}

void MainWindowPresenter::onLowBattery()
{
    if (mLowbatNoRemind)
        return;
    // Each level lifts the other's "no longer remind", so a request to be left alone lasts only
    // until the battery state moves to the other level.
    mMinLowbatNoRemind = false;
    if (mTimerLowbatGuard->isActive())
        return;  // at most once per guard interval
    // Stopping the other level's guard lets a further drop raise its own notice at once.
    mTimerMinLowbatGuard->stop();
    // Only the pop-up is held back by a full-screen program; the guard and the tray code follow
    // regardless. The pop-up is therefore not made up for afterwards, but waits for the next
    // low-battery signal that gets past the guard.
    if (!foregroundFullScreen())
        mView->showLowbatView(0);
    mTimerLowbatGuard->start();
    mView->setBatteryEnough(false);
    addErrorStatus(MainWindowView::LOW_BATTERY);
    mTimerTrayBlink->stop();
}

void MainWindowPresenter::onMinLowBattery()
{
    if (mMinLowbatNoRemind)
        return;
    mLowbatNoRemind = false;
    if (mTimerMinLowbatGuard->isActive())
        return;
    mTimerLowbatGuard->stop();
    if (!foregroundFullScreen())
        mView->showLowbatView(1);
    mTimerMinLowbatGuard->start();
    mView->setBatteryEnough(false);
    // The lower level replaces the ordinary low-battery code, so LOW_BATTERY does not come back to
    // the tray once MIN_LOW_BATTERY is removed.
    removeErrorStatus(MainWindowView::LOW_BATTERY);
    addErrorStatus(MainWindowView::MIN_LOW_BATTERY);
    // Restarting a running timer would put off its next change of icon, so it is started only when
    // idle.
    if (!mTimerTrayBlink->isActive())
        mTimerTrayBlink->start();
}

void MainWindowPresenter::onShutdownNotice()
{
    mLowbatNoRemind = false;
    mMinLowbatNoRemind = false;
    mTimerLowbatGuard->stop();
    mTimerMinLowbatGuard->stop();
    removeErrorStatus(MainWindowView::LOW_BATTERY);
    removeErrorStatus(MainWindowView::MIN_LOW_BATTERY);
    // The mouse is off: no data device until it reports itself again.
    const bool own = !mErrorStatus.contains(MainWindowView::HID_ERROR);
    addErrorStatus(MainWindowView::HID_ERROR);
    // Must follow addErrorStatus(), which clears this flag for HID_ERROR. The test above must come
    // before it, since afterwards the list would contain the code in any case. If the error was
    // there already it belongs to a lost connection, and own is false.
    mShutdownShown = own;
    if (!foregroundFullScreen())
        mView->showLowbatView(2);
}

void MainWindowPresenter::onShutdownOver()
{
    // Only an error raised by the shutdown is taken back. If the connection was lost in the
    // meantime, addErrorStatus() or showConnectionCode() has cleared the flag, and the code stays
    // until a link opens.
    if (!mShutdownShown)
        return;
    mShutdownShown = false;
    removeErrorStatus(MainWindowView::HID_ERROR);
}

// Swaps the battery codes for CHARGING on plugging in, and CHARGING for STATUS_NORMAL on
// unplugging. The blinking is stopped too, or its next tick would draw over the charging icon.
void MainWindowPresenter::onPowerPlugIn(bool pluggedIn)
{
    if (pluggedIn) {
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

// Mutes onLowBattery() entirely, tray code included, until onShutdownNotice() or an unmuted
// onMinLowBattery() clears the flag.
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
    if (code == MainWindowView::HID_ERROR)
        mShutdownShown = false;  // the code stands for what adds it last
    // A code already listed keeps its place, so the one shown need not be the one just added: with
    // HID_ERROR, NETWORK_ERROR in the list, adding HID_ERROR again still shows NETWORK_ERROR.
    if (!mErrorStatus.contains(code))
        mErrorStatus.append(code);
    const int shown = mErrorStatus.last();
    mView->setSysTrayStatus(shown, mDeviceController->battery()->batteryText());
    qDebug().noquote().nospace() << "addErrorStatus: " << shown;
}

// The tray is redrawn even if the code was not listed. What comes up is the latest of the
// remaining codes, or the fallback if none is left.
void MainWindowPresenter::removeErrorStatus(int code)
{
    mErrorStatus.removeAll(code);
    showSysTrayStatus();
}

void MainWindowPresenter::showSysTrayStatus()
{
    // Used only when no code is listed. The battery monitor's change signal also calls this
    // method, which renews the battery text while the code stays the same.
    int code = mDeviceController->battery()->charging() ? MainWindowView::CHARGING
                                                        : MainWindowView::STATUS_NORMAL;
    if (!mErrorStatus.isEmpty())
        code = mErrorStatus.last();
    mView->setSysTrayStatus(code, mDeviceController->battery()->batteryText());
}

void MainWindowPresenter::onTrayBlink()
{
    // Switches between icon frames 3 and 0 at each half-second tick, so a full blink takes one
    // second.
    mBlinkPhase = !mBlinkPhase;
    mView->setSysTrayIconFrame(mBlinkPhase ? 3 : 0);
}

void MainWindowPresenter::onChrgeUpSysTrayAnimation()
{
    // Counts up before drawing, so from 0 a pass shows frames 1 to 24. The reset after 24 makes 1
    // the next frame, and at 100 ms a step the pass takes 2.4 seconds.
    ++mTrayAnimationFrame;
    mView->setSysTrayIconFrame(mTrayAnimationFrame);
    if (mTrayAnimationFrame >= kTrayAnimationFrames)
        mTrayAnimationFrame = 0;
}

void MainWindowPresenter::onShowTrayPowerValue()
{
    qDebug().noquote().nospace() << "=======isShowPowerHint: " << boolText(mTestViewShown);
    // Each call flips between on and off. Switching on shows a message at once, but the first
    // readings come with the first timeout, 5 seconds later.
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
    const Device device = mServerSession->device();
    // The last arg() call takes both ids together and fills %3 and %4 in one pass, so a percent
    // sign followed by a digit inside the first id is not taken for a place to fill.
    mView->showMessage(QStringLiteral("电量:%1; 音量:%2\nRID:%3\nDID:%4")
                           .arg(mDeviceController->battery()->batteryValue())
                           .arg(mView->getAudioVolume())
                           .arg(device.remoteFlashID, device.dongleFlashID));
}
