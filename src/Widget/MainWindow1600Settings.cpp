// The navigation, the title-bar buttons and the application, mouse,
// preferences and proxy pages: each user action goes to the controller,
// which stores it and sets the widgets back through the view operations.

#include "Widget/MainWindow1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/ShownStyleSheets.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "ui_MainWindow1600.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDebug>
#include <QLabel>

namespace {

// The settings page's controls of each mouse switch: its on/off and status
// check boxes, and whether the page shows them (while the mouse has the
// switch) or keeps them hidden.
struct SwitchControls
{
    // Key of the row. controlsOf returns the first row that matches, so a second row with the same
    // id would not be found by it.
    DeviceController::SwitchId id;
    // Pointers to members of the generated form class, not to widgets: the table can be built
    // before any window exists, and ui->*row.onOff picks the real check box later.
    QCheckBox *Ui::MainWindow1600::*onOff;
    QCheckBox *Ui::MainWindow1600::*status;
    // False keeps both boxes hidden for good: hideUnshownSwitches hides them and setSwitch ignores
    // a Shown request for the row.
    bool shown;
};

// The one place that ties a switch to its widgets. Connecting, hiding, setting and looking up all
// go through these rows, so a new switch needs a row here and no further branch below.
const SwitchControls kSwitchControls[] = {
    {DeviceController::LowbatReport, &Ui::MainWindow1600::mCheckLowbatOnOff,
     &Ui::MainWindow1600::mCheckLowbatStatus, false},
    {DeviceController::Shake, &Ui::MainWindow1600::mCheckShakeOnOff,
     &Ui::MainWindow1600::mCheckShakeStatus, false},
    {DeviceController::Lamplight, &Ui::MainWindow1600::mCheckLightingEffectOnOff,
     &Ui::MainWindow1600::mCheckLightingEffectStatus, true},
    {DeviceController::SoundEffect, &Ui::MainWindow1600::mCheckSoundEffectOnOff,
     &Ui::MainWindow1600::mCheckSoundEffectStatus, false},
};

// Linear search over the table. An id without a row gives null, which callers must check before
// they use the row.
const SwitchControls *controlsOf(DeviceController::SwitchId id)
{
    for (const SwitchControls &row : kSwitchControls) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

// Shared look of the proxy fields; %1 takes the background colour. The enabled and greyed looks
// below are filled in from it, so it has to be defined before them: constants in one source file
// are initialised from top to bottom.
const QString kFieldLook = QString::fromUtf8(
    "QLineEdit{background:%1;border:1px solid #9dc8ff;border-radius:3px;font:15px \"Noto Sans S Chinese Medium\";"
    "color:#333333;padding-left:10px;}");
const QString kEnabledField = QString(kFieldLook).arg(QStringLiteral("#ffffff"));
// Differs from the enabled look in the background only, so a field keeps its size and text
// position when it is switched off.
const QString kGreyedField = QString(kFieldLook).arg(QStringLiteral("#E6E6E6"));
// A value Save cannot store: a red frame, the same size.
const QString kMarkedField = QString(kEnabledField)
                                 .replace(QStringLiteral("border:1px solid #9dc8ff"),
                                          QStringLiteral("border:2px solid #C62828"));
// Only marked for the translation tools here and kept as source text; tr() looks it up in
// retranslateProxyHint, so it can follow a later change of language.
const char kProxyPortHint[] =
    QT_TRANSLATE_NOOP("MainWindow1600", "The port must be a number from 1 to 65535.");
const QString kShowPasswordEnabled = QString::fromUtf8(
    "QCheckBox{font:15px \"思源黑体 CN Regular\";color:#676d6d;}"
    "QCheckBox::indicator:unchecked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0002.png);}"
    "QCheckBox::indicator:checked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0003.png);}");
// Ticked and unticked use the same picture, so the greyed box looks alike in both states.
const QString kShowPasswordGreyed = QString::fromUtf8(
    "QCheckBox{font:15px \"思源黑体 CN Regular\";color:#676d6d;"
    "image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0001.png);}"
    "QCheckBox::indicator:unchecked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0001.png);}"
    "QCheckBox::indicator:checked{image:url(:/zh_res/res1600_900/MainWindow/home_btn_box_square0001.png);}");

}  // namespace

// Ties a button to a presenter slot given as a member pointer. The slot is called on mPresenter at
// the moment of the click and gets the button's new checked state, so it must take a single bool.
void MainWindow1600::connectClick(QAbstractButton *button,
                                  void (MainWindowPresenter::*presenterSlot)(bool))
{
    // Clicks only: the controller's own setChecked calls never come back.
    connect(button, &QAbstractButton::clicked, this,
            [this, presenterSlot](bool checked) { (mPresenter->*presenterSlot)(checked); });
}

void MainWindow1600::initSettingView()
{
    // Button and page index in the stacked widget. returnToNavigationPage holds the same pairs the
    // other way round, so a page that moves must be changed in both places.
    const QList<QPair<QAbstractButton *, int>> navigation = {{ui->mRadioVoxmira, 0},
                                                             {ui->mRadioCustomSetting, 1},
                                                             {ui->mRadioAppSetting, 2},
                                                             {ui->mRadioMouseSetting, 3}};
    for (const auto &nav : navigation) {
        // Copied out so that each lambda keeps its own page number after the loop has gone on.
        const int page = nav.second;
        connect(nav.first, &QAbstractButton::clicked, this,
                [this, page] { ui->stackedWidget->setCurrentIndex(page); });
    }
    connect(ui->mButtonMinimize, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(ui->mButtonClose, &QAbstractButton::clicked, this, [this] { onButtonClose(); });

    // Application page.
    connect(ui->mComboDictationLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged),
            mPresenter, &MainWindowPresenter::onComboChangeDictationLanguage);
    connectClick(ui->mCheckVoiceTranslateOnOff, &MainWindowPresenter::onCheckVoiceTranslateMode);
    // Unlike clicked, currentIndexChanged also fires when code sets a different index, so a value
    // the controller puts into a combo box can come back to the presenter. Setting the index it
    // already has fires nothing.
    connect(ui->mComboVoiceTranslateTarLanguage,
            QOverload<int>::of(&QComboBox::currentIndexChanged), mPresenter,
            &MainWindowPresenter::onComboChangeTranslateTarLanguage);
    // Goes through the window's own handler, not connectClick, because switching off has work to
    // do beyond the presenter call.
    connect(ui->mCheckTextTranslateOnOff, &QAbstractButton::clicked, this,
            [this](bool c) { onCheckTextTranslate(c); });
    connect(ui->mComboTextTranslateLanguage, QOverload<int>::of(&QComboBox::currentIndexChanged),
            mPresenter, &MainWindowPresenter::onComboChangeTextTranslateLanguage);
    connect(ui->mComboSearchEngine, QOverload<int>::of(&QComboBox::currentIndexChanged), mPresenter,
            &MainWindowPresenter::onComboChangeSearchEngine);
    connectClick(ui->mCheckCalendarPhrasesOnOff, &MainWindowPresenter::onCheckCalendarPhrasesOnOff);
    connectClick(ui->mCheckUpdateHintOnOff, &MainWindowPresenter::onCheckUpdateHintOnOff);
    connectClick(ui->mCheckAutoRunOnOff, &MainWindowPresenter::onCheckAutoRunOnOff);

    // Mouse page: the buttons run slow, standard, fast, optimal while the
    // mouse counts standard 0, fast 1, slow 2.
    connectClick(ui->mDeviceRadioLevel0, &MainWindowPresenter::onRadioSelectDpi2);
    // Worked through: Level1 is the second button, standard, which the mouse counts as 0, hence
    // Dpi0. Only the last button has the same number on both sides.
    connectClick(ui->mDeviceRadioLevel1, &MainWindowPresenter::onRadioSelectDpi0);
    connectClick(ui->mDeviceRadioLevel2, &MainWindowPresenter::onRadioSelectDpi1);
    connectClick(ui->mDeviceRadioLevel3, &MainWindowPresenter::onRadioSelectDpi3);
    connectSwitches();
    connect(ui->mCheckAudioOnOff, &QAbstractButton::clicked, this,
            [this](bool c) { onCheckAudioOnOff(c); });
    // Dismisses the hint only; the audio switch stays as it is. The next click that turns audio on
    // shows the three widgets again through onCheckAudioOnOff.
    connect(ui->mButtonAudioHint, &QAbstractButton::clicked, this, [this] {
        ui->mFrameAudioHint->hide();
        ui->mLabelAudioHint->hide();
        ui->mButtonAudioHint->hide();
    });
    connect(ui->mButtonExplain, &QAbstractButton::clicked, this, [this] { onShowExplainView(); });

    connectClick(ui->mDeviceRadioBleSteaby, &MainWindowPresenter::onRadioBleSelectShortDataSize);
    connectClick(ui->mDeviceRadioBleTopSpeed, &MainWindowPresenter::onRadioBleSelectLongDataSize);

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
    // Why a Save did not store: under the fields, over the buttons.
    mLabelProxyHint = new QLabel(ui->ProxySettingBg);
    mLabelProxyHint->setObjectName(QStringLiteral("mLabelProxyHint"));
    mLabelProxyHint->setGeometry(20, 340, 380, 60);
    mLabelProxyHint->setWordWrap(true);
    mLabelProxyHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mLabelProxyHint->setStyleSheet(
        QString::fromUtf8("QLabel{background:transparent;font:14px \"微软雅黑\";color:#C62828;}"));
    // Hidden explicitly, since a child widget otherwise appears together with its parent.
    // showProxyPortFault also reads this flag to know whether a fault is being shown.
    mLabelProxyHint->hide();
    retranslateProxyHint();
    // The first change to the port text takes the red mark away; the new text is not judged until
    // the next Save.
    connect(ui->mEditProxyPort, &QLineEdit::textChanged, this,
            [this] { showProxyPortFault(false); });
    // No index change has been signalled yet, so the fields are fitted to the current type by
    // hand. The presenter is not told, as nothing was chosen.
    applyProxyFieldState(ui->mComboBoxProxyType->currentIndex());
    ui->mEditProxyPassword->setEchoMode(QLineEdit::Password);
}

// Shows or clears the port fault: the hint label and the red frame change together. The label's
// hidden flag is the only record of the state, so nothing else should show or hide it.
void MainWindow1600::showProxyPortFault(bool shown)
{
    // isHidden rather than isVisible: the latter is also false while the page or window is not on
    // screen, which would make a set fault look cleared. Example: shown is false and the label is
    // hidden, both sides are false, and the call ends here.
    if (!mLabelProxyHint || shown == !mLabelProxyHint->isHidden())
        return;
    mLabelProxyHint->setVisible(shown);
    // A disabled port field keeps the grey look that applyProxyFieldState gave it.
    if (ui->mEditProxyPort->isEnabled())
        ShownStyleSheets::setStyleSheet(ui->mEditProxyPort, shown ? kMarkedField : kEnabledField);
}

// Has to run again after a change of translator, because the label holds the translated text and
// not its source. Without a label it does nothing.
void MainWindow1600::retranslateProxyHint()
{
    if (mLabelProxyHint)
        mLabelProxyHint->setText(tr(kProxyPortHint));
}

// First the on/off box, then the status box. An id without a row gives a pair of null pointers, so
// the caller must check before using them.
QPair<QAbstractButton *, QAbstractButton *>
MainWindow1600::switchControls(DeviceController::SwitchId id) const
{
    const SwitchControls *row = controlsOf(id);
    if (!row)
        return {};
    return {ui->*row->onOff, ui->*row->status};
}

void MainWindow1600::connectSwitches()
{
    // Only the on/off boxes are connected; a click on a status box reports nothing from here.
    for (const SwitchControls &row : kSwitchControls) {
        const DeviceController::SwitchId id = row.id;
        // Clicks only, as connectClick.
        connect(ui->*row.onOff, &QAbstractButton::clicked, this,
                [this, id](bool checked) { mPresenter->onCheckSwitch(id, checked); });
    }
}

// Needed because setSwitch leaves the visibility of these rows alone: with the present table, the
// boxes of every switch but Lamplight.
void MainWindow1600::hideUnshownSwitches()
{
    for (const SwitchControls &row : kSwitchControls) {
        if (!row.shown) {
            (ui->*row.onOff)->hide();
            (ui->*row.status)->hide();
        }
    }
}

// Sets one aspect of a switch's controls. The boxes change through setters, which emit no clicked
// signal, so nothing set here returns to the presenter as a user action. An unknown id is ignored.
void MainWindow1600::setSwitch(DeviceController::SwitchId id, SwitchControl control, bool on)
{
    const SwitchControls *row = controlsOf(id);
    if (!row)
        return;
    QCheckBox *onOff = ui->*row->onOff;
    QCheckBox *status = ui->*row->status;
    switch (control) {
    case SwitchControl::Shown:
        // Example: Shown with true for SoundEffect changes nothing, as its row says false, while
        // for Lamplight it shows both boxes. The other cases do not look at the flag and update
        // hidden boxes too.
        if (row->shown) {
            status->setVisible(on);
            onOff->setVisible(on);
        }
        break;
    case SwitchControl::Enabled: onOff->setEnabled(on); break;
    case SwitchControl::OnOff: onOff->setChecked(on); break;
    case SwitchControl::Status: status->setChecked(on); break;
    }
}

// The preferences are page 6, which has no navigation button: it is opened from its own button and
// OK leads back to the application page, 2. Each click reaches the presenter at once, so OK has
// nothing to store.
void MainWindow1600::initPreferenceView()
{
    connect(ui->mButtonPreferenceSetting, &QAbstractButton::clicked, this,
            [this] { ui->stackedWidget->setCurrentIndex(6); });
    connectClick(ui->mPSCheckBoxClick, &MainWindowPresenter::onCheckClickMode);
    connectClick(ui->mPSRadioButtonClickSend, &MainWindowPresenter::onRadioClickSend);
    connectClick(ui->mPSRadioButtonAutoSend, &MainWindowPresenter::onRadioAutoSend);
    connectClick(ui->mPSCheckBoxEnterKeySend, &MainWindowPresenter::onCheckEnterKeySend);
    connectClick(ui->mPSCheckBoxSpaceKeySend, &MainWindowPresenter::onCheckSpaceKeySend);
    connectClick(ui->mPSCheckBoxDelAllSign, &MainWindowPresenter::onCheckDelAllSign);
    connectClick(ui->mPSRadioButtonCortana, &MainWindowPresenter::onRadioSearchCortana);
    connectClick(ui->mPSRadioButtonVoxmira, &MainWindowPresenter::onRadioSearchBuiltIn);
    connect(ui->mPSButtonOk, &QAbstractButton::clicked, this,
            [this] { ui->stackedWidget->setCurrentIndex(2); });
}

void MainWindow1600::onCheckTextTranslate(bool checked)
{
    // The presenter hears of the change in both directions; the dialog is ended only on switching
    // off, and after the presenter knows.
    mPresenter->onCheckTextTranslateMode(checked);
    if (checked)
        return;
    PaddleWordsDialog1600::endForTextTranslateOff();
}

void MainWindow1600::onCheckAudioOnOff(bool checked)
{
    mPresenter->onCheckAudioOnOff(checked);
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

// Fits the fields to the proxy type. Types 0 and 3 take no input, so all of them are greyed; types
// 1 and 2 open address, port, user name and password, and only type 1 opens the realm as well.
void MainWindow1600::applyProxyFieldState(int type)
{
    // Comes first so that both branches, including the early return, drop a fault left over from
    // the previous type.
    showProxyPortFault(false);
    // The realm is left out because it does not follow the others: type 2 enables these four and
    // greys the realm.
    const QList<QLineEdit *> fields = {ui->mEditProxyIPAddress, ui->mEditProxyPort,
                                       ui->mEditProxyUserName, ui->mEditProxyPassword};
    if (type == 0 || type == 3) {
        for (QLineEdit *field : fields) {
            field->setEnabled(false);
            ShownStyleSheets::setStyleSheet(field, kGreyedField);
        }
        ui->mEditProxyRealm->setEnabled(false);
        ShownStyleSheets::setStyleSheet(ui->mEditProxyRealm, kGreyedField);
        ui->mCheckBoxProxyShowPassword->setEnabled(false);
        ShownStyleSheets::setStyleSheet(ui->mCheckBoxProxyShowPassword, kShowPasswordGreyed);
        return;
    }
    for (QLineEdit *field : fields) {
        field->setEnabled(true);
        ShownStyleSheets::setStyleSheet(field, kEnabledField);
    }
    // Only after the loop has enabled the field, since a disabled widget cannot take the focus.
    ui->mEditProxyIPAddress->setFocus();
    if (type == 1) {
        ui->mEditProxyRealm->setEnabled(true);
        ShownStyleSheets::setStyleSheet(ui->mEditProxyRealm, kEnabledField);
    } else if (type == 2) {
        ui->mEditProxyRealm->setEnabled(false);
        ShownStyleSheets::setStyleSheet(ui->mEditProxyRealm, kGreyedField);
    }
    ui->mCheckBoxProxyShowPassword->setEnabled(true);
    ShownStyleSheets::setStyleSheet(ui->mCheckBoxProxyShowPassword, kShowPasswordEnabled);
}

// Checks first, stores after: each refusal returns before any presenter call that sets or saves,
// and the page stays open with the typed texts. Types 0 and 3 skip both checks, as their fields
// are greyed.
void MainWindow1600::onProxySubmit()
{
    ui->mCheckBoxProxyShowPassword->setChecked(false);
    const int type = ui->mComboBoxProxyType->currentIndex();
    const QString address = ui->mEditProxyIPAddress->text();
    const QString port = ui->mEditProxyPort->text();
    const QString userName = ui->mEditProxyUserName->text();
    const QString password = ui->mEditProxyPassword->text();
    const QString realm = ui->mEditProxyRealm->text();
    if ((type == 1 || type == 2) && (address.isEmpty() || port.isEmpty()))
        return;
    // A port the network layer cannot use is not stored: the page says why.
    if ((type == 1 || type == 2) && MainWindowPresenter::proxyPort(port) < 0) {
        qDebug().noquote().nospace() << "proxy not saved, port out of range: " << port;
        showProxyPortFault(true);
        // The cursor goes to the port so that it can be retyped straight away, and that edit
        // clears the mark.
        ui->mEditProxyPort->setFocus();
        return;
    }
    // Five of the six arguments are strings, so a swapped pair would still compile. Both calls
    // take the realm before the user name, unlike the order in which the fields are read above.
    mPresenter->setNetworkProxy(type, address, port, realm, userName, password);
    mPresenter->saveNetworkProxySetting(type, address, port, realm, userName, password);
    mPresenter->checkDeviceController();
    returnToNavigationPage();
}

// Leaves a page that has no navigation button, such as the proxy page after Save or Cancel, for
// the page of the button still checked. With none checked the current page stays.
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
