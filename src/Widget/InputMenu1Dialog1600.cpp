/*
 * Shows the voice-typing option panel and keeps its two pages, the stored settings and the label
 * colours in step. showMenu1 and showMenu2 go through showPage, which starts the pointer timer;
 * checkCursor or hideMenu ends it. A click on a check box passes through its handler into the
 * preferences singleton, while stored changes come back through applyPreferences. Both directions
 * use mUserPreferences, a full copy of the settings, so it must be current before a handler stores
 * it.
 */
#include "Widget/InputMenu1Dialog1600.h"

#include "Utils/Intervals.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/CompositorFallback.h"
#include "Widget/FocusLoan.h"
#include "Widget/MadeWindows.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "ui_InputMenu1Dialog1600.h"

#include <QCursor>
#include <QTimer>

namespace {

constexpr int kCheckIntervalMilliseconds = 100;
constexpr int kOutsideChecksToHide = 20;

const QString kLabelOnStyle = QStringLiteral(
    "QLabel{font: 14px \"Segoe UI Semibold\";font-weight: bold;color:#3D8CDC;padding-left:1px;}");
const QString kLabelOffStyle = QStringLiteral(
    "QLabel{font: 14px \"Segoe UI Semibold\";font-weight: bold;color:#999999;padding-left:1px;}");

}  // namespace

// made() records the new panel and, if a view language was applied earlier, calls retranslateUi on
// it, so a panel first opened after a language change still reads in that language.
InputMenu1Dialog1600 *InputMenu1Dialog1600::getInstance(QWidget *parent)
{
    // The parent counts only on first use.
    return sharedInstance([&] { return MadeWindows::made(new InputMenu1Dialog1600(parent)); });
}

InputMenu1Dialog1600::InputMenu1Dialog1600(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::InputMenu1Dialog1600)
{
    ui->setupUi(this);
    setNoFocusWindowFlags(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                    | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    setWindowTitle(QStringLiteral("Voxmira"));
    initDatas();
    setListener();
}

InputMenu1Dialog1600::~InputMenu1Dialog1600()
{
    delete ui;
}

void InputMenu1Dialog1600::initDatas()
{
    mCursorOutCount = 0;
    mTimerCheckCursor = new QTimer(this);
    mTimerCheckCursor->setInterval(Intervals::ms(kCheckIntervalMilliseconds));
    connect(mTimerCheckCursor, &QTimer::timeout, this, &InputMenu1Dialog1600::checkCursor);
    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    mUserPreferences = preferences->getUserPreferences();
    // The boxes show the stored settings from the start, not only after the
    // first store somewhere in the program.
    applyPreferences(mUserPreferences);
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &InputMenu1Dialog1600::applyPreferences);
}

void InputMenu1Dialog1600::setListener()
{
    // Hidden before the signal, so directly connected slots run with the panel already off the
    // screen.
    auto quit = [this]() {
        hide();
        emit signalsInputMenuQuit();
    };
    connect(ui->Menu1ButtonQuit, &QPushButton::clicked, this, quit);
    connect(ui->Menu2ButtonQuit, &QPushButton::clicked, this, quit);

    auto softKeyboard = [this]() {
        hide();
        emit signalsInputMenuSoftKeyboard();
        SoftKeyboardDialog1600 *keyboard = SoftKeyboardDialog1600::getInstance();
        if (keyboard->isHidden())
            keyboard->show();
    };
    connect(ui->Menu1ButtonSoftKeyboard, &QPushButton::clicked, this, softKeyboard);
    connect(ui->Menu2ButtonSoftKeyboard, &QPushButton::clicked, this, softKeyboard);

    connect(ui->Menu2ButtonCopy, &QPushButton::clicked, this, [this]() {
        hide();
        emit signalsInputMenuCopy();
    });
    connect(ui->Menu2ButtonSelectAndCopy, &QPushButton::clicked, this, [this]() {
        hide();
        emit signalsInputMenuSelectAndCopy();
    });

    // clicked comes from the user or click(), not from setChecked(), so syncing the twin box or
    // applying stored settings cannot re-enter these handlers. With toggled, each sync would store
    // and report again.
    connect(ui->Menu1CheckBoxDeleteSign, &QCheckBox::clicked, this,
            [this](bool checked) { onDeleteSignClicked(ui->Menu2CheckBoxDeleteSign, checked); });
    connect(ui->Menu2CheckBoxDeleteSign, &QCheckBox::clicked, this,
            [this](bool checked) { onDeleteSignClicked(ui->Menu1CheckBoxDeleteSign, checked); });
    connect(ui->Menu1CheckBoxSetClickMode, &QCheckBox::clicked, this,
            [this](bool checked) { onClickModeClicked(ui->Menu2CheckBoxSetClickMode, checked); });
    connect(ui->Menu2CheckBoxSetClickMode, &QCheckBox::clicked, this,
            [this](bool checked) { onClickModeClicked(ui->Menu1CheckBoxSetClickMode, checked); });
}

