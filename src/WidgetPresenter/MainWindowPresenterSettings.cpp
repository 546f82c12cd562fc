// The main controller's settings slots, the settings broadcast into the
// window, and the command words' named operations.
#include "WidgetPresenter/MainWindowPresenter.h"

#include "Server/ServerSession.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/LanguageTables.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/CommandWordPresenter.h"
#include "WidgetPresenter/MainWindowView.h"
#include "WidgetPresenter/TranslateTargetRule.h"

#include <QDebug>
#include <QTimer>

namespace {

// How long the auto-run check box keeps showing a choice that could not be carried out before it
// is set back.
constexpr int kAutoRunRevertMs = 500;

const char *onOffText(bool value)
{
    return value ? "true" : "false";
}

// The record keeps its switches as int; onPreferencesChange reads them back by comparing with 0.
int flag(bool value)
{
    return value ? 1 : 0;
}

}  // namespace

// edit returns false when nothing is to be stored.
template <typename F>
void MainWindowPresenter::editAndSave(F &&edit)
{
    // edit works on mUserPreferences itself, so the new value can be read at once, before the
    // broadcast returns. An edit that answers false must leave the record untouched: a change made
    // all the same would stay in memory and go out with the next save. No lock is taken; this
    // relies on running in the GUI thread.
    if (edit(mUserPreferences))
        savePreferences(mUserPreferences);
}

// ---- the broadcast into the window ---------------------------------------------------------

void MainWindowPresenter::onPreferencesChange(UserPreferences preferences)
{
    qDebug().noquote().nospace() << "MainWindowPresenter::onPreferencesChange";
    // The record is replaced before the window is touched. showNetworkProxySetting below reads it,
    // and a slot set off by one of the view's setters must compare with the new values, not the
    // old ones.
    mUserPreferences = preferences;
    mDeviceController->setPreferences(preferences);
    mServerSession->setPreferences(preferences);
    // Reads from the parameter, which is this call's own copy. It stays the same to the end even
    // if a slot changes mUserPreferences meanwhile.
    const UserPreferences &p = preferences;
    mView->setDictationLanguage(p.recognitionLanguage);
    mView->setTranslateSrcLanguage(p.voiceTranslateSourceLanguage);
    mView->setTranslateTarLanguage(p.voiceTranslateTargetLanguage);
    mView->setTextTranslateLanguage(p.textTranslateLanguage);
    mView->setSearchEngine(p.searchEngines);
    mView->setCheckCalendarPhrasesOnOff(p.calendarPhrases != 0);
    mView->setCheckUpdateHintOnOff(p.checkUpdate != 0);
    mView->setCheckTextTranslateOnOff(p.textTranslateMode != 0);
    mView->setCheckVoiceTranslateOnOff(p.voiceTranslateMode != 0);
    // Any value other than 1 is shown as the short size.
    if (p.bleDataSize == 1)
        mView->setRadioBleLongDataSize(true);
    else
        mView->setRadioBleShortDataSize(true);
    mView->setCheckClickMode(p.isClickMode != 0);
    // Both buttons follow from one field, so exactly one is set. Should the view report this as a
    // click, onRadioAutoSend and onRadioClickSend find the value already in the record and store
    // nothing, which keeps a broadcast from causing another.
    mView->setRadioAutoSend(p.isAutoSendMode != 0);
    mView->setRadioClickSend(p.isAutoSendMode == 0);
    mView->setCheckEnterKeySend(p.isEnterSend != 0);
    mView->setCheckSpaceKeySend(p.isSpaceSend != 0);
    mView->setCheckDelAllSign(p.isDelAllSign != 0);
    // 0 stands for Cortana and anything else for the built-in search, as the two radio slots write
    // it.
    mView->setRadioSearchCortana(p.search == 0);
    mView->setRadioSearchBuiltIn(p.search != 0);
    mView->setBleDataSize(p.bleDataSize);

    // Applies the proxy on each broadcast, whichever setting changed. Types 0 and 3 need no
    // address. For 1 and 2 the port goes over as text, through the overload that checks it, and
    // the credentials are decoded from the Base64 form that saveNetworkProxySetting stored.
    switch (p.pType) {
    case 0:
    case 3: setNetworkProxy(p.pType, QString(), 0, QString(), QString(), QString()); break;
    case 1:
        setNetworkProxy(1, p.httpHost, p.httpPort, p.httpRealm, decodeBase64(p.httpUn),
                        decodeBase64(p.httpPw));
        break;
    case 2:
        setNetworkProxy(2, p.socks5Host, p.socks5Port, QString(), decodeBase64(p.socks5Un),
                        decodeBase64(p.socks5Pw));
        break;
    // An unknown type leaves the proxy now in force as it is.
    default: break;
    }
    showNetworkProxySetting();

    // Broadcasts come for every kind of setting, so the language is changed only when it differs
    // from the one last applied. The member starts at -1, so the first broadcast with a language
    // of 0 or more always applies it. It is noted before the call, so a broadcast arriving during
    // the change does not repeat it.
    if (p.viewLanguage != mAppliedViewLanguage) {
        mAppliedViewLanguage = p.viewLanguage;
        mView->changeViewLanguage(p.viewLanguage);
    }
}

