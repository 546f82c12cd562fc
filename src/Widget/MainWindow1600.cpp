/*
 * Runs the main window as a view: its setters put values into the form's widgets, while device
 * notices and dialog answers travel on to mPresenter. The constructor builds the form, then the
 * presenter, and only then the dialogs and pages that use it. mPresenter becomes null when the
 * application is about to quit, although the window may live on, so device notices and queries
 * test it. Closing hides the window instead of ending it. The battery notice and the update dialog
 * are made on first need and wired to the presenter then.
 */
#include "Widget/MainWindow1600.h"

#include "Hid/DeviceType.h"
#include "Platform/DeviceNotifier.h"
#include "Utils/WinUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/ComboBox.h"
#include "Widget/CompositorFallback.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/ElidedText.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/FileDialogPathPicker.h"
#include "Widget/InputDialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/MadeWindows.h"
#include "Widget/PlaceholderColour.h"
#include "Widget/ShownStyleSheets.h"
#include "Widget/UpdateDialog1600.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "Widget/WorkArea.h"
#include "WidgetPresenter/DevicePicture.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "WidgetPresenter/UpdatePresenter.h"
#include "ui_MainWindow1600.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidgetItem>

namespace {

const QString kDefaultHomeImage =
    QStringLiteral(":/zh_res/res1600_900/MainWindow/Voxmira/home_panel_background.png");

}  // namespace

// Not passed through MadeWindows::made(): the constructor runs retranslateUi itself, so the window
// starts with its texts in place.
MainWindow1600 *MainWindow1600::getInstance(QWidget *parent)
{
    return sharedInstance([&] { return new MainWindow1600(parent); });
}

// The order carries dependencies: setupUi creates the widgets the following calls work on, and the
// presenter must exist before initDialogs connects to it and initViews asks it for settings.
MainWindow1600::MainWindow1600(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow1600)
{
    ui->setupUi(this);
    ShownStyleSheets::install(this);
    elideComboBoxes(this);
    lightenPlaceholders(this);
    retranslateUi();
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    installEventFilter(this);
    registerNative();
    ui->mButtonExplain->hide();
    mPresenter = new MainWindowPresenter(this);
    // Static, so the picker outlives the presenter that is handed its address.
    static FileDialogPathPicker pathPicker;
    mPresenter->setPathPicker(&pathPicker);
    // Nothing deletes the window at quit; its controller's device thread
    // still has to stop before the application goes away.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        delete mPresenter;
        // Left null so that the destructor's delete does nothing and later device notices and
        // queries find no presenter.
        mPresenter = nullptr;
    });
    initDialogs();
    initViews();
    initSettingView();
    initAddCommandView();
    initEditCommandView();
    initPreferenceView();
    setAcceptDrops(true);
}

MainWindow1600::~MainWindow1600()
{
    // The wiring captures this window; left in place, an update dialog made later would connect to
    // a destroyed one.
    UpdateDialog1600::setWiring(nullptr);
    if (mInputDialog) {
        mInputDialog->close();
        mInputDialog->deleteLater();
    }
    delete mPresenter;
    delete ui;
}

void MainWindow1600::retranslateUi()
{
    ui->retranslateUi(this);
    // The Japanese texts of these are wider than the form draws them.
    elideWhereCut(this, {QStringLiteral("label_22"), QStringLiteral("label_34"),
                         QStringLiteral("label_39"), QStringLiteral("mCheckAudioOnOffStatus"),
                         QStringLiteral("mButtonAdd"), QStringLiteral("mButtonDelete"),
                         QStringLiteral("mButtonEdit")});
    // The plain-text lists are built afresh, so they stand at their first
    // item after every change of language.
    ui->mComboRestTime->clear();
    // The order matters to setRestTime, which selects by position: 0 is 3hours and 4 the last
    // entry, the one for no reminder.
    ui->mComboRestTime->insertItems(0, {QStringLiteral("3hours"), QStringLiteral("2.5hours"),
                                        QStringLiteral("2hours"), QStringLiteral("1hours"),
                                        QString::fromUtf8("不提醒")});
    ui->mComboBoxProxyType->clear();
    // setProxyType picks by row: 0 no proxy, 1 HTTP, 2 SOCKS5, 3 the browser's. A new entry in
    // between would shift the meaning of the numbers passed in.
    ui->mComboBoxProxyType->insertItems(
        0, {QCoreApplication::translate("MainWindow1600", "Do not use a proxy"),
            QCoreApplication::translate("MainWindow1600", "HTTP proxy"),
            QCoreApplication::translate("MainWindow1600", "SOCKS5 proxy"),
            QCoreApplication::translate("MainWindow1600", "Using a browser proxy")});
    retranslateCommandPages();
    retranslateProxyHint();
}

