// What the server sends the X11 backend, and the focused program's answers
// to pings: when the keys sent have been read.
#include "Platform/InputSynthX11.h"

namespace X11Typing {

// Whether a window is one of this program's own, whose pings its own event
// loop answers only once the caller typing returns to it.
bool isOwnWindow(::Window window)
{
    const QWindowList windows = QGuiApplication::allWindows();
    for (const QWindow *own : windows) {
        if (own->handle() && ::Window(own->winId()) == window)
            return true;
    }
    return false;
}

// Reads what has arrived, without a round trip: answers, the ends of
// windows, map notices. A change of lent codes alone is checked against
// what they should hold: it is ours, or another typing tool borrowed the
// same codes. Takes the root window's events back once no ping waits.
void X11InputSynth::readNotices()
{
    bool lentChanged = false;
    while (XEventsQueued(mDisplay, QueuedAfterReading) > 0) {
        XEvent event;
        XNextEvent(mDisplay, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            if (event.xmapping.request == MappingModifier)
                mMapStale = true;
            continue;
        }
        if (event.type == ClientMessage) {
            takeAnswer(event.xclient);
            continue;
        }
        if (event.type == PropertyNotify) {
            takeImRead(event.xproperty);
            continue;
        }
        if (event.type == CreateNotify) {
            if (mIm.lost && mIm.client
                && (event.xcreatewindow.window & ~::Window(mIdMask)) == mIm.client) {
                const X11ErrorsIgnored guard;
                findImWindows();
            }
            continue;
        }
        if (event.type == DestroyNotify) {
            // Keys it had not read are read by nobody.
            const ::Window gone = event.xdestroywindow.window;
            if (mIm.windows.removeAll(gone) && mIm.windows.isEmpty()) {
                // The method restarted, or the program ended (another
                // may come with the same ids): new comm windows are
                // looked for before the next key.
                restartImCount();
                mIm.lost = true;
                mLastGuard = 0;
                // Its new ones are made on the root window: seen at once,
                // no key goes uncounted in between.
                XSelectInput(mDisplay, DefaultRootWindow(mDisplay),
                             SubstructureNotifyMask
                                 | (mWatchingAnswers ? StructureNotifyMask : NoEventMask));
            }
            if (gone == mTarget || gone == mFocus) {
                mFocus = None;
                mTarget = 0;
            }
            forgetWindow(gone);
            continue;
        }
        if (!mHasXkb || event.type != mXkbEvent)
            continue;
        const auto *any = reinterpret_cast<const XkbAnyEvent *>(&event);
        if (any->xkb_type == XkbNewKeyboardNotify) {
            mMapStale = true;
        } else if (any->xkb_type == XkbMapNotify) {
            const auto &map = *reinterpret_cast<const XkbMapNotifyEvent *>(&event);
            if (isOwnChange(map))
                continue;
            if (onlyLentCodes(map))
                lentChanged = true;
            else
                mMapStale = true;
        }
    }
    if (mMapStale) {
        mMapStale = false;
        loadMap();
    } else if (lentChanged) {
        checkLentCodes();
    }
    // Pings past every bound no longer hold anything.
    const qint64 now = mClock.nsecsElapsed();
    if (!mIm.outNs.empty() && now - mIm.outNs.front() > kStalledNs) {
        // The method keeps keys (an engine that eats them), went away, or
        // the keys went to another program: the count says nothing any
        // more. Keys the method was seen to pass on did not come back: the
        // text may not have arrived.
        if (mIm.known)
            mKeysNotBack = true;
        mIm.lost = mIm.known;
        restartImCount();
    }
    while (!mPingsOut.isEmpty() && now - mPingsOut.first().sentNs > kStalledNs)
        mPingsOut.erase(mPingsOut.begin());
    if (mPingsOut.isEmpty() && mWatchingAnswers) {
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay),
                     mIm.lost ? SubstructureNotifyMask : NoEventMask);
        XFlush(mDisplay);
        mWatchingAnswers = false;
    }
    if (mExpiry) {
        if (mPingsOut.isEmpty())
            mExpiry->stop();
        else
            mExpiry->start(int((mPingsOut.first().sentNs + kStalledNs - now) / kMs) + 1);
    }
}

