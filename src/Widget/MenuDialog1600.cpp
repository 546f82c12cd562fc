#include "Widget/MenuDialog1600.h"

#include "Hook/HookManager.h"
#include "Utils/WinUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/ElidedText.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/MadeWindows.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "Widget/ShownStyleSheets.h"
#include "Widget/UpdateDialog1600.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "Widget/WorkArea.h"
#include "WidgetPresenter/MenuPresenter.h"
#include "ui_MenuDialog1600.h"

#include <QDebug>

MenuDialog1600 *MenuDialog1600::getInstance(QWidget *parent)
{
    return sharedInstance([&] { return MadeWindows::made(new MenuDialog1600(parent)); });
}

MenuDialog1600::MenuDialog1600(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::MenuDialog1600)
{
    ui->setupUi(this);
    ShownStyleSheets::install(this);
    elideComboBoxes(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground, true);
    followCompositor(this);
    // The presenter pushes the stored settings in at once; the widgets are
    // wired only afterwards, so those first values store nothing.
    mMenuPresenter = new MenuPresenter(this);
    initViews();
    setListener();
}

MenuDialog1600::~MenuDialog1600()
{
    // The presenter would otherwise go on pushing broadcasts into a panel
    // that is gone.
    delete mMenuPresenter;
    delete ui;
}

QPoint MenuDialog1600::cornerPosition(const QRect &workArea, const QSize &size)
{
    return WorkArea::bottomRight(workArea, size);
}

QPoint MenuDialog1600::centredPosition(const QRect &workArea, const QSize &size)
{
    return WorkArea::centred(workArea, size);
}

void MenuDialog1600::showCentred(QWidget *dialog)
{
    dialog->move(centredPosition(WinUtils::getInstance()->getScreenRect(), dialog->size()));
    dialog->show();
}

void MenuDialog1600::initViews()
{
    // Once: a later change of the screen or the task bar leaves the panel
    // where it was placed.
    move(cornerPosition(WinUtils::getInstance()->getScreenRect(), size()));
    // The name comes from the server: shown as written, never as markup.
    ui->mTextDeviceName->setTextFormat(Qt::PlainText);
    ui->mComboDictationLanguage->setToolTip(QStringLiteral("Recognition Language"));
    ui->mComboVoiceTranslateSrcLanguage->setToolTip(QStringLiteral("Recognition Language"));
    ui->mComboVoiceTranslateTarLanguage->setToolTip(QStringLiteral("Translation language"));
    ui->mComboTextTranslateLanguage->setToolTip(QStringLiteral("Translation language"));
}

void MenuDialog1600::setListener()
{
    connect(ui->mButtonVoxmira, &QAbstractButton::clicked, ui->mButtonVoxmira, [this] {
        qDebug().noquote().nospace() << "to Voxmira";
        emit signalIntoMainView(0);
        hide();
    });
    connect(ui->mButtonAppGuidance, &QAbstractButton::clicked, ui->mButtonAppGuidance, [this] {
        emit signalIntoMainView(2);
        hide();
    });
    connect(ui->mButtonSetting, &QAbstractButton::clicked, ui->mButtonSetting, [this] {
        emit signalIntoMainView(1);
        hide();
    });
    connect(ui->mButtonWebsite, &QAbstractButton::clicked, ui->mButtonWebsite,
            [this] { qDebug().noquote().nospace() << "mHomeWebsite:\"" << mHomeWebsite << "\""; });
    connect(ui->mButtonFeedback, &QAbstractButton::clicked, ui->mButtonFeedback, [this] {
        showFeedbackView1600();
        qDebug().noquote().nospace() << "show Feedback view";
    });
    connect(ui->mButtonQuit, &QAbstractButton::clicked, ui->mButtonQuit,
            [this] { showQuitView(); });
    connect(ui->mButtonOpenExplain, &QAbstractButton::clicked, ui->mButtonOpenExplain,
            [this] { emit signalsToShowExplain(); });

    connect(ui->mComboDictationLanguage, SIGNAL(currentIndexChanged(int)), mMenuPresenter,
            SLOT(onDictationLanguageChange(int)));
    connect(ui->mComboVoiceTranslateTarLanguage, SIGNAL(currentIndexChanged(int)), mMenuPresenter,
            SLOT(onTranslateTarLanguageChange(int)));
    connect(ui->mComboTextTranslateLanguage, SIGNAL(currentIndexChanged(int)), mMenuPresenter,
            SLOT(onTextTranslateLanguageChange(int)));

    connect(ui->mCheckVoiceTranslateMode, &QAbstractButton::clicked, ui->mCheckVoiceTranslateMode,
            [this](bool checked) { mMenuPresenter->onVoiceTranslateModeHintOnOff(checked); });
    connect(ui->mCheckTextTranslateMode, &QAbstractButton::clicked, ui->mCheckTextTranslateMode,
            [this](bool checked) {
                mMenuPresenter->onTextTranslateModeHintOnOff(checked);
                if (checked)
                    return;
                PaddleWordsDialog1600::endForTextTranslateOff();
            });
}

