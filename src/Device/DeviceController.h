#pragma once

#include "Device/SettingsLoop.h"
#include "Hid/DeviceMessage.h"
#include "Hid/DeviceType.h"
#include "Records/DeviceInfo.h"
#include "Records/HttpRecords.h"
#include "Utils/UserPreferences.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

class BatteryMonitor;
class BLEManager;
class CustomTimer;
class DeviceManager;
class DeviceMessageHandler;
class QTimer;

// The device side of the main controller: the 200 ms device tick that opens
// the mouse over its receiver or over BLE within a window of attempts, walks
// it through the handshake and the query chain, the settings loop that
// keeps its switches and DPI in line with what is wanted, and the upkeep of
// the receiver microphone's gain. It listens to both links itself: the
// device part of every answer is taken here, and what the settings page and
// the tray show of it leaves through the signals below. The presenters ask
// it which link is open and ready, and switch the microphone through it.
//
// Threads: the object lives on the GUI thread. The tick (a CustomTimer) runs
// on a thread of its own and does only device input and output; what it
// shares with the GUI thread is held under mMutex, and every other effect of a
// tick leaves as a queued signal. The settings loop, the gain upkeep and
// every public method run on the GUI thread, and so does the battery and
// charge logic (BatteryMonitor), which decides from the mouse's battery
// reports whether it runs low or charges.
class DeviceController : public QObject
{
    Q_OBJECT

    friend class MainWindowPresenterProbe;
    friend class DeviceControllerProbe;

public:
    // What the query chain has learnt of the open mouse; cleared by an arrival.
    struct DeviceStatus
    {
        struct Received
        {
            bool received = false;
            bool status = false;
        };
        struct Switch
        {
            bool supported = false;
            bool received = false;
            bool status = false;
            bool wanted = false;
            // As for the DPI: a write gets no answer, so each is followed by
            // a read-back, and after a few unconfirmed writes the wanted
            // value is left alone.
            int writes = 0;
            bool readBack = false;
            bool givenUp = false;
        };
        bool opened = false;
        bool auth = false;
        bool dongleFlashIDReceived = false;
        bool dongleVersionReceived = false;
        bool remoteFlashIDReceived = false;
        bool remoteVersionReceived = false;
        Received active;
        bool module = false;
        // The model asks: the first few at the pace of the chain, then ever
        // further apart while the server's list does not know the model.
        struct
        {
            int asks = 0;
            qint64 nextAskMs = 0;  // on the controller's clock
            // The last report (the feature bits the switches read and the
            // key type), and whether the list did not know it.
            int features = 0;
            int keyType = 0;
            bool unlisted = false;
        } model;
        bool optimalDpi = false;
        bool delayOpen = false;
        int messageIndex = 0;
        struct
        {
            int tries = 0;
            bool received = false;
        } dpiLevels;
        int bestCpiValue = 0;
        struct
        {
            int status = 0;
            bool received = false;
            int wanted = 0;
            // A write gets no answer: each is followed by a read-back, and
            // after a few unconfirmed writes the wanted value is left alone.
            int writes = 0;
            bool readBack = false;
            bool givenUp = false;
        } dpi;
        Switch lowbatReport;  // its supported flag is not used
        Switch shake;
        Switch lamplight;
        Switch soundEffect;
        int keyType = 0;
    };
    // The switches of the mouse, by name; what is done with each is its row
    // of the switch table, kSwitchRows in DeviceControllerParts.h.
    enum SwitchId { LowbatReport, Shake, Lamplight, SoundEffect };
    Q_ENUM(SwitchId)
    // One switch from end to end. The query chain asks for the switches in
    // the table's order once the DPI is known, the settings loop visits them
    // in that order after its DPI step (one a step), and both leave out a
    // switch the model report says the mouse lacks.
    struct SwitchRow
    {
        SwitchId id;
        DeviceStatus::Switch DeviceStatus::*status;
        DeviceCommand ask;
        DeviceCommand write;
        DeviceEventKind report;  // the reply's kind, through signalSwitchReport
        // The model report's feature bit that says the mouse has it
        // (DeviceModelBit); -1 when every mouse has it.
        int modelBit;
        // The page's choice is written at once (and read back by the loop);
        // otherwise the settings loop writes it.
        bool writtenAtOnce;
        const char *name;       // in the log
        const char *answerLog;  // the report's log line, then its value
        bool numberInLog;       // the value logged as the number it came as
    };
    // Every row, in the table's order.
    static const QList<SwitchRow> &switchRows();
    static DeviceStatus::Switch &switchOf(SwitchId id, DeviceStatus &st);
    static const DeviceStatus::Switch &switchOf(SwitchId id, const DeviceStatus &st);
    // Whether the feature bits of a model report say the mouse has the switch.
    static bool modelHasSwitch(SwitchId id, int features);