void MainWindow1600::registerNative()
{
    qDebug().noquote().nospace() << "registerUsbNotification";
    mDeviceNotifier = DeviceNotifier::create(this);
    // Connected before start(), so that no device reported during the start is missed. A failed
    // start is only logged, and the window carries on.
    connect(mDeviceNotifier, &DeviceNotifier::signalDeviceArrival, this,
            [this](const QString &path) {
                if (mPresenter)
                    mPresenter->deviceIn(path);
            });
    connect(mDeviceNotifier, &DeviceNotifier::signalDeviceRemoval, this,
            [this](const QString &path) {
                if (mPresenter)
                    mPresenter->deviceOut(path);
            });
    if (mDeviceNotifier->start())
        qDebug().noquote().nospace() << "注册成功";
    else
        qDebug().noquote().nospace() << "注册失败";
}

void MainWindow1600::initDialogs()
{
    mLastMousePosition = QPoint(0, 0);
    mSystemTrayIcon = nullptr;
    UpdatePresenter::removeLeftDownload();
    // The update dialog is made when a version reply or the user first needs it.
    const auto wire = [this](UpdateDialog1600 *update) {
        connect(update, &UpdateDialog1600::signalNoUpdate, this,
                [this]() { mPresenter->recvUpdataSignalNoUpdata(); });
    };
    // A dialog that already exists is wired now and a later one through setWiring, so
    // signalNoUpdate reaches the presenter in both cases. existing() is used because getInstance()
    // would make the dialog just to connect it.
    if (UpdateDialog1600 *made = MadeWindows::existing<UpdateDialog1600>())
        wire(made);
    UpdateDialog1600::setWiring(wire);
    // Comes after setWiring, as the first version reply may be what creates the dialog.
    connect(mPresenter, &MainWindowPresenter::signalAppVersion, this,
            [](VersionInfo vi) { UpdateDialog1600::getInstance()->onVersion(vi); });
    initMenuDialog();
    initInputDialog();
    ui->stackedWidget->setCurrentIndex(0);
}

void MainWindow1600::initViews()
{
    initSysTrayIcon();
    mPresenter->loadUserCommand();
    createMenu();
    checkAppAutoRun();
    qDebug().noquote().nospace() << "MainWindow1600::initViews(): Create Menu is ok";
    ui->mComboVoiceTranslateTarLanguage->setEditable(false);
    ui->mComboRestTime->setEditable(false);
    hideUnshownSwitches();
    for (QWidget *hidden :
         {static_cast<QWidget *>(ui->mCheckCalendarPhrasesOnOff),
          static_cast<QWidget *>(ui->mComboRestTime), static_cast<QWidget *>(ui->mFrameAudioHint),
          static_cast<QWidget *>(ui->mLabelAudioHint),
          static_cast<QWidget *>(ui->mButtonAudioHint)})
        hidden->hide();

    // Without a stored name, or if its file is gone, the background stays as the form set it.
    const QString homeImage = mPresenter->getHomeImage();
    if (!homeImage.isEmpty()) {
        const QString path = MainWindowPresenter::devicePicturePath(homeImage);
        if (QFile::exists(path))
            setHomeImage(path);
    }

    for (ComboBox *combo : {ui->mComboDictationLanguage, ui->mComboVoiceTranslateTarLanguage,
                            ui->mComboSearchEngine, ui->mComboTextTranslateLanguage})
        combo->initDelegate();
}

