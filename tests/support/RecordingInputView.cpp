/*
 * Stands in for the real windows by turning each call into a log entry and a little state.
 * Commands go through act, which logs them with their arguments, and some then change the shown
 * flags, the page or the kept texts. Queries go through ask, which logs the bare name and returns
 * the pinned answer or, failing that, a fallback taken from that state or a constant. The log is
 * two parallel lists, the entries and their query marks, which actions uses to leave the queries
 * out.
 */
#include "RecordingInputView.h"

namespace {
// Booleans are logged as words, so setMicImage(true) gives "setMicImage(true)" and not
// "setMicImage(1)".
QString text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString text(int value)
{
    return QString::number(value);
}
}  // namespace

QStringList RecordingInputView::actions() const
{
    QStringList out;
    // Both lists share the index i. After toShow, isViewHidden and updateVolume(3) the marks are
    // false, true, false, so the result is "toShow", "updateVolume(3)".
    for (int i = 0; i < mCalls.size(); ++i) {
        if (!mIsQuery.at(i))
            out << mCalls.at(i);
    }
    return out;
}

void RecordingInputView::clear()
{
    // Both lists must be emptied together, or old marks would be matched with new calls. The
    // window flags, the kept texts and the pinned answers stay, so a test can clear the log in the
    // middle of a scenario.
    mCalls.clear();
    mIsQuery.clear();
}

void RecordingInputView::act(const QString &name, const QStringList &args)
{
    // Without arguments the entry is the bare name. One empty argument still counts as an
    // argument: setInputText with an empty text is logged as "setInputText()", while three values
    // give "setExtraValues(1, 2, 3)".
    mCalls << (args.isEmpty()
                   ? name
                   : name + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')'));
    mIsQuery << false;
}

QVariant RecordingInputView::ask(const QString &name, const QVariant &fallback)
{
    mCalls << name;
    mIsQuery << true;
    // A pinned answer wins over the fallback, and pinning changes no flag, so the state shows
    // through again once the answer is cleared.
    return mAnswers.value(name, fallback);
}

// The voice bar.
void RecordingInputView::toHide()
{
    act(QStringLiteral("toHide"));
    barShown = false;
}
void RecordingInputView::toShow()
{
    act(QStringLiteral("toShow"));
    barShown = true;
}
bool RecordingInputView::isViewHidden()
{
    // The fallback is worked out from the flag at the time of the call, so the answer follows the
    // last toShow, toHide or box init.
    return ask(QStringLiteral("isViewHidden"), !barShown).toBool();
}
void RecordingInputView::forceFinish()
{
    act(QStringLiteral("forceFinish"));
}
void RecordingInputView::updateVolume(int level)
{
    act(QStringLiteral("updateVolume"), {text(level)});
}
void RecordingInputView::setInputText(const QString &t)
{
    // The text goes into the log as it is, without quotes or escaping, so a test compares against
    // the plain text in brackets.
    act(QStringLiteral("setInputText"), {t});
    inputText = t;
}
void RecordingInputView::setInputFrameStyle(int style)
{
    act(QStringLiteral("setInputFrameStyle"), {text(style)});
}
void RecordingInputView::clearInputText()
{
    // Only the log shows this call; inputText still holds the last text that was set.
    act(QStringLiteral("clearInputText"));
}
void RecordingInputView::showPlsSpeak()
{
    act(QStringLiteral("showPlsSpeak"));
    // The prompt brings the bar up as toShow does, but hidePlsSpeak does not take it down again:
    // only toHide or the init of a box clears the flag.
    barShown = true;
}
void RecordingInputView::hidePlsSpeak()
{
    act(QStringLiteral("hidePlsSpeak"));
}
int RecordingInputView::getTimeInterval()
{
    // A constant unless pinned; no call changes it.
    return ask(QStringLiteral("getTimeInterval"), 30).toInt();
}
void RecordingInputView::setLanguageText(const QString &t)
{
    act(QStringLiteral("setLanguageText"), {t});
}
void RecordingInputView::resetMicImage()
{
    act(QStringLiteral("resetMicImage"));
}
void RecordingInputView::showFace(int kind)
{
    act(QStringLiteral("showFace"), {text(kind)});
}
bool RecordingInputView::isOnMouseEnter()
{
    // The mouse is never over anything by default; a test pins true to play a hover.
    return ask(QStringLiteral("isOnMouseEnter"), false).toBool();
}
bool RecordingInputView::isOnMenuMouseEnter()
{
    return ask(QStringLiteral("isOnMenuMouseEnter"), false).toBool();
}

