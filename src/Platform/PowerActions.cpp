/*
 * Chooses which implementation backs the shared instance; the variable is trimmed and lowercased
 * first, so " Recording " selects the recorder too.
 */
#include "Platform/PowerActions.h"

#include "Platform/PowerActionsLogind.h"
#include "Platform/PowerActionsRecording.h"

#include <QByteArray>

PowerActions *PowerActions::instance()
{
    return sharedInstance([]() -> PowerActions * {
        if (qgetenv("VOXMIRA_POWER").trimmed().toLower() == "recording")
            return new RecordingPowerActions;
        return new LogindPowerActions;
    });
}