// With auto-start off, a prompt appears at start-up with its own box already checked. show() does
// not block, so the rest of the set-up goes on behind it.
void MainWindow1600::checkAppAutoRun()
{
    if (mPresenter->isAppAutoRun()) {
        ui->mCheckAutoRunOnOff->setChecked(true);
        return;
    }
    ui->mCheckAutoRunOnOff->setChecked(false);
    AppAutoRunDialog1600 *prompt = AppAutoRunDialog1600::getInstance();
    prompt->setCheckAutoRun(true);
    prompt->show();
}

// Answers None once the presenter is gone, so callers may still ask during shutdown.
int MainWindow1600::getDeviceType()
{
    return mPresenter ? mPresenter->getDeviceType() : DeviceType::None;
}

bool MainWindow1600::isDeviceInfoReady()
{
    return mPresenter && mPresenter->isDeviceInfoReady();
}

// Returns false in every case, so the window still handles the events itself; this filter only
// watches.
bool MainWindow1600::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::Enter) {
            emit signalsMouseEnter();
        } else if (event->type() == QEvent::Leave) {
            // The pointer moving into an open list has not left the window.
            if (!ui->mComboVoiceTranslateSrcLanguage->isPopupShown()
                && !ui->mComboVoiceTranslateTarLanguage->isPopupShown()
                && !ui->mACComboCommandType->isPopupShown()
                && !ui->mECComboCommandType->isPopupShown())
                emit signalsMouseLeave();
        }
    }
    return false;
}

void MainWindow1600::mousePressEvent(QMouseEvent *event)
{
    // Global positions are used because local ones shift as the window itself moves.
    mLastMousePosition = event->globalPos();
    mMousePressed = true;
}

void MainWindow1600::mouseMoveEvent(QMouseEvent *event)
{
    if (!mMousePressed)
        return;
    const QPoint p = event->globalPos();
    // Adds the pointer's step since the last event: from 300,200 to 310,195 a window at 100,50
    // goes to 110,45. Storing the new position afterwards keeps a step from being counted twice.
    move(x() + p.x() - mLastMousePosition.x(), y() + p.y() - mLastMousePosition.y());
    mLastMousePosition = p;
}

void MainWindow1600::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mMousePressed)
        return;
    const QPoint p = event->globalPos();
    move(x() + p.x() - mLastMousePosition.x(), y() + p.y() - mLastMousePosition.y());
    mMousePressed = false;
}

// Ignoring the event keeps the window alive in the background, so close(), as called by
// onButtonClose, only hides it.
void MainWindow1600::closeEvent(QCloseEvent *event)
{
    qDebug().noquote().nospace() << "closeEvent";
    hide();
    event->ignore();
}

void MainWindow1600::onButtonClose()
{
    // The sub-pages fall back to their parent page before closing: 4 and 5 to page 1 after a reset
    // of their command page, 6 to page 2. The window then does not reopen on a half-finished
    // entry.
    switch (ui->stackedWidget->currentIndex()) {
    case 4:
        resetCommandPage(false);
        ui->stackedWidget->setCurrentIndex(1);
        break;
    case 5:
        resetCommandPage(true);
        ui->stackedWidget->setCurrentIndex(1);
        break;
    case 6: ui->stackedWidget->setCurrentIndex(2); break;
    default: break;
    }
    close();
}

void MainWindow1600::onShowMainView(int index)
{
    changeView(index);
    show();
    // show() leaves a minimized window minimized; showNormal() brings it back to its normal size.
    if (!isHidden())
        showNormal();
}

void MainWindow1600::onShowExplainView()
{
    ExplainDialog1600::getInstance()->show();
}

