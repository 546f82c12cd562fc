// Windows in each of the four view languages, switched through the main
// window's language menu. A window joins with one row of kWindows.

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

struct LanguageWindow
{
    const char *name;
    QWidget *(*show)();
};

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
    {"MainWindow1600_preferences", mainWindowPage<6>},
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
         message->setMessageText(FeedbackPresenter::failureText());
         message->hideSubmitButton(true);
         message->hideCancelButton(true);
         return message;
     }},
};

// English last, so the pictures taken after these see the source texts.
const char *const kLanguages[] = {"1_zh", "2_zhTW", "3_ja", "4_en"};
const int kRows[] = {1, 2, 3, 0};

bool addAll()
{
    for (const LanguageWindow &w : kWindows) {
        for (int i = 0; i < 4; ++i) {
            const int row = kRows[i];
            auto show = w.show;
            Snapshots::add(QStringLiteral("Languages_") + QLatin1String(w.name) + QLatin1Char('_')
                               + QLatin1String(kLanguages[i]),
                           [row, show](Snapshots::Shot &) -> QWidget * {
                               MainWindow1600Probe(snapshotMainWindow())
                                   .languageMenu()
                                   ->actions()
                                   .at(row)
                                   ->trigger();
                               return show();
                           });
        }
    }
    return true;
}

const bool kAdded = addAll();

}  // namespace
