// XTest backend of InputSynth. Only this file sees the X11 headers.
#include "Platform/InputSynth.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>
#include <QWindow>

#include <atomic>
#include <mutex>

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Exported by libX11 (its input methods use it) without a public header.
extern "C" unsigned int KeySymToUcs4(KeySym keysym);

namespace {

// Key codes any X11 backend of this process borrows for text, one bit each.
std::atomic<quint64> gBorrowedCodes[4];

void markBorrowed(int code)
{
    gBorrowedCodes[code / 64] |= quint64(1) << (code % 64);
}

// Windows virtual-key codes the program uses, as X key symbols.
KeySym keySymForVirtualKey(int vk)
{
    if (vk >= 0x41 && vk <= 0x5A)  // A..Z: the unshifted symbol sits on the key
        return XK_a + (vk - 0x41);
    if (vk >= 0x30 && vk <= 0x39)
        return XK_0 + (vk - 0x30);
    if (vk >= 0x60 && vk <= 0x69)
        return XK_KP_0 + (vk - 0x60);
    if (vk >= 0x70 && vk <= 0x87)  // F1..F24
        return XK_F1 + (vk - 0x70);
    static const QHash<int, KeySym> table = {
        {0x08, XK_BackSpace},   {0x09, XK_Tab},          {0x0D, XK_Return},
        {0x10, XK_Shift_L},     {0x11, XK_Control_L},    {0x12, XK_Alt_L},
        {0x13, XK_Pause},       {0x14, XK_Caps_Lock},    {0x1B, XK_Escape},
        {0x20, XK_space},       {0x21, XK_Prior},        {0x22, XK_Next},
        {0x23, XK_End},         {0x24, XK_Home},         {0x25, XK_Left},
        {0x26, XK_Up},          {0x27, XK_Right},        {0x28, XK_Down},
        {0x2C, XK_Print},       {0x2D, XK_Insert},       {0x2E, XK_Delete},
        {0x5B, XK_Super_L},     {0x5C, XK_Super_R},      {0x5D, XK_Menu},
        {0x6A, XK_KP_Multiply}, {0x6B, XK_KP_Add},       {0x6D, XK_KP_Subtract},
        {0x6E, XK_KP_Decimal},  {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},
        {0x91, XK_Scroll_Lock}, {0xA0, XK_Shift_L},      {0xA1, XK_Shift_R},
        {0xA2, XK_Control_L},   {0xA3, XK_Control_R},    {0xA4, XK_Alt_L},
        {0xA5, XK_Alt_R},       {0xBA, XK_semicolon},    {0xBB, XK_equal},
        {0xBC, XK_comma},       {0xBD, XK_minus},        {0xBE, XK_period},
        {0xBF, XK_slash},       {0xC0, XK_grave},        {0xDB, XK_bracketleft},
        {0xDC, XK_backslash},   {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
    };
    return table.value(vk, NoSymbol);
}

// Key events on keys of the map that carry typed text, not yet seen by the
// hook: their send times in order, per code and press or release. Those
// the hook never takes (it may not run) expire.
constexpr qint64 kTypedExpiryMs = 2000;
QMutex gTypedMutex;
QHash<int, QVector<qint64>> gTyped;
QElapsedTimer gTypedClock;

void noteTyped(int code, bool press)
{
    QMutexLocker locker(&gTypedMutex);
    if (!gTypedClock.isValid())
        gTypedClock.start();
    QVector<qint64> &sent = gTyped[code * 2 + (press ? 1 : 0)];
    const qint64 now = gTypedClock.elapsed();
    while (!sent.isEmpty() && now - sent.first() > kTypedExpiryMs)
        sent.removeFirst();
    sent.append(now);
}

// Windows of other programs may vanish at any time: errors about them are
// expected while a guard lives, and a round trip before it ends takes them in.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}
class ErrorsIgnored
{
public:
    ErrorsIgnored() : mPrevious(XSetErrorHandler(ignoreErrors)) {}
    ~ErrorsIgnored() { XSetErrorHandler(mPrevious); }
    ErrorsIgnored(const ErrorsIgnored &) = delete;
    ErrorsIgnored &operator=(const ErrorsIgnored &) = delete;

private:
    XErrorHandler mPrevious;
};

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

class X11InputSynth;

// The backends alive now. The shared one is never deleted, and the X server
// keeps a changed mapping after its client has gone, so the borrowed key
// codes are emptied when the application ends as well; otherwise the next
// program on the display finds no spare code.
QMutex gLiveMutex;
QVector<X11InputSynth *> gLive;
std::once_flag gGiveBackAtEnd;
void giveBackAll();

class X11InputSynth : public InputSynth
{
public:
    explicit X11InputSynth(Display *display) : mDisplay(display)
    {
        mClock.start();
        mProtocolsAtom = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        mPingAtom = XInternAtom(mDisplay, "_NET_WM_PING", False);
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        mHasXkb = XkbQueryExtension(mDisplay, &opcode, &mXkbEvent, &error, &major, &minor);
        if (mHasXkb) {
            // Layout switches and other programs' map changes arrive as
            // notices on this connection, read between characters.
            XkbSelectEvents(mDisplay, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                            XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
        }
        loadMap();
        std::call_once(gGiveBackAtEnd, [] { qAddPostRoutine(giveBackAll); });
        QMutexLocker locker(&gLiveMutex);
        gLive.append(this);
    }
    ~X11InputSynth() override
    {
        {
            QMutexLocker locker(&gLiveMutex);
            gLive.removeAll(this);
        }
        giveBack();
        if (mXkb)
            XkbFreeKeyboard(mXkb, 0, True);
        XCloseDisplay(mDisplay);
    }

    // Empties every key code borrowed so far; a later character borrows again.
    void giveBack()
    {
        KeySym none[2] = {NoSymbol, NoSymbol};
        for (Spare &spare : mSpares) {
            if (spare.lent())
                XChangeKeyboardMapping(mDisplay, spare.code, 2, none, 1);
            spare.codePoint[0] = spare.codePoint[1] = 0;
        }
        mSpareFor.clear();
        XSync(mDisplay, False);
    }

    void keyEvent(int virtualKey, bool up) override
    {
        readNotices();
        const KeySym sym = keySymForVirtualKey(virtualKey);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
        if (code == 0) {
            qDebug().noquote().nospace() << "X11InputSynth: no key for virtual key " << virtualKey;
            return;
        }
        XTestFakeKeyEvent(mDisplay, code, up ? False : True, CurrentTime);
        XFlush(mDisplay);
    }

    void keyChord(const QList<int> &virtualKeys) override
    {
        readNotices();
        QVector<KeyCode> codes;
        for (int virtualKey : virtualKeys) {
            const KeySym sym = keySymForVirtualKey(virtualKey);
            const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
            if (code == 0) {
                qDebug().noquote().nospace()
                    << "X11InputSynth: no key for virtual key " << virtualKey;
                return;
            }
            codes.append(code);
        }
        // The modifier keys down now that the chord does not name; a lock
        // (Caps Lock) changes no shortcut.
        QVector<KeyCode> lifted;
        char down[32];
        XQueryKeymap(mDisplay, down);
        if (XModifierKeymap *map = XGetModifierMapping(mDisplay)) {
            for (int modifier = 0; modifier < 8; ++modifier) {
                if (modifier == LockMapIndex)
                    continue;
                for (int i = 0; i < map->max_keypermod; ++i) {
                    const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
                    if (code && (down[code / 8] & (1 << (code % 8))) && !codes.contains(code)
                        && !lifted.contains(code))
                        lifted.append(code);
                }
            }
            XFreeModifiermap(map);
        }
        const auto send = [this](KeyCode code, bool press) {
            XTestFakeKeyEvent(mDisplay, code, press ? True : False, CurrentTime);
        };
        for (const KeyCode code : qAsConst(lifted)) {
            noteTyped(code, false);
            send(code, false);
        }
        for (const KeyCode code : qAsConst(codes))
            send(code, true);
        for (int i = codes.size() - 1; i >= 0; --i)
            send(codes.at(i), false);
        for (const KeyCode code : qAsConst(lifted)) {
            noteTyped(code, true);
            send(code, true);
        }
        XFlush(mDisplay);
    }

    void xButton1Event(bool up) override
    {
        // X numbers the first extra button 8.
        XTestFakeButtonEvent(mDisplay, 8, up ? False : True, CurrentTime);
        XFlush(mDisplay);
    }

    // The code point a unit completes, with the high surrogate before it;
    // false for a high surrogate and for a low one without its pair.
    bool completedCodePoint(ushort unit, uint *codePoint) const
    {
        if (QChar::isHighSurrogate(unit))
            return false;
        *codePoint = unit;
        if (QChar::isLowSurrogate(unit)) {
            if (!mHighSurrogate)
                return false;
            *codePoint = QChar::surrogateToUcs4(mHighSurrogate, unit);
        }
        return true;
    }

    int sendUnicode(ushort unit) override
    {
        if (QChar::isHighSurrogate(unit)) {
            mHighSurrogate = unit;
            return 2;
        }
        uint codePoint = 0;
        if (!completedCodePoint(unit, &codePoint))
            return 0;
        mHighSurrogate = 0;
        readNotices();
        Modifiers mods;
        if (mXkb && !readModifiers(&mods))
            return 0;
        if (typeFromKeymap(codePoint, mods))
            return 2;
        return typeBorrowed(codePoint, mods) ? 2 : 0;
    }

    int unicodeDelayMs(ushort unit) override
    {
        uint codePoint = 0;
        if (!completedCodePoint(unit, &codePoint))
            return 0;
        readNotices();
        if (mStrokes.contains(codePoint) || mSpareFor.contains(codePoint))
            return 0;
        int next = nextSlot(codePoint, mLastFixedMods);
        if (next < 0)
            return 0;
        qint64 wait = waitNs(next);
        if (wait > 0 && !mPingsOut.isEmpty()) {
            // An answer may free a level any moment: the caller asks again
            // shortly instead of waiting here.
            if (checkTargetDue()) {
                next = nextSlot(codePoint, mLastFixedMods);
                wait = waitNs(next);
            }
            wait = qMin(wait, kAnswerPollNs);
        }
        return int((wait + 999999) / 1000000);
    }

private:
    // A character the keyboard map holds: its key and the modifiers
    // (Shift, level 3) it needs on top of the locked and latched ones.
    struct Stroke
    {
        KeyCode code;
        unsigned mods;
    };
    // The modifiers of the keyboard as the server has them now.
    struct Modifiers
    {
        unsigned held = 0;   // keys down
        unsigned fixed = 0;  // locked and latched
        int group = 0;
    };
    // A key code without symbols, lent to two characters at a time: one
    // typed plain, one with Shift. Each of the two levels is a slot of its
    // own that settles on its own; the level not changed keeps its symbol,
    // so its key events still unread stay right.
    struct Spare
    {
        KeyCode code = 0;
        uint codePoint[2] = {0, 0};        // what each level types now; 0: nothing
        qint64 usedNs[2] = {-1, -1};       // when its last key event went out
        unsigned long serial[2] = {0, 0};  // the request that sent it
        quint32 ping[2] = {0, 0};          // the ping sent after it; 0: none
        ::Window pinged[2] = {0, 0};       // the window that ping went to
        bool lent() const { return codePoint[0] || codePoint[1]; }
    };
    struct Ping
    {
        ::Window window;
        qint64 sentNs;
    };

    // A focused program may read a key event well after the server sent
    // it (seconds, when it is busy), and it looks the key up in the map as
    // it stands when it reads the map notice before it: a lent level gets a
    // new character only once the program has read its last key events.
    // Right after them the focused window gets a ping ("_NET_WM_PING"),
    // which a program that lists it in its protocols answers from its event
    // loop once it has taken the keys before it off its queue. A level whose
    // ping was answered still rests kSettleNs after its last use, as it
    // always did. A window that never answered, lists no pings or has lost
    // the focus holds the level kUnansweredNs; a window that answers is
    // waited for while it has the focus, up to kStalledNs. When every
    // spare level is held, typing waits. A standard map leaves some 17
    // codes free, 34 levels: new characters on every unit then still go at
    // about 34 a second, characters lent before at the full pace.
    static constexpr qint64 kSettleNs = 1000LL * 1000 * 1000;
    static constexpr qint64 kUnansweredNs = 5 * kSettleNs;
    static constexpr qint64 kStalledNs = 30 * kSettleNs;
    // How soon a caller that waits for an answer asks again, and how often
    // the focus is looked up meanwhile.
    static constexpr qint64 kAnswerPollNs = 10LL * 1000 * 1000;
    static constexpr qint64 kTargetCheckNs = 100LL * 1000 * 1000;
    // Marks the pings of this backend apart from the window manager's.
    static constexpr long kPingTag = 0x566d7854;

    // The keyboard state (one round trip); false when the server gives none.
    bool readModifiers(Modifiers *mods)
    {
        XkbStateRec state;
        if (XkbGetState(mDisplay, XkbUseCoreKbd, &state) != Success)
            return false;
        mods->held = state.base_mods;
        mods->fixed = state.latched_mods | state.locked_mods;
        mods->group = state.group;
        mLastFixedMods = mods->fixed;
        return true;
    }

    void loadMap()
    {
        if (mXkb)
            XkbFreeKeyboard(mXkb, 0, True);
        mXkb = mHasXkb ? XkbGetMap(mDisplay, XkbAllClientInfoMask, XkbUseCoreKbd) : nullptr;
        mStrokes.clear();
        mStrokesFor = ~0u;
        mShiftCode = mLevel3Code = 0;
        mLevel3Mask = 0;
        findSpareKeyCodes();
        qDebug().noquote().nospace()
            << "X11InputSynth: keyboard map read, " << mSpares.size() << " spare key codes";
        if (!mXkb)
            return;
        for (int code = mXkb->min_key_code; code <= mXkb->max_key_code; ++code) {
            const KeySym sym = XkbKeycodeToKeysym(mDisplay, KeyCode(code), 0, 0);
            const unsigned mask = mXkb->map->modmap[code];
            if (!mShiftCode && (sym == XK_Shift_L || sym == XK_Shift_R) && (mask & ShiftMask))
                mShiftCode = KeyCode(code);
            if (!mLevel3Code && sym == XK_ISO_Level3_Shift && mask) {
                mLevel3Code = KeyCode(code);
                mLevel3Mask = mask;
            }
        }
    }

    // Reads the notices that have arrived, without a round trip. A change
    // of lent codes alone is checked against what they should hold: it is
    // ours, or another typing tool borrowed the same codes.
    void readNotices()
    {
        bool lentChanged = false;
        while (XEventsQueued(mDisplay, QueuedAfterReading) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == MappingNotify) {
                XRefreshKeyboardMapping(&event.xmapping);
                continue;
            }
            if (event.type == ClientMessage) {
                takeAnswer(event.xclient);
                continue;
            }
            if (event.type == DestroyNotify) {
                // Keys it had not read are read by nobody.
                const ::Window gone = event.xdestroywindow.window;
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
            if (any->xkb_type == XkbNewKeyboardNotify)
                mMapStale = true;
            else if (any->xkb_type == XkbMapNotify) {
                if (onlyLentCodes(*reinterpret_cast<const XkbMapNotifyEvent *>(&event)))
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
        while (!mPingsOut.isEmpty() && now - mPingsOut.first().sentNs > kStalledNs)
            mPingsOut.erase(mPingsOut.begin());
        if (mPingsOut.isEmpty() && mWatchingAnswers) {
            XSelectInput(mDisplay, DefaultRootWindow(mDisplay), NoEventMask);
            mWatchingAnswers = false;
        }
    }

    // An answer to a ping comes back to the root window. A program answers
    // its pings in order, so it has read all that went to its window before.
    void takeAnswer(const XClientMessageEvent &event)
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

    // The window the keys go to that takes pings: the focus or the first
    // window above it that lists them; 0 when there is none (one of this
    // program's own included). Call with errors ignored.
    ::Window pingWindowOf(::Window focus)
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
            ::Window rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int childCount = 0;
            if (!XQueryTree(mDisplay, window, &rootReturn, &parent, &children, &childCount))
                break;
            if (children)
                XFree(children);
            window = parent;
        }
        return found && !isOwnWindow(found) ? found : 0;
    }

    // Asks the server for the focus (one round trip); true when the window
    // to ping changed.
    bool checkTarget()
    {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        mTargetCheckedNs = mClock.nsecsElapsed();
        if (focus == mFocus)
            return false;
        mFocus = focus;
        const ErrorsIgnored guard;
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
        return changed;
    }

    // What was learnt of a window's answers, when it ends or is pinged anew.
    void forgetWindow(::Window window)
    {
        mAnswered.remove(window);
        for (auto it = mPingsOut.begin(); it != mPingsOut.end();) {
            if (it->window == window)
                it = mPingsOut.erase(it);
            else
                ++it;
        }
    }
    bool checkTargetDue()
    {
        if (mClock.nsecsElapsed() - mTargetCheckedNs < kTargetCheckNs)
            return false;
        return checkTarget();
    }

    bool isPinged(::Window window) const
    {
        for (const Spare &spare : mSpares) {
            if (spare.pinged[0] == window || spare.pinged[1] == window)
                return true;
        }
        return false;
    }

    void sendPing(::Window window)
    {
        if (!mWatchingAnswers) {
            // Programs answer with either mask: Qt's is not the one the
            // protocol names.
            XSelectInput(mDisplay, DefaultRootWindow(mDisplay),
                         StructureNotifyMask | SubstructureNotifyMask);
            mWatchingAnswers = true;
        }
        if (++mPingId == 0)
            ++mPingId;
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = mProtocolsAtom;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(mPingAtom);
        event.xclient.data.l[1] = long(mPingId);
        event.xclient.data.l[2] = long(window);
        event.xclient.data.l[3] = kPingTag;
        XSendEvent(mDisplay, window, False, NoEventMask, &event);
        mPingsOut.insert(mPingId, Ping{window, mClock.nsecsElapsed()});
    }

    // After the key events of a level: a ping to the window they went to,
    // whose answer says it has read them.
    void pingAfterKeys(Spare *spare, int level)
    {
        const ErrorsIgnored guard;
        if (mTarget)
            sendPing(mTarget);
        // The round trip also takes in an error of a window gone meanwhile.
        if (checkTarget() && mTarget) {
            sendPing(mTarget);
            XSync(mDisplay, False);
        }
        spare->ping[level] = mTarget ? mPingId : 0;
        spare->pinged[level] = mTarget;
    }

    // The server's whole key map (free it with XFree), its code range and
    // the symbols each code holds.
    KeySym *readKeyboardMapping(int *minCode, int *maxCode, int *perCode) const
    {
        XDisplayKeycodes(mDisplay, minCode, maxCode);
        return XGetKeyboardMapping(mDisplay, KeyCode(*minCode), *maxCode - *minCode + 1, perCode);
    }

    // A lent code that no longer holds its character is free again, but
    // settles first: the other tool's key on it may still be unread. One
    // that holds a symbol of someone else's is no longer spare.
    void checkLentCodes()
    {
        if (mSpares.isEmpty())
            return;
        int minCode = 0;
        int maxCode = 0;
        int perCode = 0;
        KeySym *map = readKeyboardMapping(&minCode, &maxCode, &perCode);
        if (!map)
            return;
        bool lost = false;
        for (int index = 0; index < mSpares.size(); ++index) {
            Spare &spare = mSpares[index];
            const KeySym *syms = map + (spare.code - minCode) * perCode;
            if (holds(syms, perCode, spare))
                continue;
            const bool empty = holds(syms, perCode, Spare());
            for (int level = 0; level < 2; ++level) {
                forget(index * 2 + level);
                spare.codePoint[level] = 0;
                spare.usedNs[level] = mClock.nsecsElapsed();
            }
            lost = lost || !empty;
        }
        XFree(map);
        if (lost)
            findSpareKeyCodes();
    }

    bool onlyLentCodes(const XkbMapNotifyEvent &e) const
    {
        if ((e.changed & (XkbKeyTypesMask | XkbVirtualModsMask)) && e.num_types > 0)
            return false;
        const auto lent = [this](int first, int count) {
            for (int code = first; code < first + count; ++code) {
                if (!isSpare(code))
                    return false;
            }
            return true;
        };
        return lent(e.first_key_sym, e.num_key_syms) && lent(e.first_key_act, e.num_key_acts)
               && lent(e.first_key_behavior, e.num_key_behaviors)
               && lent(e.first_key_explicit, e.num_key_explicit)
               && lent(e.first_modmap_key, e.num_modmap_keys)
               && lent(e.first_vmodmap_key, e.num_vmodmap_keys);
    }

    bool isSpare(int code) const
    {
        for (const Spare &spare : mSpares) {
            if (spare.code == code)
                return true;
        }
        return false;
    }

    static KeySym symbolFor(uint codePoint)
    {
        // Latin-1 has legacy symbols that older clients understand; all else
        // uses the Unicode symbol range.
        return (codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF)
                   ? KeySym(codePoint)
                   : KeySym(0x01000000 + codePoint);
    }

    // The plain and the shifted symbol a lent code is given. A level
    // without a character of its own repeats the other one, as a code lent
    // to one character always had it.
    static void symbolsOf(const Spare &spare, KeySym *plain, KeySym *shifted)
    {
        const uint first = spare.codePoint[0] ? spare.codePoint[0] : spare.codePoint[1];
        const uint second = spare.codePoint[1] ? spare.codePoint[1] : spare.codePoint[0];
        *plain = first ? symbolFor(first) : NoSymbol;
        *shifted = second ? symbolFor(second) : NoSymbol;
    }

    // Whether a code's symbols (perCode of them) are what lending it as
    // spare has it leaves; an empty Spare: no symbols. The server may leave
    // out a repeated symbol, and repeat the symbols in the columns of other
    // groups.
    static bool holds(const KeySym *syms, int perCode, const Spare &spare)
    {
        KeySym plain = NoSymbol;
        KeySym shifted = NoSymbol;
        symbolsOf(spare, &plain, &shifted);
        if (perCode < 1 || syms[0] != plain)
            return false;
        if (perCode > 1 && syms[1] != shifted && !(syms[1] == NoSymbol && shifted == plain))
            return false;
        for (int i = 2; i < perCode; ++i) {
            if (syms[i] != NoSymbol && syms[i] != plain && syms[i] != shifted)
                return false;
        }
        return true;
    }

    static bool isCased(KeySym sym, bool upper)
    {
        KeySym lower = NoSymbol;
        KeySym capital = NoSymbol;
        XConvertCase(sym, &lower, &capital);
        return lower != capital && sym == (upper ? capital : lower);
    }

    // Key codes without symbols; those already lent keep their character
    // when the map is read again. The codes of F13..F24 are left alone:
    // the mouse sends F23 and F24, and a standard map leaves some of them
    // empty.
    void findSpareKeyCodes()
    {
        QVector<Spare> previous;
        previous.swap(mSpares);
        mSpareFor.clear();
        int minCode = 0;
        int maxCode = 0;
        int perCode = 0;
        KeySym *map = readKeyboardMapping(&minCode, &maxCode, &perCode);
        if (!map)
            return;
        for (int code = maxCode; code >= minCode; --code) {
            if (code >= kF13Code && code <= kF24Code)
                continue;
            const KeySym *syms = map + (code - minCode) * perCode;
            Spare spare;
            spare.code = KeyCode(code);
            for (const Spare &old : qAsConst(previous)) {
                if (old.code == code)
                    spare = old;
            }
            const bool empty = holds(syms, perCode, Spare());
            const bool ours = spare.lent() && holds(syms, perCode, spare);
            if (!empty && !ours)
                continue;
            for (int level = 0; level < 2; ++level) {
                if (empty)
                    spare.codePoint[level] = 0;
                if (spare.codePoint[level])
                    mSpareFor.insert(spare.codePoint[level], mSpares.size() * 2 + level);
            }
            mSpares.append(spare);
            markBorrowed(code);
        }
        XFree(map);
    }

    // The strokes for the keyboard state: locked and latched modifiers and
    // the group decide what each key types.
    void buildStrokes(unsigned fixedMods, int group)
    {
        const unsigned key = fixedMods | unsigned(group) << 8;
        if (key == mStrokesFor)
            return;
        mStrokesFor = key;
        mStrokes.clear();
        if (!mXkb)
            return;
        QVector<unsigned> options = {0, ShiftMask};
        if (mLevel3Code)
            options << mLevel3Mask << (ShiftMask | mLevel3Mask);
        for (const unsigned option : qAsConst(options)) {
            if ((option & ShiftMask) && !mShiftCode)
                continue;
            const unsigned state = XkbBuildCoreState(fixedMods | option, group);
            for (int code = mXkb->min_key_code; code <= mXkb->max_key_code; ++code) {
                if (isSpare(code))
                    continue;
                unsigned consumed = 0;
                KeySym sym = NoSymbol;
                if (!XkbTranslateKeyCode(mXkb, KeyCode(code), state, &consumed, &sym)
                    || sym == NoSymbol)
                    continue;
                // The keypad follows Num Lock, which may change at any time.
                if (sym >= XK_KP_Space && sym <= XK_KP_Equal)
                    continue;
                // Caps Lock that the key does not use changes letters on the
                // way; such keys are left to the lent codes.
                if ((fixedMods & LockMask) && !(consumed & LockMask)) {
                    KeySym lower = NoSymbol, upper = NoSymbol;
                    XConvertCase(sym, &lower, &upper);
                    if (lower != upper)
                        continue;
                }
                const uint codePoint = KeySymToUcs4(sym);
                if (codePoint < 0x20 || codePoint == 0x7F || mStrokes.contains(codePoint))
                    continue;
                mStrokes.insert(codePoint, Stroke{KeyCode(code), option});
            }
        }
    }

    // Types the character with its own key when the map holds it.
    bool typeFromKeymap(uint codePoint, const Modifiers &mods)
    {
        if (!mXkb)
            return false;
        buildStrokes(mods.fixed, mods.group);
        const auto found = mStrokes.constFind(codePoint);
        if (found == mStrokes.constEnd())
            return false;
        strike(*found, mods, true);
        XFlush(mDisplay);
        return true;
    }

    // Presses and releases the stroke's key with the modifiers it needs,
    // putting those the user holds back as they were. Key events on keys of
    // the map are noted for the hook; those on a lent code need no note.
    void strike(const Stroke &stroke, const Modifiers &mods, bool noteKey)
    {
        const unsigned held = mods.held;
        const unsigned fixed = mods.fixed;
        // Modifier keys the user holds that this character must not see.
        QVector<KeyCode> lifted;
        if (mXkb && (held & ~stroke.mods)) {
            char down[32];
            XQueryKeymap(mDisplay, down);
            for (int code = mXkb->min_key_code; code <= mXkb->max_key_code; ++code) {
                if ((down[code / 8] & (1 << (code % 8)))
                    && (mXkb->map->modmap[code] & held & ~stroke.mods))
                    lifted.append(KeyCode(code));
            }
        }
        QVector<KeyCode> pressed;
        const unsigned missing = stroke.mods & ~(held | fixed);
        if (missing & ShiftMask)
            pressed.append(mShiftCode);
        if (mLevel3Mask && (missing & mLevel3Mask))
            pressed.append(mLevel3Code);
        const auto send = [this](KeyCode code, bool press, bool note) {
            if (note)
                noteTyped(code, press);
            XTestFakeKeyEvent(mDisplay, code, press ? True : False, CurrentTime);
        };
        for (const KeyCode code : qAsConst(lifted))
            send(code, false, true);
        for (const KeyCode code : qAsConst(pressed))
            send(code, true, true);
        send(stroke.code, true, noteKey);
        send(stroke.code, false, noteKey);
        for (int i = pressed.size() - 1; i >= 0; --i)
            send(pressed.at(i), false, true);
        for (const KeyCode code : qAsConst(lifted))
            send(code, true, true);
    }

    // Slots number the levels of the spare codes: code index * 2 + level.
    // When the slot may take a new character, on mClock; before now when
    // it may at once.
    qint64 readyNs(int slot) const
    {
        const Spare &spare = mSpares.at(slot / 2);
        const int level = slot % 2;
        const qint64 used = spare.usedNs[level];
        if (used < 0)
            return used;
        const auto answered = mAnswered.constFind(spare.pinged[level]);
        if (spare.ping[level] && answered != mAnswered.constEnd()) {
            if (*answered >= spare.ping[level])
                return used + kSettleNs;
            if (spare.pinged[level] == mTarget)
                return used + kStalledNs;
        }
        return used + kUnansweredNs;
    }
    qint64 waitNs(int slot) const { return qMax<qint64>(0, readyNs(slot) - mClock.nsecsElapsed()); }

    // The slot's character is looked up there no more.
    void forget(int slot)
    {
        const uint codePoint = mSpares.at(slot / 2).codePoint[slot % 2];
        if (codePoint && mSpareFor.value(codePoint, -1) == slot)
            mSpareFor.remove(codePoint);
    }

    // Whether a level may type codePoint. The shifted level needs a Shift
    // key, the plain one no Shift locked. A lowercase letter plain beside
    // an uppercase one shifted would make the server treat the code as a
    // letter key, which Caps Lock turns to the other level.
    bool slotFits(int slot, uint codePoint, unsigned fixedMods) const
    {
        const int level = slot % 2;
        if (level == 1 && !mShiftCode)
            return false;
        if (level == 0 && (fixedMods & ShiftMask))
            return false;
        const uint other = mSpares.at(slot / 2).codePoint[1 - level];
        if (!other)
            return true;
        const KeySym plain = symbolFor(level == 0 ? codePoint : other);
        const KeySym shifted = symbolFor(level == 0 ? other : codePoint);
        return !(isCased(plain, false) && isCased(shifted, true));
    }

    // The slot for a new character: the fitting one free soonest, of
    // those free now the one used longest ago; -1 when there is none.
    int nextSlot(uint codePoint, unsigned fixedMods) const
    {
        const qint64 now = mClock.nsecsElapsed();
        int best = -1;
        qint64 bestReady = 0;
        qint64 bestUsed = 0;
        for (int slot = 0; slot < mSpares.size() * 2; ++slot) {
            if (!slotFits(slot, codePoint, fixedMods))
                continue;
            const qint64 ready = qMax(now, readyNs(slot));
            const qint64 used = mSpares.at(slot / 2).usedNs[slot % 2];
            if (best < 0 || ready < bestReady || (ready == bestReady && used < bestUsed)) {
                best = slot;
                bestReady = ready;
                bestUsed = used;
            }
        }
        return best;
    }

    // The slot for a new character once it may take one. Blocks only a
    // caller that did not wait as unicodeDelayMs said: until an answer or
    // the time rule frees a level, reading the notices meanwhile.
    int freeSlot(uint codePoint, Modifiers *mods)
    {
        bool waited = false;
        for (;;) {
            const int slot = nextSlot(codePoint, mods->fixed);
            if (slot < 0)
                return -1;
            const qint64 wait = waitNs(slot);
            if (wait <= 0 && !waited)
                return slot;
            if (wait <= 0) {
                // The user may have pressed keys meanwhile.
                waited = false;
                if (mXkb && !readModifiers(mods))
                    return -1;
                continue;
            }
            waited = true;
            if (XEventsQueued(mDisplay, QueuedAlready) == 0) {
                pollfd connection = {ConnectionNumber(mDisplay), POLLIN, 0};
                ::poll(&connection, 1, int((qMin(wait, kAnswerPollNs) + 999999) / 1000000));
            }
            readNotices();
            checkTargetDue();
        }
    }

    bool typeBorrowed(uint codePoint, Modifiers mods)
    {
        int slot = mSpareFor.value(codePoint, -1);
        if (slot >= 0 && slot % 2 == 0 && (mods.fixed & ShiftMask))
            slot = -1;  // Shift was locked since: the plain level types shifted
        if (slot < 0) {
            // Slower rather than misread: wait for a level to be free.
            slot = freeSlot(codePoint, &mods);
            if (slot < 0)
                return false;
            Spare &spare = mSpares[slot / 2];
            const int level = slot % 2;
            if (LastKnownRequestProcessed(mDisplay) < spare.serial[level])
                XSync(mDisplay, False);
            forget(slot);
            spare.codePoint[level] = codePoint;
            mSpareFor.insert(codePoint, slot);
            KeySym syms[2];
            symbolsOf(spare, &syms[0], &syms[1]);
            // The server handles one connection's requests in order: every
            // client gets the mapping change before the key.
            XChangeKeyboardMapping(mDisplay, spare.code, 2, syms, 1);
        }
        Spare &spare = mSpares[slot / 2];
        const int level = slot % 2;
        strike(Stroke{spare.code, level ? unsigned(ShiftMask) : 0u}, mods, false);
        spare.serial[level] = NextRequest(mDisplay) - 1;
        spare.usedNs[level] = mClock.nsecsElapsed();
        pingAfterKeys(&spare, level);
        XFlush(mDisplay);
        return true;
    }

    static constexpr int kF13Code = 191;  // evdev key codes
    static constexpr int kF24Code = 202;
    Display *mDisplay;
    bool mHasXkb = false;
    int mXkbEvent = 0;
    XkbDescPtr mXkb = nullptr;
    bool mMapStale = false;
    QHash<uint, Stroke> mStrokes;
    unsigned mStrokesFor = ~0u;
    KeyCode mShiftCode = 0;
    KeyCode mLevel3Code = 0;
    unsigned mLevel3Mask = 0;
    QVector<Spare> mSpares;
    QHash<uint, int> mSpareFor;  // character -> its slot
    unsigned mLastFixedMods = 0;
    QElapsedTimer mClock;
    ushort mHighSurrogate = 0;
    Atom mProtocolsAtom = None;
    Atom mPingAtom = None;
    ::Window mFocus = None;  // the focus when last asked
    ::Window mTarget = 0;    // the window pinged for it; 0: none
    qint64 mTargetCheckedNs = 0;
    quint32 mPingId = 0;
    QMap<quint32, Ping> mPingsOut;       // not answered yet, by id
    QHash<::Window, quint32> mAnswered;  // the last ping each window answered
    bool mWatchingAnswers = false;       // the root window's answers reach us
};

void giveBackAll()
{
    QMutexLocker locker(&gLiveMutex);
    for (X11InputSynth *synth : qAsConst(gLive))
        synth->giveBack();
}

}  // namespace

bool takeTypedX11KeyEvent(int keycode, bool press)
{
    QMutexLocker locker(&gTypedMutex);
    const auto found = gTyped.find(keycode * 2 + (press ? 1 : 0));
    if (found == gTyped.end())
        return false;
    const qint64 now = gTypedClock.elapsed();
    while (!found->isEmpty() && now - found->first() > kTypedExpiryMs)
        found->removeFirst();
    if (found->isEmpty())
        return false;
    found->removeFirst();
    return true;
}

bool isBorrowedX11KeyCode(int keycode)
{
    if (keycode < 0 || keycode > 255)
        return false;
    return gBorrowedCodes[keycode / 64].load() & (quint64(1) << (keycode % 64));
}

InputSynth *createX11InputSynth()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return new X11InputSynth(display);
}