// Brings the other page's box into line first, then stores the whole settings copy with this one
// field changed. If the store reports back through applyPreferences at once, both boxes already
// match and nothing is recoloured there, which is why the labels are coloured here at the end.
void InputMenu1Dialog1600::onDeleteSignClicked(QCheckBox *twin, bool checked)
{
    twin->setChecked(checked);
    mUserPreferences.isDelAllSign = checked ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(mUserPreferences);
    emit signalsInputMenuDeleteSign();
    setDeleteSignLabelStyle(checked ? 1 : 0);
}

void InputMenu1Dialog1600::onClickModeClicked(QCheckBox *twin, bool checked)
{
    twin->setChecked(checked);
    mUserPreferences.isClickMode = checked ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(mUserPreferences);
    emit signalsInputMenuSetClickMode();
    setClickModeLabelStyle(checked ? 1 : 0);
}

void InputMenu1Dialog1600::applyPreferences(const UserPreferences &preferences)
{
    // Taken over in full even when no box changes: the click handlers write this whole copy back,
    // and a stale one would undo settings changed elsewhere.
    mUserPreferences = preferences;
    const struct
    {
        QCheckBox *box;
        int value;
        void (InputMenu1Dialog1600::*colour)(int);
    } boxes[] = {
        {ui->Menu1CheckBoxDeleteSign, preferences.isDelAllSign,
         &InputMenu1Dialog1600::setDeleteSignLabelStyle},
        {ui->Menu1CheckBoxSetClickMode, preferences.isClickMode,
         &InputMenu1Dialog1600::setClickModeLabelStyle},
        {ui->Menu2CheckBoxDeleteSign, preferences.isDelAllSign,
         &InputMenu1Dialog1600::setDeleteSignLabelStyle},
        {ui->Menu2CheckBoxSetClickMode, preferences.isClickMode,
         &InputMenu1Dialog1600::setClickModeLabelStyle},
    };
    for (const auto &entry : boxes) {
        const bool wanted = entry.value != 0;
        // Only a box that differs is touched. With a stored value of 1 and an unchecked box, the
        // box gets checked and its labels turn blue; a box already checked keeps the colour it
        // has.
        if (entry.box->isChecked() != wanted) {
            entry.box->setChecked(wanted);
            (this->*entry.colour)(entry.value);
        }
    }
}

void InputMenu1Dialog1600::checkCursor()
{
    // The whole window counts, the transparent strip above page 0 included.
    if (geometry().contains(QCursor::pos())) {
        mCursorOutCount = 0;
        return;
    }
    // The count rises by one per check outside: at 19 the next one makes 20, so the panel hides
    // and the timer stops, about 2 seconds after the pointer left. A check inside starts the count
    // over.
    if (mCursorOutCount + 1 >= kOutsideChecksToHide) {
        mCursorOutCount = 0;
        hide();
        mTimerCheckCursor->stop();
        return;
    }
    ++mCursorOutCount;
}

void InputMenu1Dialog1600::showPage(int page)
{
    // The page is chosen before the window appears, so the previous page does not flash up.
    ui->stackedWidget->setCurrentIndex(page);
    show();
    mTimerCheckCursor->start();
}

void InputMenu1Dialog1600::showMenu1()
{
    showPage(0);
}

void InputMenu1Dialog1600::showMenu2()
{
    showPage(1);
}

void InputMenu1Dialog1600::hideMenu()
{
    // A stopped timer implies a count of 0, since checkCursor clears it before stopping, so only a
    // running one needs the reset.
    if (mTimerCheckCursor->isActive()) {
        mCursorOutCount = 0;
        mTimerCheckCursor->stop();
    }
    hide();
}

void InputMenu1Dialog1600::retranslateUi()
{
    ui->retranslateUi(this);
}

// On page 1 the label names are crossed: mLabelClick2 belongs to the punctuation row and
// mLabelRemove2 to the click-mode row. A state other than 0 or 1 leaves the colours alone.
void InputMenu1Dialog1600::setDeleteSignLabelStyle(int state)
{
    // The labels that read "Remove punctuation" on either page.
    if (state == 1) {
        ui->mLabelRemove1->setStyleSheet(kLabelOnStyle);
        ui->mLabelClick2->setStyleSheet(kLabelOnStyle);
    } else if (state == 0) {
        ui->mLabelRemove1->setStyleSheet(kLabelOffStyle);
        ui->mLabelClick2->setStyleSheet(kLabelOffStyle);
    }
}

void InputMenu1Dialog1600::setClickModeLabelStyle(int state)
{
    // The labels that read "Support click mode" on either page.
    if (state == 1) {
        ui->mLabelClick1->setStyleSheet(kLabelOnStyle);
        ui->mLabelRemove2->setStyleSheet(kLabelOnStyle);
    } else if (state == 0) {
        ui->mLabelClick1->setStyleSheet(kLabelOffStyle);
        ui->mLabelRemove2->setStyleSheet(kLabelOffStyle);
    }
}
