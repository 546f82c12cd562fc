#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The registry on this system: one INI file per hive in the "registry"
// folder under the data root ("HKEY_CURRENT_USER.ini", ...). A key path is
// written as on Windows, "HKEY_CURRENT_USER\SOFTWARE\...\Run"; the object
// opens that key, its subkeys are child groups and its values are keys.
// The default value of a key is named ".".
class Registry
{
public:
    explicit Registry(const QString &keyPath);

    // The hive file the key lives in (empty for an unknown hive).
    static QString hiveFile(const QString &hive);

    bool isValid() const { return bool(mSettings); }

    QStringList childGroups() const;
    void beginGroup(const QString &subkey);
    void endGroup();
    QVariant value(const QString &name, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &name, const QVariant &value);
    bool contains(const QString &name) const;
    // Writes pending changes; false when the file could not be written.
    bool sync();

private:
    std::unique_ptr<QSettings> mSettings;
};
