/*
 * Builds the folders a test runs in and puts a scripted "xdg-open" at the front of PATH. The
 * script and this code talk through two files next to it: opened.txt collects the targets, and
 * xdg-open.answer holds the exit status and error text. prepare has to come first, since it
 * creates the folder where both files live.
 */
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

// Appends its arguments as one line to opened.txt. If an answer file exists, its first line is the
// exit status and the rest goes to standard error; otherwise the script ends with success.
const char kOpenerStandIn[] = "#!/bin/sh\n"
                              "here=$(dirname \"$0\")\n"
                              "printf '%s\\n' \"$*\" >> \"$here/opened.txt\"\n"
                              "if [ -f \"$here/xdg-open.answer\" ]; then\n"
                              "  tail -n +2 \"$here/xdg-open.answer\" >&2\n"
                              "  exit \"$(head -n 1 \"$here/xdg-open.answer\")\"\n"
                              "fi\n";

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
    // This check guards the recursive delete below. "/b/ts/one" passes. "/b/ts/" has "ts" as its
    // folder too, but an empty file name, and would otherwise take the sandboxes of all tests with
    // it.
    if (!info.isAbsolute() || info.dir().dirName() != QLatin1String("ts")
        || info.fileName().isEmpty())
        qFatal("VOXMIRA_TEST_SANDBOX is not a test sandbox: %s", qPrintable(base));
    QDir(base).removeRecursively();
    for (const char *folder :
         {"root", "program", "home", "tmp", "runtime", "config", "data", "bin"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder));
    QFile opener(base + QStringLiteral("/bin/xdg-open"));
    if (!opener.open(QIODevice::WriteOnly) || opener.write(kOpenerStandIn) < 0)
        qFatal("the stand-in opener cannot be written");
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // With an empty PATH no colon is added, because an empty entry would mean the current
    // directory.
    qputenv("PATH", QFile::encodeName(base + QStringLiteral("/bin"))
                        + (path.isEmpty() ? QByteArray() : ":" + path));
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

QString binDir()
{
    return required("VOXMIRA_TEST_SANDBOX") + QStringLiteral("/bin");
}

QStringList openerCalls()
{
    QFile file(binDir() + QStringLiteral("/opened.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each call ends in a newline, so the empty part after the last one is dropped: "a\nb\n" gives
    // two entries.
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void clearOpenerCalls()
{
    QFile::remove(binDir() + QStringLiteral("/opened.txt"));
}

void setOpenerAnswer(int exitStatus, const QByteArray &standardError)
{
    const QString path = binDir() + QStringLiteral("/xdg-open.answer");
    // The old answer goes first, so the default is simply that no file exists.
    QFile::remove(path);
    if (exitStatus == 0 && standardError.isEmpty())
        return;
    QFile file(path);
    // Status 3 with "no app" is stored as "3", a newline and "no app", the layout the script
    // reads.
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray::number(exitStatus) + '\n' + standardError);
}

void clear()
{
    empty(root());
    empty(programDir());
}

}  // namespace Sandbox
