#include "Utils/AppAutoRunUtils.h"

#include "Platform/Registry.h"
#include "Utils/CommonUtils.h"

#include <QCoreApplication>
#include <QDir>

AppAutoRunUtils *AppAutoRunUtils::getInstance()
{
    return sharedInstance([] { return new AppAutoRunUtils; });
}

QString AppAutoRunUtils::runKey()
{
    return QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
}

QString AppAutoRunUtils::valueName()
{
    return QStringLiteral("Voxmira");
}

QString AppAutoRunUtils::programPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

bool AppAutoRunUtils::isAutoRun()
{
    Registry run(runKey());
    const QString value = run.value(valueName()).toString();
    const QString path = programPath();
    // Written quoted, so a path with blanks starts as one program; entries
    // written before that hold the bare path.
    return isEqualString(value, path)
           || isEqualString(value, QLatin1Char('"') + path + QLatin1Char('"'));
}

namespace {
// Opened for this one write, so the reading that follows sees it.
void writeRunValue(const QString &data)
{
    Registry run(AppAutoRunUtils::runKey());
    run.setValue(AppAutoRunUtils::valueName(), data);
    run.sync();
}
} // namespace

bool AppAutoRunUtils::setAutoRun(bool on)
{
    if (on == isAutoRun())
        return true;
    // Switching off keeps the value, with empty data.
    writeRunValue(on ? QString(QLatin1Char('"') + programPath() + QLatin1Char('"')) : QString());
    emit signalChangeAutoRun(on);
    return isAutoRun() == on;
}
