/*
 * Takes the place of getaddrinfo in the process: it records each name, refuses those under
 * ".invalid" and passes the rest to the next definition in library order. Lookups may come from
 * several threads, so one mutex guards the list.
 */
#include "ResolverProbe.h"

#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>
#include <netdb.h>

#include <cstring>

namespace {

QMutex gMutex;
QStringList gNames;

using GetAddrInfo = int (*)(const char *, const char *, const struct addrinfo *,
                            struct addrinfo **);

bool underInvalid(const QString &name)
{
    QString n = name.toLower();
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    // Case and one final dot are ignored: "Host.INVALID." matches, "notinvalid" does not.
    return n == QLatin1String("invalid") || n.endsWith(QLatin1String(".invalid"));
}

}  // namespace

// The executable's definition comes first for every library of the process.
extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res)
{
    // A null node is legal for getaddrinfo and is recorded as an empty name.
    const QString name = node ? QString::fromUtf8(node) : QString();
    {
        // The lock ends before the real lookup, which may block for long.
        QMutexLocker locker(&gMutex);
        gNames.append(name);
    }
    if (underInvalid(name))
        return EAI_NONAME;
    // RTLD_NEXT skips this definition; a plain call would recurse.
    static const auto real = reinterpret_cast<GetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real ? real(node, service, hints, res) : EAI_FAIL;
}

namespace ResolverProbe {

QStringList names()
{
    QMutexLocker locker(&gMutex);
    return gNames;
}

QStringList invalidNames()
{
    QStringList found;
    // Loops over a copy, so the mutex is free again by then.
    for (const QString &name : names())
        if (underInvalid(name))
            found.append(name);
    return found;
}

void clear()
{
    QMutexLocker locker(&gMutex);
    gNames.clear();
}

}  // namespace ResolverProbe
