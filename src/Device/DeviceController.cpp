#include "Device/DeviceController.h"

#include "BLE/BLEManager.h"
#include "CustomTimer.h"
#include "Device/BatteryMonitor.h"
#include "Hid/DeviceManager.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScreen>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <iterator>

namespace {

constexpr int kDeviceTickMs = 200;
constexpr int kDeviceMessageMs = 300;
constexpr int kOpenAttempts = 49;       // about ten seconds of ticks
constexpr int kMaxOpenDelayMs = 10000;  // a longer wait from the server is cut to this
constexpr int kDpiLevelTries = 5;
// Writes of one wanted DPI value the mouse does not confirm before it is left alone.
constexpr int kDpiWriteTries = 3;
// The same for a switch.
constexpr int kSwitchWriteTries = 3;
// A model the server's list does not know is asked for at the chain's pace
// this many times, then with a wait that doubles from two ticks up to this.
constexpr int kModelAsksAtPace = 5;
constexpr qint64 kModelAskMaxWaitMs = 60000;
// The microphone gain: the upkeep's period, and the range kept where the
// model report gives none.
constexpr int kVolumeUpkeepMs = 200;
constexpr int kDefaultVolumeMax = 40;
constexpr int kDefaultVolumeMin = 28;

std::atomic<DeviceController *> gCurrent{nullptr};

using LinkFace = DeviceMessageHandler;
using Status = DeviceController::DeviceStatus;
using Row = DeviceController::SwitchRow;

// The switches of the mouse. A new switch is a row here (with its SwitchId
// and DeviceStatus member), its commands and reply in src/Hid/DeviceMessage,
// and its controls on the settings page.
const Row kSwitchRows[] = {
    {DeviceController::LowbatReport, &Status::lowbatReport, DeviceCommand::GetLowbatReport,
     DeviceCommand::SetLowbatReport, DeviceEventKind::LowbatReport, -1, true, "low-battery report",
     "onDeviceLowbatReport enable:", false},
    {DeviceController::Shake, &Status::shake, DeviceCommand::GetShake, DeviceCommand::SetShake,
     DeviceEventKind::Shake, MODEL_SHAKE, false, "shake", "onDeviceShake enable:", false},
    {DeviceController::Lamplight, &Status::lamplight, DeviceCommand::GetLamplight,
     DeviceCommand::SetLamplight, DeviceEventKind::Lamplight, MODEL_LAMPLIGHT, false, "lamplight",
     "onDeviceLamplight enable:", true},
    {DeviceController::SoundEffect, &Status::soundEffect, DeviceCommand::GetSoundEffect,
     DeviceCommand::SetSoundEffect, DeviceEventKind::SoundEffect, MODEL_SOUND_EFFECT, false,
     "sound effect", "onDeviceSoundEffect enable:", false},
};
constexpr int kSwitchCount = int(std::size(kSwitchRows));
// The settings loop's steps: the DPI, then one a switch.
constexpr int kSettingsLoopSlots = 1 + kSwitchCount;

const Row &rowOf(DeviceController::SwitchId id)
{
    for (const Row &row : kSwitchRows) {
        if (row.id == id)
            return row;
    }
    Q_UNREACHABLE();
}

// The feature bits the switches read; the others leave a report the same.
int switchFeatureMask()
{
    int mask = 0;
    for (const Row &row : kSwitchRows) {
        if (row.modelBit >= 0)
            mask |= 1 << row.modelBit;
    }
    return mask;
}

}  // namespace

DeviceController::DeviceController(QObject *parent) : QObject(parent)
{
    mLink.openTime.id = -1;
    mClock.start();
    mBattery = new BatteryMonitor(this);
    mDeviceManager = DeviceManager::getInstance();
    mBLEManager = BLEManager::getInstance();
    listenTo(mDeviceManager);
    listenTo(mBLEManager);
    connect(mDeviceManager, &DeviceManager::signalDongleVersion, this,
            &DeviceController::onDeviceDongleVersion);
    // Only the BLE link reports these two.
    connect(mBLEManager, &BLEManager::signalBLEAudioMode, this,
            &DeviceController::signalBleDataSizeReported);
    connect(mBLEManager, &BLEManager::signalMouseOnline, this,
            &DeviceController::signalBleMouseHeard);

    mTimerDeviceController = new CustomTimer(kDeviceTickMs, [this] { onTimerDeviceController(); });

    mSettingsLoop = new SettingsLoop(
        kDeviceMessageMs, [this] { onTimerDeviceMessage(); },
        [this] { return settingsLoopHasWork(); }, this);

    mTimerDelayOpenDevice = new QTimer(this);
    mTimerDelayOpenDevice->setSingleShot(true);
    connect(mTimerDelayOpenDevice, &QTimer::timeout, this, [this] {
        qDebug().noquote().nospace() << "延时结束...";
        QMutexLocker locker(&mMutex);
        mLink.delayedOpenRunning = false;
    });
    // Emitted by the tick; the timer belongs to the GUI thread.
    connect(this, &DeviceController::signalStartDeviceDelayOpen, this,
            &DeviceController::startDelayedOpen, Qt::QueuedConnection);

    mTimerVolume = new QTimer(this);
    mTimerVolume->setObjectName(QStringLiteral("gainUpkeep"));
    mTimerVolume->setInterval(Intervals::ms(kVolumeUpkeepMs));
    connect(mTimerVolume, &QTimer::timeout, this, &DeviceController::onVolumeUpkeep);
    gCurrent.store(this);
}

DeviceController::~DeviceController()
{
    DeviceController *self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
    // The tick calls into this object; it must be out of the callback first.
    mTimerDeviceController->stop();
    delete mTimerDeviceController;
}