// ---- combo slots ---------------------------------------------------------------------------
// A combo without a current row reports -1; that is no choice to store.

void MainWindowPresenter::onComboChangeDictationLanguage(int index)
{
    // Dictation and the source of voice translation are one choice. Picking row 4 in either combo
    // writes 4 into both fields, and the broadcast then sets both combos.
    onComboChangeTranslateSrcLanguage(index);
}

void MainWindowPresenter::onComboChangeTranslateSrcLanguage(int index)
{
    if (index < 0)
        return;
    editAndSave([index](UserPreferences &p) {
        p.recognitionLanguage = index;
        p.voiceTranslateSourceLanguage = index;
        return true;
    });
}

void MainWindowPresenter::onComboChangeTranslateTarLanguage(int index)
{
    if (index < 0)
        return;
    editAndSave([index](UserPreferences &p) {
        // The rule is given the whole record rather than the target field alone, so whatever it
        // changes goes out in one save.
        applyVoiceTranslateTarget(p, index);
        return true;
    });
}

void MainWindowPresenter::onComboChangeTextTranslateLanguage(int index)
{
    if (index < 0)
        return;
    editAndSave([index](UserPreferences &p) {
        p.textTranslateLanguage = index;
        return true;
    });
}

void MainWindowPresenter::onComboChangeSearchEngine(int index)
{
    if (index < 0)
        return;
    editAndSave([index](UserPreferences &p) {
        p.searchEngines = index;
        return true;
    });
}

// ---- check boxes and radio buttons ---------------------------------------------------------

void MainWindowPresenter::onCheckVoiceTranslateMode(bool enable)
{
    editAndSave([enable](UserPreferences &p) {
        p.voiceTranslateMode = flag(enable);
        return true;
    });
}

void MainWindowPresenter::onCheckTextTranslateMode(bool enable)
{
    editAndSave([enable](UserPreferences &p) {
        p.textTranslateMode = flag(enable);
        return true;
    });
}

void MainWindowPresenter::onCheckCalendarPhrasesOnOff(bool enable)
{
    editAndSave([enable](UserPreferences &p) {
        p.calendarPhrases = flag(enable);
        return true;
    });
}

void MainWindowPresenter::onCheckUpdateHintOnOff(bool enable)
{
    qDebug().noquote().nospace() << "onCheckUpdateHintOnOff:" << onOffText(enable);
    editAndSave([enable](UserPreferences &p) {
        p.checkUpdate = flag(enable);
        return true;
    });
    // The session is told directly and does not have to wait for the broadcast.
    mServerSession->setVersionChecks(enable);
}

void MainWindowPresenter::onCheckAutoRunOnOff(bool enable)
{
    AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
    // The system is changed first, because that can fail. checkAppAutoRun below records the user's
    // choice in either case, while the check box and isAppAutoRun go by what isAutoRun finds.
    if (!autoRun->setAutoRun(enable)) {
        // The check box goes back to what the registry really holds.
        QTimer::singleShot(Intervals::ms(kAutoRunRevertMs), this, [this] {
            mView->setCheckAutoRunOnOff(AppAutoRunUtils::getInstance()->isAutoRun());
        });
    }
    editAndSave([enable](UserPreferences &p) {
        p.checkAppAutoRun = flag(enable);
        return true;
    });
}

