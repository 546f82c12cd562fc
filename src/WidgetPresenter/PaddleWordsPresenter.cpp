#include "WidgetPresenter/PaddleWordsPresenter.h"

#include "Utils/PreferencesUtils.h"

PaddleWordsPresenter::PaddleWordsPresenter(void *view) : QObject(nullptr), mView(view)
{
    initDatas();
}

void PaddleWordsPresenter::initDatas()
{
    PreferencesUtils *preferences = PreferencesUtils::getInstance();
    mUserPreferences = preferences->getUserPreferences();
    connect(preferences, &PreferencesUtils::signalPreferencesChange, this,
            &PaddleWordsPresenter::onPreferencesChange);
}

void PaddleWordsPresenter::onPreferencesChange(UserPreferences preferences)
{
    mUserPreferences = preferences;
}

bool PaddleWordsPresenter::isTextTranslateMode() const
{
    return mUserPreferences.textTranslateMode != 0;
}

bool PaddleWordsPresenter::isTextReadingMode() const
{
    return mUserPreferences.textReadingMode != 0;
}
