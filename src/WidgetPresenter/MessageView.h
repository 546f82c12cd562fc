#pragma once

#include <QString>

// A small message window as a presenter sees it (the message dialog).
class MessageView
{
public:
    virtual void setMessageText(const QString &text) = 0;
    virtual void hideSubmitButton(bool hide) = 0;
    virtual void hideCancelButton(bool hide) = 0;
    virtual void toShow() = 0;
    virtual void toClose() = 0;

protected:
    ~MessageView() = default;
};
