#pragma once

// Pictures of the program's windows, written to build/snapshots/ so they can be
// looked at without a desktop. A window registers its pictures in a file of
// this folder (picked up by the build):
//
//   VOXMIRA_SNAPSHOT(InputMenu1Dialog1600_page0)
//   {
//       InputMenu1Dialog1600 *panel = InputMenu1Dialog1600::getInstance();
//       panel->showMenu1();
//       return panel;
//   }
//
// The body puts the window in the state to show and returns it; the name is
// the picture's file name. A widget the body makes for itself goes through
// shot.own(...), which deletes it after the picture.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace Snapshots {

class Shot
{
public:
    ~Shot()
    {
        for (auto undo = mAfter.rbegin(); undo != mAfter.rend(); ++undo)
            (*undo)();
    }

    template <typename T>
    T *own(T *widget)
    {
        mOwned.emplace_back(widget);
        return widget;
    }

    // Runs once the picture is taken, before the owned widgets go.
    void after(std::function<void()> undo) { mAfter.push_back(std::move(undo)); }

private:
    std::vector<std::unique_ptr<QWidget>> mOwned;
    std::vector<std::function<void()>> mAfter;
};

using Make = std::function<QWidget *(Shot &shot)>;

struct Entry
{
    QString name;
    Make make;
};

bool add(const QString &name, Make make);
QList<Entry> entries();  // sorted by name

// The entry's window, made, shown and exposed; null where it is not.
QWidget *shown(const Entry &entry, Shot &shot);

// Waits until the window's pane animations have run out (each deletes itself
// at its end), so a picture shows where they lead.
void waitForAnimations(QWidget *window);

// The picture is taken as on a display without a compositing manager: the
// window cut to its shape over the desktop. Back to the default after it.
void withoutCompositor(Shot &shot);

}  // namespace Snapshots

#define VOXMIRA_SNAPSHOT(Name)                                                                     \
    static QWidget *voxmiraSnapshot_##Name(Snapshots::Shot &shot);                                 \
    static const bool voxmiraSnapshotAdded_##Name =                                                \
        Snapshots::add(QStringLiteral(#Name), voxmiraSnapshot_##Name);                             \
    static QWidget *voxmiraSnapshot_##Name(Snapshots::Shot &shot)