void DeviceController::listenTo(DeviceMessageHandler *link)
{
    // Emitted on the link's own thread; each arrives queued on the GUI thread.
    connect(link, &LinkFace::signalAuthResult, this, &DeviceController::onDeviceAuthResult);
    // The gain upkeep hears the receiver only: the gain a BLE mouse reports is
    // not kept.
    if (link == mDeviceManager) {
        connect(link, &LinkFace::signalAudioVolume, this, &DeviceController::onDeviceAudioVolume,
                Qt::QueuedConnection);
        connect(link, &LinkFace::signalVolumeAdjust, this, &DeviceController::onVolumeAdjust,
                Qt::QueuedConnection);
    }
    connect(link, &LinkFace::signalDongleFlashID, this, &DeviceController::onDeviceDongleFlashID);
    connect(link, &LinkFace::signalRemoteFlashID, this, &DeviceController::onDeviceRemoteFlashID);
    connect(link, &LinkFace::signalRemoteVersion, this, &DeviceController::onDeviceRemoteVersion);
    connect(link, &LinkFace::signalMouseActive, this, &DeviceController::onDeviceMouseActive);
    connect(link, &LinkFace::signalModelFeatures, this, &DeviceController::onDeviceModelFeatures);
    connect(link, &LinkFace::signalDpi, this, &DeviceController::onDeviceDpi);
    connect(link, &LinkFace::signalChangeMouseDpiKey, this, &DeviceController::onChangeMouseDpiKey);
    connect(link, &LinkFace::signalDpiLevelValue, this, &DeviceController::onDeviceDpiLevelValue);
    connect(link, &LinkFace::signalCpi, this, &DeviceController::onDeviceCpi);
    connect(link, &LinkFace::signalSwitchReport, this, [this](DeviceEventKind kind, int value) {
        for (const Row &row : kSwitchRows) {
            if (row.report == kind)
                switchAnswered(row.id, value);
        }
    });
    connect(link, &LinkFace::signalLowbat, mBattery, &BatteryMonitor::lowbatReported);
    connect(link, &LinkFace::signalMinLowbat, mBattery, &BatteryMonitor::minLowbatReported);
    connect(link, &LinkFace::signalDevicePowerPlugIn, mBattery,
            &BatteryMonitor::powerPlugInReported);
    connect(link, &LinkFace::signalMouseShutdown, mBattery, &BatteryMonitor::shutdownReported);
    connect(link, &LinkFace::signalBatteryValue, mBattery, &BatteryMonitor::batteryReported);
}

template <typename F>
void DeviceController::post(F &&effect)
{
    QMetaObject::invokeMethod(this, std::forward<F>(effect), Qt::QueuedConnection);
}

int DeviceController::openDelay(int ms)
{
    return qBound(0, ms, kMaxOpenDelayMs);
}

bool DeviceController::parseId(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok, 16);
    return ok && *value > 0 && *value <= 0xFFFF;
}

// ---- the tick thread and what the rest of the program asks -----------------------------------

void DeviceController::startTick()
{
    mTimerDeviceController->start();
}

void DeviceController::stopTick()
{
    mTimerDeviceController->stop();
}

bool DeviceController::tickRunning() const
{
    return mTimerDeviceController->isActive();
}

int DeviceController::deviceType() const
{
    QMutexLocker locker(&mMutex);
    return mLink.deviceType;
}

int DeviceController::openedLinkType() const
{
    QMutexLocker locker(&mMutex);
    return mLink.openedLinkType;
}

DeviceMessageHandler *DeviceController::openLink() const
{
    return link(deviceType());
}

DeviceMessageHandler *DeviceController::link(int type) const
{
    if (type == DeviceType::Receiver)
        return mDeviceManager;
    if (type == DeviceType::BleMouse)
        return mBLEManager;
    return nullptr;
}

bool DeviceController::isOpened() const
{
    QMutexLocker locker(&mMutex);
    return mLink.status.opened;
}

bool DeviceController::isDeviceInfoReady() const
{
    return mDeviceInfoReady;
}

DeviceController::DeviceStatus DeviceController::status() const
{
    QMutexLocker locker(&mMutex);
    return mLink.status;
}

DeviceInfo DeviceController::currentDevice() const
{
    QMutexLocker locker(&mMutex);
    return mLink.current;
}

void DeviceController::setCurrentDevice(const DeviceInfo &info)
{
    QMutexLocker locker(&mMutex);
    mLink.current = info;
}

QList<DeviceInfo> DeviceController::deviceInfoList() const
{
    QMutexLocker locker(&mMutex);
    return mLink.infoList;
}

void DeviceController::setDeviceInfoList(const QList<DeviceInfo> &list)
{
    QMutexLocker locker(&mMutex);
    mLink.infoList = list;
    // A new list may know the model: ask for it again at once.
    mLink.status.model.asks = 0;
    mLink.status.model.nextAskMs = 0;
    mLink.status.model.unlisted = false;
    // A first start offline had nothing to look the receiver up in: try again.
    if (!mLink.status.opened && !list.isEmpty()) {
        mLink.openAttempts = 0;
        mLink.openGivenUp = false;
    }
}

void DeviceController::setPreferences(const UserPreferences &preferences)
{
    QMutexLocker locker(&mMutex);
    mLink.preferences = preferences;
}

void DeviceController::retryBle()
{
    QMutexLocker locker(&mMutex);
    mLink.tryBle = true;
}

// ---- the delay before opening ------------------------------------------------------------

bool DeviceController::openTimeKnown() const
{
    QMutexLocker locker(&mMutex);
    return mLink.openTime.id != -1;
}

void DeviceController::setOpenTime(int id, int ms)
{
    {
        QMutexLocker locker(&mMutex);
        mLink.openTime.id = id;
        mLink.openTime.time = ms;
    }
    mTimerDelayOpenDevice->setInterval(ms);
}

