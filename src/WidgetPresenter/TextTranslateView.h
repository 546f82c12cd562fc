#pragma once

#include <QString>

// The translation bubble as its presenter sees it. The order of the
// operations is fixed.
class TextTranslateView
{
public:
    virtual QString getSourceText() = 0;
    virtual void setSourceReadOnly(bool on) = 0;
    virtual void setSourceText(const QString &text) = 0;
    virtual void setTargetText(const QString &text) = 0;
    virtual void setTextTranslateLanguage(int row) = 0;
    virtual int getTextTranslateLanguage() = 0;
    virtual void setHintText(const QString &text) = 0;
    // 0 no text, 1 "Translating...", 2 "Translate error!", 3 "Copy success!".
    virtual void showHint(int code) = 0;
    virtual bool isViewHidden() = 0;
    virtual void toShow() = 0;
    virtual void setLocalIpId(int id) = 0;
    virtual void setReadingLook(bool reading) = 0;

protected:
    // Nobody deletes the bubble through this interface.
    ~TextTranslateView() = default;
};
