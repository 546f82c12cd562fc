// The message of a start that may not run, for each reason.

#include "Widget/StartRefusal.h"
#include "Snapshot.h"

#include <QMessageBox>

VOXMIRA_SNAPSHOT(StartRefusal_notOwnFile)
{
    SingleApplication::Refusal refusal;
    // This kind fills in the path alone; error stays as the struct leaves it.
    refusal.kind = SingleApplication::Refusal::NotOwnFile;
    refusal.path = QStringLiteral("/home/user/.local/share/VoxmiraIntl/run/VoxmiraIntl.lock");
    return shot.own(StartRefusal::makeBox(refusal));
}
VOXMIRA_SNAPSHOT(StartRefusal_cannotMake)
{
    SingleApplication::Refusal refusal;
    refusal.kind = SingleApplication::Refusal::CannotMake;
    refusal.path = QStringLiteral("/home/user/.local/share/VoxmiraIntl/run/VoxmiraIntl.lock");
    // A fixed text in place of the system's own message, so the picture does not change with the
    // system's language or file rights.
    refusal.error = QStringLiteral("Permission denied");
    return shot.own(StartRefusal::makeBox(refusal));
}
