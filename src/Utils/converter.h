#pragma once

#include <QByteArray>
#include <QString>

// Simplified to Traditional Chinese through OpenCC, loaded at run time so the
// program still starts (and simply does not convert) where the library is
// missing. The library is tried once per process.
class Converter
{
public:
    // Library and configuration names, from services.ini ("openccLibrary",
    // "openccConfig"); the defaults are the platform's usual names.
    static QString libraryName();
    static QByteArray configName();

    static void initialize();
    static bool isLoaded();

    explicit Converter(const char *config);
    ~Converter();

    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    void setConfig(const char *config);
    bool config_loaded();
    QString convert(QString &text);

private:
    void *mHandle = nullptr;
    bool mConfigLoaded = false;
};
