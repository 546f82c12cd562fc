// The device controller: what the mouse answers, on the GUI thread.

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

using namespace DeviceControllerParts;

// ---- answers of the mouse ------------------------------------------------------------------

void DeviceController::onDeviceAuthResult(bool success)
{
    qDebug().noquote().nospace() << "onDeviceAuthResult:" << boolText(success);
    authDone();  // a failed handshake does not stop the chain
    emit signalHandshakeDone();
    // Runs on failure too. By now status.auth is true and directly connected slots have handled
    // the handshake signal.
    mSettingsLoop->start();
}

// The four identity handlers record first that the answer arrived, then pass its text on, so
// whoever receives it already finds the status flag set.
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

// The version text is dropped on purpose: only the fact that the answer came is kept.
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
    // Turns a nonzero flag of whatever size into exactly one bit: flag 7 at position 2 gives 4,
    // flag 0 gives 0. The three separate flags thus take the same path as a ready-made feature
    // mask.
    const auto bit = [](int flag, int position) { return flag != 0 ? 1 << position : 0; };
    onDeviceModelFeatures(bit(lamplightModule, MODEL_LAMPLIGHT) | bit(shakeModule, MODEL_SHAKE)
                              | bit(soundEffectModule, MODEL_SOUND_EFFECT),
                          keyType);
}

void DeviceController::onDeviceModelFeatures(int features, int keyType)
{
    // Bits that no switch reads are dropped before the comparison below, because moduleReported
    // stores the mask in the same reduced form. Unreduced, a stray bit would make a repeated
    // answer look new.
    features &= switchFeatureMask();
    // The chain and the settings loop may both have asked before the first
    // answer came: a second answer of a matched model changes nothing.
    bool again = false;
    {
        QMutexLocker locker(&mMutex);
        const auto &model = mLink.status.model;
        again = mLink.status.module && model.features == features && model.keyType == keyType;
    }
    // A model the server's list did not know is asked for again and again;
    // the same answer is logged, saved and acted on once.
    const bool news = moduleReported(features, keyType) && !again;
    // moduleReported stands left of the && so that it runs even for a repeat and stores the
    // report. Swapping the operands would skip its side effects.
    if (news) {
        qDebug().noquote().nospace()
            << "onDeviceModule lamplight:" << ((features >> MODEL_LAMPLIGHT) & 1);
        qDebug().noquote().nospace() << "onDeviceModule keyType:" << keyType;
    }
    // Copies are taken under the lock so that the search, the signals and the device calls below
    // run with mMutex free. Methods called further down, such as moduleMatched, lock it
    // themselves.
    DeviceInfo current;
    QList<DeviceInfo> list;
    int type = DeviceType::None;
    {
        QMutexLocker locker(&mMutex);
        current = mLink.current;
        list = mLink.infoList;
        type = mLink.deviceType;
    }
    // Sent for repeats as well, with news telling them apart. The preferences are read only
    // afterwards, so a change made by a directly connected slot is still picked up.
    emit signalModuleReported(features, keyType, news);
    if (again)
        return;

    UserPreferences preferences;
    {
        QMutexLocker locker(&mMutex);
        preferences = mLink.preferences;
    }
    const bool audioOn = preferences.audioOnOff != 0;
    // Ids are compared as parsed numbers, not as text. Entries whose vid or pid does not parse are
    // skipped, and the first match wins.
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
        // Done before the list lookup, so a receiver whose model is not listed still gets these
        // two settings, once for each new answer. After a match, keep-alive is set again from the
        // user's preference.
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
            // Marks the model as unlisted but leaves status.module alone. An identical next answer
            // then yields news == false, yet still comes this far and searches the list again.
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
    // status.module is set last: once it is true, the current device is already the matched entry
    // and the signal has gone out. From then on the same report returns early in
    // onDeviceModelFeatures.
    setCurrentDevice(entry);
    emit signalModelMatched(entry);
    moduleMatched();
}

void DeviceController::onDeviceDpi(int level)
{
    qDebug().noquote().nospace() << "onDeviceDpi:" << level;
    int preferred = 0;
    {
        // The value is copied and the lock released first, because dpiReported takes mMutex
        // itself.
        QMutexLocker locker(&mMutex);
        preferred = mLink.preferences.dpiValue;
    }
    if (dpiReported(level, preferred))
        emit signalDpiShown(level);
}

void DeviceController::onChangeMouseDpiKey(int level)
{
    // The pressed level becomes the wanted one as well, so the user's press does not count as a
    // deviation to be corrected.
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
    // Each value is measured against its own reference, and the mean ratio scales the screen width
    // divided by 1.2. For 800, 1200, 1600 and a width of 1920: (0.8 + 1 + 1) / 3 = 0.933, times
    // 1600 gives 1493 after truncation. The double divisors keep integer division from losing the
    // fractions.
    const double ratio = (value1 / 1000.0 + value2 / 1200.0 + value3 / 1600.0) / 3.0;
    return static_cast<int>(std::trunc(ratio * (screenWidth / 1.2)));
}

