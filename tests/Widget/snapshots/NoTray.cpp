// The notice of a desktop without a notification area.

#include "Snapshot.h"
#include "Widget/NoTrayDialog1600.h"

VOXMIRA_SNAPSHOT(NoTrayDialog1600)
{
    return shot.own(new NoTrayDialog1600);
}
