/*
 * Replaces two views with plain fields: a test fills in what the getters answer and reads back
 * what the setters stored. The feedback form also logs its changing calls by name, in order, while
 * the message view keeps only its latest state, its texts and a count of closes.
 */
#pragma once

#include "WidgetPresenter/FeedbackView.h"
#include "WidgetPresenter/MessageView.h"

#include <QStringList>

// The feedback form as fields, recording what the presenter did to it.
class FakeFeedbackView : public FeedbackView
{
public:
    QString getTitle() override { return title; }
    QString getContent() override { return content; }
    void setTitlePlaceholder(const QString &text) override
    {
        titlePlaceholder = text;
        calls << QStringLiteral("setTitlePlaceholder");
    }
    void setContentPlaceholder(const QString &text) override
    {
        contentPlaceholder = text;
        calls << QStringLiteral("setContentPlaceholder");
    }
    void clearText() override
    {
        title.clear();
        content.clear();
        calls << QStringLiteral("clearText");
    }
    void toHide() override { calls << QStringLiteral("toHide"); }

    QString title;
    QString content;
    // Differs from an empty string, so a placeholder set to empty can be told from one that was
    // never set.
    QString titlePlaceholder = QStringLiteral("untouched");
    QString contentPlaceholder = QStringLiteral("untouched");
    QStringList calls;
};

// The thank-you message: its texts in order, and whether it is up.
class FakeMessageView : public MessageView
{
public:
    void setMessageText(const QString &text) override { texts << text; }
    void hideSubmitButton(bool hide) override { submitHidden = hide; }
    void hideCancelButton(bool hide) override { cancelHidden = hide; }
    void toShow() override { shown = true; }
    void toClose() override
    {
        shown = false;
        // Counts repeated closes too, which the shown flag alone would hide.
        ++closes;
    }

    QStringList texts;
    bool submitHidden = false;
    bool cancelHidden = false;
    bool shown = false;
    int closes = 0;
};