    explicit DeviceController(QObject *parent = nullptr);
    ~DeviceController() override;

    // A wait from the server cut to what the opening allows.
    static int openDelay(int ms);
    // Hex id text to a number; false for text that is no id at all.
    static bool parseId(const QString &text, int *value);

    // The tick thread.
    void startTick();
    void stopTick();
    bool tickRunning() const;

    // 0 no mouse open, 1 the receiver, 2 the BLE mouse; 1 before any opening.
    int deviceType() const;
    // The link opened last, kept over an arrival or removal: 1 the receiver
    // (also before any opening), 2 the BLE mouse.
    int openedLinkType() const;
    // The link of deviceType(); none while no mouse is open.
    DeviceMessageHandler *openLink() const;
    bool isOpened() const;
    bool isDeviceInfoReady() const;
    DeviceStatus status() const;
    DeviceInfo currentDevice() const;
    void setCurrentDevice(const DeviceInfo &info);
    QList<DeviceInfo> deviceInfoList() const;
    void setDeviceInfoList(const QList<DeviceInfo> &list);
    // What the tick reads of the user's settings.
    void setPreferences(const UserPreferences &preferences);
    // The next opening tries the BLE mouse again.
    void retryBle();

    // The delay before opening.
    bool openTimeKnown() const;
    void setOpenTime(int id, int ms);
    // The server gave no time: the saved delay, then the delayed opening.
    void useSavedOpenDelay(int ms);
    // The server's stage for it gave up: the saved delay, without starting it.
    void keepOpenDelay(int ms);
    void startDelayedOpen();

    // Presence. An arrival (a plug-in or a BLE notice) starts a new opening;
    // beginArrival is false for a repeated notice of one plug-in.
    bool beginArrival(bool *wasBle);
    void finishArrival();
    // A new record for the arrival, opened after the delay.
    void clearStatusForArrival();
    // A removal; false when it is not to be handled.
    bool beginRemoval();
    // After a removal: true when the mouse was last seen on BLE, so the
    // opening starts again over BLE; otherwise the record waits for an arrival.
    bool endRemoval();
    void setOnlineNotice(bool online);
    void setBleMouseOnline(bool online);
    void giveUpOpening();
    // The connection notice shown; false when it is shown already.
    bool showConnection(bool connected);

    // The answers of both links, on the GUI thread; each is connected to its
    // link's signal, and the main controller's slots of the same names hand
    // theirs on here. What the page shows of one leaves as a signal.
    void onDeviceAuthResult(bool success);
    void onDeviceDongleFlashID(QString id);
    void onDeviceRemoteFlashID(QString id);
    void onDeviceDongleVersion(QString dongleVersion);
    void onDeviceRemoteVersion(QString remoteVersion);
    void onDeviceMouseActive(bool active);
    // The model report as the named signal gives it: its three switch flags.
    void onDeviceModule(int lamplightModule, int shakeModule, int soundEffectModule, int keyType);
    // The model report's whole feature byte (DeviceModelBit).
    void onDeviceModelFeatures(int features, int keyType);
    void onDeviceDpi(int level);
    void onChangeMouseDpiKey(int level);
    void onDeviceCpi(int value);
    void onDeviceDpiLevelValue(int value1, int value2, int value3);
    // A switch's report as the link gave it (the lamplight's is a number).
    void switchAnswered(SwitchId id, int value);
    // The microphone gain the receiver reported (the gain upkeep below).
    void onDeviceAudioVolume(int volume);
    // The optimal CPI for the three DPI level values on a screen this wide.
    static int optimalCpi(int value1, int value2, int value3, int screenWidth);