void DeviceController::useSavedOpenDelay(int ms)
{
    setOpenTime(1, ms);
    startDelayedOpen();
}

void DeviceController::keepOpenDelay(int ms)
{
    {
        QMutexLocker locker(&mMutex);
        mLink.openTime.time = ms;
    }
    mTimerDelayOpenDevice->setInterval(ms);
}

void DeviceController::startDelayedOpen()
{
    {
        QMutexLocker locker(&mMutex);
        mLink.delayedOpenRunning = true;
    }
    mTimerDelayOpenDevice->start();
}

// ---- opening -----------------------------------------------------------------------------------

void DeviceController::openDevice()
{
    // Tick thread: only device operations here; the rest is posted.
    int openTimeId = 0;
    bool delayStarted = false;
    bool delayRunning = false;
    bool skipDelay = false;
    {
        QMutexLocker locker(&mMutex);
        openTimeId = mLink.openTime.id;
        delayStarted = mLink.status.delayOpen;
        delayRunning = mLink.delayedOpenRunning;
        skipDelay = mLink.skipOpenDelay;
        if (openTimeId != -1 && !delayStarted) {
            mLink.status.delayOpen = true;
            mLink.delayedOpenRunning = true;
        }
    }
    if (openTimeId == -1) {
        emit signalOpenTimeWanted();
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
            mLink.delayedOpenRunning = false;
        }
        post([this] { mTimerDelayOpenDevice->stop(); });
    }

    // The window of attempts starts once the delay is over.
    UserPreferences saved;
    QList<DeviceInfo> list;
    bool tryBle = false;
    bool taken = false;
    {
        QMutexLocker locker(&mMutex);
        taken = mLink.deviceType != DeviceType::None;
        if (mLink.openAttempts >= kOpenAttempts) {
            // With no link at the end of the attempts the tray tells so, once.
            const bool last = mLink.openAttempts == kOpenAttempts;
            mLink.openAttempts = kOpenAttempts + 1;
            mLink.openGivenUp = true;
            locker.unlock();
            if (last)
                emit signalOpenFailed();
            return;
        }
        ++mLink.openAttempts;
        saved = mLink.preferences;
        list = mLink.infoList;
        tryBle = mLink.tryBle;
    }
    const int saveVid = saved.saveVid;
    const int savePid = saved.savePid;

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
                mLink.current.vid = QString::number(saveVid, 16);
                mLink.current.pid = QString::number(savePid, 16);
                mLink.current.customerName = saved.saveCustomerName;
                mLink.current.homeImage = saved.saveHomeImage;
                mLink.current.explainImage = saved.saveExplainImage;
                mLink.status.opened = true;
                mLink.deviceType = DeviceType::Receiver;
                mLink.openedLinkType = DeviceType::Receiver;
                mLink.insertSeen = true;  // plugged in, so its removal counts
            }
            emit signalDeviceOpened(DeviceType::Receiver, false);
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
                mLink.current = info;
                mLink.status.opened = true;
                mLink.deviceType = DeviceType::Receiver;
                mLink.openedLinkType = DeviceType::Receiver;
                mLink.insertSeen = true;
            }
            emit signalDeviceOpened(DeviceType::Receiver, true);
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
                mLink.status.opened = true;
                mLink.deviceType = DeviceType::BleMouse;
                mLink.openedLinkType = DeviceType::BleMouse;
                mLink.bleMouseOnline = true;
                mLink.tryBle = false;
            }
            if (wasOpen)
                qDebug().noquote().nospace() << "removeErr MainWindowView::HID_ERROR";
            emit signalDeviceOpened(DeviceType::BleMouse, true);
            return;
        }
    }

    emit signalOpenFailed();
    qDebug().noquote().nospace() << "addErr MainWindowView::HID_ERROR 222";
}

// ---- presence ----------------------------------------------------------------------------------

bool DeviceController::beginArrival(bool *wasBle)
{
    QMutexLocker locker(&mMutex);
    if (!mLink.insertSeen) {
        mLink.changePending = true;
        mLink.insertSeen = true;
    } else if (!mLink.changePending && !mLink.openGivenUp
               && mLink.deviceType != DeviceType::BleMouse) {
        return false;  // one plug-in gives several notices
    }
    mLink.connectionShown = false;
    mLink.openAttempts = 0;
    mLink.skipOpenDelay = false;
    *wasBle = mLink.deviceType == DeviceType::BleMouse;
    return true;
}

void DeviceController::finishArrival()
{
    {
        QMutexLocker locker(&mMutex);
        mLink.deviceType = DeviceType::None;
        mLink.changePending = false;
    }
    mSettingsLoop->stop();
}

void DeviceController::clearStatusForArrival()
{
    {
        QMutexLocker locker(&mMutex);
        mLink.status = DeviceStatus();
        mLink.status.delayOpen = true;
        mLink.readyPosted = false;
    }
    mTimerDelayOpenDevice->setSingleShot(true);
    startDelayedOpen();
}

bool DeviceController::beginRemoval()
{
    QMutexLocker locker(&mMutex);
    if (mLink.insertSeen) {
        mLink.changePending = true;
        mLink.insertSeen = false;
    } else if (!mLink.changePending) {
        return false;
    }
    return true;
}

bool DeviceController::endRemoval()
{
    {
        QMutexLocker locker(&mMutex);
        mLink.changePending = false;
    }
    if (mDeviceManager->isOpen())
        mDeviceManager->close();
    bool lastOnline = false;
    {
        QMutexLocker locker(&mMutex);
        mLink.skipOpenDelay = true;
        lastOnline = mLink.lastOnlineNotice;
    }
    qDebug().noquote().nospace() << "Hid device close";
    if (lastOnline) {
        qDebug().noquote().nospace() << "Mouse is Ble mode, restart open";
        QMutexLocker locker(&mMutex);
        mLink.openGivenUp = true;
        mLink.tryBle = true;
        return true;
    }
    {
        QMutexLocker locker(&mMutex);
        mLink.deviceType = DeviceType::None;
        mLink.status.delayOpen = true;  // kept record: only the next arrival reopens
    }
    mSettingsLoop->stop();
    return false;
}

