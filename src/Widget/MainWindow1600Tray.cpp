// The tray icon with its status pictures and tool tips, and the main menu.

#include "SingleApplication.h"
#include "Utils/Intervals.h"
#include "Utils/LanguageTables.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/NoTrayDialog1600.h"
#include "Widget/UpdateDialog1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "ui_MainWindow1600.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

const QString kTrayFolder = QStringLiteral(":/zh_res/res1600_900/SystemTrayIcon/");
const QString kMenuFolder = QStringLiteral(":/zh_res/res1600_900/MainWindow/");
// How often a missing notification area is looked for, and after how many
// looks the user is told: a session may start its panel after the program.
constexpr int kTrayLookMs = 1000;
constexpr int kTrayLooksBeforeTelling = 3;

const QString kLanguageTick =
    QStringLiteral(":/zh_res/res1600_900/PreferenceSetting/app_setting_btn_box_round0002.png");

struct TrayStatus
{
    int status;
    const char *picture;
    const char *text;
};

const TrayStatus kTrayStatuses[] = {
    {MainWindowView::STATUS_NORMAL, "VoxmiraIcon0001.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "Offer you quality voice service")},
    {MainWindowView::HID_ERROR, "VoxmiraIcon0002.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "No data device")},
    {MainWindowView::AUDIO_ERROR, "VoxmiraIcon0002.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "No audio device")},
    {MainWindowView::NETWORK_ERROR, "VoxmiraIcon0002.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "No network")},
    {MainWindowView::LOW_BATTERY, "VoxmiraIcon0003.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "Power shortage")},
    {MainWindowView::MIN_LOW_BATTERY, "VoxmiraIcon0003.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "Severe lack of electricity")},
    {MainWindowView::CHARGING, "VoxmiraIcon0004.png",
     QT_TRANSLATE_NOOP("MainWindow1600", "Charging")},
};

QString tr1600(const char *text)
{
    return QCoreApplication::translate("MainWindow1600", text);
}

// One log line per change, so the tray can be followed without a tray host.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

void afterButtonsUp(QObject *context, const std::function<void()> &action, int triesLeft = 300)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton || triesLeft <= 0) {
        // One turn more, so the hook's report of the press comes first.
        QTimer::singleShot(Intervals::ms(20), context, action);
        return;
    }
    QTimer::singleShot(Intervals::ms(10), context,
                       [=] { afterButtonsUp(context, action, triesLeft - 1); });
}

}  // namespace

void MainWindow1600::initSysTrayIcon()
{
    mSystemTrayIcon = new QSystemTrayIcon;
    mSystemTrayIcon->setToolTip(QStringLiteral("Voxmira"));
    qDebug().noquote().nospace() << "tray tool tip: Voxmira";
    setTrayPicture(kTrayFolder + QStringLiteral("VoxmiraIcon0002.png"));
    mSystemTrayIcon->show();
    connect(mSystemTrayIcon, &QSystemTrayIcon::activated, mSystemTrayIcon,
            [this](QSystemTrayIcon::ActivationReason reason) { onSysTrayActivated(reason); });
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        awaitTray();
}

void MainWindow1600::awaitTray()
{
    // Where nothing reaches a screen no one is to be told.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    qWarning().noquote().nospace()
        << "no notification area: the tray icon cannot show until one appears";
    if (!mTrayLook) {
        mTrayLook = new QTimer(this);
        mTrayLook->setInterval(Intervals::ms(kTrayLookMs));
        connect(mTrayLook, &QTimer::timeout, this, &MainWindow1600::onTrayLook);
    }
    mTrayLooks = 0;
    mTrayAppeared = false;
    mTrayLook->start();
}

void MainWindow1600::onTrayLook()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // Qt docks the shown icon in a notification area that appears by
        // itself; the look gives it one more turn before telling so. It is
        // not shown anew: that takes out an icon that is still docking.
        const bool docked = !mSystemTrayIcon || !mSystemTrayIcon->geometry().isEmpty();
        if (!docked && !mTrayAppeared) {
            mTrayAppeared = true;
            return;
        }
        mTrayLook->stop();
        mTrayAppeared = false;
        qDebug().noquote().nospace() << "notification area found: tray icon shown";
        if (mNoTrayDialog)
            mNoTrayDialog->hide();
        return;
    }
    if (++mTrayLooks != kTrayLooksBeforeTelling)
        return;
    if (!mNoTrayDialog) {
        mNoTrayDialog = new NoTrayDialog1600(this);
        connect(mNoTrayDialog, &NoTrayDialog1600::signalOpenSettings, this, [this]() {
            showNormal();
            activateView();
        });
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect place = mNoTrayDialog->frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        mNoTrayDialog->move(place.topLeft());
    }
    mNoTrayDialog->show();
    mNoTrayDialog->raise();
    qDebug().noquote().nospace() << "told: no notification area";
}

void MainWindow1600::onSysTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger) {
        showNormal();
        activateView();
    } else if (reason == QSystemTrayIcon::Context) {
        // X11 tells of the right click at the press (Windows at the release);
        // the global hook's click-away rule would hide a panel shown before
        // the button is up again.
        afterButtonsUp(this, [this] { showMenuView(); });
    }
}

void MainWindow1600::setTrayPicture(const QString &path)
{
    mSystemTrayIcon->setIcon(QIcon(path));
    qDebug().noquote().nospace() << "tray icon: " << path;
}

