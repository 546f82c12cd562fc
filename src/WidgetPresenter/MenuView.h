#pragma once

#include <QString>

// What the tray panel's presenter may ask of the tray panel. Every operation
// runs on the GUI thread.
class MenuView
{
public:
    virtual void setDictationLanguage(int index) = 0;
    virtual void setTranslateSrcLanguage(int index) = 0;
    virtual void setTranslateTarLanguage(int index) = 0;
    virtual void setCheckVoiceTranslateMode(bool on) = 0;
    virtual void setTextTranslateLanguage(int index) = 0;
    virtual void setCheckTextTranslateMode(bool on) = 0;
    virtual void setReservedOption(int value) = 0;
    // Hides the panel; answers whether its text-translation switch is on.
    virtual bool hideView() = 0;
    virtual void showView() = 0;
    virtual void setDeviceName(QString name) = 0;
    virtual void showMessage(QString text) = 0;
    virtual void setWebsite(QString url) = 0;
};
