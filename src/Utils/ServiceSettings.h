#pragma once

#include "Platform/SingleInstance.h"

#include <QHash>
#include <QMutex>
#include <QString>

// Hosts, ports, keys and secrets of the outside services. They are read once
// from "services.ini" (group "services") in the data folder; the defaults
// name no real host, so a missing file never sends anything anywhere.
// Values of secret keys must never reach a log line.
class ServiceSettings : public SingleInstance<ServiceSettings>
{
public:
    static ServiceSettings *getInstance();

    static QString filePath();

    // The value of key, or defaultValue when the file does not set it.
    QString value(const QString &key, const QString &defaultValue = QString());
    int intValue(const QString &key, int defaultValue);

    // Reads the file again (tests write it before they start a client).
    void reload();

    // The web search engine behind the default habit (a host name).
    QString webSearchHost();

private:
    ServiceSettings() = default;
    void loadLocked();

    QMutex mMutex;
    bool mLoaded = false;
    QHash<QString, QString> mValues;
};

namespace ServiceKeys {
inline const char *const WebSearchHost = "webSearchHost";
}
