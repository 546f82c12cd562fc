#pragma once

#include <QString>

// The base address of an outside service from "services.ini":
// <prefix>Scheme (default "http"), <prefix>Host (defaultHost) and
// <prefix>Port (empty: the scheme's own port), as "scheme://host[:port]".
QString serviceBaseUrl(const QString &prefix, const QString &defaultHost,
                       const QString &defaultScheme = QStringLiteral("http"));
