#include "Platform/Registry.h"

#include "Platform/AppPaths.h"

namespace {
QString canonicalHive(const QString &hive)
{
    const QString upper = hive.toUpper();
    if (upper == QLatin1String("HKEY_CURRENT_USER") || upper == QLatin1String("HKCU"))
        return QStringLiteral("HKEY_CURRENT_USER");
    if (upper == QLatin1String("HKEY_LOCAL_MACHINE") || upper == QLatin1String("HKLM"))
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    if (upper == QLatin1String("HKEY_CLASSES_ROOT") || upper == QLatin1String("HKCR"))
        return QStringLiteral("HKEY_CLASSES_ROOT");
    if (upper == QLatin1String("HKEY_USERS") || upper == QLatin1String("HKU"))
        return QStringLiteral("HKEY_USERS");
    return QString();
}

// Subkey names map to INI groups: backslashes become the group separator,
// empty segments (a trailing backslash) vanish.
QString groupPath(const QString &subkey)
{
    return subkey.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}
}  // namespace

QString Registry::hiveFile(const QString &hive)
{
    const QString name = canonicalHive(hive);
    if (name.isEmpty())
        return QString();
    return AppPaths::root() + QStringLiteral("/registry/") + name + QStringLiteral(".ini");
}

Registry::Registry(const QString &keyPath)
{
    const int slash = keyPath.indexOf(QLatin1Char('\\'));
    const QString file = hiveFile(slash < 0 ? keyPath : keyPath.left(slash));
    if (file.isEmpty())
        return;
    // What the program keeps here (auto start, installed programs) is the
    // user's alone, like the rest of the data; an older run's are tightened.
    AppPaths::makePrivateFolder(AppPaths::root() + QStringLiteral("/registry"));
    AppPaths::makePrivateFile(file);
    mSettings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    const QString group = groupPath(slash < 0 ? QString() : keyPath.mid(slash + 1));
    if (!group.isEmpty())
        mSettings->beginGroup(group);
}

QStringList Registry::childGroups() const
{
    return mSettings ? mSettings->childGroups() : QStringList();
}

void Registry::beginGroup(const QString &subkey)
{
    if (mSettings)
        mSettings->beginGroup(groupPath(subkey));
}

void Registry::endGroup()
{
    if (mSettings)
        mSettings->endGroup();
}

QVariant Registry::value(const QString &name, const QVariant &defaultValue) const
{
    return mSettings ? mSettings->value(name, defaultValue) : defaultValue;
}

void Registry::setValue(const QString &name, const QVariant &value)
{
    if (!mSettings)
        return;
    // Made private before the first value is in it; the library keeps the
    // mode when it replaces the file.
    AppPaths::makePrivateFile(mSettings->fileName(), true);
    mSettings->setValue(name, value);
}

bool Registry::contains(const QString &name) const
{
    return mSettings && mSettings->contains(name);
}

bool Registry::sync()
{
    if (!mSettings)
        return false;
    mSettings->sync();
    return mSettings->status() == QSettings::NoError;
}
