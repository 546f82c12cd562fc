// Pictures of the voice bar: waiting for speech, showing a recognised
// command that widened the text field, and with the orange frame and face of
// a command it did not understand (its text cleared, as the program does).
#include "Snapshot.h"
#include "Widget/InputDialog1600.h"

#include <QParallelAnimationGroup>
#include <QTest>

namespace {

InputDialog1600 *bar(Snapshots::Shot &shot)
{
    auto *hub = shot.own(new InputDialog1600);
    hub->setLanguageText(QStringLiteral("en"));
    hub->setInputFrameStyle(0);
    return hub;
}

// The width animation, started on the turn of the event loop after the
// text, has run out.
void settle(InputDialog1600 *hub)
{
    QCoreApplication::processEvents();
    (void)QTest::qWaitFor(
        [hub] { return hub->animationGroup()->state() == QAbstractAnimation::Stopped; }, 5000);
}

}  // namespace

VOXMIRA_SNAPSHOT(InputDialog1600_idle)
{
    InputDialog1600 *hub = bar(shot);
    hub->showPlsSpeak();
    return hub;
}

VOXMIRA_SNAPSHOT(InputDialog1600_speaking)
{
    InputDialog1600 *hub = bar(shot);
    hub->updateVolume(8);
    hub->setInputText(QStringLiteral("search for the weather in Paris tomorrow"));
    settle(hub);
    return hub;
}

VOXMIRA_SNAPSHOT(InputDialog1600_orange)
{
    InputDialog1600 *hub = bar(shot);
    hub->setInputText(QStringLiteral("open the calculator"));
    settle(hub);
    hub->setInputText(QString());
    hub->setInputFrameStyle(1);
    hub->showFace(0);
    return hub;
}

// What the bar says of a command whose target does not open.
VOXMIRA_SNAPSHOT(InputDialog1600_openFailed)
{
    InputDialog1600 *hub = bar(shot);
    hub->setInputText(QCoreApplication::translate("InputPresenter", "Could not open %1")
                          .arg(QStringLiteral("www.example.com/reports")));
    settle(hub);
    return hub;
}
VOXMIRA_SNAPSHOT(InputDialog1600_noDrive)
{
    InputDialog1600 *hub = bar(shot);
    hub->setInputText(QCoreApplication::translate("InputPresenter", "Drive %1 does not exist")
                          .arg(QLatin1Char('E')));
    settle(hub);
    return hub;
}

// Without a compositing manager: cut to what it draws, nothing see-through
// drawn black.
VOXMIRA_SNAPSHOT(InputDialog1600_noCompositor)
{
    Snapshots::withoutCompositor(shot);
    InputDialog1600 *hub = bar(shot);
    hub->updateVolume(8);
    hub->setInputText(QStringLiteral("search for the weather"));
    settle(hub);
    return hub;
}
