#pragma once

#include "Platform/ClipboardBackend.h"

#include <QList>

// The clipboard of another program on an X display, read through a
// connection of its own on the calling thread, so an owner that never
// answers holds only that thread, and no longer than the bound.
namespace ClipboardX11 {

// Every format the owner offers, named as Qt names them ("text/plain" for
// the text types). False when there is no display or the owner did not list
// its formats within boundMs; a format whose data did not come in time (or
// comes in pieces) is left out.
bool readAll(int boundMs, QList<ClipboardBackend::Entry> *entries);

// Targets of the X selection protocol itself, which Qt lists among the
// formats of another program's clipboard: they are no content to keep (and
// "DELETE" would even clear the owner's selection when asked for).
bool isSelectionProtocolTarget(const QString &format);

}  // namespace ClipboardX11