void MainWindow1600::changeView(int index)
{
    // Only pages 0 to 3 have a radio button of their own; for higher indexes the checked one stays
    // as it is.
    switch (index) {
    case 0: ui->mRadioVoxmira->setChecked(true); break;
    case 1: ui->mRadioCustomSetting->setChecked(true); break;
    case 2: ui->mRadioAppSetting->setChecked(true); break;
    case 3: ui->mRadioMouseSetting->setChecked(true); break;
    default: break;
    }
    ui->stackedWidget->setCurrentIndex(index);
}

void MainWindow1600::setCheckVoiceTranslateOnOff(bool on)
{
    ui->mCheckVoiceTranslateOnOff->setChecked(on);
}

void MainWindow1600::setCheckTextTranslateOnOff(bool on)
{
    ui->mCheckTextTranslateOnOff->setChecked(on);
}

void MainWindow1600::setCheckAutoRunOnOff(bool on)
{
    ui->mCheckAutoRunOnOff->setChecked(on);
}

void MainWindow1600::setReservedOption1(int value)
{
    Q_UNUSED(value)
}

void MainWindow1600::setDictationLanguage(int index)
{
    // The voice-translation source always shows the recognition language.
    ui->mComboDictationLanguage->setCurrentIndex(index);
    ui->mComboVoiceTranslateSrcLanguage->setCurrentIndex(index);
}

// Ignored, because setDictationLanguage sets the source list together with the recognition
// language; honouring the index here could let the two differ.
void MainWindow1600::setTranslateSrcLanguage(int index)
{
    Q_UNUSED(index)
}

void MainWindow1600::setTranslateTarLanguage(int index)
{
    ui->mComboVoiceTranslateTarLanguage->setCurrentIndex(index);
}

void MainWindow1600::setTextTranslateLanguage(int index)
{
    ui->mComboTextTranslateLanguage->setCurrentIndex(index);
}

void MainWindow1600::setSearchEngine(int index)
{
    ui->mComboSearchEngine->setCurrentIndex(index);
}

void MainWindow1600::setCheckCalendarPhrasesOnOff(bool on)
{
    ui->mCheckCalendarPhrasesOnOff->setChecked(on);
}

void MainWindow1600::setCheckUpdateHintOnOff(bool on)
{
    ui->mCheckUpdateHintOnOff->setChecked(on);
}

void MainWindow1600::setReservedOption2(int value)
{
    Q_UNUSED(value)
}

// The argument has no effect: the box is unchecked whatever is passed, just as showAudioOnOff
// hides its two boxes in either case.
void MainWindow1600::setCheckAudioOnOffStatus(bool on)
{
    Q_UNUSED(on)
    ui->mCheckAudioOnOffStatus->setChecked(false);
}

void MainWindow1600::showAudioOnOff(bool show)
{
    Q_UNUSED(show)
    ui->mCheckAudioOnOffStatus->hide();
    ui->mCheckAudioOnOff->hide();
}

void MainWindow1600::resetAudioOnOff(bool hideHint)
{
    ui->mCheckAudioOnOff->setChecked(false);
    if (hideHint) {
        ui->mFrameAudioHint->hide();
        ui->mLabelAudioHint->hide();
        ui->mButtonAudioHint->hide();
    }
}

// Qt radio buttons with a common parent exclude each other by default. Among such buttons,
// checking one level clears the rest, and passing false for the checked one leaves it checked.
void MainWindow1600::setRadioDpiLevel0(bool on)
{
    ui->mDeviceRadioLevel0->setChecked(on);
}

void MainWindow1600::setRadioDpiLevel1(bool on)
{
    ui->mDeviceRadioLevel1->setChecked(on);
}

void MainWindow1600::setRadioDpiLevel2(bool on)
{
    ui->mDeviceRadioLevel2->setChecked(on);
}

void MainWindow1600::setRadioDpiLevel3(bool on)
{
    ui->mDeviceRadioLevel3->setChecked(on);
}

void MainWindow1600::setRadioBleShortDataSize(bool on)
{
    ui->mDeviceRadioBleSteaby->setChecked(on);
}

