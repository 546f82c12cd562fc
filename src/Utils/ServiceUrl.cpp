/*
 * Joins a service's scheme, host and port settings into one base address, writing the port only
 * when it is above zero, so that otherwise the scheme's own port applies.
 */
#include "Utils/ServiceUrl.h"

#include "Utils/ServiceSettings.h"

QString serviceBaseUrl(const QString &prefix, const QString &defaultHost,
                       const QString &defaultScheme)
{
    ServiceSettings *settings = ServiceSettings::getInstance();
    const QString scheme = settings->value(prefix + QStringLiteral("Scheme"), defaultScheme);
    const QString host = settings->value(prefix + QStringLiteral("Host"), defaultHost);
    const int port = settings->intValue(prefix + QStringLiteral("Port"), 0);
    QString url = scheme + QStringLiteral("://") + host;
    if (port > 0)
        url += QLatin1Char(':') + QString::number(port);
    return url;
}
