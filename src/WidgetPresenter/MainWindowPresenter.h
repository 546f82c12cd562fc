#pragma once

#include "Device/BatteryMonitor.h"
#include "Device/DeviceController.h"
#include "Hid/DeviceType.h"
#include "Http/HttpRequest.h"
#include "Records/CommandWord.h"
#include "Records/DeviceInfo.h"
#include "Records/HttpRecords.h"
#include "Utils/UserPreferences.h"
#include "WidgetPresenter/CommandWordPresenter.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <utility>

class HttpManager;
class MainWindowView;
class PathPicker;
class QTimer;
class ServerSession;

// The main controller: turns what the device side (DeviceController) learns
// of the mouse into the settings page, keeps the mouse's settings in line
// with the user's, and turns link notices and what the device side makes of
// the battery and charger into the tray status and the low-battery dialogs.
// The application server's request sequence is its ServerSession's, the
// command words its CommandWordPresenter's; the names the rest of the
// program calls them by stay here and hand on. It reaches the main window
// only through MainWindowView.
//
// Threads: everything here runs on the GUI thread. The device tick runs in
// DeviceController on a thread of its own; what it has to tell arrives here as
// queued signals.
class MainWindowPresenter : public QObject
{
    Q_OBJECT

    friend class MainWindowPresenterProbe;

public:
    explicit MainWindowPresenter(MainWindowView *view);
    ~MainWindowPresenter() override;

    // USB notices from the window, with the device path text.
    void deviceIn(QString path);
    void deviceOut(QString path);
    // Restarts the device tick while no mouse is open.
    void checkDeviceController();
    void clearDeviceInfo();

    // 0 no mouse open, 1 the receiver, 2 the BLE mouse; 1 before any opening.
    int getDeviceType();
    bool isDeviceInfoReady();

    // What the application server's replies hand over to the device side.
    void setDeviceInfoList(const QList<DeviceInfo> &list);
    // The connection as the server session knows it, without starting anything.
    void setInternetState(bool reachable);
    // Online it asks the server for the delay before opening; offline, or
    // when the server gives no usable answer, the saved delay is used.
    void getDeviceOpenTime();

    // Where a device picture named by the server is kept on disk.
    static QString devicePicturePath(const QString &address);
    // Millivolts to the charge in percent (DeviceController's).
    static int batteryPercent(int millivolts);
    // The optimal CPI for the three DPI level values on a screen this wide.
    static int bestCpiValue(int value1, int value2, int value3, int screenWidth);
    // A 32-character flash id whose second half is zeros keeps its first half.
    static QString trimFlashId(const QString &id);
    // Receiver firmware from before the charger notice (DeviceController's).
    static bool isDongleFirmwareTooOld(const QString &version);
    // What the window says when the settings could not be stored.
    static QString storeFailedText();

signals:
    void signalAppVersion(VersionInfo vi);
    void signalLocalIpId(int id);
    void signalGetDeviceInfo(DeviceInfo info);
    void signalLoadUserCommandWord(QList<CommandWord> word);
    void signalDirectUIsToInput(QList<DirectUI> directUIs);
    void signalStartHeartbeat();
    void signalStartDeviceDelayOpen();
    void signalUsbNotificationStatus(bool status);

public slots:
    void recvLowbatSignalNoLongerRemind();
    void recvMinLowbatSignalNoLongerRemind();
    void onTestView();
    void onShowUsbNotificationStatusView(bool status);
    void onCheckBleMouseIsOnline();
    // The mouse's answers, battery reports included, reach the device side
    // from the links themselves; these slots hand one on to it the same way.
    void onDeviceAuthResult(bool success) { mDeviceController->onDeviceAuthResult(success); }
    void onDeviceDongleFlashID(QString id) { mDeviceController->onDeviceDongleFlashID(id); }
    void onDeviceRemoteFlashID(QString id) { mDeviceController->onDeviceRemoteFlashID(id); }
    void onDeviceDongleVersion(QString version)
    {
        mDeviceController->onDeviceDongleVersion(version);
    }
    void onDeviceRemoteVersion(QString version)
    {
        mDeviceController->onDeviceRemoteVersion(version);
    }
    void onDeviceMouseActive(bool active) { mDeviceController->onDeviceMouseActive(active); }
    void onDeviceModule(int lamplightModule, int shakeModule, int soundEffectModule, int keyType)
    {
        mDeviceController->onDeviceModule(lamplightModule, shakeModule, soundEffectModule, keyType);
    }
    void onDeviceDpi(int level) { mDeviceController->onDeviceDpi(level); }
    void onChangeMouseDpiKey(int level) { mDeviceController->onChangeMouseDpiKey(level); }
    void onDeviceCpi(int value) { mDeviceController->onDeviceCpi(value); }
    void onDeviceLowbatReport(bool on)
    {
        mDeviceController->switchAnswered(DeviceController::LowbatReport, on);
    }
    void onDeviceShake(bool on) { mDeviceController->switchAnswered(DeviceController::Shake, on); }
    void onDeviceLamplight(int on)
    {
        mDeviceController->switchAnswered(DeviceController::Lamplight, on);
    }
    void onDeviceSoundEffect(bool on)
    {
        mDeviceController->switchAnswered(DeviceController::SoundEffect, on);
    }
    void onDeviceLowbat() { mDeviceController->battery()->lowbatReported(); }
    void onDeviceMinLowbat() { mDeviceController->battery()->minLowbatReported(); }
    void onDevicePowerPlusIn(bool in) { mDeviceController->battery()->powerPlugInReported(in); }
    void onMouseShutdown() { mDeviceController->battery()->shutdownReported(); }
    void onDeviceDpiLevelValue(int value1, int value2, int value3)
    {
        mDeviceController->onDeviceDpiLevelValue(value1, value2, value3);
    }
    void onDeviceBatteryValue(int value) { mDeviceController->battery()->batteryReported(value); }
    void onDeviceAudioVolume(int volume) { mDeviceController->onDeviceAudioVolume(volume); }
    void onDeviceBLEAudioMode(int type);
    void onMouseOnline();
    void onTimerDeviceController();
    void onTimerDeviceMessage();
    void onChrgeUpSysTrayAnimation();

