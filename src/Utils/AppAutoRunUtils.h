#pragma once

#include "Platform/SingleInstance.h"

#include <QObject>
#include <QString>

// Starting with the user's session: the per-user Run entry "Voxmira", and
// the desktop's autostart entry "Voxmira.desktop" that carries it out.
class AppAutoRunUtils : public QObject, public SingleInstance<AppAutoRunUtils>
{
    Q_OBJECT
public:
    static AppAutoRunUtils *getInstance();

    static QString runKey();
    static QString valueName();
    // The program's own path with native separators.
    static QString programPath();

    bool isAutoRun();
    // Answers whether the wanted state holds afterwards.
    bool setAutoRun(bool on);

signals:
    void signalChangeAutoRun(bool on);

private:
    AppAutoRunUtils() = default;
};