void MainWindow1600::setRadioBleLongDataSize(bool on)
{
    ui->mDeviceRadioBleTopSpeed->setChecked(on);
}

void MainWindow1600::setBleDataSizeEnabled(bool enabled)
{
    ui->mDeviceRadioBleSteaby->setEnabled(enabled);
    ui->mDeviceRadioBleTopSpeed->setEnabled(enabled);
}

void MainWindow1600::setDictationLanguageToolTip(QString text)
{
    ui->mComboDictationLanguage->setToolTip(QStringLiteral("Recognition Language: ") + text);
}

// setDictationLanguage moves both language lists but touches no tooltip, so a change of
// recognition language needs this call as well as setDictationLanguageToolTip.
void MainWindow1600::setTranslateSrcLanguageToolTip(QString text)
{
    ui->mComboVoiceTranslateSrcLanguage->setToolTip(QStringLiteral("Recognition Language: ")
                                                    + text);
}

void MainWindow1600::setTranslateTarLanguageToolTip(QString text)
{
    ui->mComboVoiceTranslateTarLanguage->setToolTip(QStringLiteral("Translation language: ")
                                                    + text);
}

void MainWindow1600::setTextTranslateLanguageToolTip(QString text)
{
    ui->mComboTextTranslateLanguage->setToolTip(QStringLiteral("Translation language: ") + text);
}

void MainWindow1600::showInScreenCenter()
{
    // Moved before show(), so the window does not appear elsewhere first; the position follows
    // from its current size().
    move(WorkArea::centred(WinUtils::getInstance()->getScreenRect(), size()));
    show();
}

void MainWindow1600::activateView()
{
    activateWindow();
}

void MainWindow1600::showUpdateView()
{
    UpdateDialog1600 *update = UpdateDialog1600::getInstance();
    if (isVisible()) {
        placeOverWindow(update);
    } else {
        // Over a hidden window it could land anywhere; keep it on the screen.
        const QRect area = WinUtils::getInstance()->getScreenRect();
        // With a screen area of 1920x1040 at 0,0 and a 400x300 dialog, the centres are 959,519 and
        // 199,149, which puts its corner at 760,370.
        update->move(area.center() - update->rect().center());
    }
    update->show();
    update->activateWindow();
}

// Blocks in exec() until the popup is answered. Qt gives 0 for a rejected dialog, so dismissing it
// counts as a no.
bool MainWindow1600::showDeletePopupView()
{
    DeletePopupDialog1600 *popup = DeletePopupDialog1600::getInstance();
    placeOverWindow(popup);
    return popup->exec() != 0;
}

void MainWindow1600::setKeyEvent(int key, int status)
{
    Q_UNUSED(key)
    Q_UNUSED(status)
}

void MainWindow1600::setHomeImage(QString path)
{
    // A file name can hold what a style sheet would read as syntax.
    ShownStyleSheets::setStyleSheet(ui->VoxmiraBg, QString());
    // Only a picture of the kinds and size the server's may have is decoded;
    // one stored before those were checked shows the built-in picture.
    const QImage picture = DevicePicture::read(path);
    ui->VoxmiraBg->setPixmap(picture.isNull() ? QPixmap(kDefaultHomeImage)
                                              : QPixmap::fromImage(picture));
}

void MainWindow1600::setDefaultHomeImage()
{
    ShownStyleSheets::setStyleSheet(ui->VoxmiraBg, QString());
    ui->VoxmiraBg->setPixmap(QPixmap(kDefaultHomeImage));
}

// The constructor hides this button, so it stays away until this is called with true.
void MainWindow1600::showExplainButton(bool show)
{
    ui->mButtonExplain->setVisible(show);
}

void MainWindow1600::setExplainImage(QString path)
{
    ExplainDialog1600::getInstance()->setExplainImage(path);
}

void MainWindow1600::setBatteryEnough(bool enough)
{
    if (mInputDialog)
        mInputDialog->setBatteryEnough(enough);
}

