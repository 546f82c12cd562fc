#include "Device/DeviceController.h"

#include "BLE/BLEManager.h"
#include "CustomTimer.h"
#include "Hid/DeviceManager.h"
#include "Utils/CommonUtils.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>

#include <algorithm>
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
// The battery: the charge runs from empty to full over these millivolts.
constexpr int kBatteryEmptyMv = 3100;
constexpr int kBatteryRangeMv = 1100;
constexpr int kBatteryGoodMv = 3600;      // above it no low state lasts
constexpr int kBatteryLowMv = 3151;       // from here a severe low state is over
constexpr int kBatteryShutdownMv = 3001;  // from here a shutdown state is over
constexpr int kChargeRiseMv = 199;        // a rise above this over the baseline is a charge
constexpr int kChargeSamples = 6;         // readings between two checks of the peak
// Receiver firmware from this number on sends the charger notice.
constexpr int kChargerNoticeFirmware = 190000;

}  // namespace

DeviceController::DeviceController(QObject *parent) : QObject(parent)
{
    mLink.openTime.id = -1;
    mClock.start();
    mDeviceManager = DeviceManager::getInstance();
    mBLEManager = BLEManager::getInstance();

    mTimerDeviceController = new CustomTimer(kDeviceTickMs, [this] { onTimerDeviceController(); });

    mTimerDeviceMessage = new QTimer(this);
    mTimerDeviceMessage->setInterval(kDeviceMessageMs);
    connect(mTimerDeviceMessage, &QTimer::timeout, this, &DeviceController::onSettingsLoopTimeout);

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
}

