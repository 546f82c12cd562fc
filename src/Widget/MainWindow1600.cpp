#include "Widget/MainWindow1600.h"

#include "Hid/DeviceType.h"
#include "Platform/DeviceNotifier.h"
#include "Widget/FileDialogPathPicker.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTableWidgetItem>

MainWindow1600 *MainWindow1600::getInstance(QWidget *parent)
{
    return sharedInstance([&] { return new MainWindow1600(parent); });
}

MainWindow1600::MainWindow1600(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Voxmira"));
    resize(1000, 640);
    registerNative();
    mPresenter = new MainWindowPresenter(this);
    static FileDialogPathPicker pathPicker;
    mPresenter->setPathPicker(&pathPicker);
    // Nothing deletes the window at quit; its controller's device thread
    // still has to stop before the application goes away.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        delete mPresenter;
        mPresenter = nullptr;
    });
}

MainWindow1600::~MainWindow1600()
{
    delete mPresenter;
}

void MainWindow1600::registerNative()
{
    qDebug().noquote().nospace() << "registerUsbNotification";
    mDeviceNotifier = DeviceNotifier::create(this);
    connect(mDeviceNotifier, &DeviceNotifier::signalDeviceArrival, this, [this](const QString &path) {
        if (mPresenter)
            mPresenter->deviceIn(path);
    });
    connect(mDeviceNotifier, &DeviceNotifier::signalDeviceRemoval, this, [this](const QString &path) {
        if (mPresenter)
            mPresenter->deviceOut(path);
    });
    if (mDeviceNotifier->start())
        qDebug().noquote().nospace() << "注册成功";
    else
        qDebug().noquote().nospace() << "注册失败";
}

int MainWindow1600::getDeviceType()
{
    return mPresenter ? mPresenter->getDeviceType() : DeviceType::None;
}

bool MainWindow1600::isDeviceInfoReady()
{
    return mPresenter && mPresenter->isDeviceInfoReady();
}

void MainWindow1600::onIntoHttpHome()
{
}

void MainWindow1600::changeView(int index)
{
}

void MainWindow1600::setCheckVoiceTranslateOnOff(bool on)
{
}

void MainWindow1600::setCheckTextTranslateOnOff(bool on)
{
}

void MainWindow1600::setCheckAutoRunOnOff(bool on)
{
}

void MainWindow1600::setReservedOption1(int value)
{
}

void MainWindow1600::setDictationLanguage(int index)
{
}

void MainWindow1600::setTranslateSrcLanguage(int index)
{
}

void MainWindow1600::setTranslateTarLanguage(int index)
{
}

void MainWindow1600::setTextTranslateLanguage(int index)
{
}

void MainWindow1600::setSearchEngine(int index)
{
}

void MainWindow1600::setCheckCalendarPhrasesOnOff(bool on)
{
}

void MainWindow1600::setCheckUpdateHintOnOff(bool on)
{
}

void MainWindow1600::setReservedOption2(int value)
{
}

void MainWindow1600::setLightingEffectEnabled(bool enabled)
{
}

void MainWindow1600::setCheckLightingEffectOnOff(bool on)
{
}

void MainWindow1600::setCheckLightingEffectStatus(bool on)
{
}

void MainWindow1600::setShakeEnabled(bool enabled)
{
}

void MainWindow1600::setCheckShakeOnOff(bool on)
{
}

void MainWindow1600::setCheckShakeStatus(bool on)
{
}

void MainWindow1600::setSoundEffectEnabled(bool enabled)
{
}

void MainWindow1600::setCheckSoundEffectOnOff(bool on)
{
}

void MainWindow1600::setCheckSoundEffectStatus(bool on)
{
}

void MainWindow1600::setCheckLowbatOnOff(bool on)
{
}

void MainWindow1600::setCheckLowbatStatus(bool on)
{
}

void MainWindow1600::setCheckAudioOnOffStatus(bool on)
{
}

void MainWindow1600::showAudioOnOff(bool show)
{
}

void MainWindow1600::resetAudioOnOff(bool hideHint)
{
}

void MainWindow1600::setRadioDpiLevel0(bool on)
{
}

void MainWindow1600::setRadioDpiLevel1(bool on)
{
}

void MainWindow1600::setRadioDpiLevel2(bool on)
{
}

void MainWindow1600::setRadioDpiLevel3(bool on)
{
}

void MainWindow1600::setRadioBleShortDataSize(bool on)
{
}

void MainWindow1600::setRadioBleLongDataSize(bool on)
{
}

void MainWindow1600::setBleDataSizeEnabled(bool enabled)
{
}

void MainWindow1600::setDictationLanguageToolTip(QString text)
{
}

void MainWindow1600::setTranslateSrcLanguageToolTip(QString text)
{
}

void MainWindow1600::setTranslateTarLanguageToolTip(QString text)
{
}

