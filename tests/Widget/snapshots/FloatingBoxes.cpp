// Pictures of the two floating boxes on each page, with a sample text and
// its translation.

#include "Snapshot.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/WinUtils.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/NoFocusFollowDialog1600.h"
#include "Widget/TextEdit.h"
#include "WidgetPresenter/FloatingBoxPresenter.h"

#include <QTest>

namespace {

// Brings either floating box to a chosen page with fixed settings and sample text, ready for its
// picture. The snapshot bodies differ mainly in the arguments they give to prepared, which stores
// the settings, hides the box, clears what the last picture may have left, and then walks it
// through the same calls for both box types. Page 0 is dictation, page 2 the start of a
// translation, and page 1 a finished translation with an optional hint and edit view.
const char *const kSource = "Could you send me the report before the meeting tomorrow?";
// Holds letters beyond ASCII, so it has to be read with fromUtf8.
const char *const kTarget = "Pourriez-vous m'envoyer le rapport avant la réunion de demain ?";

// Changes only these fields of the stored preferences and writes the whole record back; the other
// settings stay as they were.
void useSettings(bool autoSend)
{
    UserPreferences p = PreferencesUtils::getInstance()->getUserPreferences();
    p.voiceTranslateMode = 1;
    p.recognitionLanguage = 31;
    p.voiceTranslateSourceLanguage = 31;
    p.voiceTranslateTargetLanguage = 15;
    p.isAutoSendMode = autoSend ? 1 : 0;
    PreferencesUtils::getInstance()->setUserPreferences(p);
}

// The box's delayed show has run.
void shown(FloatingBoxDialog *box)
{
    (void)QTest::qWaitFor([box] { return box->isVisible() && !box->isShowPending(); }, 5000);
}

// Page 0 and page 2 return early, so hint and editing count for page 1 only, while autoSend is
// stored for every page.
template <typename Box>
Box *prepared(int page, bool autoSend, int hint = 0, bool editing = false)
{
    useSettings(autoSend);
    Box *box = Box::getInstance();
    // Hidden first, so that shown() waits for the new show and is not satisfied by a box still
    // visible from the last picture.
    box->hide();
    // As a hide would leave it: an editable pane from the last picture would
    // translate its own clearing.
    box->template findChild<TextEdit *>(QStringLiteral("mTextTranslateSourceOut"))
        ->setReadOnly(true);
    if (page == 0) {
        box->setDictationLanguage(QStringLiteral("en"));
        box->setInitDictationView();
        shown(box);
        box->startDictationAnimation();
        shown(box);
        box->boxPresenter()->onRecVolume(9);
        return box;
    }
    box->setInitTranslateView();
    shown(box);
    // The start page is pictured before any text or animation is put in.
    if (page == 2)
        return box;
    box->startTranslateAnimation();
    box->setVoiceTranslateSourceText(QString::fromUtf8(kSource));
    box->setVoiceTranslateTargetText(QString::fromUtf8(kTarget));
    // No request goes out for the picture.
    box->resetStatus();
    if (editing)
        box->onEditView();
    // Also called with 0, the default, when a picture asks for no hint.
    box->showHint(hint);
    QCoreApplication::processEvents();
    Snapshots::waitForAnimations(box);
    return box;
}

}  // namespace

VOXMIRA_SNAPSHOT(FocusFollowBox_0_dictation)
{
    return prepared<FocusFollowDialog1600>(0, true);
}
VOXMIRA_SNAPSHOT(FocusFollowBox_1_translation_manual)
{
    return prepared<FocusFollowDialog1600>(1, false);
}
VOXMIRA_SNAPSHOT(FocusFollowBox_1_translation_auto)
{
    return prepared<FocusFollowDialog1600>(1, true);
}
VOXMIRA_SNAPSHOT(FocusFollowBox_1_translation_editing)
{
    // Hint 3 together with the edit view; the error picture below uses hint 4 without it.
    return prepared<FocusFollowDialog1600>(1, true, 3, true);
}
VOXMIRA_SNAPSHOT(FocusFollowBox_1_translation_error)
{
    return prepared<FocusFollowDialog1600>(1, false, 4);
}
VOXMIRA_SNAPSHOT(FocusFollowBox_2_translation_start)
{
    return prepared<FocusFollowDialog1600>(2, false);
}
VOXMIRA_SNAPSHOT(NoFocusFollowBox_0_dictation)
{
    return prepared<NoFocusFollowDialog1600>(0, true);
}
VOXMIRA_SNAPSHOT(NoFocusFollowBox_1_translation_manual)
{
    return prepared<NoFocusFollowDialog1600>(1, false);
}
VOXMIRA_SNAPSHOT(NoFocusFollowBox_1_translation_auto)
{
    return prepared<NoFocusFollowDialog1600>(1, true);
}
VOXMIRA_SNAPSHOT(NoFocusFollowBox_1_translation_editing)
{
    return prepared<NoFocusFollowDialog1600>(1, true, 3, true);
}
// A dictation the input method would have taken, kept for the user.
VOXMIRA_SNAPSHOT(NoFocusFollowBox_3_dictationKept)
{
    NoFocusFollowDialog1600 *box = prepared<NoFocusFollowDialog1600>(0, false);
    box->keepDictation(QString::fromUtf8(kSource));
    // The dictation page returns from prepared before its closing wait, so events and animations
    // are settled here, after the kept text is in.
    QCoreApplication::processEvents();
    Snapshots::waitForAnimations(box);
    return box;
}
VOXMIRA_SNAPSHOT(NoFocusFollowBox_2_translation_start)
{
    return prepared<NoFocusFollowDialog1600>(2, true);
}
