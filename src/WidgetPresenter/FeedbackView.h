#pragma once

#include <QString>

// What the feedback presenter may ask of the feedback dialog.
class FeedbackView
{
public:
    virtual QString getTitle() = 0;    // as typed, not trimmed
    virtual QString getContent() = 0;  // plain text
    virtual void setTitlePlaceholder(const QString &text) = 0;
    virtual void setContentPlaceholder(const QString &text) = 0;
    virtual void clearText() = 0;
    virtual void toHide() = 0;

protected:
    ~FeedbackView() = default;
};
