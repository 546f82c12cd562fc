// The X11 backend counts the keys that come back through an X input method.
#include "Platform/InputSynthX11.h"

namespace X11Typing {

// Watches the comm windows of the program that owns the focus, if it
// is not the one watched already. Call with errors ignored.
void X11InputSynth::watchInputMethodOf(::Window focus)
{
    const bool none = focus == None || focus == PointerRoot || isOwnWindow(focus);
    const ::Window client = none ? 0 : (focus & ~::Window(mIdMask));
    if (client == mIm.client)
        return;
    for (const ::Window window : qAsConst(mIm.windows) + mIm.methodWindows)
        XSelectInput(mDisplay, window, NoEventMask);
    mIm.windows.clear();
    mIm.methodWindows.clear();
    restartImCount();
    mIm.client = client;
    mIm.lost = false;
    if (client)
        findImWindows();
}

// Xlib makes a program's comm window with the input method as an
// unmapped 1x1 child of the root; the program's other such windows are
// watched too, and never show a reply read. The method makes one such
// window for each program it serves (its own windows: the owner's of a
// server selection named in XIM_SERVERS); a key the program hands it
// comes in a property there, which says, before any key came back,
// that this program's keys go through the method.
void X11InputSynth::findImWindows()
{
    // Windows lost are looked for until found: a program whose method
    // restarts makes its new ones only once the method is back.
    const bool lookingAgain = mIm.lost;
    mIm.lookedNs = mClock.nsecsElapsed();
    for (const ::Window window : qAsConst(mIm.methodWindows))
        XSelectInput(mDisplay, window, NoEventMask);
    mIm.methodWindows.clear();
    const ::Window root = DefaultRootWindow(mDisplay);
    ::Window rootBack = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(mDisplay, root, &rootBack, &parent, &children, &count))
        return;
    const auto dotsOf = [&](::Window base, QVector<::Window> *found, int most) {
        for (unsigned i = 0; i < count && found->size() < most; ++i) {
            XWindowAttributes attributes;
            if ((children[i] & ~::Window(mIdMask)) != base || found->contains(children[i])
                || !XGetWindowAttributes(mDisplay, children[i], &attributes))
                continue;
            if (attributes.width == 1 && attributes.height == 1 && attributes.c_class == InputOutput
                && attributes.map_state == IsUnmapped)
                found->append(children[i]);
        }
    };
    dotsOf(mIm.client, &mIm.windows, 8);
    mIm.lost = lookingAgain && mIm.windows.isEmpty();
    for (const ::Window window : qAsConst(mIm.windows))
        XSelectInput(mDisplay, window, PropertyChangeMask | StructureNotifyMask);
    if (!mIm.windows.isEmpty()) {
        for (const ::Window base : methodBases())
            dotsOf(base, &mIm.methodWindows, 32);
        for (const ::Window window : qAsConst(mIm.methodWindows))
            XSelectInput(mDisplay, window, PropertyChangeMask);
    }
    if (children)
        XFree(children);
}

// The id bases of the input methods serving the display: an entry of
// XIM_SERVERS stays after its method died, its selection's owner not.
QVector<::Window> X11InputSynth::methodBases()
{
    QVector<::Window> bases;
    const Atom servers = XInternAtom(mDisplay, "XIM_SERVERS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), servers, 0, 64, False, XA_ATOM,
                           &type, &format, &items, &after, &data)
            == Success
        && type == XA_ATOM && format == 32) {
        const Atom *names = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < items; ++i) {
            const ::Window owner = XGetSelectionOwner(mDisplay, names[i]);
            if (owner != None && !bases.contains(owner & ~::Window(mIdMask)))
                bases.append(owner & ~::Window(mIdMask));
        }
    }
    if (data)
        XFree(data);
    return bases;
}

// The keys sent so far tell nothing more, and the program must be seen
// to read a reply anew.
void X11InputSynth::restartImCount()
{
    mIm.start = mIm.back = mIm.sent;
    mIm.outNs.clear();
    mIm.known = false;
}

// A reply of the method read by the program: "_server<id>_<n>", deleted;
// or a key the program hands to the method: "_client<n>", written. A
// reply that comes while none of ours is out is another's (the user's
// own key, a long commit) and counts for nothing.
void X11InputSynth::takeImRead(const XPropertyEvent &event)
{
    const bool reply = event.state == PropertyDelete && mIm.windows.contains(event.window);
    const bool handed = event.state == PropertyNewValue && mIm.methodWindows.contains(event.window);
    if (!reply && !handed)
        return;
    auto name = mImAtoms.find(event.atom);
    if (name == mImAtoms.end()) {
        if (mImAtoms.size() > 1024)
            mImAtoms.clear();
        char *text = XGetAtomName(mDisplay, event.atom);
        ImAtom kind = ImAtom::Other;
        if (text && std::strncmp(text, "_server", 7) == 0)
            kind = ImAtom::Reply;
        else if (text && std::strncmp(text, "_client", 7) == 0)
            kind = ImAtom::Handed;
        name = mImAtoms.insert(event.atom, kind);
        if (text)
            XFree(text);
    }
    if (handed) {
        if (*name == ImAtom::Handed)
            mIm.known = true;
        return;
    }
    if (*name != ImAtom::Reply)
        return;
    mIm.known = true;
    if (mIm.outNs.empty())
        return;
    mIm.outNs.pop_front();
    ++mIm.back;
}

}  // namespace X11Typing
