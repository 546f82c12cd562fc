#pragma once

#include "Device/DeviceController.h"
#include "Records/CommandWord.h"
#include "Records/HttpRecords.h"

#include <QList>
#include <QString>
#include <qwindowdefs.h>

class QTableWidgetItem;

// What the main controller may ask of the main window. Each operation sets
// or reads a few widgets of the window or hands the call on to one of its
// dialogs; the controller reaches the window through nothing else. Every
// operation runs on the GUI thread.
class MainWindowView
{
public:
    // The tray status codes of setSysTrayStatus; the newest code in force is shown.
    enum SysTrayStatus {
        STATUS_NORMAL = 0,
        HID_ERROR = 1,    // no mouse
        AUDIO_ERROR = 2,  // no microphone
        NETWORK_ERROR = 4,
        LOW_BATTERY = 5,
        MIN_LOW_BATTERY = 6,
        CHARGING = 7,
    };

    // The controls of one mouse switch on the settings page.
    enum class SwitchControl {
        Shown,    // while the mouse has it; only for a switch the page shows
        Enabled,  // the on/off check box takes clicks
        OnOff,    // the on/off check box
        Status,   // the check box that shows the state
    };

    // One control of a mouse switch; a switch without controls of its own
    // is left alone.
    virtual void setSwitch(DeviceController::SwitchId id, SwitchControl control, bool on) = 0;
    // The same by name.
    void showLightingEffect(bool show) { lamplight(SwitchControl::Shown, show); }
    void setLightingEffectEnabled(bool enabled) { lamplight(SwitchControl::Enabled, enabled); }
    void setCheckLightingEffectOnOff(bool on) { lamplight(SwitchControl::OnOff, on); }
    void setCheckLightingEffectStatus(bool on) { lamplight(SwitchControl::Status, on); }
    void setShakeEnabled(bool enabled) { shake(SwitchControl::Enabled, enabled); }
    void setCheckShakeOnOff(bool on) { shake(SwitchControl::OnOff, on); }
    void setCheckShakeStatus(bool on) { shake(SwitchControl::Status, on); }
    void setSoundEffectEnabled(bool enabled) { soundEffect(SwitchControl::Enabled, enabled); }
    void setCheckSoundEffectOnOff(bool on) { soundEffect(SwitchControl::OnOff, on); }
    void setCheckSoundEffectStatus(bool on) { soundEffect(SwitchControl::Status, on); }
    void setCheckLowbatOnOff(bool on) { lowbatReport(SwitchControl::OnOff, on); }
    void setCheckLowbatStatus(bool on) { lowbatReport(SwitchControl::Status, on); }

