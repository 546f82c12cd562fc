// Pictures of the secondary dialogs: every page of the update dialog and
// the low-battery card, the feedback form with its messages, the auto-start
// prompt, the message dialog and the three dialogs that nothing opens.

#include "Snapshot.h"
#include "Utils/JsonUtils.h"
#include "Widget/AppAutoRunDialog1600.h"
#include "Widget/AppGuidanceDialog1600.h"
#include "Widget/CalendarPhrasesDialog1600.h"
#include "Widget/FeedbackDialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/MessageDialog.h"
#include "Widget/RestDialog1600.h"
#include "Widget/UpdateDialog1600.h"
#include "WidgetPresenter/FeedbackPresenter.h"
#include "WidgetPresenter/LowbatPresenter.h"
#include "WidgetPresenter/UpdatePresenter.h"

#include <QLineEdit>
#include <QPropertyAnimation>
#include <QTextEdit>

namespace {

QWidget *updatePage(Snapshots::Shot &shot, const QString &version, int page,
                    const QString &reason = QString())
{
    auto *dialog = shot.own(new UpdateDialog1600);
    VersionInfo vi;
    vi.version = version;
    // A # stands where the text with a reason further down has a line break, and ## where it has
    // an empty line.
    vi.description =
        QStringLiteral("Faster dictation start#Fixes in the tray panel##Japanese view texts");
    dialog->onVersion(vi);
    if (page == 2) {
        // The version is handed over first, then the page is turned and the bar put at 42 of 100,
        // a download part way through.
        dialog->setCurrentPage(2);
        dialog->setProgressMaximum(100);
        dialog->setProgressValue(42);
    }
    // Comes after onVersion(), so the reason is the text that stays. It takes the place of the
    // whole description, which is why the version and the notes are written out again below it. An
    // empty reason leaves the description alone.
    if (!reason.isEmpty())
        dialog->setVersionDescription(
            reason
            + QStringLiteral("\r\n\r\nNew Version:2.2.0.0\r\nFaster dictation start\r\nFixes in "
                             "the tray panel\r\n\r\nJapanese view texts"));
    return dialog;
}

// Shows a page of the card with its animation held at one frame. frame counts for pages 0 and 1
// only; the callers for pages 2 and 3 pass 0, which is not used.
QWidget *lowbatPage(Snapshots::Shot &shot, int page, int frame)
{
    auto *card = shot.own(new LowbatDialog1600);
    card->showView(page);
    // Stopped after showView() and before the frame is set, so that no later tick replaces the
    // chosen frame and the picture comes out the same each time.
    card->presenter()->stopLowbatAnimation();
    card->presenter()->stopMinLowbatAnimation();
    if (page == 0)
        card->setLowbatAnimation(frame);
    else if (page == 1)
        card->setMinLowbatAnimation(frame);
    return card;
}

// buttons rules both buttons together; the dialog's setters ask whether to hide, hence the
// negation.
MessageDialog *message(Snapshots::Shot &shot, const QString &text, bool buttons)
{
    auto *dialog = shot.own(new MessageDialog);
    dialog->setMessageText(text);
    dialog->hideSubmitButton(!buttons);
    dialog->hideCancelButton(!buttons);
    return dialog;
}

}  // namespace

VOXMIRA_SNAPSHOT(UpdateDialog1600_page0_latest)
{
    return updatePage(shot, QStringLiteral("2.1.3.0"), 0);
}
VOXMIRA_SNAPSHOT(UpdateDialog1600_page1_newVersion)
{
    return updatePage(shot, QStringLiteral("2.2.0.0"), 1);
}
// The installer is for another system: closing is all the page offers.
VOXMIRA_SNAPSHOT(UpdateDialog1600_page1_notInstallable)
{
    // updatePage() returns a plain QWidget but makes an UpdateDialog1600 in every case, so the
    // static cast holds. It has to change if that function ever returns another type.
    auto *dialog = static_cast<UpdateDialog1600 *>(
        updatePage(shot, QStringLiteral("2.2.0.0"), 1, UpdatePresenter::notInstallableText()));
    dialog->setUpdateOffered(false);
    return dialog;
}

