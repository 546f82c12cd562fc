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
