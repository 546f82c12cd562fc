// The navigation, the title-bar buttons and the application, mouse,
// preferences and proxy pages: each user action goes to the controller,
// which stores it and sets the widgets back through the view operations.

#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "ZevazoViv/ZevazoVivTTS.h"
#include "ui_MainWindow1600.h"

#include <QAbstractButton>
#include <QMetaObject>

namespace {

const QString kFieldLook = QString::fromUtf8(
    "QLineEdit{background:%1;border:1px solid #9dc8ff;border-radius:3px;font:15px \"Noto Sans S Chinese Medium\";"
    "color:#333333;padding-left:10px;}");
const QString kEnabledField = QString(kFieldLook).arg(QStringLiteral("#ffffff"));
const QString kGreyedField = QString(kFieldLook).arg(QStringLiteral("#E6E6E6"));
const QString kShowPasswordEnabled = QString::fromUtf8(
    "QCheckBox{font:15px \"思源黑体 CN Regular\";color:#676d6d;}"
    "QCheckBox::indicator:unchecked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0002.png);}"
    "QCheckBox::indicator:checked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0003.png);}");
const QString kShowPasswordGreyed = QString::fromUtf8(
    "QCheckBox{font:15px \"思源黑体 CN Regular\";color:#676d6d;"
    "image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0001.png);}"
    "QCheckBox::indicator:unchecked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0001.png);}"
    "QCheckBox::indicator:checked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0001.png);}");

} // namespace

void MainWindow1600::connectClick(QAbstractButton *button, const char *presenterSlot)
{
    // By name: the controller's settings slots are reached the way the
    // form's signals name them.
    connect(button, &QAbstractButton::clicked, this, [this, presenterSlot](bool checked) {
        QMetaObject::invokeMethod(mPresenter, presenterSlot, Qt::DirectConnection, Q_ARG(bool, checked));
    });
}

