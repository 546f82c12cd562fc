#pragma once

#include "Platform/ClipboardBackend.h"

#include <QList>
#include <QString>

// The clipboard of another program on an X display, read through a
// connection of its own on the calling thread, so an owner that never
// answers holds only that thread, and no longer than the bound.
namespace ClipboardX11 {

// Every format the owner offers, named as Qt names them ("text/plain" for
// the text types), data sent in pieces (INCR) included. The owner has
// answerBoundMs for each answer (each piece of a format too) and boundMs for
// all of them. False when there is no display, or when a listed format did
// not come whole in time or another copy was made meanwhile (by another
// program or by the same one): the content is then not all kept. A format
// the owner refuses to convert is not there to keep and is left out. The
// program's own clipboard is read the same way, from its GUI thread.
bool readAll(int answerBoundMs, int boundMs, QList<ClipboardBackend::Entry> *entries);

// readAll, then the clipboard given up for that copy, so it is empty: true
// only when no other copy came before it was given up. A copy made after
// the read began is never emptied and stays on the clipboard.
bool takeAll(int answerBoundMs, int boundMs, QList<ClipboardBackend::Entry> *entries);

// The owner's plain text (empty when there is none) within boundMs; false
// when there is no display or the owner did not hand it over in time.
bool readText(int boundMs, QString *text);

// The text of the PRIMARY selection, which X programs offer for what the
// user selected last (no key is pressed, the clipboard is not touched),
// within boundMs. *fresh: the selection was made (its owner changed or
// announced a new one) at or after the server time since; since = 0 takes
// any selection made since the watch began. Without the server's notices
// the owner's own time (TIMESTAMP) must say so. A stale selection's text is
// not read. False when there is no display, no owner or no text is offered,
// or the owner did not hand the text over in time.
bool readSelection(int boundMs, quint32 since, QString *text, bool *fresh);

// Begins watching for new selections, so that one made before the first
// read counts: the watch only knows of those made after it began.
void watchSelection();

// Targets of the X selection protocol itself, which Qt lists among the
// formats of another program's clipboard: they are no content to keep (and
// "DELETE" would even clear the owner's selection when asked for).
bool isSelectionProtocolTarget(const QString &format);

// Off: a new copy is told without the server's XFixes notices, by the time
// the owner gives for its copy (TIMESTAMP), as on a server without them.
void setChangeNoticesForTest(bool on);

}  // namespace ClipboardX11