DeviceController::~DeviceController()
{
    // The tick calls into this object; it must be out of the callback first.
    mTimerDeviceController->stop();
    delete mTimerDeviceController;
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
    stopSettingsLoop();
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
    stopSettingsLoop();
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

DeviceController::DeviceStatus::Switch &DeviceController::switchOf(SwitchId id)
{
    switch (id) {
    case LowbatReport: return mLink.status.lowbatReport;
    case Shake: return mLink.status.shake;
    case Lamplight: return mLink.status.lamplight;
    case SoundEffect: break;
    }
    return mLink.status.soundEffect;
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

bool DeviceController::moduleReported(int lamplightModule, int shakeModule, int soundEffectModule,
                                      int keyType)
{
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    mLink.status.keyType = keyType;
    mLink.status.lamplight.supported = lamplightModule != 0;
    mLink.status.shake.supported = shakeModule != 0;
    mLink.status.soundEffect.supported = soundEffectModule != 0;
    auto &model = mLink.status.model;
    const int report[4] = {lamplightModule, shakeModule, soundEffectModule, keyType};
    const bool same = std::equal(std::begin(report), std::end(report), std::begin(model.report));
    std::copy(std::begin(report), std::end(report), std::begin(model.report));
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

// ---- battery and charger ---------------------------------------------------------------

int DeviceController::batteryPercent(int millivolts)
{
    const int d = millivolts - kBatteryEmptyMv;
    if (d < 0)
        return 0;
    if (d >= kBatteryRangeMv)
        return 100;
    return d * 100 / kBatteryRangeMv;
}

bool DeviceController::isDongleFirmwareTooOld(const QString &version)
{
    bool ok = false;
    const int number = version.mid(24, 6).toInt(&ok, 10);
    return (ok ? number : 0) < kChargerNoticeFirmware;
}

void DeviceController::dongleFirmwareReported(const QString &version)
{
    mBattery.dongleFirmwareTooOld = isDongleFirmwareTooOld(version);
}

void DeviceController::noDongleFirmware()
{
    mBattery.dongleFirmwareTooOld = false;
}

int DeviceController::batteryValue() const
{
    return mBattery.value;
}

QString DeviceController::batteryText() const
{
    return mBattery.text;
}

bool DeviceController::charging() const
{
    return mBattery.charging;
}

bool DeviceController::lookForRise(int millivolts)
{
    Battery &b = mBattery;
    if (millivolts >= kBatteryLowMv) {
        if (b.minLowbatSeen) {
            b.minLowbatSeen = false;
            b.lowbatSeen = false;
        }
        b.shutdownSeen = false;
        return b.lowbatSeen;
    }
    if (millivolts >= kBatteryShutdownMv && b.shutdownSeen) {
        b.shutdownSeen = false;
        b.minLowbatSeen = false;
        return b.lowbatSeen;
    }
    return b.lowbatSeen || b.minLowbatSeen;
}

void DeviceController::batteryReported(int millivolts)
{
    Battery &b = mBattery;
    const bool wasShutdown = b.shutdownSeen;
    b.value = millivolts;
    b.text = QString::number(batteryPercent(millivolts)) + QLatin1Char('%');

    if (millivolts > kBatteryGoodMv) {
        b.shutdownSeen = false;
        b.lowbatSeen = false;
        b.minLowbatSeen = false;
        b.charging = false;
        if (wasShutdown)
            emit signalShutdownOver();
        emit signalBatteryGood();
        emit signalBatteryChanged();
        return;
    }

    bool charge = false;
    if (lookForRise(millivolts) && !b.baselineSet) {
        b.baseline = millivolts;
        b.baselineSet = true;
    } else if (b.baselineSet && millivolts - b.baseline > kChargeRiseMv) {
        charge = true;
    }
    if (charge) {
        b.baselineSet = false;
        b.peak = millivolts;
        b.samples = 0;
        b.lowbatSeen = false;
        b.minLowbatSeen = false;
        b.shutdownSeen = false;
        b.charging = true;
    }
    if (wasShutdown && !b.shutdownSeen)
        emit signalShutdownOver();
    if (charge)
        emit signalChargeDetected();
    // A charge seen only in the voltage ends when the readings stop rising.
    if (b.charging && ++b.samples >= kChargeSamples) {
        if (millivolts >= b.peak)
            b.peak = millivolts;
        else
            b.charging = false;
        b.samples = 0;
    }
    emit signalBatteryChanged();
}

void DeviceController::lowbatReported()
{
    mBattery.lowbatSeen = true;
    if (mBattery.shutdownSeen || mBattery.minLowbatSeen || mBattery.charging)
        return;
    emit signalLowBattery();
}

void DeviceController::minLowbatReported()
{
    mBattery.minLowbatSeen = true;
    if (mBattery.shutdownSeen || mBattery.charging)
        return;
    emit signalMinLowBattery();
}

void DeviceController::shutdownReported()
{
    if (mBattery.shutdownSeen)
        return;  // only the first notice until the battery recovers
    mBattery.shutdownSeen = true;
    emit signalMouseShutdown();
}

void DeviceController::powerPlugInReported(bool pluggedIn)
{
    if (mBattery.dongleFirmwareTooOld)
        return;
    const bool wasShutdown = mBattery.shutdownSeen;
    mBattery.charging = pluggedIn;
    if (pluggedIn) {
        mBattery.lowbatSeen = false;
        mBattery.minLowbatSeen = false;
        mBattery.shutdownSeen = false;
    }
    if (wasShutdown && !mBattery.shutdownSeen)
        emit signalShutdownOver();
    emit signalPowerPlugIn(pluggedIn);
}

// ---- the query chain -----------------------------------------------------------------------

void DeviceController::ask(int type, void (DeviceManager::*receiver)(),
                           void (BLEManager::*ble)())
{
    if (type == DeviceType::Receiver && receiver)
        (mDeviceManager->*receiver)();
    else if (type == DeviceType::BleMouse && ble)
        (mBLEManager->*ble)();
}

template <typename T>
void DeviceController::write(int type, void (DeviceManager::*receiver)(T),
                             void (BLEManager::*ble)(T), T value)
{
    if (type == DeviceType::Receiver)
        (mDeviceManager->*receiver)(value);
    else if (type == DeviceType::BleMouse)
        (mBLEManager->*ble)(value);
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
    if (!st.module && type != DeviceType::None && takeModelAsk())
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
        ++mLink.status.dpiLevels.tries;
        return;
    }
    if (!st.dpi.received) {
        if (dpiValue > 2 && st.dpiLevels.received)
            ask(type, &DM::getCpi, &BM::getCpi);
        else
            ask(type, &DM::getDpi, &BM::getDpi);
        return;
    }
    if (askOrWriteSwitch(type, LowbatReport, st.lowbatReport, &DM::getLowbatReport,
                         &BM::getLowbatReport, &DM::setLowbatReport, &BM::setLowbatReport))
        return;
    if (st.shake.supported
        && askOrWriteSwitch(type, Shake, st.shake, &DM::getShake, &BM::getShake, &DM::setShake,
                            &BM::setShake))
        return;
    if (st.lamplight.supported
        && askOrWriteSwitch(type, Lamplight, st.lamplight, &DM::getLamplight, &BM::getLamplight,
                            &DM::setLamplight, &BM::setLamplight))
        return;
    if (st.soundEffect.supported
        && askOrWriteSwitch(type, SoundEffect, st.soundEffect, &DM::getSoundEffect,
                            &BM::getSoundEffect, &DM::setSoundEffect, &BM::setSoundEffect))
        return;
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

void DeviceController::startSettingsLoop()
{
    mSettingsLoopResting = false;
    mTimerDeviceMessage->start();
}

void DeviceController::stopSettingsLoop()
{
    mSettingsLoopResting = false;
    mTimerDeviceMessage->stop();
}

void DeviceController::setReadyNoticeWanted(bool wanted)
{
    QMutexLocker locker(&mMutex);
    mLink.readyNoticeWanted = wanted;
}

void DeviceController::onSettingsLoopTimeout()
{
    onTimerDeviceMessage();
    if (!settingsLoopHasWork()) {
        mSettingsLoopResting = true;
        mTimerDeviceMessage->stop();
    }
}

void DeviceController::wakeSettingsLoop()
{
    // The next step comes a period later, as it would have; the rotation goes
    // on from where it rested.
    if (mSettingsLoopResting && settingsLoopHasWork())
        startSettingsLoop();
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
    const bool dpiWork = (!st.dpiLevels.received && st.dpiLevels.tries < kDpiLevelTries)
                         || !st.dpi.received
                         || (st.dpi.wanted != st.dpi.status && (st.dpi.readBack || !st.dpi.givenUp));
    return dpiWork || differs(st.lowbatReport) || (st.shake.supported && differs(st.shake))
           || (st.lamplight.supported && differs(st.lamplight))
           || (st.soundEffect.supported && differs(st.soundEffect));
}

// Like the DPI: every write is followed by a read-back, and a value still not
// confirmed after a few writes is logged once and left alone, so the chain
// goes on past it and the loop comes to rest.
bool DeviceController::askOrWriteSwitch(int type, SwitchId id, const DeviceStatus::Switch &s,
                                        void (DeviceManager::*askReceiver)(),
                                        void (BLEManager::*askBle)(),
                                        void (DeviceManager::*setReceiver)(bool),
                                        void (BLEManager::*setBle)(bool))
{
    if (!s.received) {
        ask(type, askReceiver, askBle);
        return true;
    }
    if (s.wanted == s.status)
        return false;
    if (s.readBack) {
        ask(type, askReceiver, askBle);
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
            static const char *const names[] = {"low-battery report", "shake", "lamplight",
                                                "sound effect"};
            qDebug().noquote().nospace()
                << "the mouse did not take the " << names[id] << " setting " << boolText(s.wanted)
                << " after " << kSwitchWriteTries << " writes, it keeps " << boolText(s.status);
        }
        return false;
    }
    write(type, setReceiver, setBle, s.wanted);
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

// The mouse answers a DPI or CPI write with nothing, so every write is
// followed by a read-back; a value still not confirmed after a few writes is
// logged once and no longer written until another value is wanted.
void DeviceController::writeWantedDpi(int type, const DeviceStatus &st)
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
                << "the mouse did not take the DPI value " << wanted << " after "
                << kDpiWriteTries << " writes, it keeps " << st.dpi.status;
        return;
    }
    if (wanted > 2)
        write(type, &DM::setCpi, &BM::setCpi, wanted);
    else
        write(type, &DM::setDpi, &BM::setDpi, wanted);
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
            if (takeModelAsk())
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
        ++mLink.status.messageIndex;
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
            ++mLink.status.dpiLevels.tries;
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
        askOrWriteSwitch(type, LowbatReport, st.lowbatReport, &DM::getLowbatReport,
                         &BM::getLowbatReport, &DM::setLowbatReport, &BM::setLowbatReport);
        break;
    case 2:
        askOrWriteSwitch(type, Shake, st.shake, &DM::getShake, &BM::getShake, &DM::setShake,
                         &BM::setShake);
        break;
    case 3:
        askOrWriteSwitch(type, Lamplight, st.lamplight, &DM::getLamplight, &BM::getLamplight,
                         &DM::setLamplight, &BM::setLamplight);
        break;
    default:
        if (st.soundEffect.supported)
            askOrWriteSwitch(type, SoundEffect, st.soundEffect, &DM::getSoundEffect,
                             &BM::getSoundEffect, &DM::setSoundEffect, &BM::setSoundEffect);
        break;
    }
    if (advance) {
        QMutexLocker locker(&mMutex);
        ++mLink.status.messageIndex;
    }
}
