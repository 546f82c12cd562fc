/*
 * Builds a throwaway desktop environment on disk for tests: data, configuration and program
 * folders, filled with .desktop entries and stub executables. The folder paths come from the XDG
 * variables and the sandbox root, and reset() empties them all. Failures end the test program
 * through qFatal.
 */
#include "DesktopTree.h"

#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DesktopTree {

namespace {
QString required(const char *name)
{
    // Takes the first entry of a colon-separated list, so "/a/x:/b" gives "/a/x"; an unset
    // variable gives an empty string.
    const QString value = qEnvironmentVariable(name).split(QLatin1Char(':')).value(0);
    // Without it the test would write into the machine's own folders.
    if (!value.startsWith(Sandbox::root().section(QLatin1Char('/'), 0, -2)))
        qFatal("%s does not point into the test sandbox", name);
    return value;
}

void write(const QString &path, const QByteArray &bytes)
{
    // Lets callers name files in subfolders that do not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
}  // namespace

QString dataHome()
{
    return required("XDG_DATA_HOME");
}
QString dataDir()
{
    return required("XDG_DATA_DIRS");
}
QString configHome()
{
    return required("XDG_CONFIG_HOME");
}
QString binDir()
{
    return Sandbox::root() + QStringLiteral("/bin");
}

void reset()
{
    for (const QString &folder : {dataHome(), dataDir(), configHome(), binDir()}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

void application(const QString &folder, const QString &relative, const QStringList &lines)
{
    write(folder + QStringLiteral("/applications/") + relative,
          (QStringLiteral("[Desktop Entry]\n") + lines.join(QLatin1Char('\n')) + QLatin1Char('\n'))
              .toUtf8());
}

QString program(const QString &name)
{
    const QString path = binDir() + QLatin1Char('/') + name;
    write(path, "#!/bin/sh\nexit 0\n");
    // A newly written file is not executable, so the owner's execute bits are added to the
    // permissions it has.
    QFile::setPermissions(path,
                          QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

}  // namespace DesktopTree