// Shared by the four DPI radio buttons. The first three pass their level, 0 to 2, and the fourth
// passes a CPI value, so dpiValue can hold either kind of number. The device side learns of the
// choice before it is stored.
void MainWindowPresenter::selectDpi(int value)
{
    mDeviceController->wantDpi(value);
    mUserPreferences.dpiValue = value;
    savePreferences(mUserPreferences);
}

void MainWindowPresenter::onRadioSelectDpi0(bool checked)
{
    // A radio button reports being switched off as well as on. Only the one switched on counts, or
    // the button being left would store its own level too.
    if (!checked)
        return;
    qDebug().noquote().nospace() << "+++onRadioSelectDpi0: " << 0;
    selectDpi(0);
}

void MainWindowPresenter::onRadioSelectDpi1(bool checked)
{
    if (checked)
        selectDpi(1);
}

void MainWindowPresenter::onRadioSelectDpi2(bool checked)
{
    if (!checked)
        return;
    qDebug().noquote().nospace() << "+++onRadioSelectDpi2: " << 2;
    selectDpi(2);
}

void MainWindowPresenter::onRadioSelectDpi3(bool checked)
{
    if (!checked)
        return;
    // The value is worked out at the click and stored as a number; the record does not say that it
    // came from the fourth button.
    selectDpi(mDeviceController->bestCpiValue());
}

void MainWindowPresenter::onRadioBleSelectShortDataSize(bool checked)
{
    if (!checked)
        return;
    editAndSave([](UserPreferences &p) {
        p.bleDataSize = 0;
        return true;
    });
    // Handed over at once as well as stored, so the device side need not wait for the broadcast.
    mDeviceController->setBleDataSize(0);
}

void MainWindowPresenter::onRadioBleSelectLongDataSize(bool checked)
{
    if (!checked)
        return;
    editAndSave([](UserPreferences &p) {
        p.bleDataSize = 1;
        return true;
    });
    mDeviceController->setBleDataSize(1);
}

// Not stored: the switch's row says whether its choice is written at once or
// by the settings loop.
void MainWindowPresenter::onCheckSwitch(DeviceController::SwitchId id, bool checked)
{
    // The status shown follows the click at once, before the mouse has answered. Its answer
    // reaches the device side later through switchAnswered.
    mDeviceController->chooseSwitch(id, checked);
    mView->setSwitch(id, MainWindowView::SwitchControl::Status, checked);
}

void MainWindowPresenter::onCheckLowbatReport(bool checked)
{
    onCheckSwitch(DeviceController::LowbatReport, checked);
}

void MainWindowPresenter::onCheckShake(bool checked)
{
    onCheckSwitch(DeviceController::Shake, checked);
}

void MainWindowPresenter::onCheckLamplight(bool checked)
{
    onCheckSwitch(DeviceController::Lamplight, checked);
}

void MainWindowPresenter::onCheckSoundEffect(bool checked)
{
    onCheckSwitch(DeviceController::SoundEffect, checked);
}

void MainWindowPresenter::onCheckAudioOnOff(bool checked)
{
    // A click changes nothing here; setAudioOnOff is what stores the audio choice and passes it to
    // the receiver.
    Q_UNUSED(checked)
}

void MainWindowPresenter::onCheckClickMode(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        p.isClickMode = flag(checked);
        return true;
    });
}

void MainWindowPresenter::onRadioClickSend(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        // Moving from automatic to click sending can bring two reports: the old button's "off",
        // dropped by its own slot, and this button's "on", which writes 0. A repeated "on" finds 0
        // already there and stores nothing, so one choice makes one save.
        if (!checked || p.isAutoSendMode == 0)
            return false;
        p.isAutoSendMode = 0;
        return true;
    });
}

void MainWindowPresenter::onRadioAutoSend(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        if (!checked || p.isAutoSendMode != 0)
            return false;
        p.isAutoSendMode = 1;
        return true;
    });
}

void MainWindowPresenter::onCheckEnterKeySend(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        p.isEnterSend = flag(checked);
        return true;
    });
}

void MainWindowPresenter::onCheckSpaceKeySend(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        p.isSpaceSend = flag(checked);
        return true;
    });
}