// Without a compositing manager: cut to what it draws, nothing see-through.
VOXMIRA_SNAPSHOT(UpdateDialog1600_page1_noCompositor)
{
    // Called before the dialog is made, so it is built and shown without the compositor. The shot
    // turns the compositor back on before it deletes the dialog.
    Snapshots::withoutCompositor(shot);
    return updatePage(shot, QStringLiteral("2.2.0.0"), 1);
}
// The installer could not be written: back on page 1 with the reason.
VOXMIRA_SNAPSHOT(UpdateDialog1600_page1_diskFull)
{
    return updatePage(shot, QStringLiteral("2.2.0.0"), 1, UpdatePresenter::diskFullText());
}
// Notes of one endless line, as cut when read: shown in pieces of lines.
VOXMIRA_SNAPSHOT(UpdateDialog1600_page1_endlessNotes)
{
    // Made here and not through updatePage(), which brings its own short notes.
    auto *dialog = shot.own(new UpdateDialog1600);
    VersionInfo vi;
    vi.version = QStringLiteral("2.2.0.0");
    // As many letters as the notes may have, with no space or # among them to break the line at.
    vi.description = QString(JsonUtils::MaxReleaseNotesChars, QLatin1Char('n'));
    dialog->onVersion(vi);
    return dialog;
}
VOXMIRA_SNAPSHOT(UpdateDialog1600_page2_download)
{
    return updatePage(shot, QStringLiteral("2.2.0.0"), 2);
}

VOXMIRA_SNAPSHOT(FeedbackDialog1600_empty)
{
    return shot.own(new FeedbackDialog1600);
}
VOXMIRA_SNAPSHOT(FeedbackDialog1600_refused)
{
    auto *dialog = shot.own(new FeedbackDialog1600);
    // The message is set as the placeholder and the title is left empty, since a placeholder shows
    // only in an empty field.
    dialog->setTitlePlaceholder(FeedbackPresenter::emptyFieldText());
    return dialog;
}
VOXMIRA_SNAPSHOT(FeedbackDialog1600_filled)
{
    auto *dialog = shot.own(new FeedbackDialog1600);
    // The fields are found by object name, so renaming them in the form means renaming them here;
    // findChild() gives null for an unknown name.
    dialog->findChild<QLineEdit *>(QStringLiteral("mFeedbackEditTitle"))
        ->setText(QStringLiteral("Tray icon"));
    dialog->findChild<QTextEdit *>(QStringLiteral("mFeedbackEditContent"))
        ->setPlainText(QString::fromUtf8("The battery text could show the percentage. 电量显示"));
    return dialog;
}
VOXMIRA_SNAPSHOT(MessageDialog_feedbackThanks)
{
    return message(shot, FeedbackPresenter::thankYouText(3), false);
}
VOXMIRA_SNAPSHOT(MessageDialog_feedbackFailed)
{
    return message(shot, FeedbackPresenter::failureText(), false);
}
VOXMIRA_SNAPSHOT(MessageDialog_buttons)
{
    return message(shot, QStringLiteral("VOXMIRA"), true);
}

VOXMIRA_SNAPSHOT(AppAutoRunDialog1600_checked)
{
    auto *prompt = shot.own(new AppAutoRunDialog1600);
    prompt->setCheckAutoRun(true);
    return prompt;
}
VOXMIRA_SNAPSHOT(AppAutoRunDialog1600_unchecked)
{
    auto *prompt = shot.own(new AppAutoRunDialog1600);
    prompt->setCheckAutoRun(false);
    return prompt;
}

// The first frame, which the notice opens on.
VOXMIRA_SNAPSHOT(LowbatDialog1600_page0_lowBattery)
{
    return lowbatPage(shot, 0, 1);
}
VOXMIRA_SNAPSHOT(LowbatDialog1600_page0_lowBattery_lastFrame)
{
    // The frame number is written out, so it must follow if the animation's length changes.
    return lowbatPage(shot, 0, 153);
}
VOXMIRA_SNAPSHOT(LowbatDialog1600_page1_powerShortage)
{
    return lowbatPage(shot, 1, 1);
}
VOXMIRA_SNAPSHOT(LowbatDialog1600_page2_shutDown)
{
    return lowbatPage(shot, 2, 0);
}
VOXMIRA_SNAPSHOT(LowbatDialog1600_page3_charging)
{
    return lowbatPage(shot, 3, 0);
}

VOXMIRA_SNAPSHOT(AppGuidanceDialog1600)
{
    return shot.own(new AppGuidanceDialog1600);
}
VOXMIRA_SNAPSHOT(CalendarPhrasesDialog1600)
{
    auto *box = shot.own(new CalendarPhrasesDialog1600);
    CalendarPhrases phrase;
    phrase.content = QStringLiteral("The secret of getting ahead is getting started.");
    // Names under .invalid are reserved and never resolve, so the link leads nowhere.
    phrase.link = QStringLiteral("http://phrases.invalid/today");
    box->showCalendarPhrases(phrase);
    for (QPropertyAnimation *slide : box->findChildren<QPropertyAnimation *>())
        slide->stop();  // the picture shows the box up, not halfway
    // Resized after the slides are stopped, so none of them can change the geometry again.
    box->resize(320, 320);
    return box;
}
VOXMIRA_SNAPSHOT(RestDialog1600)
{
    auto *rest = shot.own(new RestDialog1600);
    rest->nextBackground();
    rest->resize(320, 320);
    return rest;
}