// A size of 0 selects mDeviceRadioBleSteaby and every other value mDeviceRadioBleTopSpeed; the
// amount itself is not shown.
void MainWindow1600::setBleDataSize(int size)
{
    if (size != 0)
        ui->mDeviceRadioBleTopSpeed->setChecked(true);
    else
        ui->mDeviceRadioBleSteaby->setChecked(true);
}

void MainWindow1600::showConnectType(bool isBle)
{
    ui->mImage24G->setVisible(!isBle);
    ui->mImageBLE->setVisible(isBle);
}

LowbatDialog1600 *MainWindow1600::lowbatDialog()
{
    // Made when the battery first needs telling: most runs never show it.
    if (!mLowbatDialog) {
        // Setting mLowbatDialog guards the connects as well: without it each call would connect
        // again, and one click on the button would reach the presenter several times.
        mLowbatDialog = LowbatDialog1600::getInstance();
        connect(mLowbatDialog, &LowbatDialog1600::signalLowbatNoLongerRemind,
                [this]() { mPresenter->recvLowbatSignalNoLongerRemind(); });
        connect(mLowbatDialog, &LowbatDialog1600::signalMinLowbatNoLongerRemind,
                [this]() { mPresenter->recvMinLowbatSignalNoLongerRemind(); });
    }
    return mLowbatDialog;
}

void MainWindow1600::showLowbatView(int type)
{
    // Charging replaces whatever the notice shows; the other pages never
    // replace a notice the user has not dismissed yet. One sliding out is
    // on its way out and would take the new notice with it.
    if (type == 3) {
        lowbatDialog()->showMouseChargingView();
        return;
    }
    // The range test comes first, so a type out of range never makes the notice; past it,
    // lowbatDialog() has filled mLowbatDialog, which the lines below rely on. With the low-battery
    // card up, type 2 is dropped, but once that card is sliding out type 2 gets through and
    // showing it cancels the slide.
    if (type < 0 || type > 2 || (!lowbatDialog()->isHidden() && !mLowbatDialog->isSlidingOut()))
        return;
    if (type == 0)
        mLowbatDialog->showLowbatView();
    else if (type == 1)
        mLowbatDialog->showMinLowbatView();
    else
        mLowbatDialog->showMouseShutdownView();
}

void MainWindow1600::hideLowbatView()
{
    // A notice never made has nothing to hide.
    if (mLowbatDialog)
        mLowbatDialog->hideView();
}

void MainWindow1600::setCalendarPhrases(CalendarPhrases phrases)
{
    Q_UNUSED(phrases)
}

void MainWindow1600::showMessage(QString text)
{
    VoxmiraMessageDialog1600::getInstance()->showMessage(text);
}

WId MainWindow1600::getWinId()
{
    // winId() creates the native window if there is none yet.
    return winId();
}

void MainWindow1600::setRestTime(int index)
{
    ui->mComboRestTime->setCurrentIndex(index);
}

void MainWindow1600::setOptimalDpiVisible(bool visible)
{
    // Four buttons stand 96 pixels apart from x 30, three 120 apart from x 50. The y of the first
    // button is used for the whole row, so only the horizontal places change.
    const int y = ui->mDeviceRadioLevel0->y();
    if (visible) {
        ui->mDeviceRadioLevel0->move(30, y);
        ui->mDeviceRadioLevel1->move(126, y);
        ui->mDeviceRadioLevel2->move(222, y);
        ui->mDeviceRadioLevel3->move(318, y);
        ui->mDeviceRadioLevel3->show();
    } else {
        ui->mDeviceRadioLevel0->move(50, y);
        ui->mDeviceRadioLevel1->move(170, y);
        ui->mDeviceRadioLevel2->move(290, y);
        ui->mDeviceRadioLevel3->hide();
    }
}

