/*
 * Implements the follow and no-follow box views in one object, so that a test can hand the same
 * view to whatever drives either interface. Setters and actions append their name, with any
 * argument in parentheses, to one shared list, so the order of calls across both interfaces can be
 * compared as plain strings. Queries leave no entry in that list. The list grows until a test
 * clears it, and afterRequest() cuts it down to the part that follows a request.
 */
#pragma once

#include "WidgetPresenter/FocusFollowView.h"
#include "WidgetPresenter/NoFocusFollowView.h"

#include <QStringList>

// Both view interfaces at once; every call is logged, queries answer from
// the fields.
class RecordingBoxView final : public FocusFollowView, public NoFocusFollowView
{
public:
    QStringList calls;
    bool hidden = false;

    void toShow() override { calls << "toShow"; }
    void toHide() override { calls << "toHide"; }
    void toWaitingHide() override { calls << "toWaitingHide"; }
    // Answers from the field alone: toShow() and toHide() do not change it, so a test sets the
    // state it wants.
    bool isViewHidden() override { return hidden; }
    void changeView(int page) override { calls << QStringLiteral("changeView(%1)").arg(page); }
    int currentView() override { return 1; }
    void updateVolume() override { calls << "updateVolume"; }
    void followCaret() override { calls << "followCaret"; }
    void setDictationLanguage(const QString &n) override
    {
        calls << "setDictationLanguage(" + n + ")";
    }
    void setTranslateSourceLanguage(const QString &n) override
    {
        calls << "setTranslateSourceLanguage(" + n + ")";
    }
    void setTranslateTargetLanguage(const QString &n) override
    {
        calls << "setTranslateTargetLanguage(" + n + ")";
    }
    void setChangeSourceLanguage(const QString &n) override
    {
        calls << "setChangeSourceLanguage(" + n + ")";
    }
    void setChangeTargetLanguage(const QString &n) override
    {
        calls << "setChangeTargetLanguage(" + n + ")";
    }
    int getTimeInterval() override { return 30; }
    void setVoiceTranslateSourceText(const QString &t) override
    {
        calls << "setVoiceTranslateSourceText(" + t + ")";
    }
    void setVoiceTranslateTargetText(const QString &t) override
    {
        calls << "setVoiceTranslateTargetText(" + t + ")";
    }
    void clearVoiceTranslateText() override { calls << "clearVoiceTranslateText"; }
    void setInitDictationView() override { calls << "setInitDictationView"; }
    void startDictationAnimation() override { calls << "startDictationAnimation"; }
    void setInitTranslateView() override { calls << "setInitTranslateView"; }
    void startTranslateAnimation() override { calls << "startTranslateAnimation"; }
    // A bool goes through arg() as a number, so true is logged as "setMicImage(1)".
    void setMicImage(bool a) override { calls << QStringLiteral("setMicImage(%1)").arg(a); }
    void showHint(int code) override { calls << QStringLiteral("showHint(%1)").arg(code); }
    void setEnterSendChecked(bool on) override
    {
        calls << QStringLiteral("setEnterSendChecked(%1)").arg(on);
    }
    void setSpaceSendChecked(bool on) override
    {
        calls << QStringLiteral("setSpaceSendChecked(%1)").arg(on);
    }
    void setAutoSendChecked(bool on) override
    {
        calls << QStringLiteral("setAutoSendChecked(%1)").arg(on);
    }
    // Leaves no entry, so comparisons of the whole log do not see this call.
    void setLocalIpId(int) override {}
    void setFollowSpeakLook(bool reading) override
    {
        calls << QStringLiteral("setFollowSpeakLook(%1)").arg(reading);
    }

    // The calls after the last "showHint(3)" of a translate.
    QStringList afterRequest() const
    {
        // The last marker counts: showHint(3), a, showHint(3), b gives just b. Without a marker
        // the whole log comes back, not an empty list.
        const int at = calls.lastIndexOf(QStringLiteral("showHint(3)"));
        return at < 0 ? calls : QStringList(calls.mid(at + 1));
    }
};