// Our own change of the map comes back as notices too (one for each
// keyboard the server keeps); they need no reload, the map here has the
// change already.
bool X11InputSynth::isOwnChange(const XkbMapNotifyEvent &map)
{
    while (!mOwnChanges.isEmpty() && mOwnChanges.first() < map.serial)
        mOwnChanges.removeFirst();
    return !mOwnChanges.isEmpty() && mOwnChanges.first() == map.serial;
}

// An answer to a ping comes back to the root window. A program answers
// its pings in order, so it has read all that went to its window before.
void X11InputSynth::takeAnswer(const XClientMessageEvent &event)
{
    if (event.message_type != mProtocolsAtom || event.format != 32
        || Atom(event.data.l[0]) != mPingAtom)
        return;
    const auto found = mPingsOut.find(quint32(event.data.l[1]));
    if (found == mPingsOut.end())
        return;
    const ::Window window = found->window;
    // Older programs empty the fields after the time; the window
    // manager's own pings carry no tag.
    const bool tagged = ::Window(event.data.l[2]) == window && event.data.l[3] == kPingTag;
    const bool emptied = !event.data.l[2] && !event.data.l[3] && !event.data.l[4];
    if (!tagged && !emptied)
        return;
    const quint32 id = found.key();
    for (auto it = mPingsOut.begin(); it != mPingsOut.end() && it.key() <= id;) {
        if (it->window == window)
            it = mPingsOut.erase(it);
        else
            ++it;
    }
    quint32 &answered = mAnswered[window];
    answered = qMax(answered, id);
}

// The window to ping for keys that go to focus: the focus or the first
// window above it that lists pings, and only when one program owns both
// (an answer from another says nothing of the one reading the keys);
// 0 when there is none, one of this program's own windows included.
// Call with errors ignored.
::Window X11InputSynth::pingWindowOf(::Window focus)
{
    if (focus == None || focus == PointerRoot)
        return 0;
    const ::Window root = DefaultRootWindow(mDisplay);
    ::Window found = 0;
    for (::Window window = focus; window && window != root;) {
        Atom *protocols = nullptr;
        int count = 0;
        if (XGetWMProtocols(mDisplay, window, &protocols, &count)) {
            for (int i = 0; i < count; ++i) {
                if (protocols[i] == mPingAtom)
                    found = window;
            }
            XFree(protocols);
        }
        if (found)
            break;
        window = X11Focus::parentOf(mDisplay, window);
    }
    const bool sameProgram = (found & ~mIdMask) == (focus & ~mIdMask);
    return found && sameProgram && !isOwnWindow(found) ? found : 0;
}

// Asks the server for the focus (one round trip); true when the window
// to ping changed.
bool X11InputSynth::checkTarget()
{
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(mDisplay, &focus, &revert);
    if (focus == mFocus) {
        if (mIm.lost && mClock.nsecsElapsed() - mIm.lookedNs > kImLookAgainNs) {
            const X11ErrorsIgnored guard;
            findImWindows();
            XSync(mDisplay, False);
        }
        return false;
    }
    mFocus = focus;
    const X11ErrorsIgnored guard;
    watchInputMethodOf(focus);
    const ::Window target = pingWindowOf(focus);
    const bool changed = target != mTarget;
    if (changed) {
        // Its end is watched: a window made later may get the same id.
        if (mTarget)
            XSelectInput(mDisplay, mTarget, NoEventMask);
        if (target)
            XSelectInput(mDisplay, target, StructureNotifyMask);
        mTarget = target;
        // Whether it answers is learnt afresh; answers of windows nothing
        // waits for any more are let go.
        forgetWindow(mTarget);
        for (auto it = mAnswered.begin(); it != mAnswered.end();) {
            if (!isPinged(it.key()))
                it = mAnswered.erase(it);
            else
                ++it;
        }
    }
    XSync(mDisplay, False);
    tookRoundTrip();
    return changed;
}