void MainWindow1600::setOptimalDpiValue(int cpi)
{
    // The result is the smallest listed number not below cpi, capped at 1600. A cpi of 1100 gives
    // 1138; 1350 matches no branch and keeps 1400; 1401 and above give 1600.
    int n = 1400;
    if (cpi <= 853)
        n = 853;
    else if (cpi <= 1066)
        n = 1066;
    else if (cpi <= 1138)
        n = 1138;
    else if (cpi <= 1200)
        n = 1200;
    else if (cpi <= 1333)
        n = 1333;
    else if (cpi > 1400)
        n = 1600;
    // base brings the opening bracket of the url and each suffix the closing one, so 1138 ends in
    // optimal_1138_normal.png). Every number chosen above needs its three pictures: normal,
    // pressed and hover.
    const QString base =
        QStringLiteral(
            "(:/zh_res/res1600_900/MainWindow/DeviceManagement/device_management_btn_optimal_")
        + QString::number(n);
    ShownStyleSheets::setStyleSheet(
        ui->mDeviceRadioLevel3,
        QStringLiteral(
            "QRadioButton{background:#00000000;}QRadioButton::indicator::unchecked{image:url")
            + base + QStringLiteral("_normal.png);}QRadioButton::indicator::checked{image:url")
            + base + QStringLiteral("_pressed.png);}QRadioButton::hover{image:url") + base
            + QStringLiteral("_hover.png);}"));
}

// Unlike showUpdateView, this does not place the dialog. The page is set before show(), so the old
// one does not flash up.
void MainWindow1600::showUpdateViewPage(int page)
{
    UpdateDialog1600 *update = UpdateDialog1600::getInstance();
    update->setCurrentPage(page);
    update->show();
    update->activateWindow();
}

void MainWindow1600::setUpdateContent(QString text)
{
    UpdateDialog1600::getInstance()->setVersionDescription(text);
}

void MainWindow1600::setClickModeEnabled(bool enabled)
{
    ui->mPSCheckBoxClick->setEnabled(enabled);
}

int MainWindow1600::getAudioVolume()
{
    // Answers 0 while there is no input dialog to ask.
    return mInputDialog ? mInputDialog->getAudioVolume() : 0;
}

int MainWindow1600::getCurrentPage()
{
    return ui->stackedWidget->currentIndex();
}

void MainWindow1600::setCheckClickMode(bool on)
{
    ui->mPSCheckBoxClick->setChecked(on);
}

void MainWindow1600::setRadioClickSend(bool on)
{
    ui->mPSRadioButtonClickSend->setChecked(on);
}

void MainWindow1600::setRadioAutoSend(bool on)
{
    ui->mPSRadioButtonAutoSend->setChecked(on);
}

void MainWindow1600::setCheckEnterKeySend(bool on)
{
    ui->mPSCheckBoxEnterKeySend->setChecked(on);
}

void MainWindow1600::setCheckSpaceKeySend(bool on)
{
    ui->mPSCheckBoxSpaceKeySend->setChecked(on);
}

void MainWindow1600::setCheckDelAllSign(bool on)
{
    ui->mPSCheckBoxDelAllSign->setChecked(on);
}

void MainWindow1600::setRadioSearchCortana(bool on)
{
    ui->mPSRadioButtonCortana->setChecked(on);
}

void MainWindow1600::setRadioSearchBuiltIn(bool on)
{
    ui->mPSRadioButtonVoxmira->setChecked(on);
}

void MainWindow1600::setProxyType(int type)
{
    ui->mComboBoxProxyType->setCurrentIndex(type);
}

void MainWindow1600::setProxyIPAddress(QString text)
{
    ui->mEditProxyIPAddress->setText(text);
}

void MainWindow1600::setProxyPort(QString text)
{
    ui->mEditProxyPort->setText(text);
}

void MainWindow1600::setProxyUserName(QString text)
{
    ui->mEditProxyUserName->setText(text);
}

void MainWindow1600::setProxyPassword(QString text)
{
    // Set ahead of the text, so the password is not shown in clear even briefly.
    ui->mEditProxyPassword->setEchoMode(QLineEdit::Password);
    ui->mEditProxyPassword->setText(text);
}

void MainWindow1600::setProxyRealm(QString text)
{
    ui->mEditProxyRealm->setText(text);
}
