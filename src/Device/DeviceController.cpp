/*
 * Finds and opens the mouse over its receiver or over BLE, follows its plugging in and out, and
 * keeps the receiver microphone at the wanted gain. The constructor wires both links' reports to
 * this object and to the battery monitor, and nothing ticks until startTick(). openDevice() runs
 * on the tick thread and goes through three gates: the opening delay must be known, then started,
 * then over. It shares mLink with the GUI thread, so it copies what it needs under mMutex and does
 * device work and emits signals with the lock released. Arrivals and removals come as pairs of
 * calls, beginArrival() with finishArrival() and beginRemoval() with endRemoval(), which reset the
 * record that the next opening reads.
 */
#include "Device/DeviceController.h"

#include "BLE/BLEManager.h"
#include "CustomTimer.h"
#include "Device/BatteryMonitor.h"
#include "Device/DeviceControllerParts.h"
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

// Set at the end of the constructor and cleared by the destructor; atomic, so current() reads it
// without mMutex.
std::atomic<DeviceController *> gCurrent{nullptr};

}  // namespace

using namespace DeviceControllerParts;

DeviceController::DeviceController(QObject *parent) : QObject(parent)
{
    // -1 stands for a delay not known yet: openDevice() asks for it and goes no further until
    // setOpenTime() stores another id.
    mLink.openTime.id = -1;
    mClock.start();
    // Made before listenTo() runs, because that connects the links' battery reports to it.
    mBattery = new BatteryMonitor(this);
    mDeviceManager = DeviceManager::getInstance();
    mBLEManager = BLEManager::getInstance();
    // listenTo() compares its argument with mDeviceManager to tell the receiver from BLE, so both
    // managers must be set by now.
    listenTo(mDeviceManager);
    listenTo(mBLEManager);
    connect(mDeviceManager, &DeviceManager::signalDongleVersion, this,
            &DeviceController::onDeviceDongleVersion);
    // Only the BLE link reports these two.
    connect(mBLEManager, &BLEManager::signalBLEAudioMode, this,
            &DeviceController::signalBleDataSizeReported);
    connect(mBLEManager, &BLEManager::signalMouseOnline, this,
            &DeviceController::signalBleMouseHeard);

    // The callback runs on the timer's own thread, so whatever it shares with the GUI thread has
    // to go through mMutex.
    mTimerDeviceController = new CustomTimer(kDeviceTickMs, [this] { onTimerDeviceController(); });

    mSettingsLoop = new SettingsLoop(
        kDeviceMessageMs, [this] { onTimerDeviceMessage(); },
        [this] { return settingsLoopHasWork(); }, this);

    // The end of this timer opens nothing itself: it clears delayedOpenRunning, and the next pass
    // of openDevice() on the tick thread does the opening.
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
    // Stored last, so that current() does not hand out a controller whose timers and monitor are
    // still to be made.
    gCurrent.store(this);
}

DeviceController::~DeviceController()
{
    DeviceController *self = this;
    // Clears the pointer only if it still names this object; a controller made later stays
    // current. A failed exchange overwrites its first argument, hence the local copy of this.
    gCurrent.compare_exchange_strong(self, nullptr);
    // The tick calls into this object; it must be out of the callback first.
    mTimerDeviceController->stop();
    // This timer was made without a parent, so it is deleted by hand; the monitor, the settings
    // loop and the QTimers are children of this object.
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
    // One signal carries the reports of all switches. The table row with the same report kind
    // names the switch, and a kind found in no row is dropped.
    connect(link, &LinkFace::signalSwitchReport, this, [this](DeviceEventKind kind, int value) {
        for (const Row &row : kSwitchRows) {
            if (row.report == kind)
                switchAnswered(row.id, value);
        }
    });
    // The battery and charger reports of both links go straight to the monitor, with no step in
    // this class.
    connect(link, &LinkFace::signalLowbat, mBattery, &BatteryMonitor::lowbatReported);
    connect(link, &LinkFace::signalMinLowbat, mBattery, &BatteryMonitor::minLowbatReported);
    connect(link, &LinkFace::signalDevicePowerPlugIn, mBattery,
            &BatteryMonitor::powerPlugInReported);
    connect(link, &LinkFace::signalMouseShutdown, mBattery, &BatteryMonitor::shutdownReported);
    connect(link, &LinkFace::signalBatteryValue, mBattery, &BatteryMonitor::batteryReported);
}