// Voice-translation text.
void RecordingInputView::setVoiceTranslateSourceText(const QString &t)
{
    // The voice-translation texts are kept in the log alone, so a test reads them from the entries
    // and not from a field.
    act(QStringLiteral("setVoiceTranslateSourceText"), {t});
}
void RecordingInputView::setVoiceTranslateTargetText(const QString &t)
{
    act(QStringLiteral("setVoiceTranslateTargetText"), {t});
}
void RecordingInputView::insertVoiceTranslateOnEditingSourceText(const QString &t)
{
    act(QStringLiteral("insertVoiceTranslateOnEditingSourceText"), {t});
}
void RecordingInputView::clearVoiceTranslateText()
{
    act(QStringLiteral("clearVoiceTranslateText"));
}

// The caret-following box.
int RecordingInputView::currentFocusView()
{
    // The page of this box is not tracked: the answer is 0 after initFoTranslateView too, unless
    // the test pins another. The fixed box does track its page, in noFocusPage.
    return ask(QStringLiteral("currentFocusView"), 0).toInt();
}
bool RecordingInputView::isFocusViewHidden()
{
    return ask(QStringLiteral("isFocusViewHidden"), !focusShown).toBool();
}
void RecordingInputView::toHideFocusView()
{
    act(QStringLiteral("toHideFocusView"));
    focusShown = false;
}
void RecordingInputView::initFoDictationView()
{
    act(QStringLiteral("initFoDictationView"));
    // The bar and the two boxes take turns: the init of one box lowers the bar and the other box.
    // After toShow and then this call, isViewHidden gives true, isFocusViewHidden false and
    // isNoFocusViewHidden true. The bubble, the toolbar and the menu keep their state.
    barShown = noFocusShown = false;
    focusShown = true;
}
void RecordingInputView::startFoDictationAnimation()
{
    // Starting the animation shows nothing by itself; the flag comes from the init call before it.
    act(QStringLiteral("startFoDictationAnimation"));
}
void RecordingInputView::initFoTranslateView()
{
    act(QStringLiteral("initFoTranslateView"));
    barShown = noFocusShown = false;
    focusShown = true;
}
void RecordingInputView::startFoTranslateAnimation()
{
    act(QStringLiteral("startFoTranslateAnimation"));
}
int RecordingInputView::getFocusViewHeight()
{
    return ask(QStringLiteral("getFocusViewHeight"), 179).toInt();
}
bool RecordingInputView::isFoEditView()
{
    return ask(QStringLiteral("isFoEditView"), false).toBool();
}
bool RecordingInputView::isFoOnMouseEnter()
{
    return ask(QStringLiteral("isFoOnMouseEnter"), false).toBool();
}
bool RecordingInputView::isFoFollowSpeak()
{
    return ask(QStringLiteral("isFoFollowSpeak"), false).toBool();
}
void RecordingInputView::resetFoStatus()
{
    act(QStringLiteral("resetFoStatus"));
}
bool RecordingInputView::isFoOnMouseEnterClick()
{
    // Falls back on the answer pinned for isFoOnMouseEnter, so pinning the hover alone covers both
    // queries, while a pin on this name still wins. The hover answer is read from the table
    // directly, so that only this query gets into the log.
    return ask(QStringLiteral("isFoOnMouseEnterClick"),
               mAnswers.value(QStringLiteral("isFoOnMouseEnter"), false))
        .toBool();
}
void RecordingInputView::setFoKeySend()
{
    act(QStringLiteral("setFoKeySend"));
}

