/*
 * Chooses the HID backend from the environment and builds the simulator's socket path. A
 * VOXMIRA_HID value other than "sim" or "fake", a misspelt one included, ends up at hidraw.
 */
#include "Platform/HidApi.h"

#include "Platform/HidApiFake.h"

#include <QDir>
#include <QtGlobal>

HidApi *HidApi::instance()
{
    return sharedInstance([]() -> HidApi * {
        const QByteArray kind = qgetenv("VOXMIRA_HID");
        if (kind == "sim")
            return createSimHidApi();
        if (kind == "fake")
            return new FakeHidApi;  // no devices: a program that runs without any receiver
        return createHidrawApi();
    });
}

QString HidApi::simSocketPath()
{
    const QString configured = qEnvironmentVariable("VOXMIRA_HID_SIM_SOCKET");
    if (!configured.isEmpty())
        return configured;
    // An empty variable counts the same as an unset one here.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir + QStringLiteral("/voxmira-receiver-sim");
}