    // server side: the session's, except the proxy and the user words
public:
    // The start-up check (stage 1 of the request sequence) and the user's.
    void getAppVersion();
    void checkNewestAppVersion();
    // Every network error of a request made with the presenter's callbacks.
    void onHttpError(const QString &url, QNetworkReply::NetworkError error);
    QList<DeviceInfo> deviceInfoList();
    // "<heading><version>" and each "#"-separated piece of the notes on a
    // line of its own.
    static QString updateText(const QString &heading, const VersionInfo &info);
    // A proxy port text as a number, -1 unless it is 1 to 65535.
    static int proxyPort(const QString &text);

public slots:
    // Types 1 and 2 with a port outside 1 to 65535 apply no proxy at all.
    void setNetworkProxy(int type, const QString &address, int port, const QString &realm,
                         const QString &userName, const QString &password);
    void setNetworkProxy(int type, const QString &address, const QString &port,
                         const QString &realm, const QString &userName, const QString &password);
    void saveNetworkProxySetting(int type, const QString &address, const QString &port,
                                 const QString &realm, const QString &userName,
                                 const QString &password);
    void showNetworkProxySetting();
    void onChangeProxyType(int type);
    void recvUpdataSignalNoUpdata();
    // Uploads the program's user-word file to the speech SDK recogniser; nothing connects it.
    void onUpdateWords();
    void onInternetStateChange(bool state);
    void onCheckVersion();
    void onTimerHttpController();
    void onTimerHeartbeat();

private:
    // What the session tells, to the window and the settings record.
    void connectServerSession();
    // end of server side

private:
    using DeviceStatus = DeviceController::DeviceStatus;

    void initDatas();
    void connectDeviceController();
    // The tick opened the mouse; listed when it was found in the server's list.
    void onDeviceOpened(int type, bool listed);

    // Device presence.
    void deviceInsert(bool insert);
    void onMouseOnlineMes(bool isOnline);
    void showConnectionCode(int code);

    // What the page shows of a model report and of the model's match.
    void showModelReport(int features, int keyType, bool news);
    void applyModelMatch(const DeviceInfo &entry);
    void showSwitchReport(DeviceController::SwitchId id, bool on);
    void showDevicePictures(const DeviceInfo &info);
    void showDevicePicture(const QString &address, void (MainWindowView::*show)(QString));
    void showDpiRadio(int level);
    void savePreferences(const UserPreferences &preferences);

    // Tray status and the low-battery dialogs, from what the device side
    // makes of the battery and charger reports.
    void onBatteryGood();
    void onChargeDetected();
    void onLowBattery();
    void onMinLowBattery();
    void onShutdownNotice();
    // The mouse reports itself again after a shutdown.
    void onShutdownOver();
    void onPowerPlugIn(bool pluggedIn);
    void addErrorStatus(int code);
    void removeErrorStatus(int code);
    void showSysTrayStatus();
    bool foregroundFullScreen();
    void onShowTrayPowerValue();
    void onTrayBlink();

    MainWindowView *mView;
    HttpManager *mHttpManager = nullptr;

    DeviceController *mDeviceController = nullptr;
    ServerSession *mServerSession = nullptr;
    CommandWordPresenter *mCommandWordPresenter = nullptr;
    UserPreferences mUserPreferences;