void MainWindow1600::setTextTranslateLanguageToolTip(QString text)
{
}

void MainWindow1600::clearCommandTable()
{
}

void MainWindow1600::setCommandTableRowCount(int rows)
{
}

void MainWindow1600::scrollCommandTableToBottom()
{
}

QList<QTableWidgetItem *> MainWindow1600::getSelectedCommandItems()
{
    return {};
}

int MainWindow1600::getCommandItemRow(QTableWidgetItem *item)
{
    return item ? item->row() : -1;
}

int MainWindow1600::getCommandTableCurrentRow()
{
    return -1;
}

int MainWindow1600::getCommandTableMinRowCount()
{
    return 12;
}

void MainWindow1600::showInScreenCenter()
{
}

void MainWindow1600::activateView()
{
}

void MainWindow1600::setCommandTableItem(int row, CommandWord word)
{
}

void MainWindow1600::showUpdateView()
{
}

bool MainWindow1600::showDeletePopupView()
{
    return false;
}

void MainWindow1600::setKeyEvent(int key, int status)
{
}

void MainWindow1600::setHomeImage(QString path)
{
}

void MainWindow1600::setDefaultHomeImage()
{
}

void MainWindow1600::showExplainButton(bool show)
{
}

void MainWindow1600::setExplainImage(QString path)
{
}

void MainWindow1600::setBatteryEnough(bool enough)
{
}

void MainWindow1600::setBleDataSize(int size)
{
}

void MainWindow1600::showConnectType(bool isBle)
{
}

void MainWindow1600::setSysTrayIconFrame(int frame)
{
}

void MainWindow1600::setSysTrayToolTip(QString text)
{
}

void MainWindow1600::showLowbatView(int type)
{
}

void MainWindow1600::hideLowbatView()
{
}

void MainWindow1600::setCalendarPhrases(CalendarPhrases phrases)
{
}

void MainWindow1600::setSysTrayStatus(int status, QString battery)
{
}

void MainWindow1600::showMessage(QString text)
{
}

WId MainWindow1600::getWinId()
{
    return winId();
}

void MainWindow1600::setMenuDeviceName(QString name)
{
}

void MainWindow1600::setMenuWebsite(QString url)
{
}

void MainWindow1600::setRestTime(int index)
{
}

void MainWindow1600::setOptimalDpiVisible(bool visible)
{
}

void MainWindow1600::setOptimalDpiValue(int cpi)
{
}

void MainWindow1600::showLightingEffect(bool show)
{
}

void MainWindow1600::showUpdateViewPage(int page)
{
}

void MainWindow1600::setUpdateContent(QString text)
{
}

void MainWindow1600::setClickModeEnabled(bool enabled)
{
}

int MainWindow1600::getAudioVolume()
{
    return 0;
}

int MainWindow1600::getCurrentPage()
{
    return 0;
}

void MainWindow1600::setAddCommandContent(QString text)
{
}

void MainWindow1600::setEditCommandContent(QString text)
{
}

int MainWindow1600::getAddCommandType()
{
    return 0;
}

int MainWindow1600::getEditCommandType()
{
    return 0;
}

QString MainWindow1600::getAddCommandKeyword()
{
    return QString();
}

QString MainWindow1600::getEditCommandKeyword()
{
    return QString();
}

QString MainWindow1600::getAddCommandContent()
{
    return QString();
}

QString MainWindow1600::getEditCommandContent()
{
    return QString();
}

void MainWindow1600::showAddCommandWarning(QString key)
{
}

void MainWindow1600::showEditCommandWarning(QString key)
{
}

void MainWindow1600::clearCommandWarning()
{
}

bool MainWindow1600::checkAddCommandShortcut()
{
    return false;
}

bool MainWindow1600::checkEditCommandShortcut()
{
    return false;
}

void MainWindow1600::setCheckClickMode(bool on)
{
}

void MainWindow1600::setRadioClickSend(bool on)
{
}

void MainWindow1600::setRadioAutoSend(bool on)
{
}

void MainWindow1600::setCheckEnterKeySend(bool on)
{
}

void MainWindow1600::setCheckSpaceKeySend(bool on)
{
}

void MainWindow1600::setCheckDelAllSign(bool on)
{
}

void MainWindow1600::setRadioSearchCortana(bool on)
{
}

void MainWindow1600::setRadioSearchBuiltIn(bool on)
{
}

void MainWindow1600::setProxyType(int type)
{
}

void MainWindow1600::setProxyIPAddress(QString text)
{
}

void MainWindow1600::setProxyPort(QString text)
{
}

void MainWindow1600::setProxyUserName(QString text)
{
}

void MainWindow1600::setProxyPassword(QString text)
{
}

void MainWindow1600::setProxyRealm(QString text)
{
}

void MainWindow1600::changeViewLanguage(int index)
{
}