void DeviceController::setOnlineNotice(bool online)
{
    QMutexLocker locker(&mMutex);
    mLink.lastOnlineNotice = online;
}

void DeviceController::setBleMouseOnline(bool online)
{
    QMutexLocker locker(&mMutex);
    mLink.bleMouseOnline = online;
}

void DeviceController::giveUpOpening()
{
    QMutexLocker locker(&mMutex);
    mLink.openGivenUp = true;
}

bool DeviceController::showConnection(bool connected)
{
    QMutexLocker locker(&mMutex);
    if (connected == mLink.connectionShown)
        return false;
    mLink.connectionShown = connected;
    return true;
}

// ---- answers of the mouse ------------------------------------------------------------------

void DeviceController::onDeviceAuthResult(bool success)
{
    qDebug().noquote().nospace() << "onDeviceAuthResult:" << boolText(success);
    authDone();  // a failed handshake does not stop the chain
    emit signalHandshakeDone();
    mSettingsLoop->start();
}

void DeviceController::onDeviceDongleFlashID(QString id)
{
    qDebug().noquote().nospace() << "onDeviceDongleFlashID";
    dongleFlashIDReceived();
    emit signalDongleFlashID(id);
}

void DeviceController::onDeviceRemoteFlashID(QString id)
{
    qDebug().noquote().nospace() << "onDeviceRemoteFlashID";
    remoteFlashIDReceived();
    emit signalRemoteFlashID(id);
}

void DeviceController::onDeviceDongleVersion(QString dongleVersion)
{
    qDebug().noquote().nospace() << "onDeviceDongleVersion";
    dongleVersionReceived();
    mBattery->dongleFirmwareReported(dongleVersion);
}

void DeviceController::onDeviceRemoteVersion(QString)
{
    qDebug().noquote().nospace() << "onDeviceRemoteVersion";
    remoteVersionReceived();
}

void DeviceController::onDeviceMouseActive(bool active)
{
    qDebug().noquote().nospace() << "onDeviceMouseActive:" << boolText(active);
    mouseActive(active);
    emit signalMouseActive(active);
}

void DeviceController::onDeviceModule(int lamplightModule, int shakeModule, int soundEffectModule,
                                      int keyType)
{
    const auto bit = [](int flag, int position) { return flag != 0 ? 1 << position : 0; };
    onDeviceModelFeatures(bit(lamplightModule, MODEL_LAMPLIGHT) | bit(shakeModule, MODEL_SHAKE)
                              | bit(soundEffectModule, MODEL_SOUND_EFFECT),
                          keyType);
}

void DeviceController::onDeviceModelFeatures(int features, int keyType)
{
    features &= switchFeatureMask();
    // A model the server's list did not know is asked for again and again;
    // the same answer is logged, saved and acted on once.
    const bool news = moduleReported(features, keyType);
    if (news) {
        qDebug().noquote().nospace()
            << "onDeviceModule lamplight:" << ((features >> MODEL_LAMPLIGHT) & 1);
        qDebug().noquote().nospace() << "onDeviceModule keyType:" << keyType;
    }
    DeviceInfo current;
    QList<DeviceInfo> list;
    int type = DeviceType::None;
    {
        QMutexLocker locker(&mMutex);
        current = mLink.current;
        list = mLink.infoList;
        type = mLink.deviceType;
    }
    emit signalModuleReported(features, keyType, news);

    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        preferences = mLink.preferences;
    }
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
        if (news) {
            mDeviceManager->setAudioEnableKeepAlive(false);
            mDeviceManager->setLowbatReport(true);
            qDebug().noquote().nospace() << "mCurDevInf.vid: " << current.vid;
            qDebug().noquote().nospace() << "mCurDevInf.pid: " << current.pid;
        }
        int vid = 0;
        int pid = 0;
        if (!parseId(current.vid, &vid) || !parseId(current.pid, &pid)
            || !findEntry(vid, pid, &entry)) {
            moduleNotListed();
            return;  // asked again until the server's list knows the model
        }
        matchModel(entry);
        mDeviceManager->setLowbatReport(true);
        mDeviceManager->setAudioEnableKeepAlive(audioOn);
        mDeviceManager->getDevicePowerPlugIn();
        return;
    }

    // The BLE model report names no ids: the mouse is the one last matched.
    if (!findEntry(preferences.saveVid, preferences.savePid, &entry)) {
        moduleNotListed();
        return;
    }
    matchModel(entry);
    mBLEManager->setLowbatReport(true);
    mBLEManager->setAudioEnableKeepAlive(audioOn);
    mBattery->noDongleFirmware();
    mBLEManager->getDevicePowerPlugIn();
}

void DeviceController::matchModel(const DeviceInfo &entry)
{
    setCurrentDevice(entry);
    emit signalModelMatched(entry);
    moduleMatched();
}

void DeviceController::onDeviceDpi(int level)
{
    qDebug().noquote().nospace() << "onDeviceDpi:" << level;
    int preferred = 0;
    {
        QMutexLocker locker(&mMutex);
        preferred = mLink.preferences.dpiValue;
    }
    if (dpiReported(level, preferred))
        emit signalDpiShown(level);
}

void DeviceController::onChangeMouseDpiKey(int level)
{
    dpiKeyPressed(level);
    emit signalDpiKeyPressed(level);
}

void DeviceController::onDeviceCpi(int value)
{
    qDebug().noquote().nospace() << "MainWindowPresenter::onDeviceCpi:" << value;
    bool confirmed = false;
    const bool shown = cpiReported(value, &confirmed);
    if (shown || confirmed)
        emit signalCpiReported(value, shown, confirmed);
}