    QList<int> mErrorStatus;
    bool mShutdownShown = false;  // code 1 stands for the mouse that shut down
    bool mLowbatNoRemind = false;
    bool mMinLowbatNoRemind = false;
    int mAppliedViewLanguage = -1;
    bool mTestViewShown = false;
    bool mBlinkPhase = false;
    int mTrayAnimationFrame = 0;
    bool mOptimalDpiShown = false;
    bool mProxyPortTold = false;     // the unusable proxy port has been shown to the user
    QSet<QString> mPicturesLoading;  // local paths being downloaded

    QTimer *mTimerBleOnline = nullptr;
    QTimer *mTimerLowbatGuard = nullptr;
    QTimer *mTimerMinLowbatGuard = nullptr;
    QTimer *mTimerTrayAnimation = nullptr;
    QTimer *mTimerTestView = nullptr;
    QTimer *mTimerTrayBlink = nullptr;

    // settings
public:
    // Settings page and tray: each control stores through the settings
    // layer, whose broadcast comes back to onPreferencesChange.
    bool isAppAutoRun();
    bool isExplainImageEmpty();
    int getViewLanguage();
    void setViewLanguage(int index);
    QString getHomeImage();
    DeviceInfo getDeviceInfo();
    bool isTextTranslateMode();
    void getReceiverPowerPlugIn();
    void setAudioOnOff(bool enable);
    void setWorkTime(int ms);
    void setRestRemind(bool on);

    // Command words: the command-word presenter's.
    QList<CommandWord> getCommandWordList() { return mCommandWordPresenter->getCommandWordList(); }
    void setEditCommandWord(int index) { mCommandWordPresenter->setEditCommandWord(index); }
    void setShortcutKeys(QList<int> keys) { mCommandWordPresenter->setShortcutKeys(keys); }
    QString buildShortcut(QList<int> keys) { return mCommandWordPresenter->buildShortcut(keys); }
    int getVirtualKey(int key) { return mCommandWordPresenter->getVirtualKey(key); }
    int getKeyCode(QString keyName) { return mCommandWordPresenter->getKeyCode(keyName); }
    QString getShortcutText(QString codes) { return mCommandWordPresenter->getShortcutText(codes); }
    int onAddCommandButtonSumbit() { return mCommandWordPresenter->onAddCommandButtonSumbit(); }
    int onEditCommandButtonSumbit() { return mCommandWordPresenter->onEditCommandButtonSumbit(); }
    void selectFile() { mCommandWordPresenter->selectFile(); }
    void selectFolder() { mCommandWordPresenter->selectFolder(); }
    // The file and folder dialogs; none set, the pickers do nothing.
    void setPathPicker(PathPicker *picker) { mCommandWordPresenter->setPathPicker(picker); }

public slots:
    void recvMenuSignalIntoMainView(int index);
    void recvMenuSignalIntoHelpView();
    void onGetPlugIn();
    void onPreferencesChange(UserPreferences preferences);
    void onIntoMainWindow();
    void onKeyEvent(int key, int status);
    void onComboChangeDictationLanguage(int index);
    void onComboChangeTranslateSrcLanguage(int index);
    void onComboChangeTranslateTarLanguage(int index);
    void onComboChangeTextTranslateLanguage(int index);
    void onComboChangeSearchEngine(int index);
    void onCheckVoiceTranslateMode(bool enable);
    void onCheckTextTranslateMode(bool enable);
    void onCheckCalendarPhrasesOnOff(bool enable);
    void onCheckUpdateHintOnOff(bool enable);
    void onCheckAutoRunOnOff(bool enable);
    void onRadioSelectDpi0(bool checked);
    void onRadioSelectDpi1(bool checked);
    void onRadioSelectDpi2(bool checked);
    void onRadioSelectDpi3(bool checked);
    void onRadioBleSelectShortDataSize(bool checked);
    void onRadioBleSelectLongDataSize(bool checked);
    // A switch's on/off check box clicked; the four by name hand theirs on.
    void onCheckSwitch(DeviceController::SwitchId id, bool checked);
    void onCheckLowbatReport(bool checked);
    void onCheckShake(bool checked);
    void onCheckLamplight(bool checked);
    void onCheckSoundEffect(bool checked);
    void onCheckAudioOnOff(bool checked);
    void onCheckClickMode(bool checked);
    void onRadioClickSend(bool checked);
    void onRadioAutoSend(bool checked);
    void onCheckEnterKeySend(bool checked);
    void onCheckSpaceKeySend(bool checked);
    void onCheckDelAllSign(bool checked);
    void onRadioSearchBuiltIn(bool checked);
    void onRadioSearchCortana(bool checked);
    void onButtonDeleteCommand();
    void loadUserCommand();

private:
    // Edits the copy under the lock, then stores the whole record.
    template <typename F>
    void editAndSave(F &&edit);
    void selectDpi(int value);
};
