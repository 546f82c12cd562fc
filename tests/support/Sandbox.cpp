#include "Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

namespace Sandbox {

namespace {
QString required(const char *name)
{
    const QString value = QString::fromLocal8Bit(qgetenv(name));
    // Without the sandbox a test would write into the real user folders.
    if (value.isEmpty())
        qFatal("%s is not set; run the tests through ctest", name);
    return value;
}

void empty(const QString &path)
{
    QDir dir(path);
    dir.removeRecursively();
    QDir().mkpath(path);
}
}  // namespace

void prepare()
{
    const QString base = required("VOXMIRA_TEST_SANDBOX");
    // Only ever a folder of the build tree's "ts" folder (see VoxmiraTest.cmake).
    const QFileInfo info(base);
    if (!info.isAbsolute() || info.dir().dirName() != QLatin1String("ts")
        || info.fileName().isEmpty())
        qFatal("VOXMIRA_TEST_SANDBOX is not a test sandbox: %s", qPrintable(base));
    QDir(base).removeRecursively();
    for (const char *folder : {"root", "program", "home", "tmp", "runtime", "config", "data"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder));
    // Qt refuses a runtime folder that others may enter.
    QFile::setPermissions(base + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString root()
{
    return required("VOXMIRA_ROOT");
}

QString programDir()
{
    return required("VOXMIRA_PROGRAM_DIR");
}

void clear()
{
    empty(root());
    empty(programDir());
}

}  // namespace Sandbox
