// The view-language switch: one translator for the whole program, then the
// texts of the main window and of every single-instance dialog again.

#include "Utils/LanguageTables.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/InputMenu1Dialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/MadeWindows.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/PaddleWordsDialog1600.h"
#include "Widget/QuitDialog1600.h"
#include "Widget/SoftKeyboardDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"
#include "Widget/UpdateDialog1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "ui_MainWindow1600.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>

namespace {

const QString kCatalogueFolder = QStringLiteral(":/zh_res/res_lang/");
const QString kLanguageTick =
    QStringLiteral(":/zh_res/res1600_900/PreferenceSetting/app_setting_btn_box_round0002.png");

// The dialogs made so far are translated now; one made later is translated
// as its accessor makes it (MadeWindows), so every one of them speaks the
// current language when it first shows, and a change of language builds none.
template <typename Dialog>
void retranslate()
{
    if (Dialog *made = MadeWindows::existing<Dialog>())
        made->retranslateUi();
}

// In this order; a new single-instance window adds its row here.
// clang-format off
void (*const kRetranslations[])() = {
    retranslate<AboutUsDialog1600>,
    retranslate<AppAutoRunDialog1600>,
    retranslate<DeletePopupDialog1600>,
    retranslate<ExplainDialog1600>,
    retranslate<FeedbackDialog1600>,
    retranslate<FocusFollowDialog1600>,
    retranslate<InputDialog1600>,
    retranslate<InputMenu1Dialog1600>,
    retranslate<LowbatDialog1600>,
    retranslate<MenuDialog1600>,
    retranslate<NoFocusFollowDialog1600>,
    retranslate<PaddleWordsDialog1600>,
    retranslate<QuitDialog1600>,
    retranslate<SoftKeyboardDialog1600>,
    retranslate<TextTranslateDialog1600>,
    retranslate<UpdateDialog1600>,
};
// clang-format on

// The add page's keyword placeholder per command type.
const char *const kKeywordPlaceholders[] = {QT_TRANSLATE_NOOP("MainWindow1600", "I want to search"),
                                            QT_TRANSLATE_NOOP("MainWindow1600", "notepad"),
                                            QT_TRANSLATE_NOOP("MainWindow1600", "work"),
                                            QT_TRANSLATE_NOOP("MainWindow1600", "check all"),
                                            QT_TRANSLATE_NOOP("MainWindow1600", "phone number")};

}  // namespace

void MainWindow1600::onChangeViewLanguage()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString name = action->text();
    qDebug().noquote().nospace() << "language name: " << name;
    for (int row = 0; row < ViewLanguageCount; ++row) {
        if (name == ViewLanguages[std::size_t(row)].name)
            changeViewLanguage(row);
    }
}

void MainWindow1600::changeViewLanguage(int index)
{
    // Before the menu exists there is nothing to tick; a row outside the
    // table (only a hand-edited settings file holds one) is no language.
    if (mViewLanguageActions.isEmpty() || index < 0 || index >= ViewLanguageCount
        || index >= mViewLanguageActions.size())
        return;
    for (QAction *action : qAsConst(mViewLanguageActions))
        action->setIcon(QIcon());
    if (index != 0) {
        // A catalogue that does not load leaves the translator empty: the
        // source texts show.
        const bool loaded =
            mTranslator.load(kCatalogueFolder + ViewLanguages[std::size_t(index)].catalogue);
        Q_UNUSED(loaded)
        // Installed once only, so that one removal brings the source texts back.
        QCoreApplication::removeTranslator(&mTranslator);
        QCoreApplication::installTranslator(&mTranslator);
    } else {
        QCoreApplication::removeTranslator(&mTranslator);
    }
    retranslateViews();
    // Saving a new value broadcasts it, and the controller applies it once
    // more from inside this call; that nested run finds it stored.
    mPresenter->setViewLanguage(index);
    mViewLanguageActions.at(index)->setIcon(QIcon(kLanguageTick));
}

void MainWindow1600::retranslateViews()
{
    retranslateUi();
    mActionCheckVersion->setText(tr("Check Version"));
    mActionProxySetting->setText(tr("Proxy Settings"));
    mActionAboutUs->setText(tr("About Us"));
    mActionViewLanguage->setText(tr("View Language"));
    const int type = ui->mACComboCommandType->currentIndex();
    if (type >= 0 && type < int(std::size(kKeywordPlaceholders)))
        ui->mACEditCommand->setPlaceholderText(tr(kKeywordPlaceholders[type]));
    for (void (*retranslateDialog)() : kRetranslations)
        retranslateDialog();
    MadeWindows::languageApplied() = true;
}