    virtual void changeView(int index) = 0;
    virtual void setCheckVoiceTranslateOnOff(bool on) = 0;
    virtual void setCheckTextTranslateOnOff(bool on) = 0;
    virtual void setCheckAutoRunOnOff(bool on) = 0;
    virtual void setReservedOption1(int value) = 0;
    virtual void setDictationLanguage(int index) = 0;
    virtual void setTranslateSrcLanguage(int index) = 0;
    virtual void setTranslateTarLanguage(int index) = 0;
    virtual void setTextTranslateLanguage(int index) = 0;
    virtual void setSearchEngine(int index) = 0;
    virtual void setCheckCalendarPhrasesOnOff(bool on) = 0;
    virtual void setCheckUpdateHintOnOff(bool on) = 0;
    virtual void setReservedOption2(int value) = 0;
    virtual void setCheckAudioOnOffStatus(bool on) = 0;
    virtual void showAudioOnOff(bool show) = 0;
    virtual void resetAudioOnOff(bool hideHint) = 0;
    virtual void setRadioDpiLevel0(bool on) = 0;
    virtual void setRadioDpiLevel1(bool on) = 0;
    virtual void setRadioDpiLevel2(bool on) = 0;
    virtual void setRadioDpiLevel3(bool on) = 0;
    virtual void setRadioBleShortDataSize(bool on) = 0;
    virtual void setRadioBleLongDataSize(bool on) = 0;
    virtual void setBleDataSizeEnabled(bool enabled) = 0;
    virtual void setDictationLanguageToolTip(QString text) = 0;
    virtual void setTranslateSrcLanguageToolTip(QString text) = 0;
    virtual void setTranslateTarLanguageToolTip(QString text) = 0;
    virtual void setTextTranslateLanguageToolTip(QString text) = 0;
    virtual void clearCommandTable() = 0;
    virtual void setCommandTableRowCount(int rows) = 0;
    virtual void scrollCommandTableToBottom() = 0;
    virtual QList<QTableWidgetItem *> getSelectedCommandItems() = 0;
    // The table row of one of those items; the controller never opens an item itself.
    virtual int getCommandItemRow(QTableWidgetItem *item) = 0;
    virtual int getCommandTableCurrentRow() = 0;
    virtual int getCommandTableMinRowCount() = 0;
    virtual void showInScreenCenter() = 0;
    virtual void activateView() = 0;
    virtual void setCommandTableItem(int row, CommandWord word) = 0;
    virtual void showUpdateView() = 0;
    virtual bool showDeletePopupView() = 0;
    virtual void setKeyEvent(int key, int status) = 0;
    virtual void setHomeImage(QString path) = 0;
    virtual void setDefaultHomeImage() = 0;
    virtual void showExplainButton(bool show) = 0;
    virtual void setExplainImage(QString path) = 0;
    virtual void setBatteryEnough(bool enough) = 0;
    virtual void setBleDataSize(int size) = 0;
    virtual void showConnectType(bool isBle) = 0;
    virtual void setSysTrayIconFrame(int frame) = 0;
    virtual void setSysTrayToolTip(QString text) = 0;
    virtual void showLowbatView(int type) = 0;
    virtual void hideLowbatView() = 0;
    virtual void setCalendarPhrases(CalendarPhrases phrases) = 0;
    virtual void setSysTrayStatus(int status, QString battery) = 0;
    virtual void showMessage(QString text) = 0;
    virtual WId getWinId() = 0;
    virtual void setMenuDeviceName(QString name) = 0;
    virtual void setMenuWebsite(QString url) = 0;
    virtual void onIntoHttpHome() = 0;
    virtual void setRestTime(int index) = 0;
    virtual void setOptimalDpiVisible(bool visible) = 0;
    virtual void setOptimalDpiValue(int cpi) = 0;
    virtual void showUpdateViewPage(int page) = 0;
    virtual void setUpdateContent(QString text) = 0;
    virtual void setClickModeEnabled(bool enabled) = 0;
    virtual int getAudioVolume() = 0;
    virtual int getCurrentPage() = 0;
    virtual void setAddCommandContent(QString text) = 0;
    virtual void setEditCommandContent(QString text) = 0;
    virtual int getAddCommandType() = 0;
    virtual int getEditCommandType() = 0;
    virtual QString getAddCommandKeyword() = 0;
    virtual QString getEditCommandKeyword() = 0;
    virtual QString getAddCommandContent() = 0;
    virtual QString getEditCommandContent() = 0;
    virtual void showAddCommandWarning(QString key) = 0;
    virtual void showEditCommandWarning(QString key) = 0;
    virtual void clearCommandWarning() = 0;
    virtual bool checkAddCommandShortcut() = 0;
    virtual bool checkEditCommandShortcut() = 0;
    virtual void setCheckClickMode(bool on) = 0;
    virtual void setRadioClickSend(bool on) = 0;
    virtual void setRadioAutoSend(bool on) = 0;
    virtual void setCheckEnterKeySend(bool on) = 0;
    virtual void setCheckSpaceKeySend(bool on) = 0;
    virtual void setCheckDelAllSign(bool on) = 0;
    virtual void setRadioSearchCortana(bool on) = 0;
    virtual void setRadioSearchBuiltIn(bool on) = 0;
    virtual void setProxyType(int type) = 0;
    virtual void setProxyIPAddress(QString text) = 0;
    virtual void setProxyPort(QString text) = 0;
    virtual void setProxyUserName(QString text) = 0;
    virtual void setProxyPassword(QString text) = 0;
    virtual void setProxyRealm(QString text) = 0;
    virtual void changeViewLanguage(int index) = 0;

private:
    void lamplight(SwitchControl c, bool on) { setSwitch(DeviceController::Lamplight, c, on); }
    void shake(SwitchControl c, bool on) { setSwitch(DeviceController::Shake, c, on); }
    void soundEffect(SwitchControl c, bool on) { setSwitch(DeviceController::SoundEffect, c, on); }
    void lowbatReport(SwitchControl c, bool on)
    {
        setSwitch(DeviceController::LowbatReport, c, on);
    }
};
