// The on-screen keyboard with Chinese and with English symbols.

#include "Snapshot.h"
#include "Widget/SoftKeyboardDialog1600.h"

#include <QCheckBox>

namespace {

// Clicks the check box instead of setting its state, so clicked is emitted as well as toggled. A
// new dialog starts unclicked, and that state is the Chinese picture.
QWidget *keyboard(Snapshots::Shot &shot, bool english)
{
    auto *keyboard = shot.own(new SoftKeyboardDialog1600);
    if (english)
        keyboard->findChild<QCheckBox *>(QStringLiteral("mCheckChangeSignOnOff"))->click();
    return keyboard;
}

}  // namespace

VOXMIRA_SNAPSHOT(SoftKeyboardDialog1600_cn)
{
    return keyboard(shot, false);
}
VOXMIRA_SNAPSHOT(SoftKeyboardDialog1600_en)
{
    return keyboard(shot, true);
}