int DeviceController::optimalCpi(int value1, int value2, int value3, int screenWidth)
{
    const double ratio = (value1 / 1000.0 + value2 / 1200.0 + value3 / 1600.0) / 3.0;
    return static_cast<int>(std::trunc(ratio * (screenWidth / 1.2)));
}

void DeviceController::onDeviceDpiLevelValue(int value1, int value2, int value3)
{
    qDebug().noquote().nospace() << "Dpi value: v1:" << value1 << " v2: " << value2
                                 << " v3: " << value3;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->geometry().width() : 0;
    const int best = optimalCpi(value1, value2, value3, width);
    qDebug().noquote().nospace() << "====bestCpiValue: " << best;
    dpiLevelValues(best);
    emit signalDpiLevelValues(width);
}

void DeviceController::switchAnswered(SwitchId id, int value)
{
    const Row &row = rowOf(id);
    const bool on = value != 0;
    if (row.numberInLog)
        qDebug().noquote().nospace() << row.answerLog << value;
    else
        qDebug().noquote().nospace() << row.answerLog << boolText(on);
    const bool first = switchReported(id, on);
    if (id == LowbatReport)
        qDebug().noquote().nospace() << "mDeviceStatus.lowbatReport.status: " << boolText(on);
    if (first)
        emit signalSwitchReported(id, on);
}

const QList<DeviceController::SwitchRow> &DeviceController::switchRows()
{
    static const QList<SwitchRow> rows(std::begin(kSwitchRows), std::end(kSwitchRows));
    return rows;
}

DeviceController::DeviceStatus::Switch &DeviceController::switchOf(SwitchId id)
{
    return mLink.status.*rowOf(id).status;
}

DeviceController::DeviceStatus::Switch &DeviceController::switchOf(SwitchId id, DeviceStatus &st)
{
    return st.*rowOf(id).status;
}

const DeviceController::DeviceStatus::Switch &DeviceController::switchOf(SwitchId id,
                                                                         const DeviceStatus &st)
{
    return st.*rowOf(id).status;
}

bool DeviceController::modelHasSwitch(SwitchId id, int features)
{
    const int bit = rowOf(id).modelBit;
    return bit < 0 || ((features >> bit) & 1) != 0;
}

bool DeviceController::switchUsable(SwitchId id, const DeviceStatus &st)
{
    // A switch every mouse has: its supported flag is not used.
    return rowOf(id).modelBit < 0 || switchOf(id, st).supported;
}

void DeviceController::authDone()
{
    QMutexLocker locker(&mMutex);
    mLink.status.auth = true;
}

void DeviceController::dongleFlashIDReceived()
{
    QMutexLocker locker(&mMutex);
    mLink.status.dongleFlashIDReceived = true;
}

void DeviceController::remoteFlashIDReceived()
{
    QMutexLocker locker(&mMutex);
    mLink.status.remoteFlashIDReceived = true;
}

void DeviceController::dongleVersionReceived()
{
    QMutexLocker locker(&mMutex);
    mLink.status.dongleVersionReceived = true;
}

void DeviceController::remoteVersionReceived()
{
    QMutexLocker locker(&mMutex);
    mLink.status.remoteVersionReceived = true;
}

void DeviceController::mouseActive(bool active)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    mLink.status.active.received = true;
    mLink.status.active.status = active;
}

// A new wanted value, or a report that confirms it, starts the writes afresh.
void DeviceController::wantDpiLocked(int value)
{
    mLink.status.dpi.wanted = value;
    mLink.status.dpi.writes = 0;
    mLink.status.dpi.readBack = false;
    mLink.status.dpi.givenUp = false;
}

void DeviceController::wantDpi(int value)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    wantDpiLocked(value);
}

bool DeviceController::dpiReported(int level, int preferredValue)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    DeviceStatus &st = mLink.status;
    st.dpi.status = level;
    if (!st.dpi.received) {
        st.dpi.received = true;
        // A CPI value is asked for only once the level values are known;
        // without them the mouse keeps the level it has.
        wantDpiLocked(preferredValue <= 2 ? preferredValue : level);
        return true;
    }
    if (level != st.dpi.wanted)
        return false;
    wantDpiLocked(level);
    return true;
}

bool DeviceController::cpiReported(int value, bool *confirmed)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    DeviceStatus &st = mLink.status;
    st.dpi.status = value;
    *confirmed = false;
    if (!st.dpi.received) {
        st.dpi.received = true;
        wantDpiLocked(st.bestCpiValue);
        return true;
    }
    if (value != st.dpi.wanted)
        return false;
    *confirmed = true;
    wantDpiLocked(value);
    return true;
}

void DeviceController::dpiKeyPressed(int level)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    mLink.status.dpi.received = true;
    mLink.status.dpi.status = level;
    wantDpiLocked(level);
}

void DeviceController::dpiLevelValues(int best)
{
    QMutexLocker locker(&mMutex);
    mLink.status.dpiLevels.received = true;
    mLink.status.bestCpiValue = best;
    mLink.status.optimalDpi = true;
}

int DeviceController::bestCpiValue() const
{
    QMutexLocker locker(&mMutex);
    return mLink.status.bestCpiValue;
}

bool DeviceController::moduleReported(int features, int keyType)
{
    features &= switchFeatureMask();
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    mLink.status.keyType = keyType;
    for (const Row &row : kSwitchRows) {
        if (row.modelBit >= 0)
            (mLink.status.*row.status).supported = modelHasSwitch(row.id, features);
    }
    auto &model = mLink.status.model;
    const bool same = model.features == features && model.keyType == keyType;
    model.features = features;
    model.keyType = keyType;
    return !(same && model.unlisted);
}