    // What the mouse answered, on the GUI thread.
    void authDone();
    void dongleFlashIDReceived();
    void remoteFlashIDReceived();
    void dongleVersionReceived();
    void remoteVersionReceived();
    void mouseActive(bool active);
    // The level or CPI value to show; false when nothing is shown.
    bool dpiReported(int level, int preferredValue);
    bool cpiReported(int value, bool *confirmed);
    void dpiKeyPressed(int level);
    void dpiLevelValues(int best);
    void wantDpi(int value);
    int bestCpiValue() const;
    // False for a report the server's list did not know last time either,
    // which is told once. Only the feature bits the switches read count.
    bool moduleReported(int features, int keyType);
    // The server's list knows the model.
    void moduleMatched();
    // The server's list does not know the model just reported.
    void moduleNotListed();
    // A switch the mouse reported; true for its first report, which the page
    // also shows as the user's choice.
    bool switchReported(SwitchId id, bool on);
    // The user's choice for a switch.
    void setWantedSwitch(SwitchId id, bool wanted);
    // The wanted value of a switch was written at once by the caller.
    void switchWritten(SwitchId id);
    // The user's choice for a switch, written to the open link at once (the
    // first of the writes the mouse has to confirm).
    void writeSwitchAtOnce(SwitchId id, bool wanted);
    // The user's choice from the page, as the switch's row takes it: written
    // at once, or left to the settings loop.
    void chooseSwitch(SwitchId id, bool wanted);

    // Battery and charger: the monitor takes the links' reports, and the
    // presenter hears it and reads what it shows in the tray from it.
    BatteryMonitor *battery() const { return mBattery; }

    // The settings loop (SettingsLoop), every 300 ms once the handshake is
    // through. It rests while the mouse has what is wanted, and runs again
    // from the change that gives it work.
    void stopSettingsLoop() { mSettingsLoop->stop(); }
    // One step of the loop.
    void onTimerDeviceMessage();
    // While the GUI thread waits on the end of the query chain, every tick
    // past it says so; otherwise only the first after an opening.
    void setReadyNoticeWanted(bool wanted);
    // One tick: opening while no mouse is open, else the next query.
    void onTimerDeviceController();

    // The monotonic clock in milliseconds that paces the model asks; tests
    // move it themselves.
    void setClockForTest(std::function<qint64()> clock);

    // What the main controller asks of the links and writes to them outside
    // the chain and the loop, so that it never picks a link itself.
    // The mouse in use (deviceType()) is the receiver's, or the BLE mouse.
    bool receiverInUse() const;
    bool bleMouseInUse() const;
    // Whether a type signalDeviceOpened gave is the BLE mouse's.
    static bool isBleMouse(int type);
    // Whether each link is open, whichever mouse is in use.
    bool receiverOpen() const;
    bool bleOpen() const;
    // Closes the BLE link if it is open: the receiver was plugged in.
    void closeBle();
    // The audio packet size, written only while the BLE mouse is in use.
    void setBleDataSize(int size);
    // The charger notice asked of the mouse in use (of none while none is),
    // or of the receiver whatever is in use.
    void askPowerPlugIn();
    void askReceiverPowerPlugIn();
    // The receiver's microphone switched on or off from the settings page.
    void setReceiverAudioEnable(bool enable);

    // The controller of the program's mouse, for the presenters that ask
    // about the link: the one made last, until it goes; none before.
    static DeviceController *current();
    // Whether the link opened last is open and through its handshake.
    bool linkReady() const;
    // Whether the link opened last is through its handshake (its link says
    // so until it is next asked whether it is open).
    bool linkAuthorised() const;
    // Whether the link opened last is the receiver (false: BLE).
    bool linkIsReceiver() const;
    // The microphone of the link opened last on or off, and kept on by its
    // keep-alive while it is wanted.
    void setAudioEnableKeepAlive(bool enable);

    // The gain of the receiver's microphone, kept where the recognition
    // wants it: every 200 ms the upkeep asks for the gain while it is not
    // known and writes the wanted one while the receiver has another; it
    // rests while the two agree. It runs once the voice input starts it.
    void startGainUpkeep();
    // The gain the receiver reported last; 0 before its first report.
    int audioVolume() const;
    // A step of the gain that a recognition engine asks for.
    void onChangeVolume(int step);
    // The model report's range of gains.
    void onVolumeAdjust(bool enable, int max, int min);

signals:
    // From the tick thread; each is queued to the GUI thread.
    void signalOpenTimeWanted();
    void signalStartDeviceDelayOpen();
    void signalDeviceOpened(int type, bool listed);
    // An opening failed; also once when the attempts run out with no link.
    void signalOpenFailed();
    void signalUsbNotificationStatus(bool status);
    // The query chain is through; on the GUI thread.
    void signalDeviceInfoReady();

