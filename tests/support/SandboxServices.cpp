// The parts of the sandbox that reach the service settings of the core.
#include "Sandbox.h"

#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDir>
#include <QSettings>

namespace Sandbox {

void reset()
{
    PreferencesUtils::discardPendingForTest();
    clear();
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

}  // namespace Sandbox