// The fixed box.
int RecordingInputView::currentNoFocusView()
{
    // Follows the last init or changeNoFocusView, and keeps its value while the box is hidden.
    return ask(QStringLiteral("currentNoFocusView"), noFocusPage).toInt();
}
bool RecordingInputView::isNoFocusViewHidden()
{
    return ask(QStringLiteral("isNoFocusViewHidden"), !noFocusShown).toBool();
}
void RecordingInputView::toHideNoFocusView()
{
    act(QStringLiteral("toHideNoFocusView"));
    // The page stays as it was; the next init sets it anew.
    noFocusShown = false;
}
void RecordingInputView::initNoFoDictationView()
{
    act(QStringLiteral("initNoFoDictationView"));
    barShown = focusShown = false;
    noFocusShown = true;
    // The dictation init goes back to page 0 and the translation init to page 2, whatever page an
    // earlier changeNoFocusView had chosen.
    noFocusPage = 0;
}
void RecordingInputView::startNoFoDictationAnimation()
{
    act(QStringLiteral("startNoFoDictationAnimation"));
}
void RecordingInputView::initNoFoTranslateView()
{
    act(QStringLiteral("initNoFoTranslateView"));
    barShown = focusShown = false;
    noFocusShown = true;
    noFocusPage = 2;
}
void RecordingInputView::startNoFoTranslateAnimation()
{
    act(QStringLiteral("startNoFoTranslateAnimation"));
}
void RecordingInputView::changeNoFocusView(int page)
{
    act(QStringLiteral("changeNoFocusView"), {text(page)});
    // Changes the page only; a hidden box stays hidden.
    noFocusPage = page;
}
bool RecordingInputView::isNoFoEditView()
{
    return ask(QStringLiteral("isNoFoEditView"), false).toBool();
}
bool RecordingInputView::isNoFoOnMouseEnter()
{
    return ask(QStringLiteral("isNoFoOnMouseEnter"), false).toBool();
}
bool RecordingInputView::isNoFoExtra()
{
    return ask(QStringLiteral("isNoFoExtra"), false).toBool();
}
bool RecordingInputView::isNoFoFollowSpeak()
{
    return ask(QStringLiteral("isNoFoFollowSpeak"), false).toBool();
}
void RecordingInputView::resetNoFoStatus()
{
    act(QStringLiteral("resetNoFoStatus"));
}
bool RecordingInputView::isNoFoOnMouseEnterClick()
{
    // Works like isFoOnMouseEnterClick: its own pin first, then the one for isNoFoOnMouseEnter,
    // then false, with one log entry.
    return ask(QStringLiteral("isNoFoOnMouseEnterClick"),
               mAnswers.value(QStringLiteral("isNoFoOnMouseEnter"), false))
        .toBool();
}
void RecordingInputView::setNoFoKeySend()
{
    act(QStringLiteral("setNoFoKeySend"));
}

// The translation bubble.
void RecordingInputView::showTextTranslateView()
{
    act(QStringLiteral("showTextTranslateView"));
    bubbleShown = true;
}
bool RecordingInputView::isTextTranslateViewHidden()
{
    return ask(QStringLiteral("isTextTranslateViewHidden"), !bubbleShown).toBool();
}
QString RecordingInputView::getTextTranslateSourceText()
{
    // Gives back the last text set through setTextTranslateSourceText, or an empty text before the
    // first one.
    return ask(QStringLiteral("getTextTranslateSourceText"), mTranslateSource).toString();
}
void RecordingInputView::setTextTranslateSourceText(const QString &t)
{
    act(QStringLiteral("setTextTranslateSourceText"), {t});
    mTranslateSource = t;
    // Setting the source text also brings the bubble up, so a presenter need not call
    // showTextTranslateView for it to count as shown. Setting the target text does not.
    bubbleShown = true;
}
void RecordingInputView::setTextTranslateTargetText(const QString &t)
{
    act(QStringLiteral("setTextTranslateTargetText"), {t});
}

