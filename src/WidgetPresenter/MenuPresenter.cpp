#include "WidgetPresenter/MenuPresenter.h"

#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"
#include "WidgetPresenter/MenuView.h"
#include "WidgetPresenter/TranslateTargetRule.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

MenuPresenter::MenuPresenter(MenuView *view) : QObject(nullptr), mView(view)
{
    initDatas();
}

void MenuPresenter::initDatas()
{
    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    mUserPreferences = preferences->getUserPreferences();
    qDebug().noquote().nospace() << "MenuPresenter->getUserPreferences";
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &MenuPresenter::onPreferencesChange);
    onPreferencesChange(mUserPreferences);
}

void MenuPresenter::save()
{
    const UserPreferences copy = mUserPreferences;
    PreferencesUtils::getInstance()->setUserPreferences(copy);
}

void MenuPresenter::onPreferencesChange(UserPreferences preferences)
{
    mUserPreferences = preferences;
    mView->setDictationLanguage(preferences.recognitionLanguage);
    mView->setTranslateSrcLanguage(preferences.voiceTranslateSourceLanguage);
    mView->setTranslateTarLanguage(preferences.voiceTranslateTargetLanguage);
    mView->setCheckVoiceTranslateMode(preferences.voiceTranslateMode != 0);
    mView->setTextTranslateLanguage(preferences.textTranslateLanguage);
    mView->setCheckTextTranslateMode(preferences.textTranslateMode != 0);
}

void MenuPresenter::onDictationLanguageChange(int index)
{
    onTranslateSrcLanguageChange(index);
}

// The panel's language combos have fixed rows; -1 (no current row) is no
// choice to store.
void MenuPresenter::onTranslateSrcLanguageChange(int index)
{
    if (index < 0)
        return;
    mUserPreferences.recognitionLanguage = index;
    mUserPreferences.voiceTranslateSourceLanguage = index;
    save();
}

void MenuPresenter::onTranslateTarLanguageChange(int index)
{
    if (index < 0)
        return;
    applyVoiceTranslateTarget(mUserPreferences, index);
    save();
}

void MenuPresenter::onTextTranslateLanguageChange(int index)
{
    if (index == -1) {
        mView->setTextTranslateLanguage(mUserPreferences.textTranslateLanguage);
        return;
    }
    mUserPreferences.textTranslateLanguage = index;
    save();
}

void MenuPresenter::onVoiceTranslateModeHintOnOff(int checked)
{
    mUserPreferences.voiceTranslateMode = checked != 0 ? 1 : 0;
    save();
}

void MenuPresenter::onTextTranslateModeHintOnOff(int checked)
{
    mUserPreferences.textTranslateMode = checked != 0 ? 1 : 0;
    save();
}

void MenuPresenter::onTextReadingModeHintOnOff(int checked)
{
    mUserPreferences.textReadingMode = checked != 0 ? 1 : 0;
    save();
}

void MenuPresenter::onGetDeviceInfo(DeviceInfo info)
{
    qDebug().noquote().nospace() << "onGetDeviceInfo:" << info.customerName;
    mDeviceInfo = info;
    mView->setDeviceName(QStringLiteral("%1").arg(info.customerName));
}

void MenuPresenter::clearDeviceInfo()
{
    qDebug().noquote().nospace() << "clearDeviceInfo";
    mDeviceInfo = DeviceInfo();
    mView->setDeviceName(QStringLiteral("Voxmira"));
}

void MenuPresenter::openWebsite()
{
    QDesktopServices::openUrl(
        QUrl(ServiceSettings::getInstance()->value(ServiceKey::MakerWebsite), QUrl::TolerantMode));
}
