#include "WidgetPresenter/MainWindowPresenter.h"

#include "Utils/AppAutoRunUtils.h"

#include <QMutexLocker>

int MainWindowPresenter::getViewLanguage()
{
    QMutexLocker lock(&mMutex);
    return mUserPreferences.viewLanguage;
}

QString MainWindowPresenter::getHomeImage()
{
    QMutexLocker lock(&mMutex);
    return mUserPreferences.saveHomeImage;
}

bool MainWindowPresenter::isAppAutoRun()
{
    return AppAutoRunUtils::getInstance()->isAutoRun();
}
