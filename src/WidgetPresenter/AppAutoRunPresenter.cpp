/*
 * Answers the auto-start choice from a settings copy taken at construction and passes changes on
 * to AppAutoRunUtils.
 */
#include "WidgetPresenter/AppAutoRunPresenter.h"

#include "Utils/AppAutoRunUtils.h"
#include "Utils/PreferencesUtils.h"

AppAutoRunPresenter::AppAutoRunPresenter(AppAutoRunView *view)
    : mAppAutoRunView(view), mUserPreferences(PreferencesUtils::getInstance()->getUserPreferences())
{
}

bool AppAutoRunPresenter::isAppAutoRun() const
{
    // Only 1 counts as on. The copy is not updated by setAppAutoRun.
    return mUserPreferences.checkAppAutoRun == 1;
}

void AppAutoRunPresenter::setAppAutoRun(bool on)
{
    // The main controller shows the registry's state after every write.
    AppAutoRunUtils::getInstance()->setAutoRun(on);
}
