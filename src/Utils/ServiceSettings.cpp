#include "Utils/ServiceSettings.h"

#include "Platform/AppPaths.h"

#include <QMutexLocker>
#include <QSettings>

ServiceSettings *ServiceSettings::getInstance()
{
    return sharedInstance([] { return new ServiceSettings; });
}

QString ServiceSettings::filePath()
{
    return AppPaths::dataDir() + QStringLiteral("/services.ini");
}

void ServiceSettings::loadLocked()
{
    mValues.clear();
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("services"));
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        mValues.insert(key, settings.value(key).toString());
    settings.endGroup();
    mLoaded = true;
}

QString ServiceSettings::value(const QString &key, const QString &defaultValue)
{
    QMutexLocker locker(&mMutex);
    if (!mLoaded)
        loadLocked();
    const auto it = mValues.constFind(key);
    return it == mValues.constEnd() ? defaultValue : it.value();
}

int ServiceSettings::intValue(const QString &key, int defaultValue)
{
    bool ok = false;
    const int result = value(key).toInt(&ok);
    return ok ? result : defaultValue;
}

void ServiceSettings::reload()
{
    QMutexLocker locker(&mMutex);
    loadLocked();
}

QString ServiceSettings::webSearchHost()
{
    return value(QString::fromLatin1(ServiceKeys::WebSearchHost),
                 QStringLiteral("websearch.invalid"));
}
