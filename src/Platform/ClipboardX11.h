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
// within boundMs. *ageMs: how long ago its owner took the selection, -1
// when the owner does not say. False when there is no display, no owner or
// no text is offered, or the owner did not hand the text over in time.
bool readSelection(int boundMs, QString *text, qint64 *ageMs);

// Targets of the X selection protocol itself, which Qt lists among the
// formats of another program's clipboard: they are no content to keep (and
// "DELETE" would even clear the owner's selection when asked for).
bool isSelectionProtocolTarget(const QString &format);

// Off: a new copy is told without the server's XFixes notices, by the time
// the owner gives for its copy (TIMESTAMP), as on a server without them.
void setChangeNoticesForTest(bool on);

}  // namespace ClipboardX11
