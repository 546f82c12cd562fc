// The main controller's settings slots, the settings broadcast into the
// window, and the command words.
#include "WidgetPresenter/MainWindowPresenter.h"

#include "BLE/BLEManager.h"
#include "Database/DBManager.h"
#include "Hid/DeviceManager.h"
#include "Hid/DeviceType.h"
#include "Platform/AppPaths.h"
#include "SpeechRec/SpeechRecognition.h"
#include "Utils/AppAutoRunUtils.h"
#include "Utils/CommonUtils.h"
#include "Utils/Intervals.h"
#include "Utils/LanguageTables.h"
#include "Utils/PreferencesUtils.h"
#include "WidgetPresenter/MainWindowView.h"
#include "WidgetPresenter/PathPicker.h"
#include "WidgetPresenter/TranslateTargetRule.h"

#include <QDebug>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kAutoRunRevertMs = 500;
constexpr int kAddPage = 4;
constexpr int kEditPage = 5;

const char *onOffText(bool value)
{
    return value ? "true" : "false";
}

int flag(bool value)
{
    return value ? 1 : 0;
}

QString withoutPunctuation(QString keyword)
{
    static const QString removed = QStringLiteral("！!，,?？.。");
    for (const QChar c : removed)
        keyword.remove(c);
    return keyword;
}

}  // namespace

// edit returns false when nothing is to be stored.
template <typename F>
void MainWindowPresenter::editAndSave(F &&edit)
{
    if (edit(mUserPreferences))
        savePreferences(mUserPreferences);
}

// ---- the broadcast into the window ---------------------------------------------------------

void MainWindowPresenter::onPreferencesChange(UserPreferences preferences)
{
    qDebug().noquote().nospace() << "MainWindowPresenter::onPreferencesChange";
    mUserPreferences = preferences;
    mDeviceController->setPreferences(preferences);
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
    if (p.bleDataSize == 1)
        mView->setRadioBleLongDataSize(true);
    else
        mView->setRadioBleShortDataSize(true);
    mView->setCheckClickMode(p.isClickMode != 0);
    mView->setRadioAutoSend(p.isAutoSendMode != 0);
    mView->setRadioClickSend(p.isAutoSendMode == 0);
    mView->setCheckEnterKeySend(p.isEnterSend != 0);
    mView->setCheckSpaceKeySend(p.isSpaceSend != 0);
    mView->setCheckDelAllSign(p.isDelAllSign != 0);
    mView->setRadioSearchCortana(p.search == 0);
    mView->setRadioSearchBuiltIn(p.search != 0);
    mView->setBleDataSize(p.bleDataSize);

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
    default: break;
    }
    showNetworkProxySetting();

    if (p.viewLanguage != mAppliedViewLanguage) {
        mAppliedViewLanguage = p.viewLanguage;
        mView->changeViewLanguage(p.viewLanguage);
    }
}

// ---- combo slots ---------------------------------------------------------------------------
// A combo without a current row reports -1; that is no choice to store.

void MainWindowPresenter::onComboChangeDictationLanguage(int index)
{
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
    if (enable)
        mTimerCheckVersion->start();
    else if (mTimerCheckVersion->isActive())
        mTimerCheckVersion->stop();
}