// What was learnt of a window's answers, when it ends or is pinged anew.
void X11InputSynth::forgetWindow(::Window window)
{
    mAnswered.remove(window);
    for (auto it = mPingsOut.begin(); it != mPingsOut.end();) {
        if (it->window == window)
            it = mPingsOut.erase(it);
        else
            ++it;
    }
}

bool X11InputSynth::isPinged(::Window window) const
{
    if (mLastKeyPinged == window)
        return true;
    for (const Spare &spare : mSpares) {
        for (const Level &level : spare.level) {
            if (level.mapPinged == window || level.usePinged == window)
                return true;
        }
    }
    return false;
}

// A ping to the target, if there is one; its id, or 0.
quint32 X11InputSynth::ping()
{
    if (!mTarget)
        return 0;
    const X11ErrorsIgnored guard;
    if (!mWatchingAnswers) {
        // Programs answer with either mask: Qt's is not the one the
        // protocol names. Only while an answer is awaited: the root
        // window tells of every window on the desktop.
        XSelectInput(mDisplay, DefaultRootWindow(mDisplay),
                     StructureNotifyMask | SubstructureNotifyMask);
        mWatchingAnswers = true;
    }
    if (++mPingId == 0)
        ++mPingId;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = mTarget;
    event.xclient.message_type = mProtocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(mPingAtom);
    event.xclient.data.l[1] = long(mPingId);
    event.xclient.data.l[2] = long(mTarget);
    event.xclient.data.l[3] = kPingTag;
    XSendEvent(mDisplay, mTarget, False, NoEventMask, &event);
    const qint64 now = mClock.nsecsElapsed();
    mPingsOut.insert(mPingId, Ping{mTarget, now});
    if (mExpiry && !mExpiry->isActive())
        mExpiry->start(int(kStalledNs / kMs) + 1);
    return mPingId;
}

// When what came before a ping has surely been taken in by the program
// that reads the keys: at once once it answered; a program known to
// answer is waited for while it has the focus, up to kStalledNs; else
// the time rule holds (or the answer, if it comes sooner).
qint64 X11InputSynth::takenInNs(quint32 pingId, ::Window pinged, quint64 keys, qint64 sinceNs,
                                qint64 ruleNs) const
{
    if (keys > mIm.start) {
        if (keys <= mIm.back)
            return sinceNs;
        if (mIm.known)
            return sinceNs + kStalledNs;
    }
    if (pingId) {
        const auto answered = mAnswered.constFind(pinged);
        if (answered != mAnswered.constEnd()) {
            if (*answered >= pingId)
                return sinceNs;
            if (pinged == mTarget)
                return sinceNs + kStalledNs;
        }
    }
    return sinceNs + ruleNs;
}

// When a level may take a new character: its last keys were read.
qint64 X11InputSynth::freeNs(const Level &level) const
{
    if (level.usedNs < 0)
        return -1;
    return takenInNs(level.usePing, level.usePinged, level.useKeys, level.usedNs, kReadSettleNs);
}

// When its key may be pressed: its character is looked up with its
// new meaning.
qint64 X11InputSynth::pressableNs(const Level &level) const
{
    if (level.mappedNs < 0)
        return -1;
    return takenInNs(level.mapPing, level.mapPinged, 0, level.mappedNs, kMapSettleNs);
}

// When every key sent so far has surely been read; before now when
// none was sent.
qint64 X11InputSynth::quietNs() const
{
    if (mLastKeyNs < 0)
        return -1;
    return takenInNs(mLastKeyPing, mLastKeyPinged, mIm.sent, mLastKeyNs, kReadSettleNs);
}

// A ping after the keys sent so far: its answer says they were read.
void X11InputSynth::pingAfterKeys()
{
    mLastKeyPing = ping();
    mLastKeyPinged = mLastKeyPing ? mTarget : 0;
    XFlush(mDisplay);
}

}  // namespace X11Typing
