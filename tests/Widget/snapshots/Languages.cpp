// Windows in each of the four view languages, switched through the main
// window's language menu. A window joins with one row of kWindows, or with
// the name of its English picture in kRepeated.

#include "../MainWindow1600Probe.h"
#include "Snapshot.h"
#include "SnapshotMainWindow.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/MessageDialog.h"
#include "Widget/QuitDialog1600.h"
#include "WidgetPresenter/FeedbackPresenter.h"

#include <QAction>

namespace {

// show is a plain function pointer, so the lambdas in the table cannot capture, and it is given no
// Shot, so nothing deletes the window after the picture. A row must return a widget that outlives
// its picture, such as a getInstance() window or a static one.
struct LanguageWindow
{
    const char *name;
    QWidget *(*show)();
};

// The page number is a template argument because show takes no parameters: mainWindowPage<3> is a
// function of its own that opens page 3.
template <int Page>
QWidget *mainWindowPage()
{
    MainWindow1600 *window = snapshotMainWindow();
    window->changeView(Page);
    return window;
}

const LanguageWindow kWindows[] = {
    {"MainWindow1600_home", mainWindowPage<0>},
    {"MainWindow1600_commandWords", mainWindowPage<1>},
    {"MainWindow1600_mouse", mainWindowPage<3>},
    {"MainWindow1600_preferences", []() -> QWidget * { return snapshotPreferencesPage(); }},
    {"MenuDialog1600", []() -> QWidget * { return MenuDialog1600::getInstance(); }},
    {"InputMenu1Dialog1600_options",
     []() -> QWidget * {
         InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
         panel->showMenu2();
         return panel;
     }},
    {"AboutUsDialog1600", []() -> QWidget * { return AboutUsDialog1600::getInstance(); }},
    {"QuitDialog1600", []() -> QWidget * { return QuitDialog1600::getInstance(); }},
    {"MessageDialog_feedbackFailed",
     []() -> QWidget * {
         // The presenter asks for its text when it shows the message.
         static MessageDialog *message = new MessageDialog;
         // Runs anew for each of the four pictures, after the language switch, so the one dialog
         // they share gets its text in the current language.
         message->setMessageText(FeedbackPresenter::failureText());
         message->hideSubmitButton(true);
         message->hideCancelButton(true);
         return message;
     }},
};

// Pictures taken in English by the other files of this folder, taken again
// in each language by their names.
const char *const kRepeated[] = {
    "MainWindow1600_page2_application",
    "MainWindow1600_page4_addCommand",
    "MainWindow1600_page5_editCommand",
    "MainWindow1600_page7_proxy",
    "MainWindow1600_page7_proxy_badPort",
    "MainWindow1600_page1_commandWords_long",
    "MainWindow1600_page2_application_openList",
    "MenuDialog1600_longDeviceName",
    "UpdateDialog1600_page1_notInstallable",
    "UpdateDialog1600_page1_noCompositor",
    "InputDialog1600_noCompositor",
    "FocusFollowBox_0_dictation",
    "FocusFollowBox_1_translation_manual",
    "FocusFollowBox_2_translation_start",
    "NoFocusFollowBox_1_translation_auto",
    "TextTranslateDialog1600_translated",
    "PaddleWordsDialog1600_idle",
    "SoftKeyboardDialog1600_cn",
    "UpdateDialog1600_page1_newVersion",
    "UpdateDialog1600_page2_download",
    "FeedbackDialog1600_refused",
    "LowbatDialog1600_page0_lowBattery",
    "VoxmiraMessageDialog1600",
    "VoxmiraMessageDialog1600_targetGone",
    "VoxmiraMessageDialog1600_notTyped",
    "VoxmiraMessageDialog1600_inputMethod",
    "VoxmiraMessageDialog1600_unreachable",
    "VoxmiraMessageDialog1600_inputMethodHeld",
    "VoxmiraMessageDialog1600_keysNotBack",
    "NoFocusFollowBox_3_dictationKept",
    "DeletePopupDialog1600",
    "AppAutoRunDialog1600_checked",
    "StartRefusal_notOwnFile",
    "StartRefusal_cannotMake",
    "NoTrayDialog1600",
};

// Looks the picture up when it is taken, not when it is registered: the files register during
// static initialisation in no fixed order, so the English entry may not exist yet when addAll()
// runs. It is made with the caller's shot, which then owns its widgets and undo steps.
QWidget *repeated(const QString &name, Snapshots::Shot &shot)
{
    for (const Snapshots::Entry &entry : Snapshots::entries())
        if (entry.name == name)
            return entry.make(shot);
    // A name in kRepeated that no entry has ends here, and Snapshots::shown() passes the null on.
    return nullptr;
}

// English last, so the pictures taken after these see the source texts.
const char *const kLanguages[] = {"1_zh", "2_zhTW", "3_ja", "4_en"};
// Language menu rows, paired by index with kLanguages: "1_zh" triggers row 1 and "4_en" row 0. The
// digits in the names make the name order of Snapshots::entries() the same as the order here.
const int kRows[] = {1, 2, 3, 0};

// Triggers the menu action as a user's choice would. The language is not put back after the
// picture, so it holds for the next one too.
void switchLanguage(int row)
{
    MainWindow1600Probe(snapshotMainWindow()).languageMenu()->actions().at(row)->trigger();
}

// Registers four entries for one window. For "QuitDialog1600" and i = 2 the entry is
// "Languages_QuitDialog1600_3_ja" and triggers row 3. The lambda copies row and make, since it
// runs long after this function has returned.
void addInEachLanguage(const QString &name, const Snapshots::Make &make)
{
    for (int i = 0; i < 4; ++i) {
        const int row = kRows[i];
        Snapshots::add(QStringLiteral("Languages_") + name + QLatin1Char('_')
                           + QLatin1String(kLanguages[i]),
                       [row, make](Snapshots::Shot &shot) -> QWidget * {
                           // The switch comes first, so that a window built by make already starts
                           // in the new language.
                           switchLanguage(row);
                           return make(shot);
                       });
    }
}

bool addAll()
{
    for (const LanguageWindow &w : kWindows) {
        auto show = w.show;
        addInEachLanguage(QLatin1String(w.name), [show](Snapshots::Shot &) { return show(); });
    }
    for (const char *name : kRepeated) {
        const QString entry = QLatin1String(name);
        addInEachLanguage(entry, [entry](Snapshots::Shot &shot) { return repeated(entry, shot); });
    }
    return true;
}

// The initialiser does the registering, as in VOXMIRA_SNAPSHOT; the value itself is not read.
const bool kAdded = addAll();

}  // namespace
