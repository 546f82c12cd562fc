#pragma once

#include "Records/DeviceInfo.h"
#include "Utils/UserPreferences.h"

#include <QObject>

class MenuView;

// The logic of the tray panel: the languages and translation switches it
// shows follow every settings broadcast, and each change made in the panel
// is stored through the settings layer, whose broadcast brings it to the
// main window and the voice input as well.
class MenuPresenter : public QObject
{
    Q_OBJECT
public:
    explicit MenuPresenter(MenuView *view);

    void initDatas();
    void clearDeviceInfo();
    // The maker's web site (a setting) in the default browser.
    void openWebsite();

public slots:
    void onPreferencesChange(UserPreferences preferences);
    void onDictationLanguageChange(int index);
    void onTranslateSrcLanguageChange(int index);
    void onTranslateTarLanguageChange(int index);
    void onTextTranslateLanguageChange(int index);
    void onVoiceTranslateModeHintOnOff(int checked);
    void onTextTranslateModeHintOnOff(int checked);
    void onTextReadingModeHintOnOff(int checked);
    void onGetDeviceInfo(DeviceInfo info);

private:
    void save();

    MenuView *mView;
    UserPreferences mUserPreferences;
    DeviceInfo mDeviceInfo;
};
