// Pictures of the floating input's windows, and of the designed forms whose
// windows are still to come (shown on a bare translucent dialog, as built).

#include "Snapshot.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/ElidedText.h"
#include "Widget/FloatingBoxDialog.h"
#include "Widget/FloatingBoxForm.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "Widget/TextTranslateDialog1600Form.h"
#include "Widget/VoxmiraMessageDialog1600.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QStackedWidget>

namespace {

template <typename Record>
QWidget *formPage(Snapshots::Shot &shot, int page)
{
    auto *dialog = shot.own(new QDialog);
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    auto *record = new Record;
    record->setupUi(dialog);
    if (page >= 0)
        dialog->template findChild<QStackedWidget *>()->setCurrentIndex(page);
    // Its lists open as the program's windows open theirs.
    elideComboBoxes(dialog);
    // The box shows its prompt or its microphone, never both: a bare form
    // shows the prompt, as a box first does.
    for (const char *mic : {"mDictationImageMic", "mDictationImageMic_0"})
        if (QWidget *w = dialog->template findChild<QWidget *>(QLatin1String(mic)))
            w->hide();
    QObject::connect(dialog, &QObject::destroyed, [record]() { delete record; });
    return dialog;
}

QWidget *optionPanel(int page, bool optionsOn)
{
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    p.isDelAllSign = optionsOn ? 1 : 0;
    p.isClickMode = optionsOn ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
    InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
    page == 0 ? panel->showMenu1() : panel->showMenu2();
    return panel;
}

}  // namespace

VOXMIRA_SNAPSHOT(FocusFollowDialog1600_page0)
{
    return formPage<Ui::FocusFollowDialog1600>(shot, 0);
}
VOXMIRA_SNAPSHOT(FocusFollowDialog1600_page1)
{
    return formPage<Ui::FocusFollowDialog1600>(shot, 1);
}
VOXMIRA_SNAPSHOT(FocusFollowDialog1600_page2)
{
    return formPage<Ui::FocusFollowDialog1600>(shot, 2);
}
VOXMIRA_SNAPSHOT(NoFocusFollowDialog1600_page0)
{
    return formPage<Ui::NoFocusFollowDialog1600>(shot, 0);
}
VOXMIRA_SNAPSHOT(NoFocusFollowDialog1600_page1)
{
    return formPage<Ui::NoFocusFollowDialog1600>(shot, 1);
}
VOXMIRA_SNAPSHOT(NoFocusFollowDialog1600_page2)
{
    return formPage<Ui::NoFocusFollowDialog1600>(shot, 2);
}
VOXMIRA_SNAPSHOT(TextTranslateDialog1600)
{
    return formPage<Ui::TextTranslateDialog1600>(shot, -1);
}

VOXMIRA_SNAPSHOT(InputMenu1Dialog1600_page0)
{
    return optionPanel(0, false);
}
VOXMIRA_SNAPSHOT(InputMenu1Dialog1600_page1)
{
    return optionPanel(1, false);
}
VOXMIRA_SNAPSHOT(InputMenu1Dialog1600_page1_optionsOn)
{
    return optionPanel(1, true);
}

VOXMIRA_SNAPSHOT(SoftKeyboardDialog1600)
{
    return SoftKeyboardDialog1600::getInstance();
}

VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(QString::fromUtf8("Copied to the clipboard 已复制到剪贴板"));
    return toast;
}

// The longest text the toast shows.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_settingsNotSaved)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(MainWindowPresenter::storeFailedText());
    return toast;
}

// A translation kept in its box: the window it was for is gone.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_targetGone)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(FloatingBoxDialog::targetGoneText());
    return toast;
}

// A translation while the input method composes typed letters.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_inputMethod)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(InputPresenter::inputMethodText(QStringLiteral("libpinyin")));
    return toast;
}

// A voice-key press while the recognition service cannot be reached.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_unreachable)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(InputPresenter::unreachableText());
    return toast;
}

// Typed keys that did not come back from the input method.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_keysNotBack)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(InputPresenter::keysNotBackText());
    return toast;
}

// A dictation held back from an input method that composes typed letters.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_inputMethodHeld)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(InputPresenter::inputMethodHeldText(QStringLiteral("libpinyin")));
    return toast;
}

// The rest of a translation kept in its box: the focus moved away.
VOXMIRA_SNAPSHOT(VoxmiraMessageDialog1600_notTyped)
{
    VoxmiraMessageDialog1600 *toast = VoxmiraMessageDialog1600::getInstance();
    toast->showMessage(FloatingBoxDialog::notTypedText());
    return toast;
}