void MainWindow1600::initSettingView()
{
    const QList<QPair<QAbstractButton *, int>> navigation = {
        {ui->mRadioVoxmira, 0}, {ui->mRadioCustomSetting, 1}, {ui->mRadioAppSetting, 2}, {ui->mRadioMouseSetting, 3}};
    for (const auto &nav : navigation) {
        const int page = nav.second;
        connect(nav.first, &QAbstractButton::clicked, this, [this, page] { ui->stackedWidget->setCurrentIndex(page); });
    }
    connect(ui->mButtonMinimize, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(ui->mButtonClose, &QAbstractButton::clicked, this, [this] { onButtonClose(); });

    // Application page.
    connect(ui->mComboDictationLanguage, SIGNAL(currentIndexChanged(int)), mPresenter,
            SLOT(onComboChangeDictationLanguage(int)));
    connectClick(ui->mCheckVoiceTranslateOnOff, "onCheckVoiceTranslateMode");
    connect(ui->mComboVoiceTranslateTarLanguage, SIGNAL(currentIndexChanged(int)), mPresenter,
            SLOT(onComboChangeTranslateTarLanguage(int)));
    connect(ui->mCheckTextTranslateOnOff, &QAbstractButton::clicked, this, [this](bool c) { onCheckTextTranslate(c); });
    connect(ui->mComboTextTranslateLanguage, SIGNAL(currentIndexChanged(int)), mPresenter,
            SLOT(onComboChangeTextTranslateLanguage(int)));
    connect(ui->mComboSearchEngine, SIGNAL(currentIndexChanged(int)), mPresenter, SLOT(onComboChangeSearchEngine(int)));
    connectClick(ui->mCheckCalendarPhrasesOnOff, "onCheckCalendarPhrasesOnOff");
    connectClick(ui->mCheckUpdateHintOnOff, "onCheckUpdateHintOnOff");
    connectClick(ui->mCheckAutoRunOnOff, "onCheckAutoRunOnOff");

    // Mouse page: the buttons run slow, standard, fast, optimal while the
    // mouse counts standard 0, fast 1, slow 2.
    connectClick(ui->mDeviceRadioLevel0, "onRadioSelectDpi2");
    connectClick(ui->mDeviceRadioLevel1, "onRadioSelectDpi0");
    connectClick(ui->mDeviceRadioLevel2, "onRadioSelectDpi1");
    connectClick(ui->mDeviceRadioLevel3, "onRadioSelectDpi3");
    connectClick(ui->mCheckLightingEffectOnOff, "onCheckLamplight");
    connectClick(ui->mCheckShakeOnOff, "onCheckShake");
    connectClick(ui->mCheckSoundEffectOnOff, "onCheckSoundEffect");
    connectClick(ui->mCheckLowbatOnOff, "onCheckLowbatReport");
    connect(ui->mCheckAudioOnOff, &QAbstractButton::clicked, this, [this](bool c) { onCheckAudioOnOff(c); });
    connect(ui->mButtonAudioHint, &QAbstractButton::clicked, this, [this] {
        ui->mFrameAudioHint->hide();
        ui->mLabelAudioHint->hide();
        ui->mButtonAudioHint->hide();
    });
    connect(ui->mButtonExplain, &QAbstractButton::clicked, this, [this] { onShowExplainView(); });

    connectClick(ui->mDeviceRadioBleSteaby, "onRadioBleSelectShortDataSize");
    connectClick(ui->mDeviceRadioBleTopSpeed, "onRadioBleSelectLongDataSize");

    // Proxy page.
    connect(ui->mComboBoxProxyType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow1600::onCurrentProxyTypeChange);
    connect(ui->mCheckBoxProxyShowPassword, &QAbstractButton::clicked, this, [this](bool checked) {
        ui->mEditProxyPassword->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
    });
    connect(ui->mButtonProxySubmit, &QAbstractButton::clicked, this, [this] { onProxySubmit(); });
    connect(ui->mButtonProxyCancel, &QAbstractButton::clicked, this, [this] {
        ui->mCheckBoxProxyShowPassword->setChecked(false);
        returnToNavigationPage();
    });
    applyProxyFieldState(ui->mComboBoxProxyType->currentIndex());
    ui->mEditProxyPassword->setEchoMode(QLineEdit::Password);
}

void MainWindow1600::initPreferenceView()
{
    connect(ui->mButtonPreferenceSetting, &QAbstractButton::clicked, this, [this] { ui->stackedWidget->setCurrentIndex(6); });
    connectClick(ui->mPSCheckBoxClick, "onCheckClickMode");
    connectClick(ui->mPSRadioButtonClickSend, "onRadioClickSend");
    connectClick(ui->mPSRadioButtonAutoSend, "onRadioAutoSend");
    connectClick(ui->mPSCheckBoxEnterKeySend, "onCheckEnterKeySend");
    connectClick(ui->mPSCheckBoxSpaceKeySend, "onCheckSpaceKeySend");
    connectClick(ui->mPSCheckBoxDelAllSign, "onCheckDelAllSign");
    connectClick(ui->mPSRadioButtonCortana, "onRadioSearchCortana");
    connectClick(ui->mPSRadioButtonVoxmira, "onRadioSearchBuiltIn");
    connect(ui->mPSButtonOk, &QAbstractButton::clicked, this, [this] { ui->stackedWidget->setCurrentIndex(2); });
}

void MainWindow1600::onCheckTextTranslate(bool checked)
{
    QMetaObject::invokeMethod(mPresenter, "onCheckTextTranslateMode", Qt::DirectConnection, Q_ARG(bool, checked));
    if (checked)
        return;
    ZevazoVivTTS *tts = ZevazoVivTTS::getInstance();
    if (tts->isPlaying())
        tts->stop();
}

void MainWindow1600::onCheckAudioOnOff(bool checked)
{
    QMetaObject::invokeMethod(mPresenter, "onCheckAudioOnOff", Qt::DirectConnection, Q_ARG(bool, checked));
    ui->mFrameAudioHint->setVisible(checked);
    ui->mLabelAudioHint->setVisible(checked);
    ui->mButtonAudioHint->setVisible(checked);
}

void MainWindow1600::onCurrentProxyTypeChange(int index)
{
    mPresenter->onChangeProxyType(index);
    ui->mCheckBoxProxyShowPassword->setChecked(false);
    applyProxyFieldState(index);
}

void MainWindow1600::applyProxyFieldState(int type)
{
    const QList<QLineEdit *> fields = {ui->mEditProxyIPAddress, ui->mEditProxyPort, ui->mEditProxyUserName,
                                       ui->mEditProxyPassword};
    if (type == 0 || type == 3) {
        for (QLineEdit *field : fields) {
            field->setEnabled(false);
            field->setStyleSheet(kGreyedField);
        }
        ui->mEditProxyRealm->setEnabled(false);
        ui->mEditProxyRealm->setStyleSheet(kGreyedField);
        ui->mCheckBoxProxyShowPassword->setEnabled(false);
        ui->mCheckBoxProxyShowPassword->setStyleSheet(kShowPasswordGreyed);
        return;
    }
    for (QLineEdit *field : fields) {
        field->setEnabled(true);
        field->setStyleSheet(kEnabledField);
    }
    ui->mEditProxyIPAddress->setFocus();
    if (type == 1) {
        ui->mEditProxyRealm->setEnabled(true);
        ui->mEditProxyRealm->setStyleSheet(kEnabledField);
    } else if (type == 2) {
        ui->mEditProxyRealm->setEnabled(false);
        ui->mEditProxyRealm->setStyleSheet(kGreyedField);
    }
    ui->mCheckBoxProxyShowPassword->setEnabled(true);
    ui->mCheckBoxProxyShowPassword->setStyleSheet(kShowPasswordEnabled);
}

void MainWindow1600::onProxySubmit()
{
    ui->mCheckBoxProxyShowPassword->setChecked(false);
    const int type = ui->mComboBoxProxyType->currentIndex();
    const QString address = ui->mEditProxyIPAddress->text();
    const QString port = ui->mEditProxyPort->text();
    const QString userName = ui->mEditProxyUserName->text();
    const QString password = ui->mEditProxyPassword->text();
    const QString realm = ui->mEditProxyRealm->text();
    // A port the network layer cannot use is as incomplete as none.
    if ((type == 1 || type == 2) && (address.isEmpty() || MainWindowPresenter::proxyPort(port) < 0))
        return;
    mPresenter->setNetworkProxy(type, address, port, realm, userName, password);
    mPresenter->saveNetworkProxySetting(type, address, port, realm, userName, password);
    mPresenter->checkDeviceController();
    returnToNavigationPage();
}

void MainWindow1600::returnToNavigationPage()
{
    if (ui->mRadioVoxmira->isChecked())
        ui->stackedWidget->setCurrentIndex(0);
    else if (ui->mRadioAppSetting->isChecked())
        ui->stackedWidget->setCurrentIndex(2);
    else if (ui->mRadioCustomSetting->isChecked())
        ui->stackedWidget->setCurrentIndex(1);
    else if (ui->mRadioMouseSetting->isChecked())
        ui->stackedWidget->setCurrentIndex(3);
}