    // What the page shows of the answers, on the GUI thread.
    // The handshake answered; the settings loop starts right after.
    void signalHandshakeDone();
    void signalDongleFlashID(QString id);
    void signalRemoteFlashID(QString id);
    void signalMouseActive(bool active);
    // Every model report, with the feature bits the switches read
    // (modelHasSwitch); news is false for one the server's list did not know
    // last time either.
    void signalModuleReported(int features, int keyType, bool news);
    // The server's list knows the reported model: the entry is the current device now.
    void signalModelMatched(DeviceInfo entry);
    // A DPI level to show.
    void signalDpiShown(int level);
    // The mouse's DPI key chose this level.
    void signalDpiKeyPressed(int level);
    // A CPI report: shown when the page shows the CPI choice, confirmed when
    // it is the value wanted.
    void signalCpiReported(int value, bool shown, bool confirmed);
    // The DPI level values arrived; the optimal CPI is known.
    void signalDpiLevelValues(int screenWidth);
    // The first report of a switch, which the page also shows as the user's choice.
    void signalSwitchReported(DeviceController::SwitchId id, bool on);
    // The data size the BLE mouse reports (0 short, else long).
    void signalBleDataSizeReported(int type);
    // A message came over BLE: the mouse is there.
    void signalBleMouseHeard();

private:
    struct Link
    {
        int deviceType = DeviceType::Receiver;
        int openedLinkType = DeviceType::Receiver;
        DeviceInfo current;
        QList<DeviceInfo> infoList;
        DeviceOpenTime openTime;
        DeviceStatus status;
        UserPreferences preferences;
        int openAttempts = 0;
        bool openGivenUp = false;
        bool connectionShown = false;
        bool bleMouseOnline = true;
        bool lastOnlineNotice = false;
        bool tryBle = true;
        bool skipOpenDelay = false;
        bool insertSeen = false;
        bool changePending = false;
        bool delayedOpenRunning = false;  // the tick asks this, not the timer
        bool readyPosted = false;         // the end of the chain told for this record
        bool readyNoticeWanted = true;
    };

    template <typename F>
    void post(F &&effect);
    DeviceStatus::Switch &switchOf(SwitchId id);
    void openDevice();
    // Both links' answers to this object.
    void listenTo(DeviceMessageHandler *link);
    void matchModel(const DeviceInfo &entry);
    DeviceMessageHandler *link(int type) const;
    void ask(int type, void (DeviceMessageHandler::*command)());
    template <typename T>
    void write(int type, void (DeviceMessageHandler::*command)(T), T value);
    void send(int type, DeviceCommand command, qint64 value = 0);
    // Asks for a switch not reported yet, or writes the wanted value; false
    // when there was nothing to do.
    bool askOrWriteSwitch(int type, SwitchId id, const DeviceStatus::Switch &s);
    // Whether the model report said the mouse has the switch.
    static bool switchUsable(SwitchId id, const DeviceStatus &st);
    void writeWantedDpi(int type, const DeviceStatus &st);
    // Whether the model may be asked for now; counts the ask.
    bool takeModelAsk();
    qint64 nowMs() const;
    // Whether a step of the settings loop would ask, write or log anything.
    bool settingsLoopHasWork() const;
    // Declared before a function's lock, so that the wake comes once the
    // lock is let go.
    struct SettingsChange
    {
        explicit SettingsChange(DeviceController *c) : controller(c) {}
        ~SettingsChange() { controller->mSettingsLoop->wake(); }
        DeviceController *const controller;
    };
    void wantDpiLocked(int value);
    static void wantSwitchLocked(DeviceStatus::Switch &s, bool wanted);

    DeviceManager *mDeviceManager = nullptr;
    BLEManager *mBLEManager = nullptr;

    // Read on both threads; a test sets its clock before it steps the tick.
    QElapsedTimer mClock;
    std::function<qint64()> mClockForTest;

    // Read by the tick, written on the GUI thread.
    mutable QMutex mMutex;
    Link mLink;

    // GUI thread only.
    bool mDeviceInfoReady = false;
    BatteryMonitor *mBattery = nullptr;
    CustomTimer *mTimerDeviceController = nullptr;
    SettingsLoop *mSettingsLoop = nullptr;
    QTimer *mTimerDelayOpenDevice = nullptr;

    // The microphone gain, GUI thread only: the one wanted, the one the
    // receiver reported, and the range its model report allows.
    struct Gain
    {
        int target = 0;
        int device = 0;
        bool adjustable = false;
        int max = 0;
        int min = 0;
        bool kept = false;  // the voice input started the upkeep
    };
    void onVolumeUpkeep();
    void reviewVolumeUpkeep();
    Gain mGain;
    QTimer *mTimerVolume = nullptr;
};