int DeviceController::openDelay(int ms)
{
    // A negative wait becomes 0 and one above kMaxOpenDelayMs is cut to it.
    return qBound(0, ms, kMaxOpenDelayMs);
}

// Reads base 16, so "a1b" gives 2587. "0", "10000" (65536) and text that is not hex return false,
// but *value is written even then, so use it only after a true result.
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

// Follows the mouse in use, so it is null between an arrival or removal and the next opening,
// while openedLinkType() still names the last link.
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
    // Hands out a copy taken under the lock; the tick may change the record right after, so the
    // copy is a snapshot and not a live view.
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
    // A time of 0 is already past on the controller's clock, so the long pause between asks for an
    // unlisted model does not hold back the next one.
    mLink.status.model.nextAskMs = 0;
    mLink.status.model.unlisted = false;
    // A first start offline had nothing to look the receiver up in: try again.
    if (!mLink.status.opened && !list.isEmpty()) {
        // openDevice() stops trying once openAttempts reaches its limit; going back to 0 gives the
        // new list a full window of attempts.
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
    // A successful BLE opening clears this flag, and openDevice() leaves BLE out while it is
    // false.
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
    // Qt restarts a running timer when its interval is set, so a delay already under way counts
    // from the start again with the new length.
    mTimerDelayOpenDevice->setInterval(ms);
}

void DeviceController::useSavedOpenDelay(int ms)
{
    // Any id but -1 marks the time as known; 1 is stored here so that the tick stops asking for
    // it.
    setOpenTime(1, ms);
    startDelayedOpen();
}

