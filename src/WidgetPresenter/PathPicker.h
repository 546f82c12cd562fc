#pragma once

#include <QString>

// The modal file and folder dialogs behind the command-word pickers; the
// window layer supplies the real ones, tests a scripted answer. An empty
// answer means the user cancelled.
class PathPicker
{
public:
    virtual ~PathPicker() = default;
    virtual QString pickFile(const QString &title, const QString &folder,
                             const QString &filter) = 0;
    virtual QString pickFolder(const QString &title, const QString &folder) = 0;

    // The filter that lists every file: Windows reads "*.*" so, elsewhere it
    // asks for a dot in the name, which programs do not have.
    static QString everyFile()
    {
#ifdef Q_OS_WIN
        return QStringLiteral("*.*");
#else
        return QStringLiteral("*");
#endif
    }
};
