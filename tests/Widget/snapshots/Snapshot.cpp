/*
 * Keeps the list of named pictures that the other files fill during static initialisation, and
 * makes, shows and waits for the window of one entry at a time.
 */
#include "Snapshot.h"

#include "Platform/CompositorFixed.h"

#include <QParallelAnimationGroup>
#include <QTest>

#include <algorithm>

namespace {

QList<Snapshots::Entry> &registry()
{
    // A static local is built at the first call, so add() works whichever file is initialised
    // first.
    static QList<Snapshots::Entry> entries;
    return entries;
}

}  // namespace

bool Snapshots::add(const QString &name, Make make)
{
    registry().append({name, std::move(make)});
    return true;
}

QList<Snapshots::Entry> Snapshots::entries()
{
    QList<Entry> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return sorted;
}

QWidget *Snapshots::shown(const Entry &entry, Shot &shot)
{
    QWidget *widget = entry.make(shot);
    if (!widget)
        return nullptr;
    widget->show();
    return QTest::qWaitForWindowExposed(widget) ? widget : nullptr;
}

void Snapshots::waitForAnimations(QWidget *window)
{
    (void)QTest::qWaitFor([window] { return !window->findChild<QParallelAnimationGroup *>(); },
                          5000);
}

void Snapshots::withoutCompositor(Shot &shot)
{
    auto *fixed = qobject_cast<CompositorFixed *>(Compositor::instance());
    if (!fixed || !fixed->isRunning())
        return;
    // The undo is registered only where this call turned the compositor off, so one that was
    // already off stays off.
    fixed->setRunning(false);
    shot.after([fixed] { fixed->setRunning(true); });
}
