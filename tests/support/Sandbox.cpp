#include "Sandbox.h"

#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QSettings>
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
} // namespace

QString root()
{
    return required("VOXMIRA_ROOT");
}

QString programDir()
{
    return required("VOXMIRA_PROGRAM_DIR");
}

void reset()
{
    empty(root());
    empty(programDir());
    ServiceSettings::getInstance()->reload();
}

void writeServices(const QList<QPair<QString, QString>> &values)
{
    QDir().mkpath(root() + QStringLiteral("/data"));
    {
        QSettings settings(ServiceSettings::filePath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("services"));
        for (const auto &pair : values)
            settings.setValue(pair.first, pair.second);
        settings.endGroup();
        settings.sync();
    }
    ServiceSettings::getInstance()->reload();
}

} // namespace Sandbox