void MenuDialog1600::showQuitView()
{
    // Centred on the screen; the panel stays open behind it.
    showCentred(QuitDialog1600::getInstance());
}

void MenuDialog1600::reinstallHooks()
{
    HookManager *hooks = HookManager::getInstance();
    hooks->stopHook();
    hooks->startHook();
}

void MenuDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    // The form's texts leave the device name empty.
    if (!mDeviceName.isEmpty())
        showDeviceName();
}

void MenuDialog1600::showDeviceName()
{
    ui->mTextDeviceName->setText(tr("%1").arg(mDeviceName));
    // A name longer than its field ends in "…", whole in the tool tip; the
    // device-name bar lies over the label and takes the pointer, so the bar
    // carries the tip too.
    elideWhereCut(this, {ui->mTextDeviceName->objectName()});
    ui->mButtonOpenExplain->setToolTip(ui->mTextDeviceName->toolTip());
}

void MenuDialog1600::setDictationLanguage(int index)
{
    ui->mComboDictationLanguage->setCurrentIndex(index);
    ui->mComboVoiceTranslateSrcLanguage->setCurrentIndex(index);
}

void MenuDialog1600::setTranslateSrcLanguage(int index)
{
    // The source list follows the dictation language.
    Q_UNUSED(index)
}

void MenuDialog1600::setTranslateTarLanguage(int index)
{
    ui->mComboVoiceTranslateTarLanguage->setCurrentIndex(index);
}

void MenuDialog1600::setCheckVoiceTranslateMode(bool on)
{
    ui->mCheckVoiceTranslateMode->setChecked(on);
}

void MenuDialog1600::setTextTranslateLanguage(int index)
{
    ui->mComboTextTranslateLanguage->setCurrentIndex(index);
}

void MenuDialog1600::setCheckTextTranslateMode(bool on)
{
    ui->mCheckTextTranslateMode->setChecked(on);
    if (on)
        reinstallHooks();
}

void MenuDialog1600::setReservedOption(int value)
{
    Q_UNUSED(value)
}

bool MenuDialog1600::hideView()
{
    hide();
    return ui->mCheckTextTranslateMode->isChecked();
}

void MenuDialog1600::showAtTrayIcon(const QRect &icon)
{
    if (icon.isValid())
        move(WorkArea::nearestCorner(WinUtils::getInstance()->getScreenRect(), size(), icon));
    showView();
}

void MenuDialog1600::showView()
{
    showNormal();
    // The user opened it: it takes the focus, so its tool tips show, also
    // where no window manager gives it.
    activateWindow();
    reinstallHooks();
}

void MenuDialog1600::setDeviceName(QString name)
{
    mDeviceName = name;
    showDeviceName();
}

void MenuDialog1600::showMessage(QString text)
{
    VoxmiraMessageDialog1600::getInstance()->showMessage(text);
}

void MenuDialog1600::setWebsite(QString url)
{
    mHomeWebsite = url;
}

void MenuDialog1600::onGetDeviceInfo(DeviceInfo info)
{
    mMenuPresenter->onGetDeviceInfo(info);
}

void MenuDialog1600::showFeedbackView1600()
{
    showCentred(FeedbackDialog1600::getInstance());
    hide();
}

void MenuDialog1600::showUpdateView1600()
{
    showCentred(UpdateDialog1600::getInstance());
    hide();
}
