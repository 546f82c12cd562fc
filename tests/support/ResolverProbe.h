#pragma once

#include <QStringList>

// Every name the process asks the system resolver for (getaddrinfo, the way
// Qt and libcurl look names up), as a test sees it. A name under ".invalid"
// is answered "not found" here and never reaches the system's resolver.
// Linking this into a test program puts the probe in front of the C
// library's getaddrinfo for the whole process.
namespace ResolverProbe {

QStringList names();
// The names asked for that lie under ".invalid".
QStringList invalidNames();
void clear();

}  // namespace ResolverProbe