void MainWindowPresenter::onCheckDelAllSign(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        p.isDelAllSign = flag(checked);
        return true;
    });
}

void MainWindowPresenter::onRadioSearchBuiltIn(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        // Stores only a real change from 0 to 1; onRadioSearchCortana does the reverse, so the two
        // never write for the same click.
        if (!checked || p.search != 0)
            return false;
        p.search = 1;
        return true;
    });
}

void MainWindowPresenter::onRadioSearchCortana(bool checked)
{
    editAndSave([checked](UserPreferences &p) {
        if (!checked || p.search == 0)
            return false;
        p.search = 0;
        return true;
    });
}

// ---- accessors and small operations --------------------------------------------------------

bool MainWindowPresenter::isAppAutoRun()
{
    return AppAutoRunUtils::getInstance()->isAutoRun();
}

bool MainWindowPresenter::isExplainImageEmpty()
{
    // Asks the device side each time, so the answer follows the mouse it currently knows and not
    // the settings record.
    return mDeviceController->currentDevice().explainImage.isEmpty();
}

int MainWindowPresenter::getViewLanguage()
{
    // After setViewLanguage this gives the new index at once, even before the window has changed
    // its language.
    return mUserPreferences.viewLanguage;
}

void MainWindowPresenter::setViewLanguage(int index)
{
    editAndSave([index](UserPreferences &p) {
        // The same language again is not stored, which spares a needless broadcast. The window
        // itself changes only when the broadcast reaches onPreferencesChange.
        if (p.viewLanguage == index)
            return false;
        p.viewLanguage = index;
        return true;
    });
}

QString MainWindowPresenter::getHomeImage()
{
    return mUserPreferences.saveHomeImage;
}

DeviceInfo MainWindowPresenter::getDeviceInfo()
{
    return mDeviceController->currentDevice();
}

bool MainWindowPresenter::isTextTranslateMode()
{
    return mUserPreferences.textTranslateMode != 0;
}

void MainWindowPresenter::recvMenuSignalIntoMainView(int index)
{
    // The page is chosen before the window is brought up, so the user does not see the former page
    // first.
    mView->changeView(index);
    mView->showInScreenCenter();
    mView->activateView();
}

void MainWindowPresenter::recvMenuSignalIntoHelpView() {}

void MainWindowPresenter::onIntoMainWindow()
{
    mView->showInScreenCenter();
}

void MainWindowPresenter::onKeyEvent(int key, int status)
{
    mView->setKeyEvent(key, status);
}

void MainWindowPresenter::onGetPlugIn()
{
    mDeviceController->askPowerPlugIn();
}

void MainWindowPresenter::getReceiverPowerPlugIn()
{
    mDeviceController->askReceiverPowerPlugIn();
}

void MainWindowPresenter::setAudioOnOff(bool enable)
{
    mUserPreferences.audioOnOff = flag(enable);
    // Copied before the receiver is told, so what is stored is the record as it stood at this
    // choice, whatever that call sets off.
    const UserPreferences copy = mUserPreferences;
    mDeviceController->setReceiverAudioEnable(enable);
    savePreferences(copy);
}

void MainWindowPresenter::setWorkTime(int ms)
{
    qDebug().noquote().nospace() << "MainWindowPresenter::setWorkTime:" << ms;
    // Taken as given, in milliseconds: there is no range check, and the record is stored even when
    // the value is the same as before.
    mUserPreferences.workTime = ms;
    qDebug().noquote().nospace() << "=====set work time: " << ms;
    savePreferences(mUserPreferences);
}

void MainWindowPresenter::setRestRemind(bool on)
{
    editAndSave([on](UserPreferences &p) {
        p.restRemind = flag(on);
        return true;
    });
}

// ---- command words ------------------------------------------------------------------------

void MainWindowPresenter::loadUserCommand()
{
    // Command words are kept apart from the settings record: the command-word presenter handles
    // them, so nothing here goes through editAndSave. That presenter must exist before this is
    // called.
    mCommandWordPresenter->loadUserCommand();
}

void MainWindowPresenter::onButtonDeleteCommand()
{
    mCommandWordPresenter->onButtonDeleteCommand();
}