// Tray panel, battery, toolbar and flags.
bool RecordingInputView::isMenuViewHidden()
{
    // No call here raises menuShown, so a test that wants an open panel sets the field itself.
    return ask(QStringLiteral("isMenuViewHidden"), !menuShown).toBool();
}
bool RecordingInputView::hideMenuView()
{
    act(QStringLiteral("hideMenuView"));
    menuShown = false;
    // Returns a value but counts as an action: it is logged through act and reads its pinned
    // answer directly, so actions() keeps it. The flag drops even when the test pins false as the
    // result.
    return mAnswers.value(QStringLiteral("hideMenuView"), true).toBool();
}
void RecordingInputView::setBatteryEnough(bool enough)
{
    act(QStringLiteral("setBatteryEnough"), {text(enough)});
}
void RecordingInputView::showPaddleWordsView()
{
    act(QStringLiteral("showPaddleWordsView"));
    toolbarShown = true;
}
bool RecordingInputView::isPaddleWordsViewHidden()
{
    return ask(QStringLiteral("isPaddleWordsViewHidden"), !toolbarShown).toBool();
}
void RecordingInputView::hidePaddleWordsView()
{
    act(QStringLiteral("hidePaddleWordsView"));
    toolbarShown = false;
}
bool RecordingInputView::canShowPaddleWordsView()
{
    // Allowed by default and independent of toolbarShown; pin false to play a refusal.
    return ask(QStringLiteral("canShowPaddleWordsView"), true).toBool();
}
bool RecordingInputView::isMarked()
{
    return ask(QStringLiteral("isMarked"), false).toBool();
}
void RecordingInputView::clearMarked()
{
    act(QStringLiteral("clearMarked"));
}
void RecordingInputView::setExtraValues(int first, int second, int third)
{
    act(QStringLiteral("setExtraValues"), {text(first), text(second), text(third)});
}
bool RecordingInputView::isViewIdle()
{
    // Idle, ready and free are true by default and do not follow the window flags, so a busy view
    // has to be pinned.
    return ask(QStringLiteral("isViewIdle"), true).toBool();
}
bool RecordingInputView::isViewReady()
{
    return ask(QStringLiteral("isViewReady"), true).toBool();
}
bool RecordingInputView::isViewFree()
{
    return ask(QStringLiteral("isViewFree"), true).toBool();
}
void RecordingInputView::setMicImage(bool on)
{
    act(QStringLiteral("setMicImage"), {text(on)});
}
void RecordingInputView::updateView()
{
    act(QStringLiteral("updateView"));
}

// The main window and the other windows.
void RecordingInputView::showMainView(int page)
{
    // The windows from here on have no flags of their own: the commands are only logged and the
    // queries answer with constants unless pinned.
    act(QStringLiteral("showMainView"), {text(page)});
}
void RecordingInputView::showExplainView()
{
    act(QStringLiteral("showExplainView"));
}
bool RecordingInputView::isOnInputMenuMouseEnter()
{
    return ask(QStringLiteral("isOnInputMenuMouseEnter"), false).toBool();
}
int RecordingInputView::getDeviceType()
{
    return ask(QStringLiteral("getDeviceType"), 1).toInt();
}
bool RecordingInputView::isDeviceInfoReady()
{
    return ask(QStringLiteral("isDeviceInfoReady"), true).toBool();
}
void RecordingInputView::showSystemOperation(int kind)
{
    act(QStringLiteral("showSystemOperation"), {text(kind)});
}
void RecordingInputView::showMessage(const QString &t)
{
    act(QStringLiteral("showMessage"), {t});
}
void RecordingInputView::keepNotTyped(const QString &t)
{
    act(QStringLiteral("keepNotTyped"), {t});
}
bool RecordingInputView::isAppAutoRunViewHidden()
{
    return ask(QStringLiteral("isAppAutoRunViewHidden"), true).toBool();
}
void RecordingInputView::setAppAutoRun(bool on)
{
    act(QStringLiteral("setAppAutoRun"), {text(on)});
}