// Leaves openTime.id alone: if the time was not known before, it still is not, and the tick goes
// on asking.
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
        // Set before the timer starts, because the tick judges the delay by this flag and would
        // otherwise take it as over.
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
        // The three gates are judged from one snapshot. For example, one tick finds id -1 and asks
        // for the time, a later one starts the delay, those after it return while it runs, and the
        // first one past it goes on to open.
        QMutexLocker locker(&mMutex);
        openTimeId = mLink.openTime.id;
        delayStarted = mLink.status.delayOpen;
        delayRunning = mLink.delayedOpenRunning;
        skipDelay = mLink.skipOpenDelay;
        // Both flags are set here and not in the slot: the start signal is queued, and a tick
        // coming before it is delivered must see a delay that is already running.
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
    // endRemoval() sets skipOpenDelay, which cuts the wait short; without it the tick comes back
    // until the timer clears the flag.
    if (delayRunning) {
        if (!skipDelay) {
            qDebug().noquote().nospace() << "延时中...";
            return;
        }
        {
            QMutexLocker locker(&mMutex);
            mLink.delayedOpenRunning = false;
        }
        // A QTimer may only be stopped on the thread it lives on, so the tick posts the stop
        // instead of calling it.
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
        // With a limit of 3, three passes try to open and raise the count to 3; the fourth finds
        // 3, stores 4 and tells of the failure; later ones find 4 and return silently.
        if (mLink.openAttempts >= kOpenAttempts) {
            // With no link at the end of the attempts the tray tells so, once.
            const bool last = mLink.openAttempts == kOpenAttempts;
            mLink.openAttempts = kOpenAttempts + 1;
            mLink.openGivenUp = true;
            // Let go before the signal, so that a slot called directly can take mMutex, which is
            // not recursive.
            locker.unlock();
            if (last)
                emit signalOpenFailed();
            return;
        }
        // Counted before anything is tried, so a pass that ends early for want of a device list
        // uses up an attempt too.
        ++mLink.openAttempts;
        // Copies let the slow device calls below run without the lock, so the GUI thread does not
        // wait on them.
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
        // The same range parseId() accepts; ids that were never saved or do not fit 16 bits go on
        // to the list lookup.
        const bool savedIds =
            saveVid >= 1 && saveVid <= 0xFFFF && savePid >= 1 && savePid <= 0xFFFF;
        // The saved ids come first because they need no list from the server; the device must be
        // present before it is opened, and a failure falls through to the list.
        if (savedIds && mDeviceManager->containsDev(saveVid, savePid)
            && mDeviceManager->open(saveVid, savePid)) {
            qDebug().noquote().nospace() << "open device success00 start!";
            {
                QMutexLocker locker(&mMutex);
                // Stored as hex text, the form parseId() reads back: 0x0A1B becomes "a1b".
                mLink.current.vid = QString::number(saveVid, 16);
                mLink.current.pid = QString::number(savePid, 16);
                mLink.current.customerName = saved.saveCustomerName;
                mLink.current.homeImage = saved.saveHomeImage;
                mLink.current.explainImage = saved.saveExplainImage;
                // The opened flag and both link types change under one lock, so a reader on the
                // GUI thread cannot see an open mouse with the old link type.
                mLink.status.opened = true;
                mLink.deviceType = DeviceType::Receiver;
                mLink.openedLinkType = DeviceType::Receiver;
                mLink.insertSeen = true;  // plugged in, so its removal counts
            }
            // False says the entry came from the saved settings and not from the server's list.
            emit signalDeviceOpened(DeviceType::Receiver, false);
            return;
        }
        // Without a list the pass ends here, before BLE is tried; a list that arrives later
        // restarts the attempts in setDeviceInfoList().
        if (list.isEmpty()) {
            qDebug().noquote().nospace() << "device info is empty";
            return;
        }
        DeviceInfo info;
        int vid = 0;
        int pid = 0;
        // The checks run left to right: the device must be present and enabled and both ids must
        // parse before open() is called, so vid and pid are never used unset.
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

    // Reached when no receiver was opened in this pass, which gives the receiver precedence over
    // BLE.
    if (tryBle) {
        const bool wasOpen = mBLEManager->isOpen();
        // A link that is already open skips the devExist() lookup and is only opened again.
        const bool opened =
            wasOpen ? mBLEManager->open() : (mBLEManager->devExist() && mBLEManager->open());
        if (opened) {
            {
                QMutexLocker locker(&mMutex);
                mLink.status.opened = true;
                mLink.deviceType = DeviceType::BleMouse;
                mLink.openedLinkType = DeviceType::BleMouse;
                mLink.bleMouseOnline = true;
                // Cleared on success only: a failed try leaves it set for the next tick, while
                // after a success retryBle() or a removal has to ask for BLE again.
                mLink.tryBle = false;
            }
            if (wasOpen)
                qDebug().noquote().nospace() << "removeErr MainWindowView::HID_ERROR";
            emit signalDeviceOpened(DeviceType::BleMouse, true);
            return;
        }
    }

    // This pass failed, but the attempts go on with the next ticks until the count runs out.
    emit signalOpenFailed();
    qDebug().noquote().nospace() << "addErr MainWindowView::HID_ERROR 222";
}

// ---- presence ----------------------------------------------------------------------------------

bool DeviceController::beginArrival(bool *wasBle)
{
    QMutexLocker locker(&mMutex);
    // The first notice after a removal is taken, and so are repeats until finishArrival() clears
    // changePending. Later ones are refused, unless the opening was given up or a BLE mouse is in
    // use, when the receiver may take over.
    if (!mLink.insertSeen) {
        mLink.changePending = true;
        mLink.insertSeen = true;
    } else if (!mLink.changePending && !mLink.openGivenUp
               && mLink.deviceType != DeviceType::BleMouse) {
        return false;  // one plug-in gives several notices
    }
    // From here the arrival is accepted: the connection notice may show again, the attempts start
    // over and the full delay applies. *wasBle is written on this path only, so it means nothing
    // after a false result.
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
        // With no type set, openDevice() counts a receiver link that is still open as not taken,
        // and closes it before opening it afresh.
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
        // This method starts the delay itself, so the fresh record must say it was started;
        // otherwise the tick would start it a second time.
        mLink.status.delayOpen = true;
        mLink.readyPosted = false;
    }
    mTimerDelayOpenDevice->setSingleShot(true);
    startDelayedOpen();
}