void MainWindow1600::setSysTrayIcon(bool normal)
{
    if (!mSystemTrayIcon)
        initSysTrayIcon();
    setTrayPicture(
        kTrayFolder
        + (normal ? QStringLiteral("VoxmiraIcon0001.png") : QStringLiteral("VoxmiraIcon0002.png")));
}

void MainWindow1600::deleteSysTrayIcon()
{
    if (mSystemTrayIcon)
        mSystemTrayIcon->deleteLater();
}

void MainWindow1600::setSysTrayStatus(int status, QString battery)
{
    if (!mSystemTrayIcon)
        return;
    for (const TrayStatus &row : kTrayStatuses) {
        if (row.status != status)
            continue;
        qDebug().noquote().nospace() << "tray status: " << status;
        setTrayPicture(kTrayFolder + QLatin1String(row.picture));
        setSysTrayToolTip(QStringLiteral("Voxmira\n") + tr1600(row.text) + QStringLiteral("\n")
                          + tr1600("Electricity:%1").replace(QStringLiteral("%1"), battery));
        return;
    }
}

void MainWindow1600::setSysTrayIconFrame(int frame)
{
    if (!mSystemTrayIcon)
        return;
    // Frames without a picture leave the icon empty until the next picture.
    // Blinking and the charging animation set one twice a second or more, so
    // a frame is not logged: the status changes that start them are.
    mSystemTrayIcon->setIcon(QIcon(kTrayFolder + QStringLiteral("VoxmiraIcon000")
                                   + QString::number(frame) + QStringLiteral(".png")));
}

void MainWindow1600::setSysTrayToolTip(QString text)
{
    if (!mSystemTrayIcon)
        return;
    mSystemTrayIcon->setToolTip(text);
    qDebug().noquote().nospace() << "tray tool tip: " << oneLine(text);
}

void MainWindow1600::createMenu()
{
    mMenu = new QMenu;
    mActionCheckVersion = new QAction(QIcon(kMenuFolder + QStringLiteral("home_icon_updated.png")),
                                      tr1600("Check Version"), mMenu);
    connect(mActionCheckVersion, SIGNAL(triggered()), this, SLOT(onManualCheckAppVersion()));
    mActionProxySetting = new QAction(QIcon(kMenuFolder + QStringLiteral("home_icon_proxy.png")),
                                      tr1600("Proxy Settings"), mMenu);
    connect(mActionProxySetting, SIGNAL(triggered()), this, SLOT(onProxySetting()));
    mActionAboutUs = new QAction(QIcon(kMenuFolder + QStringLiteral("home_icon_about_us.png")),
                                 tr1600("About Us"), mMenu);
    connect(mActionAboutUs, SIGNAL(triggered()), this, SLOT(onIntoAboutUsView()));
    mActionViewLanguage = new QAction(QIcon(kMenuFolder + QStringLiteral("home_icon_about_us.png")),
                                      tr1600("View Language"), mMenu);

    mMenuViewLanguage = new QMenu;
    for (const ViewLanguage &row : ViewLanguages)
        mViewLanguageActions.append(new QAction(row.name, mMenuViewLanguage));
    for (QAction *action : qAsConst(mViewLanguageActions)) {
        mMenuViewLanguage->addAction(action);
        connect(action, SIGNAL(triggered(bool)), this, SLOT(onChangeViewLanguage()));
    }
    mActionViewLanguage->setMenu(mMenuViewLanguage);

    mMenu->addAction(mActionCheckVersion);
    mMenu->addAction(mActionProxySetting);
    mMenu->addAction(mActionAboutUs);
    mMenu->addAction(mActionViewLanguage);
    mMenu->setStyleSheet(QString::fromUtf8("QMenu{font: 13px \"微软雅黑\";}"));
    ui->mButtonMenu->setMenu(mMenu);
    // The menu takes the pointer: the button gets no leave event and would
    // stay lit until the pointer crosses it again.
    connect(mMenu, &QMenu::aboutToHide, this, [this] {
        QPushButton *button = ui->mButtonMenu;
        button->setAttribute(Qt::WA_UnderMouse,
                             button->rect().contains(button->mapFromGlobal(QCursor::pos())));
        button->update();
    });

    // A hand-edited settings file can hold any number; it never indexes
    // past the list.
    int current = mPresenter->getViewLanguage();
    if (current < 0 || current >= mViewLanguageActions.size())
        current = viewLanguageForLocale(QLocale::system());
    QAction *action = mViewLanguageActions.at(current);
    action->setIcon(QIcon(kLanguageTick));
    emit action->triggered(true);
}

void MainWindow1600::onManualCheckAppVersion()
{
    qDebug().noquote().nospace() << "open check app version";
    UpdateDialog1600 *update = UpdateDialog1600::getInstance();
    placeOverWindow(update);
    mPresenter->checkNewestAppVersion();
    update->show();
    update->activateWindow();
}

void MainWindow1600::onProxySetting()
{
    mPresenter->showNetworkProxySetting();
    ui->stackedWidget->setCurrentIndex(7);
}

void MainWindow1600::onIntoAboutUsView()
{
    qDebug().noquote().nospace() << "open about us";
    AboutUsDialog1600 *about = AboutUsDialog1600::getInstance();
    placeOverWindow(about);
    about->show();
}

void MainWindow1600::onChangeRestTime(int index)
{
    static const char *const lines[] = {"##########3", "##########2.5", "##########2",
                                        "##########1"};
    if (index >= 0 && index < 4)
        qDebug().noquote().nospace() << lines[index];
}

void MainWindow1600::onIntoHttpHome() {}
