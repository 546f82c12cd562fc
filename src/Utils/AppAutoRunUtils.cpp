#include "Utils/AppAutoRunUtils.h"

#include "Platform/DesktopEntries.h"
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

// The Run value is the record; the desktop's autostart entry of the same
// name is what starts the program at login. Both must name the program.
bool AppAutoRunUtils::isAutoRun()
{
    Registry run(runKey());
    const QString value = run.value(valueName()).toString();
    const QString path = programPath();
    // Written quoted, so a path with blanks starts as one program; entries
    // written before that hold the bare path.
    const bool recorded = isEqualString(value, path)
                          || isEqualString(value, QLatin1Char('"') + path + QLatin1Char('"'));
    return recorded && isEqualString(DesktopEntries::autostartProgram(valueName()), path);
}

namespace {
// Opened for this one write, so the reading that follows sees it.
void writeRunValue(const QString &data)
{
    Registry run(AppAutoRunUtils::runKey());
    run.setValue(AppAutoRunUtils::valueName(), data);
    run.sync();
}
}  // namespace

bool AppAutoRunUtils::setAutoRun(bool on)
{
    if (on == isAutoRun()) {
        // Off, yet an entry of ours would still start the program at login
        // (the record was lost or changed): the entry goes.
        if (!on && isEqualString(DesktopEntries::autostartProgram(valueName()), programPath()))
            DesktopEntries::removeAutostart(valueName());
        return true;
    }
    // Switching off keeps the value, with empty data.
    writeRunValue(on ? QString(QLatin1Char('"') + programPath() + QLatin1Char('"')) : QString());
    if (on)
        DesktopEntries::writeAutostart(valueName(), programPath());
    else
        DesktopEntries::removeAutostart(valueName());
    emit signalChangeAutoRun(on);
    return isAutoRun() == on;
}
