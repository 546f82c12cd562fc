#include "Platform/DesktopWindows.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {
DesktopWindows *gTestInstance = nullptr;
}

DesktopWindows *DesktopWindows::instance()
{
    if (gTestInstance)
        return gTestInstance;
    static QMutex mutex;
    static std::atomic<DesktopWindows *> instance{nullptr};
    if (!instance) {
        QMutexLocker locker(&mutex);
        if (!instance) {
            if (QGuiApplication::platformName() == QLatin1String("xcb"))
                instance = createX11DesktopWindows();
            if (!instance)
                instance = new ScriptedDesktopWindows;
        }
    }
    return instance;
}

void DesktopWindows::setInstanceForTest(DesktopWindows *desktop)
{
    gTestInstance = desktop;
}
