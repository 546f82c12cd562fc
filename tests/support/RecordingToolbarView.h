#pragma once

#include "WidgetPresenter/ToolbarReadingView.h"

#include <QStringList>

// The selection toolbar for its reading presenter: every call is logged
// ("setReadingLook(1)", "restartPointerWatch"); hidden is a field the test
// sets, and toHide sets it.
class RecordingToolbarView final : public ToolbarReadingView
{
public:
    QStringList calls;
    bool hidden = false;

    void setReadingLook(bool reading) override
    {
        calls << QStringLiteral("setReadingLook(%1)").arg(reading);
    }
    void restartPointerWatch() override { calls << QStringLiteral("restartPointerWatch"); }
    void pausePointerWatch() override { calls << QStringLiteral("pausePointerWatch"); }
    void resumePointerWatch() override { calls << QStringLiteral("resumePointerWatch"); }
    bool isViewHidden() override { return hidden; }
    void toHide() override
    {
        calls << QStringLiteral("toHide");
        hidden = true;
    }
};
