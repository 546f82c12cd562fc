// Pictures of the about box, the manual viewer with its built-in page, and
// the quit and delete confirmations.

#include "Snapshot.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/ExplainDialog1600.h"
#include "Widget/QuitDialog1600.h"

VOXMIRA_SNAPSHOT(AboutUsDialog1600)
{
    return shot.own(new AboutUsDialog1600);
}
VOXMIRA_SNAPSHOT(ExplainDialog1600_builtIn)
{
    return shot.own(new ExplainDialog1600);
}
VOXMIRA_SNAPSHOT(QuitDialog1600)
{
    return shot.own(new QuitDialog1600);
}
VOXMIRA_SNAPSHOT(DeletePopupDialog1600)
{
    return shot.own(new DeletePopupDialog1600);
}
