// Pictures of the tray panel: as it first opens, and with a device and both
// translation switches on.

#include "Snapshot.h"
#include "Widget/MenuDialog1600.h"

#include <QComboBox>

namespace {

MenuDialog1600 *panel(Snapshots::Shot &shot)
{
    // Switching text translation on reinstalls the desktop hooks: none here.
    if (qEnvironmentVariableIsEmpty("VOXMIRA_HOOK"))
        qputenv("VOXMIRA_HOOK", "none");
    return shot.own(new MenuDialog1600);
}

}  // namespace

VOXMIRA_SNAPSHOT(MenuDialog1600_start)
{
    return panel(shot);
}

VOXMIRA_SNAPSHOT(MenuDialog1600_device)
{
    MenuDialog1600 *menu = panel(shot);
    menu->setDeviceName(QStringLiteral("Voxmira M5"));
    menu->setCheckVoiceTranslateMode(true);
    menu->setCheckTextTranslateMode(true);
    // The lists' own signals would store these; the picture only shows them.
    for (auto *combo : menu->findChildren<QComboBox *>())
        combo->blockSignals(true);
    menu->setDictationLanguage(16);
    menu->setTranslateTarLanguage(24);
    menu->setTextTranslateLanguage(6);
    for (auto *combo : menu->findChildren<QComboBox *>())
        combo->blockSignals(false);
    return menu;
}

// A name wider than its field: elided, whole in the tool tip.
VOXMIRA_SNAPSHOT(MenuDialog1600_longDeviceName)
{
    MenuDialog1600 *menu = panel(shot);
    menu->setDeviceName(QStringLiteral("Voxmira Pro Mouse"));
    return menu;
}