void DeviceController::moduleMatched()
{
    QMutexLocker locker(&mMutex);
    mLink.status.module = true;
    mLink.status.model.unlisted = false;
}

void DeviceController::moduleNotListed()
{
    QMutexLocker locker(&mMutex);
    mLink.status.model.unlisted = true;
}

bool DeviceController::switchReported(SwitchId id, bool on)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    DeviceStatus::Switch &s = switchOf(id);
    s.status = on;
    if (s.received) {
        if (on == s.wanted)
            wantSwitchLocked(s, on);  // confirmed: a later change writes afresh
        return false;
    }
    s.received = true;
    wantSwitchLocked(s, on);
    return true;
}

// A new wanted value, or a report that confirms it, starts the writes afresh.
void DeviceController::wantSwitchLocked(DeviceStatus::Switch &s, bool wanted)
{
    s.wanted = wanted;
    s.writes = 0;
    s.readBack = false;
    s.givenUp = false;
}

void DeviceController::setWantedSwitch(SwitchId id, bool wanted)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    wantSwitchLocked(switchOf(id), wanted);
}

void DeviceController::switchWritten(SwitchId id)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    DeviceStatus::Switch &s = switchOf(id);
    ++s.writes;
    s.readBack = true;
}

void DeviceController::writeSwitchAtOnce(SwitchId id, bool wanted)
{
    setWantedSwitch(id, wanted);
    if (DeviceMessageHandler *l = openLink()) {
        l->send(rowOf(id).write, wanted);
        switchWritten(id);
    }
}

void DeviceController::chooseSwitch(SwitchId id, bool wanted)
{
    if (rowOf(id).writtenAtOnce)
        writeSwitchAtOnce(id, wanted);
    else
        setWantedSwitch(id, wanted);
}

// ---- the query chain -----------------------------------------------------------------------

void DeviceController::ask(int type, void (DeviceMessageHandler::*command)())
{
    if (DeviceMessageHandler *l = link(type))
        (l->*command)();
}

template <typename T>
void DeviceController::write(int type, void (DeviceMessageHandler::*command)(T), T value)
{
    if (DeviceMessageHandler *l = link(type))
        (l->*command)(value);
}

void DeviceController::send(int type, DeviceCommand command, qint64 value)
{
    if (DeviceMessageHandler *l = link(type))
        l->send(command, value);
}