bool DeviceController::beginRemoval()
{
    QMutexLocker locker(&mMutex);
    // Mirrors beginArrival(): repeats are taken until endRemoval() clears changePending. A removal
    // with no arrival before it is refused, which is why openDevice() sets insertSeen for a
    // receiver it finds already plugged in.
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
        // The next opening need not wait for a receiver to settle in; beginArrival() takes this
        // back when one is plugged in.
        mLink.skipOpenDelay = true;
        lastOnline = mLink.lastOnlineNotice;
    }
    qDebug().noquote().nospace() << "Hid device close";
    if (lastOnline) {
        qDebug().noquote().nospace() << "Mouse is Ble mode, restart open";
        QMutexLocker locker(&mMutex);
        // Lets beginArrival() accept the next notice even if insertSeen is set. This path leaves
        // the device type and the settings loop as they are, unlike the one below.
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
    // Read by endRemoval() to choose between going on over BLE and waiting for an arrival.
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
    // openDevice() goes by its attempt count and not by this flag; beginArrival() reads it to
    // accept a notice it would otherwise take for a repeat.
    mLink.openGivenUp = true;
}

bool DeviceController::showConnection(bool connected)
{
    QMutexLocker locker(&mMutex);
    // Compared and stored under one lock, so two callers with the same state cannot both be told
    // to show it.
    if (connected == mLink.connectionShown)
        return false;
    mLink.connectionShown = connected;
    return true;
}

// ---- the link the voice input uses ----------------------------------------------------------

DeviceController *DeviceController::current()
{
    return gCurrent.load();
}

bool DeviceController::linkReady() const
{
    // Goes by the link opened last and not by deviceType(), which an arrival or removal sets to
    // none.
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
    // Until this is set, reviewVolumeUpkeep() returns at once, so gain reports are stored but do
    // not start the timer.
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
    // The first gain reported becomes the wanted one, so the upkeep starts from what the receiver
    // has and writes nothing until a step moves the target.
    if (mGain.target <= 0) {
        qDebug().noquote().nospace() << "初始化音量: " << volume;
        mGain.target = volume;
    }
    reviewVolumeUpkeep();
}

void DeviceController::onVolumeAdjust(bool enable, int max, int min)
{
    // The new range is only stored; the target is held to it at the next step, not here.
    mGain.adjustable = enable;
    mGain.max = max;
    mGain.min = min;
}

void DeviceController::onChangeVolume(int step)
{
    qDebug().noquote().nospace() << "#signalChangeVolume#  当前音量:" << mGain.target
                                 << ", 当前设备音量:" << mGain.device << ", 动态调节幅度:" << step;
    // A step needs a known target to start from and is dropped without one. With a target of 50, a
    // range of 0 to 55 and a step of 10, the sum 60 is cut to 55.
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
    // mGain.device keeps the old value until the receiver reports again, so a changed target sets
    // the upkeep running and it repeats the write until a report agrees.
    reviewVolumeUpkeep();
}

// Once both gains are known and equal the upkeep has nothing to do: it
// rests until a report or the target makes them differ, or unknown again.
void DeviceController::reviewVolumeUpkeep()
{
    if (!mGain.kept)
        return;
    // With both at 40 the timer stops; a step of 5 makes the target 45, the two differ and it
    // starts again. A gain of 0 counts as unknown and keeps it running.
    if (mGain.device > 0 && mGain.target > 0 && mGain.device == mGain.target)
        mTimerVolume->stop();
    else if (!mTimerVolume->isActive())
        mTimerVolume->start();
}

void DeviceController::onVolumeUpkeep()
{
    const int type = openedLinkType();
    if (mGain.device > 0 && mGain.target > 0) {
        // Writes go to the receiver alone, and only after its handshake; until then the timer just
        // comes round again.
        if (mGain.device != mGain.target && type == DeviceType::Receiver
            && mDeviceManager->isAuth())
            mDeviceManager->setAudioVolume(mGain.target);
        return;
    }
    // One of the gains is still unknown, so this round asks for it instead of writing.
    if (type == DeviceType::Receiver) {
        if (mDeviceManager->isAuth())
            mDeviceManager->getAudioVolume();
    } else if (mBLEManager->isAuth()) {
        mBLEManager->getAudioVolume();
        qDebug().noquote().nospace() << "get Audio volume";
    }
}
