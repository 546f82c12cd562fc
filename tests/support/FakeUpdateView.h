/*
 * Logs the presenter's calls by name in the order they come, and keeps the latest value of those
 * that carry one, so a test can check either the sequence or the final state.
 */
#pragma once

#include "WidgetPresenter/UpdateView.h"

#include <QStringList>

// Records what the update presenter asks of its dialog.
class FakeUpdateView : public UpdateView
{
public:
    void toReject() override { calls << QStringLiteral("toReject"); }
    void toAccept() override { calls << QStringLiteral("toAccept"); }
    void setCurrentPage(int p) override
    {
        page = p;
        calls << QStringLiteral("setCurrentPage(%1)").arg(p);
    }
    void setProgressValue(int value) override
    {
        progressValue = value;
        calls << QStringLiteral("setProgressValue(%1)").arg(value);
    }
    void setProgressMaximum(int maximum) override
    {
        progressMaximum = maximum;
        calls << QStringLiteral("setProgressMaximum(%1)").arg(maximum);
    }
    void toHide() override { calls << QStringLiteral("toHide"); }
    void toClose() override { calls << QStringLiteral("toClose"); }
    void toShow() override { calls << QStringLiteral("toShow"); }
    void setVersion(QString v) override
    {
        version = v;
        calls << QStringLiteral("setVersion(") + v + QLatin1Char(')');
    }
    void setVersionDescription(QString text) override
    {
        description = text;
        // Only the call is logged, without its text; the text itself is in description.
        calls << QStringLiteral("setVersionDescription");
    }
    // Leaves no entry in calls, so a test has to look at updateOffered.
    void setUpdateOffered(bool offered) override { updateOffered = offered; }
    void hideAppAutoRunView() override { calls << QStringLiteral("hideAppAutoRunView"); }

    QStringList calls;
    int page = 0;
    // Starts as true, so only a call with false shows up as a change.
    bool updateOffered = true;
    int progressValue = 0;
    int progressMaximum = 100;
    QString version;
    QString description;
};