void DeviceController::onTimerDeviceController()
{
    DeviceStatus st;
    int type = DeviceType::None;
    bool connectionShown = false;
    bool bleOnline = false;
    int dpiValue = 0;
    {
        QMutexLocker locker(&mMutex);
        if (!mLink.status.opened) {
            locker.unlock();
            openDevice();
            return;
        }
        mLink.openGivenUp = false;
        st = mLink.status;
        type = mLink.deviceType;
        connectionShown = mLink.connectionShown;
        bleOnline = mLink.bleMouseOnline;
        dpiValue = mLink.preferences.dpiValue;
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

    if (!st.auth) {
        const bool open =
            type == DeviceType::BleMouse ? mBLEManager->isOpen() : mDeviceManager->isOpen();
        qDebug().noquote().nospace() << "mDeviceStatus.auth: " << boolText(st.auth)
                                     << (type == DeviceType::BleMouse ? ", mBLEManager state():"
                                                                      : ", mDeviceManager state():")
                                     << boolText(open);
        ask(type, &LinkFace::deviceAuth);
        return;
    }
    if (!st.active.received) {
        ask(type, &LinkFace::getActive);
        return;
    }
    if (type == DeviceType::Receiver && !st.active.status)
        return;  // the receiver waits until the mouse reports itself
    // Receiver-only steps: a BLE mouse has no receiver to answer them.
    if (!st.dongleVersionReceived && type != DeviceType::BleMouse) {
        ask(type, &LinkFace::getDongleVersion);
        return;
    }
    if (!st.module && type != DeviceType::None && takeModelAsk())
        ask(type, &LinkFace::getModule);
    if (!st.dongleFlashIDReceived && type != DeviceType::BleMouse) {
        ask(type, &LinkFace::getDongleFlashID);
        return;
    }
    if (!st.remoteFlashIDReceived) {
        ask(type, &LinkFace::getRemoteFlashID);
        return;
    }
    if (!st.remoteVersionReceived) {
        ask(type, &LinkFace::getRemoteVersion);
        return;
    }
    if (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) {
        ask(type, &LinkFace::getDPILevelValue);
        QMutexLocker locker(&mMutex);
        ++mLink.status.dpiLevels.tries;
        return;
    }
    if (!st.dpi.received) {
        if (dpiValue > 2 && st.dpiLevels.received)
            ask(type, &LinkFace::getCpi);
        else
            ask(type, &LinkFace::getDpi);
        return;
    }
    for (const Row &row : kSwitchRows) {
        if (switchUsable(row.id, st) && askOrWriteSwitch(type, row.id, st.*row.status))
            return;
    }
    {
        QMutexLocker locker(&mMutex);
        if (mLink.readyPosted && !mLink.readyNoticeWanted)
            return;  // nothing new for the GUI thread
        mLink.readyPosted = true;
    }
    post([this] {
        mDeviceInfoReady = true;
        emit signalDeviceInfoReady();
    });
}

// ---- the settings loop ---------------------------------------------------------------------

void DeviceController::setReadyNoticeWanted(bool wanted)
{
    QMutexLocker locker(&mMutex);
    mLink.readyNoticeWanted = wanted;
}

// Mirrors onTimerDeviceMessage. Only the states of a ready mouse that has
// what is wanted (or is not linked to its receiver) count as none; a closed
// link or an unfinished chain keeps the loop stepping as it always did.
bool DeviceController::settingsLoopHasWork() const
{
    DeviceStatus st;
    int type = DeviceType::None;
    {
        QMutexLocker locker(&mMutex);
        st = mLink.status;
        type = mLink.deviceType;
    }
    if (!mDeviceInfoReady || !st.module || !st.active.received)
        return true;
    if (type == DeviceType::Receiver) {
        if (!mDeviceManager->isOpen())
            return true;
        if (!st.active.status)
            return false;  // only the position moves until the mouse links
    } else if (type != DeviceType::BleMouse || !mBLEManager->isOpen()) {
        return true;
    }
    const auto differs = [](const DeviceStatus::Switch &s) {
        return !s.received || (s.wanted != s.status && (s.readBack || !s.givenUp));
    };
    const bool dpiWork =
        (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) || !st.dpi.received
        || (st.dpi.wanted != st.dpi.status && (st.dpi.readBack || !st.dpi.givenUp));
    if (dpiWork)
        return true;
    for (const Row &row : kSwitchRows) {
        if (switchUsable(row.id, st) && differs(st.*row.status))
            return true;
    }
    return false;
}

// Like the DPI: every write is followed by a read-back, and a value still not
// confirmed after a few writes is logged once and left alone, so the chain
// goes on past it and the loop comes to rest.
bool DeviceController::askOrWriteSwitch(int type, SwitchId id, const DeviceStatus::Switch &s)
{
    const Row &row = rowOf(id);
    if (!s.received) {
        send(type, row.ask);
        return true;
    }
    if (s.wanted == s.status)
        return false;
    if (s.readBack) {
        send(type, row.ask);
        QMutexLocker locker(&mMutex);
        DeviceStatus::Switch &now = switchOf(id);
        if (now.wanted == s.wanted)
            now.readBack = false;
        return true;
    }
    if (s.writes >= kSwitchWriteTries) {
        bool report = false;
        {
            QMutexLocker locker(&mMutex);
            DeviceStatus::Switch &now = switchOf(id);
            report = now.wanted == s.wanted && !now.givenUp;
            if (report)
                now.givenUp = true;
        }
        if (report) {
            qDebug().noquote().nospace()
                << "the mouse did not take the " << row.name << " setting " << boolText(s.wanted)
                << " after " << kSwitchWriteTries << " writes, it keeps " << boolText(s.status);
        }
        return false;
    }
    send(type, row.write, s.wanted);
    QMutexLocker locker(&mMutex);
    DeviceStatus::Switch &now = switchOf(id);
    if (now.wanted == s.wanted) {
        ++now.writes;
        now.readBack = true;
    }
    return true;
}

bool DeviceController::takeModelAsk()
{
    const qint64 now = nowMs();
    QMutexLocker locker(&mMutex);
    auto &model = mLink.status.model;
    if (model.asks >= kModelAsksAtPace && now < model.nextAskMs)
        return false;
    ++model.asks;
    if (model.asks >= kModelAsksAtPace) {
        const int doublings = qMin(model.asks - kModelAsksAtPace + 1, 20);
        model.nextAskMs = now + qMin(kModelAskMaxWaitMs, qint64(kDeviceTickMs) << doublings);
    }
    return true;
}

qint64 DeviceController::nowMs() const
{
    return mClockForTest ? mClockForTest() : mClock.elapsed();
}

void DeviceController::setClockForTest(std::function<qint64()> clock)
{
    mClockForTest = std::move(clock);
}

// ---- what the main controller asks of the links ---------------------------------------------

bool DeviceController::receiverInUse() const
{
    return deviceType() == DeviceType::Receiver;
}

bool DeviceController::bleMouseInUse() const
{
    return isBleMouse(deviceType());
}

bool DeviceController::isBleMouse(int type)
{
    return type == DeviceType::BleMouse;
}

bool DeviceController::receiverOpen() const
{
    return mDeviceManager->isOpen();
}

bool DeviceController::bleOpen() const
{
    return mBLEManager->isOpen();
}

void DeviceController::closeBle()
{
    if (mBLEManager->isOpen())
        mBLEManager->close();
}

void DeviceController::setBleDataSize(int size)
{
    if (bleMouseInUse())
        mBLEManager->setBleDataSize(size);
}

void DeviceController::askPowerPlugIn()
{
    if (DeviceMessageHandler *open = openLink())
        open->getDevicePowerPlugIn();
}

void DeviceController::askReceiverPowerPlugIn()
{
    mDeviceManager->getDevicePowerPlugIn();
}

void DeviceController::setReceiverAudioEnable(bool enable)
{
    mDeviceManager->setAudioEnableKeepAlive(enable);
}

// The mouse answers a DPI or CPI write with nothing, so every write is
// followed by a read-back; a value still not confirmed after a few writes is
// logged once and no longer written until another value is wanted.
void DeviceController::writeWantedDpi(int type, const DeviceStatus &st)
{
    const int wanted = st.dpi.wanted;
    if (st.dpi.readBack) {
        if (wanted > 2)
            ask(type, &LinkFace::getCpi);
        else
            ask(type, &LinkFace::getDpi);
        QMutexLocker locker(&mMutex);
        if (mLink.status.dpi.wanted == wanted)
            mLink.status.dpi.readBack = false;
        return;
    }
    if (st.dpi.writes >= kDpiWriteTries) {
        bool report = false;
        {
            QMutexLocker locker(&mMutex);
            report = mLink.status.dpi.wanted == wanted && !mLink.status.dpi.givenUp;
            if (report)
                mLink.status.dpi.givenUp = true;
        }
        if (report)
            qDebug().noquote().nospace()
                << "the mouse did not take the DPI value " << wanted << " after " << kDpiWriteTries
                << " writes, it keeps " << st.dpi.status;
        return;
    }
    if (wanted > 2)
        write(type, &LinkFace::setCpi, wanted);
    else
        write(type, &LinkFace::setDpi, wanted);
    QMutexLocker locker(&mMutex);
    if (mLink.status.dpi.wanted == wanted) {
        ++mLink.status.dpi.writes;
        mLink.status.dpi.readBack = true;
    }
}

void DeviceController::onTimerDeviceMessage()
{
    DeviceStatus st;
    int type = DeviceType::None;
    int dpiValue = 0;
    {
        QMutexLocker locker(&mMutex);
        st = mLink.status;
        type = mLink.deviceType;
        dpiValue = mLink.preferences.dpiValue;
    }
    if (type == DeviceType::Receiver && !mDeviceManager->isOpen())
        return;
    if (type == DeviceType::BleMouse && !mBLEManager->isOpen())
        return;
    if (type == DeviceType::None) {
        if (!st.module || !st.active.received)
            return;
    } else {
        if (!st.module) {
            if (takeModelAsk())
                ask(type, &LinkFace::getModule);
            return;
        }
        if (!st.active.received) {
            ask(type, &LinkFace::getActive);
            return;
        }
    }
    if (!mDeviceInfoReady)
        return;
    if (!st.active.status && type != DeviceType::BleMouse) {
        QMutexLocker locker(&mMutex);
        ++mLink.status.messageIndex;
        return;
    }

    bool advance = true;
    int position = st.messageIndex % kSettingsLoopSlots;
    if (position == 0) {
        if (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries) {
            ask(type, &LinkFace::getDPILevelValue);
            advance = false;
            QMutexLocker locker(&mMutex);
            ++mLink.status.dpiLevels.tries;
        } else if (!st.dpi.received) {
            if (dpiValue > 2) {
                if (st.dpiLevels.received)
                    ask(type, &LinkFace::getCpi);
                else
                    ask(type, &LinkFace::getDpi);
                advance = false;
            } else {
                ask(type, &LinkFace::getDpi);
            }
        } else if (st.dpi.wanted != st.dpi.status) {
            writeWantedDpi(type, st);
        }
    } else {
        // A switch the mouse lacks gives its step to the next one.
        while (position <= kSwitchCount && !switchUsable(kSwitchRows[position - 1].id, st))
            ++position;
        if (position <= kSwitchCount) {
            const Row &row = kSwitchRows[position - 1];
            askOrWriteSwitch(type, row.id, st.*row.status);
        }
    }
    if (advance) {
        QMutexLocker locker(&mMutex);
        ++mLink.status.messageIndex;
    }
}

// ---- the link the voice input uses ----------------------------------------------------------

DeviceController *DeviceController::current()
{
    return gCurrent.load();
}

bool DeviceController::linkReady() const
{
    DeviceMessageHandler *open = link(openedLinkType());
    return open && open->isOpen() && open->isAuth();
}

bool DeviceController::linkAuthorised() const
{
    DeviceMessageHandler *open = link(openedLinkType());
    return open && open->isAuth();
}

bool DeviceController::linkIsReceiver() const
{
    return openedLinkType() == DeviceType::Receiver;
}

void DeviceController::setAudioEnableKeepAlive(bool enable)
{
    if (DeviceMessageHandler *open = link(openedLinkType()))
        open->setAudioEnableKeepAlive(enable);
}

// ---- the microphone gain --------------------------------------------------------------------

void DeviceController::startGainUpkeep()
{
    mGain.kept = true;
    if (!mTimerVolume->isActive())
        mTimerVolume->start();
}

int DeviceController::audioVolume() const
{
    return mGain.device;
}

void DeviceController::onDeviceAudioVolume(int volume)
{
    mGain.device = volume;
    if (mGain.target <= 0) {
        qDebug().noquote().nospace() << "初始化音量: " << volume;
        mGain.target = volume;
    }
    reviewVolumeUpkeep();
}

void DeviceController::onVolumeAdjust(bool enable, int max, int min)
{
    mGain.adjustable = enable;
    mGain.max = max;
    mGain.min = min;
}

void DeviceController::onChangeVolume(int step)
{
    qDebug().noquote().nospace() << "#signalChangeVolume#  当前音量:" << mGain.target
                                 << ", 当前设备音量:" << mGain.device << ", 动态调节幅度:" << step;
    if (mGain.target > 0) {
        mGain.target += step;
        if (mGain.adjustable) {
            mGain.target = qBound(mGain.min, mGain.target, mGain.max);
        } else {
            mGain.target = qBound(kDefaultVolumeMin, mGain.target, kDefaultVolumeMax);
        }
    }
    if (openedLinkType() == DeviceType::Receiver) {
        mDeviceManager->setAudioVolume(mGain.target);
        qDebug().noquote().nospace() << "当前音量:" << mGain.target;
    }
    reviewVolumeUpkeep();
}

// Once both gains are known and equal the upkeep has nothing to do: it
// rests until a report or the target makes them differ, or unknown again.
void DeviceController::reviewVolumeUpkeep()
{
    if (!mGain.kept)
        return;
    if (mGain.device > 0 && mGain.target > 0 && mGain.device == mGain.target)
        mTimerVolume->stop();
    else if (!mTimerVolume->isActive())
        mTimerVolume->start();
}

void DeviceController::onVolumeUpkeep()
{
    const int type = openedLinkType();
    if (mGain.device > 0 && mGain.target > 0) {
        if (mGain.device != mGain.target && type == DeviceType::Receiver
            && mDeviceManager->isAuth())
            mDeviceManager->setAudioVolume(mGain.target);
        return;
    }
    if (type == DeviceType::Receiver) {
        if (mDeviceManager->isAuth())
            mDeviceManager->getAudioVolume();
    } else if (mBLEManager->isAuth()) {
        mBLEManager->getAudioVolume();
        qDebug().noquote().nospace() << "get Audio volume";
    }
}
