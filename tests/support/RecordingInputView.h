/*
 * Declares a log-keeping view whose state is open to the test. A presenter under test drives it
 * through the InputView overrides, and the test then compares calls() or actions() and reads the
 * public fields. A test can steer the queries in two ways: by setting a field, which later calls
 * may change again, or by pinning an answer, which holds until it is cleared.
 */
#pragma once

#include "WidgetPresenter/InputView.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

// InputView for tests: every call is logged with its arguments in order
// ("setInputText(hello)", "isViewHidden"), queries answer from what the
// calls so far did to the windows (an init shows a box, toHide hides the
// bar, ...) unless the test pinned an answer with setAnswer.
class RecordingInputView : public InputView
{
public:
    // A test may stand in for the hub by forwarding some calls to windows.
    virtual ~RecordingInputView() = default;

    // Returns a copy, so a list taken earlier does not grow with later calls.
    QStringList calls() const { return mCalls; }
    // The calls without the queries.
    QStringList actions() const;
    // Forgets the logged calls only; fields and pinned answers stay.
    void clear();

    // The key is the bare method name, such as "isViewHidden", and a misspelt one simply has no
    // effect. Pinning the same name again replaces the answer. The value should convert to the
    // return type of the query, since the override converts it with toBool, toInt or toString.
    void setAnswer(const QString &query, const QVariant &value) { mAnswers.insert(query, value); }
    // Does nothing when the name has no pinned answer.
    void clearAnswer(const QString &query) { mAnswers.remove(query); }

    // Window state as the calls left it.
    bool barShown = false;
    // The init of either box raises its own flag and lowers the other one along with barShown, but
    // a test that writes these fields directly gets no such exclusion.
    bool focusShown = false;
    bool noFocusShown = false;
    // Raised by showTextTranslateView and by setting the source text. No override lowers it, so a
    // test resets it by hand.
    bool bubbleShown = false;
    bool toolbarShown = false;
    // Only ever lowered by the overrides; the test raises it.
    bool menuShown = false;
    // 0 after the dictation init, 2 after the translation init, otherwise the page last given to
    // changeNoFocusView.
    int noFocusPage = 0;
    // The last text given to setInputText; clearInputText leaves it alone.
    QString inputText;

    void toHide() override;
    void toShow() override;
    bool isViewHidden() override;
    void forceFinish() override;
    void updateVolume(int level) override;
    void setInputText(const QString &text) override;
    void setInputFrameStyle(int style) override;
    void clearInputText() override;
    void showPlsSpeak() override;
    void hidePlsSpeak() override;
    int getTimeInterval() override;
    void setLanguageText(const QString &text) override;
    void resetMicImage() override;
    void showFace(int kind) override;
    bool isOnMouseEnter() override;
    bool isOnMenuMouseEnter() override;

    void setVoiceTranslateSourceText(const QString &text) override;
    void setVoiceTranslateTargetText(const QString &text) override;
    void insertVoiceTranslateOnEditingSourceText(const QString &text) override;
    void clearVoiceTranslateText() override;

    int currentFocusView() override;
    bool isFocusViewHidden() override;
    void toHideFocusView() override;
    void initFoDictationView() override;
    void startFoDictationAnimation() override;
    void initFoTranslateView() override;
    void startFoTranslateAnimation() override;
    int getFocusViewHeight() override;
    bool isFoEditView() override;
    bool isFoOnMouseEnter() override;
    bool isFoFollowSpeak() override;
    void resetFoStatus() override;
    bool isFoOnMouseEnterClick() override;
    void setFoKeySend() override;

    int currentNoFocusView() override;
    bool isNoFocusViewHidden() override;
    void toHideNoFocusView() override;
    void initNoFoDictationView() override;
    void startNoFoDictationAnimation() override;
    void initNoFoTranslateView() override;
    void startNoFoTranslateAnimation() override;
    void changeNoFocusView(int page) override;
    bool isNoFoEditView() override;
    bool isNoFoOnMouseEnter() override;
    bool isNoFoExtra() override;
    bool isNoFoFollowSpeak() override;
    void resetNoFoStatus() override;
    bool isNoFoOnMouseEnterClick() override;
    void setNoFoKeySend() override;

    void showTextTranslateView() override;
    bool isTextTranslateViewHidden() override;
    QString getTextTranslateSourceText() override;
    void setTextTranslateSourceText(const QString &text) override;
    void setTextTranslateTargetText(const QString &text) override;

    bool isMenuViewHidden() override;
    bool hideMenuView() override;
    void setBatteryEnough(bool enough) override;
    void showPaddleWordsView() override;
    bool isPaddleWordsViewHidden() override;
    void hidePaddleWordsView() override;
    bool canShowPaddleWordsView() override;
    bool isMarked() override;
    void clearMarked() override;
    void setExtraValues(int first, int second, int third) override;
    bool isViewIdle() override;
    bool isViewReady() override;
    bool isViewFree() override;
    void setMicImage(bool on) override;
    void updateView() override;

    void showMainView(int page) override;
    void showExplainView() override;
    bool isOnInputMenuMouseEnter() override;
    int getDeviceType() override;
    bool isDeviceInfoReady() override;
    void showSystemOperation(int kind) override;
    void showMessage(const QString &text) override;
    void keepNotTyped(const QString &text) override;
    bool isAppAutoRunViewHidden() override;
    void setAppAutoRun(bool on) override;

private:
    // An override calls this before it updates its fields. Every new command should go through it,
    // so that both lists grow together.
    void act(const QString &name, const QStringList &args = {});
    // For a query without side effects; the fallback is what it answers when nothing is pinned.
    QVariant ask(const QString &name, const QVariant &fallback);

    QStringList mCalls;
    // One mark for each entry of mCalls, at the same index; true for a query.
    QList<bool> mIsQuery;
    QHash<QString, QVariant> mAnswers;
    // Kept apart from the public fields; getTextTranslateSourceText is how it is read back.
    QString mTranslateSource;
};