void MainWindowPresenter::onCheckAutoRunOnOff(bool enable)
{
    AppAutoRunUtils *autoRun = AppAutoRunUtils::getInstance();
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

void MainWindowPresenter::selectDpi(int value)
{
    mDeviceController->wantDpi(value);
    mUserPreferences.dpiValue = value;
    savePreferences(mUserPreferences);
}

void MainWindowPresenter::onRadioSelectDpi0(bool checked)
{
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
    if (getDeviceType() == DeviceType::BleMouse)
        mBLEManager->setBleDataSize(0);
}

void MainWindowPresenter::onRadioBleSelectLongDataSize(bool checked)
{
    if (!checked)
        return;
    editAndSave([](UserPreferences &p) {
        p.bleDataSize = 1;
        return true;
    });
    if (getDeviceType() == DeviceType::BleMouse)
        mBLEManager->setBleDataSize(1);
}

// Not stored: the switch's row says whether its choice is written at once or
// by the settings loop.
void MainWindowPresenter::onCheckSwitch(DeviceController::SwitchId id, bool checked)
{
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
    return mDeviceController->currentDevice().explainImage.isEmpty();
}

int MainWindowPresenter::getViewLanguage()
{
    return mUserPreferences.viewLanguage;
}

void MainWindowPresenter::setViewLanguage(int index)
{
    editAndSave([index](UserPreferences &p) {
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
    const int type = getDeviceType();
    if (type == DeviceType::Receiver)
        mDeviceManager->getDevicePowerPlugIn();
    else if (type == DeviceType::BleMouse)
        mBLEManager->getDevicePowerPlugIn();
}

void MainWindowPresenter::getReceiverPowerPlugIn()
{
    mDeviceManager->getDevicePowerPlugIn();
}

void MainWindowPresenter::setAudioOnOff(bool enable)
{
    mUserPreferences.audioOnOff = flag(enable);
    const UserPreferences copy = mUserPreferences;
    mDeviceManager->setAudioEnableKeepAlive(enable);
    savePreferences(copy);
}

void MainWindowPresenter::setWorkTime(int ms)
{
    qDebug().noquote().nospace() << "MainWindowPresenter::setWorkTime:" << ms;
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

// ---- command words -------------------------------------------------------------------------

namespace {

bool sameRow(const CommandWord &a, const CommandWord &b)
{
    return a.id == b.id && a.type == b.type && a.keyword == b.keyword && a.target == b.target
           && a.pro == b.pro;
}

}  // namespace

void MainWindowPresenter::loadUserCommand()
{
    qDebug().noquote().nospace() << "MainWindowPresenter::loadUserCommand";
    const QList<CommandWord> shown = mCommandWords;
    mCommandWords.clear();
    DBManager *db = DBManager::getInstance();
    if (!db->open()) {
        mView->clearCommandTable();
        qDebug().noquote().nospace() << "open db failed!";
        return;
    }
    if (!db->queryCommandWordList(&mCommandWords))
        qDebug().noquote().nospace() << "queryCommandWordList failed!";
    db->close();
    qDebug().noquote().nospace() << "db loaded...";

    emit signalLoadUserCommandWord(mCommandWords);
    // A list of the same length keeps the rows that did not change, so an
    // edit sets its own row alone; any other change fills the table afresh.
    const bool sameLength = mCommandWords.size() == shown.size() && !shown.isEmpty();
    if (!sameLength) {
        mView->clearCommandTable();
        if (!mCommandWords.isEmpty())
            mView->setCommandTableRowCount(
                std::max(int(mCommandWords.size()), mView->getCommandTableMinRowCount()));
    }
    int set = 0;
    for (int i = 0; i < mCommandWords.size(); ++i) {
        if (sameLength && sameRow(mCommandWords.at(i), shown.at(i)))
            continue;
        mView->setCommandTableItem(i, mCommandWords.at(i));
        ++set;
    }
    qDebug().noquote().nospace() << "command words: " << mCommandWords.size()
                                 << ", rows set: " << set;
}

QList<CommandWord> MainWindowPresenter::getCommandWordList()
{
    return mCommandWords;
}

void MainWindowPresenter::setEditCommandWord(int index)
{
    if (index < 0 || index >= mCommandWords.size()) {
        // A padding row of the table holds no word: nothing to edit, and a
        // later save must not rewrite the word edited before.
        mEditCommandWord = CommandWord();
        return;
    }
    mEditCommandWord = mCommandWords.at(index);
}

void MainWindowPresenter::setShortcutKeys(QList<int> keys)
{
    mShortcutKeys = keys;
}

QString MainWindowPresenter::buildShortcut(QList<int> keys)
{
    QString codes;
    for (int key : keys) {
        if (!codes.isEmpty())
            codes += QString::fromLatin1(ShortcutKeySeparator);
        codes += QString::number(getVirtualKey(key));
    }
    qDebug().noquote().nospace() << "buildShortcut:" << codes;
    return codes;
}

int MainWindowPresenter::getVirtualKey(int key)
{
    return virtualKeyOfQtKey(key);
}

int MainWindowPresenter::getKeyCode(QString keyName)
{
    return qtKeyOfKeyName(keyName);
}

QString MainWindowPresenter::getShortcutText(QString codes)
{
    return keyNamesOfShortcut(codes);
}

void MainWindowPresenter::warnCommand(bool addPage, const QString &key)
{
    if (addPage)
        mView->showAddCommandWarning(key);
    else
        mView->showEditCommandWarning(key);
    if (mTimerCommandWarning->isActive())
        mTimerCommandWarning->stop();
    mTimerCommandWarning->start();
}

int MainWindowPresenter::submitCommand(bool addPage)
{
    // A new word is built from nothing: never with the keys or target of
    // the word edited before.
    if (addPage)
        mEditCommandWord = CommandWord();
    const int type = addPage ? mView->getAddCommandType() : mView->getEditCommandType();
    const QString keyword = withoutPunctuation(addPage ? mView->getAddCommandKeyword()
                                                       : mView->getEditCommandKeyword());
    mEditCommandWord.keyword = keyword;
    if (keyword.size() < 2) {
        warnCommand(addPage, QStringLiteral("Command"));
        return -1;
    }

    if (type == CommandWord::Shortcut) {
        const bool entered =
            addPage ? mView->checkAddCommandShortcut() : mView->checkEditCommandShortcut();
        if (!entered) {
            warnCommand(addPage, QStringLiteral("content"));
            return -1;
        }
        mEditCommandWord.type = CommandWord::Shortcut;
        mEditCommandWord.pro = buildShortcut(mShortcutKeys);
        // A new shortcut word has no target of its own.
        if (addPage)
            mEditCommandWord.target.clear();
    } else {
        mEditCommandWord.target =
            addPage ? mView->getAddCommandContent() : mView->getEditCommandContent();
        if (mEditCommandWord.target.isEmpty()) {
            warnCommand(addPage, QStringLiteral("content"));
            return -1;
        }
        mEditCommandWord.type = type;
    }

    if (!addPage && mEditCommandWord.id <= 0) {
        // No loaded word is being edited (a padding row): nothing to rewrite.
        qDebug().noquote().nospace() << "edit command without a word";
        warnCommand(addPage, QStringLiteral("adddata"));
        return -1;
    }

    DBManager *db = DBManager::getInstance();
    if (!db->open()) {
        qDebug().noquote().nospace() << "open db failed!";
        warnCommand(addPage, QStringLiteral("opendata"));
        return -1;
    }
    bool stored = false;
    if (addPage) {
        stored = db->addCommandWord(mEditCommandWord);
    } else {
        stored = db->updateCommandWord(mEditCommandWord);
        qDebug().noquote().nospace() << "cw.keyword1: " << mEditCommandWord.keyword;
        qDebug().noquote().nospace() << "cw.target1: " << mEditCommandWord.target;
    }
    if (!stored) {
        qDebug().noquote().nospace() << "queryCommandWordList failed!";
        warnCommand(addPage, QStringLiteral("adddata"));
        db->close();
        return -1;
    }
    db->close();
    qDebug().noquote().nospace() << (addPage ? "Add Command success" : "edit command save success");
    return 0;
}

int MainWindowPresenter::onAddCommandButtonSumbit()
{
    return submitCommand(true);
}

int MainWindowPresenter::onEditCommandButtonSumbit()
{
    return submitCommand(false);
}

void MainWindowPresenter::onButtonDeleteCommand()
{
    const QList<QTableWidgetItem *> items = mView->getSelectedCommandItems();
    if (items.isEmpty())
        return;
    if (!mView->showDeletePopupView())
        return;
    DBManager *db = DBManager::getInstance();
    if (!db->open()) {
        qDebug().noquote().nospace() << "open db failed!";
        return;
    }
    // Each selected row once, whatever the order of the items; padding rows
    // below the last word hold nothing to delete.
    QSet<int> rows;
    for (QTableWidgetItem *item : items)
        rows.insert(mView->getCommandItemRow(item));
    QList<int> sorted = rows.values();
    std::sort(sorted.begin(), sorted.end());
    for (int row : qAsConst(sorted)) {
        if (row < 0 || row >= mCommandWords.size())
            continue;
        qDebug().noquote().nospace() << "row:" << row;
        db->deleteCommandWord(mCommandWords.at(row).id);
    }
    db->close();
    loadUserCommand();
}

// ---- pickers -------------------------------------------------------------------------------

void MainWindowPresenter::setPathPicker(PathPicker *picker)
{
    mPathPicker = picker;
}

void MainWindowPresenter::showPickedPath(const QString &path)
{
    if (path.isEmpty())
        return;
    const int page = mView->getCurrentPage();
    if (page == kAddPage)
        mView->setAddCommandContent(path);
    else if (page == kEditPage)
        mView->setEditCommandContent(path);
}

void MainWindowPresenter::selectFile()
{
    if (!mPathPicker)
        return;
    showPickedPath(mPathPicker->pickFile(
        tr("Please Select file"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        PathPicker::everyFile()));
}

void MainWindowPresenter::selectFolder()
{
    if (!mPathPicker)
        return;
    showPickedPath(
        mPathPicker->pickFolder(tr("Please Select folder"),
                                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
}