void DeviceController::onDeviceDpiLevelValue(int value1, int value2, int value3)
{
    qDebug().noquote().nospace() << "Dpi value: v1:" << value1 << " v2: " << value2
                                 << " v3: " << value3;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the width is 0, and the computed value is then 0 too.
    const int width = screen ? screen->geometry().width() : 0;
    const int best = optimalCpi(value1, value2, value3, width);
    qDebug().noquote().nospace() << "====bestCpiValue: " << best;
    // Stored before the signal, so a slot that calls bestCpiValue() gets the new figure.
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
    // Only the first report of a switch is signalled. Later ones still update the stored status
    // and may confirm a pending write.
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
    // Returns a reference into the shared status, so the caller must hold mMutex for as long as it
    // uses it. The overloads below work on a status passed in, which may be a private copy.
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
    // A negative modelBit means the switch does not depend on the model. Otherwise its bit
    // decides: with features 5 (binary 101), bit 2 is present and bit 1 is not.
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
    // Declared before the locker, so it is destroyed after it: both its constructor and its
    // destructor run with mMutex released. Keep this order in the other methods that use the pair.
    const SettingsChange change(this);
    QMutexLocker locker(&mMutex);
    mLink.status.active.received = true;
    mLink.status.active.status = active;
}

// A new wanted value, or a report that confirms it, starts the writes afresh.
void DeviceController::wantDpiLocked(int value)
{
    // The caller must hold mMutex. All four fields change together, since tries counted for an old
    // value would otherwise be charged to the new one.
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
    // The reported level is stored in every case; the return value says whether it should be
    // shown. Say the preference is 2 and the first report 0: 0 is shown and 2 becomes wanted. A
    // following 1 returns false and leaves 2 wanted, while a 2 confirms it.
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
    // Shares the received flag with dpiReported, so whichever report comes first counts as the
    // first for both. The wanted value comes from bestCpiValue, so dpiLevelValues must have run
    // before. This first report returns true with confirmed still false.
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
    // Marking the DPI as received keeps the next report from being taken for the first one, which
    // would replace the pressed level with the saved preference.
    mLink.status.dpi.received = true;
    mLink.status.dpi.status = level;
    wantDpiLocked(level);
}

void DeviceController::dpiLevelValues(int best)
{
    // All three fields change under one lock, so a reader holding mMutex never sees the levels as
    // received beside an old best value.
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
    // Switches without a model bit are passed over, and their supported flag stays untouched;
    // switchUsable ignores it for them.
    for (const Row &row : kSwitchRows) {
        if (row.modelBit >= 0)
            (mLink.status.*row.status).supported = modelHasSwitch(row.id, features);
    }
    auto &model = mLink.status.model;
    // Must be worked out before the new values overwrite the old. The result is false only for a
    // repeat of an unlisted model; a repeat of a matched one returns true here and is filtered by
    // the caller's own check.
    const bool same = model.features == features && model.keyType == keyType;
    model.features = features;
    model.keyType = keyType;
    return !(same && model.unlisted);
}

void DeviceController::moduleMatched()
{
    QMutexLocker locker(&mMutex);
    mLink.status.module = true;
    // Cleared so that the unlisted mark of an earlier answer does not silence a later one.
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
    // A later report that differs from the wanted value changes only the status. If on is wanted
    // and the mouse says off, on stays wanted and the count of writes is kept.
    if (s.received) {
        if (on == s.wanted)
            wantSwitchLocked(s, on);  // confirmed: a later change writes afresh
        return false;
    }
    s.received = true;
    // The first report sets the wanted state to what the mouse has, so the two agree at the start.
    wantSwitchLocked(s, on);
    return true;
}

// A new wanted value, or a report that confirms it, starts the writes afresh.
void DeviceController::wantSwitchLocked(DeviceStatus::Switch &s, bool wanted)
{
    // The caller must hold mMutex; s normally refers into the shared status.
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
    // Counts towards the limit on tries. Both the count and readBack last until a matching report
    // or a new wanted value resets them.
    ++s.writes;
    s.readBack = true;
}

void DeviceController::writeSwitchAtOnce(SwitchId id, bool wanted)
{
    // Must come before the send: it zeroes the write count and clears readBack, so running it
    // after switchWritten would erase the record of this write. With no open link the wanted value
    // is still kept, and no write is counted.
    setWantedSwitch(id, wanted);
    if (DeviceMessageHandler *l = openLink()) {
        l->send(rowOf(id).write, wanted);
        switchWritten(id);
    }
}

void DeviceController::chooseSwitch(SwitchId id, bool wanted)
{
    // The table row decides the path. A switch not written at once has only its wanted value
    // recorded here, and nothing is sent by this call.
    if (rowOf(id).writtenAtOnce)
        writeSwitchAtOnce(id, wanted);
    else
        setWantedSwitch(id, wanted);
}
