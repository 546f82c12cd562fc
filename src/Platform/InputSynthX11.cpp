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
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QVector>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <mutex>

#include <poll.h>
#include <sys/ioctl.h>

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "Platform/X11Focus.h"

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
        // The bits of a resource id that one client numbers its own with:
        // the rest says which client made it.
        mIdMask = xcb_get_setup(XGetXCBConnection(mDisplay))->resource_id_mask;
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        mHasXkb = XkbQueryExtension(mDisplay, &opcode, &mXkbEvent, &error, &major, &minor);
        if (mHasXkb) {
            // Layout switches and other programs' map changes arrive as
            // notices on this connection.
            XkbSelectEvents(mDisplay, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                            XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
        }
        loadMap();
        watchConnection();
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
        mReader.reset();
        mExpiry.reset();
        giveBack();
        if (mXkb)
            XkbFreeKeyboard(mXkb, 0, True);
        XCloseDisplay(mDisplay);
    }

    // Empties every key code lent so far; a later character borrows again.
    void giveBack()
    {
        QVector<int> emptied;
        for (int index = 0; index < mSpares.size(); ++index) {
            Spare &spare = mSpares[index];
            if (spare.lent())
                emptied.append(index);
            for (Level &level : spare.level)
                level.codePoint = 0;
        }
        mSpareFor.clear();
        writeMap(emptied);
        XSync(mDisplay, False);
    }

    // What the server sent that nobody has read yet.
    int unreadBytes()
    {
        int waiting = 0;
        if (::ioctl(ConnectionNumber(mDisplay), FIONREAD, &waiting) != 0)
            waiting = 0;
        return waiting + XEventsQueued(mDisplay, QueuedAlready) * 32;  // the wire size of an event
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
        if (up && code == mRefusedCode) {
            // Its press never went out.
            mRefusedCode = 0;
            return;
        }
        if (!up) {
            mFocusRefused = false;
            mRefusedCode = 0;
            waitKeyGap(code);
            if (!beginGuarded()) {
                mRefusedCode = code;
                return;
            }
        }
        send(code, !up);
        if (!up)
            endGuarded();
        XFlush(mDisplay);
        readNotices();
    }

    void guardFocus(quint64 topWindow) override { mGuard = ::Window(topWindow); }
    bool focusRefused() const override { return mFocusRefused; }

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

    void expectUnicode(const QString &upcoming) override
    {
        mUpcoming = upcoming;
        mUpcomingAt = 0;
    }

    int sendUnicode(ushort unit) override
    {
        const bool expected = mUpcomingAt < mUpcoming.size() && mUpcoming.at(mUpcomingAt) == unit;
        if (expected)
            ++mUpcomingAt;
        else
            mUpcoming.clear();
        if (QChar::isHighSurrogate(unit)) {
            mHighSurrogate = unit;
            return 2;
        }
        uint codePoint = 0;
        if (!completedCodePoint(unit, &codePoint))
            return 0;
        mHighSurrogate = 0;
        // "\r\n" is one line break, typed with the "\r".
        const bool afterReturn = mAfterReturn;
        mAfterReturn = codePoint == '\r';
        if (codePoint == '\n' && afterReturn)
            return 2;
        readNotices();
        mFocusRefused = false;
        Modifiers mods;
        if (mXkb && !readModifiers(&mods))
            return 0;
        bool typed = false;
        if (isControl(codePoint))
            typed = typeControl(codePoint, mods);
        else
            typed = typeFromKeymap(codePoint, mods) || typeBorrowed(codePoint, mods);
        // What came meanwhile (answers pulled in by the round trips) is read
        // now: the socket tells of nothing that Xlib already holds.
        readNotices();
        return typed && !mFocusRefused ? 2 : 0;
    }

    int unicodeDelayMs(ushort unit) override
    {
        uint codePoint = 0;
        if (!completedCodePoint(unit, &codePoint)) {
            // The high half of a pair: its character is known from what
            // follows, and is made ready before the half goes out.
            if (!QChar::isHighSurrogate(unit) || mUpcoming.size() <= mUpcomingAt + 1
                || mUpcoming.at(mUpcomingAt) != unit
                || !QChar::isLowSurrogate(mUpcoming.at(mUpcomingAt + 1).unicode()))
                return 0;
            codePoint = QChar::surrogateToUcs4(unit, mUpcoming.at(mUpcomingAt + 1).unicode());
        }
        readNotices();
        if (isControl(codePoint) || hasStroke(codePoint))
            return 0;
        const qint64 wait = readyInNs(codePoint);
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
    // One level of a spare key code, lent to one character at a time. Its
    // character changes only once the focused program has read the keys
    // typed with the one before, and is pressed only once that program
    // surely looks it up with its new meaning.
    struct Level
    {
        uint codePoint = 0;      // what it types now; 0: nothing
        qint64 mappedNs = -1;    // when its character was given it
        quint32 mapPing = 0;     // the ping sent after that change; 0: none
        ::Window mapPinged = 0;  // the window that ping went to
        qint64 usedNs = -1;      // when its last key event went out
        quint32 usePing = 0;     // the ping sent after that key; 0: none
        ::Window usePinged = 0;  // the window that ping went to
    };
    // A key code without symbols, lent on two levels: plain and with
    // Shift. The level not changed keeps its symbol, so its key events
    // still unread stay right.
    struct Spare
    {
        KeyCode code = 0;
        Level level[2];
        bool lent() const { return level[0].codePoint || level[1].codePoint; }
    };
    struct Ping
    {
        ::Window window;
        qint64 sentNs;
    };

    // A focused program may read a key event well after the server sent it
    // (seconds, when it is busy), and looks it up in the map as it has it
    // then: one that reads ahead may look a key up in a map changed after
    // it (LibreOffice Writer does), and one that applies a change on a later
    // turn of its loop than the one that read it may not have the new
    // meaning yet. So the map changes only once the program has read every
    // key sent before, and a key on a changed level goes only once the
    // program has taken in the change. A ping ("_NET_WM_PING") tells, for a
    // program that lists it: it answers from its loop once it has taken in
    // what came before. The answer counts only from the program that reads
    // the keys (it owns the window with the focus); one that has answered
    // is waited for while it has the focus, up to kStalledNs. Where no
    // answer tells, the time rule holds. Measured with bench/keymap-rule.sh
    // beside a busy loop on each of two cores: xterm read every key a change
    // came 20 ms after (at 10 ms one in 200 went wrong once), Writer every
    // key a change came 50 ms after (at 20 ms one in 200), and a program
    // that applies a change on its next turn had it 1 ms after it came; the
    // rule gives five times that and more.
    static constexpr qint64 kMs = 1000LL * 1000;
    static constexpr qint64 kMapSettleNs = 100 * kMs;
    static constexpr qint64 kReadSettleNs = 250 * kMs;
    static constexpr qint64 kStalledNs = 30000 * kMs;
    // How soon a caller that waits for an answer asks again.
    static constexpr qint64 kAnswerPollNs = 2 * kMs;
    // Keys on the same code this far apart at least: a program that takes
    // one key a millisecond takes a press in the same millisecond as the
    // release before it for the key's repeat.
    static constexpr qint64 kKeyGapNs = 1 * kMs;
    // How far ahead of the text characters are lent at once: fewer, larger
    // changes, since every program on the display reloads its map for each.
    static constexpr int kLookAhead = 256;
    // Marks the pings of this backend apart from the window manager's.
    static constexpr long kPingTag = 0x566d7854;

    // Reads the connection whenever the server writes to it, so that no
    // answer or notice waits there unread once typing has ended.
    void watchConnection()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread())
            return;
        mReader =
            std::make_unique<QSocketNotifier>(ConnectionNumber(mDisplay), QSocketNotifier::Read);
        QObject::connect(mReader.get(), &QSocketNotifier::activated, mReader.get(),
                         [this] { readNotices(); });
        mExpiry = std::make_unique<QTimer>();
        mExpiry->setSingleShot(true);
        QObject::connect(mExpiry.get(), &QTimer::timeout, mExpiry.get(), [this] { readNotices(); });
    }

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
        mLastGroup = mods->group;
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

    // Reads what has arrived, without a round trip: answers, the ends of
    // windows, map notices. A change of lent codes alone is checked against
    // what they should hold: it is ours, or another typing tool borrowed the
    // same codes. Takes the root window's events back once no ping waits.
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
        while (!mPingsOut.isEmpty() && now - mPingsOut.first().sentNs > kStalledNs)
            mPingsOut.erase(mPingsOut.begin());
        if (mPingsOut.isEmpty() && mWatchingAnswers) {
            XSelectInput(mDisplay, DefaultRootWindow(mDisplay), NoEventMask);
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
    bool isOwnChange(const XkbMapNotifyEvent &map)
    {
        while (!mOwnChanges.isEmpty() && mOwnChanges.first() < map.serial)
            mOwnChanges.removeFirst();
        return !mOwnChanges.isEmpty() && mOwnChanges.first() == map.serial;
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

    // The window to ping for keys that go to focus: the focus or the first
    // window above it that lists pings, and only when one program owns both
    // (an answer from another says nothing of the one reading the keys);
    // 0 when there is none, one of this program's own windows included.
    // Call with errors ignored.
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
            window = X11Focus::parentOf(mDisplay, window);
        }
        const bool sameProgram = (found & ~mIdMask) == (focus & ~mIdMask);
        return found && sameProgram && !isOwnWindow(found) ? found : 0;
    }

    // Asks the server for the focus (one round trip); true when the window
    // to ping changed.
    bool checkTarget()
    {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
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

    bool isPinged(::Window window) const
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
    quint32 ping()
    {
        if (!mTarget)
            return 0;
        const ErrorsIgnored guard;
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
    qint64 takenInNs(quint32 pingId, ::Window pinged, qint64 sinceNs, qint64 ruleNs) const
    {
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
    qint64 freeNs(const Level &level) const
    {
        if (level.usedNs < 0)
            return -1;
        return takenInNs(level.usePing, level.usePinged, level.usedNs, kReadSettleNs);
    }
    // When its key may be pressed: its character is looked up with its
    // new meaning.
    qint64 pressableNs(const Level &level) const
    {
        if (level.mappedNs < 0)
            return -1;
        return takenInNs(level.mapPing, level.mapPinged, level.mappedNs, kMapSettleNs);
    }
    // When every key sent so far has surely been read; before now when
    // none was sent.
    qint64 quietNs() const
    {
        if (mLastKeyNs < 0)
            return -1;
        return takenInNs(mLastKeyPing, mLastKeyPinged, mLastKeyNs, kReadSettleNs);
    }

    // Nanoseconds until codePoint can go out on a lent level (lending it
    // first when it has none); while an answer may end the wait any
    // moment, kAnswerPollNs at most.
    qint64 readyInNs(uint codePoint)
    {
        checkTarget();
        int slot = mSpareFor.value(codePoint, -1);
        if (slot >= 0 && slot % 2 == 0 && (mLastFixedMods & ShiftMask))
            slot = -1;  // Shift was locked since: the plain level types shifted
        if (slot < 0) {
            lendAhead(codePoint);
            slot = mSpareFor.value(codePoint, -1);
        }
        const qint64 now = mClock.nsecsElapsed();
        qint64 readyNs = 0;
        bool onAnswer = false;
        if (slot >= 0) {
            const Level &level = levelOf(slot);
            readyNs = pressableNs(level);
            onAnswer = level.mapPing != 0;
        } else {
            // The map changes once the keys before are read and a level
            // that fits it is free.
            bool fits = false;
            qint64 freeSoonest = 0;
            for (int s = 0; s < mSpares.size() * 2; ++s) {
                if (!slotFits(s, codePoint, mLastFixedMods))
                    continue;
                const qint64 free = freeNs(levelOf(s));
                freeSoonest = fits ? qMin(freeSoonest, free) : free;
                fits = true;
            }
            if (!fits)
                return 0;  // sendUnicode refuses it
            readyNs = qMax(qMax(quietNs(), freeSoonest), now + kAnswerPollNs);
            onAnswer = mLastKeyPing != 0;
        }
        const qint64 wait = qMax<qint64>(0, readyNs - now);
        return onAnswer ? qMin(wait, kAnswerPollNs) : wait;
    }

    Level &levelOf(int slot) { return mSpares[slot / 2].level[slot % 2]; }
    const Level &levelOf(int slot) const { return mSpares.at(slot / 2).level[slot % 2]; }

    // The characters ahead that the map lacks and no level holds, in the
    // order of their first use, with where each is first and next used.
    struct Ahead
    {
        QVector<uint> wanted;
        QHash<uint, int> firstUse;  // every character ahead -> its first unit
    };
    Ahead lookAhead(uint current)
    {
        Ahead ahead;
        const int end = qMin(mUpcoming.size(), mUpcomingAt + kLookAhead);
        const auto note = [&](uint codePoint, int at) {
            if (ahead.firstUse.contains(codePoint))
                return;
            ahead.firstUse.insert(codePoint, at);
            if (!isControl(codePoint) && !hasStroke(codePoint) && !mSpareFor.contains(codePoint))
                ahead.wanted.append(codePoint);
        };
        note(current, 0);
        for (int i = mUpcomingAt; i < end; ++i) {
            uint codePoint = mUpcoming.at(i).unicode();
            if (QChar::isHighSurrogate(codePoint) && i + 1 < end
                && mUpcoming.at(i + 1).isLowSurrogate()) {
                codePoint = QChar::surrogateToUcs4(mUpcoming.at(i).unicode(),
                                                   mUpcoming.at(i + 1).unicode());
                note(codePoint, i - mUpcomingAt);
                ++i;
                continue;
            }
            if (!QChar::isSurrogate(codePoint))
                note(codePoint, i - mUpcomingAt);
        }
        return ahead;
    }

    // Lends levels to current and the characters after it that need them,
    // in one change of the map (every program reloads its map for each), so
    // the next change comes only after as many new characters as there are
    // levels. The map changes only once the focused program has read every
    // key sent before: a program that reads a key together with a later
    // change may look it up in the changed map (LibreOffice Writer types
    // another character then). A level whose character comes back sooner
    // than the new one's stays as it is.
    void lendAhead(uint current)
    {
        const Ahead ahead = lookAhead(current);
        if (ahead.wanted.isEmpty())
            return;
        if (quietNs() > mClock.nsecsElapsed()) {
            // An answer says so sooner than the time rule.
            if (!mLastKeyPing)
                pingAfterKeys();
            return;
        }
        const qint64 now = mClock.nsecsElapsed();
        struct Candidate
        {
            int slot;
            int nextUse;  // INT_MAX: not ahead
            qint64 usedNs;
        };
        QVector<Candidate> candidates;
        for (int slot = 0; slot < mSpares.size() * 2; ++slot) {
            const Level &level = levelOf(slot);
            if (freeNs(level) > now)
                continue;
            candidates.append({slot, ahead.firstUse.value(level.codePoint, INT_MAX), level.usedNs});
        }
        // Those whose character is needed last (or not at all) first, then
        // those used longest ago.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
            if (a.nextUse != b.nextUse)
                return a.nextUse > b.nextUse;
            return a.usedNs < b.usedNs;
        });
        QVector<int> lent;
        QVector<int> changed;
        for (const uint codePoint : ahead.wanted) {
            const int use = ahead.firstUse.value(codePoint);
            int taken = -1;
            for (int i = 0; i < candidates.size(); ++i) {
                if (candidates.at(i).nextUse > use
                    && slotFits(candidates.at(i).slot, codePoint, mLastFixedMods)) {
                    taken = i;
                    break;
                }
            }
            if (taken < 0)
                break;  // the later ones wait for a later change
            const int slot = candidates.takeAt(taken).slot;
            forget(slot);
            levelOf(slot).codePoint = codePoint;
            mSpareFor.insert(codePoint, slot);
            lent.append(slot);
            if (!changed.contains(slot / 2))
                changed.append(slot / 2);
        }
        if (lent.isEmpty())
            return;
        writeMap(changed);
        // Its answer says the program has taken in the change.
        const quint32 confirm = ping();
        XFlush(mDisplay);
        for (const int slot : qAsConst(lent)) {
            Level &level = levelOf(slot);
            level.mappedNs = now;
            level.mapPing = confirm;
            level.mapPinged = confirm ? mTarget : 0;
        }
    }

    // Writes the symbols of these spare codes to the server, in one request
    // where the server speaks XKB: every program reloads its map once for
    // the lot.
    void writeMap(const QVector<int> &indexes)
    {
        if (indexes.isEmpty())
            return;
        if (!mXkb) {
            for (const int index : indexes) {
                KeySym syms[2];
                symbolsOf(mSpares.at(index), &syms[0], &syms[1]);
                XChangeKeyboardMapping(mDisplay, mSpares.at(index).code, 2, syms, 1);
            }
            return;
        }
        int first = 255;
        int last = 0;
        for (const int index : indexes) {
            const Spare &spare = mSpares.at(index);
            KeySym plain = NoSymbol;
            KeySym shifted = NoSymbol;
            symbolsOf(spare, &plain, &shifted);
            if (plain == NoSymbol) {
                XkbChangeTypesOfKey(mXkb, spare.code, 0, XkbGroup1Mask, nullptr, nullptr);
            } else {
                int type = XkbTwoLevelIndex;
                XkbChangeTypesOfKey(mXkb, spare.code, 1, XkbGroup1Mask, &type, nullptr);
                KeySym *syms = XkbResizeKeySyms(mXkb, spare.code, 2);
                syms[0] = plain;
                syms[1] = shifted;
            }
            first = qMin(first, int(spare.code));
            last = qMax(last, int(spare.code));
        }
        XkbMapChangesRec changes = {};
        changes.changed = XkbKeySymsMask;
        changes.first_key_sym = KeyCode(first);
        changes.num_key_syms = quint8(last - first + 1);
        mOwnChanges.append(NextRequest(mDisplay));
        XkbChangeMap(mDisplay, mXkb, &changes);
    }

    // The server's whole key map (free it with XFree), its code range and
    // the symbols each code holds.
    KeySym *readKeyboardMapping(int *minCode, int *maxCode, int *perCode) const
    {
        XDisplayKeycodes(mDisplay, minCode, maxCode);
        return XGetKeyboardMapping(mDisplay, KeyCode(*minCode), *maxCode - *minCode + 1, perCode);
    }

    // A lent code that no longer holds its character is free again, but
    // settles first: the other tool's key on it may still be unread.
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
        for (int index = 0; index < mSpares.size(); ++index) {
            Spare &spare = mSpares[index];
            const KeySym *syms = map + (spare.code - minCode) * perCode;
            if (holds(syms, perCode, spare))
                continue;
            for (int l = 0; l < 2; ++l) {
                forget(index * 2 + l);
                Level &level = spare.level[l];
                level.codePoint = 0;
                level.usedNs = mClock.nsecsElapsed();
                level.usePing = 0;
            }
        }
        XFree(map);
        // The map here is written back whole with the next change: it is
        // read afresh, and codes that hold someone else's symbols are no
        // longer spare.
        loadMap();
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

    // Control characters are keys, not text: a program takes a line feed
    // only as Return, a tab only as Tab.
    static bool isControl(uint codePoint) { return codePoint < 0x20 || codePoint == 0x7F; }
    bool typeControl(uint codePoint, const Modifiers &mods)
    {
        KeySym sym = NoSymbol;
        if (codePoint == '\n' || codePoint == '\r')
            sym = XK_Return;
        else if (codePoint == '\t')
            sym = XK_Tab;
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
        if (code == 0) {
            qDebug().noquote().nospace()
                << "X11InputSynth: no key for control character " << codePoint;
            return false;
        }
        strike(Stroke{code, 0}, mods, true);
        XFlush(mDisplay);
        return true;
    }

    // The plain and the shifted symbol a lent code is given. A level
    // without a character of its own repeats the other one, as a code lent
    // to one character always had it.
    static void symbolsOf(const Spare &spare, KeySym *plain, KeySym *shifted)
    {
        const uint first =
            spare.level[0].codePoint ? spare.level[0].codePoint : spare.level[1].codePoint;
        const uint second =
            spare.level[1].codePoint ? spare.level[1].codePoint : spare.level[0].codePoint;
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
            for (int l = 0; l < 2; ++l) {
                if (empty)
                    spare.level[l].codePoint = 0;
                if (spare.level[l].codePoint)
                    mSpareFor.insert(spare.level[l].codePoint, mSpares.size() * 2 + l);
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
                if (isControl(codePoint) || mStrokes.contains(codePoint))
                    continue;
                mStrokes.insert(codePoint, Stroke{KeyCode(code), option});
            }
        }
    }

    bool hasStroke(uint codePoint)
    {
        if (!mXkb)
            return false;
        buildStrokes(mLastFixedMods, mLastGroup);
        return mStrokes.contains(codePoint);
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

    // One key event. A press on the code just released goes out a
    // millisecond after the server took the release at the earliest: a
    // program that takes one key a millisecond drops a press in the same
    // millisecond as the release before it, as the key's repeat.
    void send(KeyCode code, bool press)
    {
        if (press && code == mLastReleased) {
            const qint64 wait = mLastReleaseNs + kKeyGapNs - mClock.nsecsElapsed();
            if (wait > 0)
                QThread::usleep(ulong((wait + 999) / 1000));
        }
        XTestFakeKeyEvent(mDisplay, code, press ? True : False, CurrentTime);
        mLastKeyNs = mClock.nsecsElapsed();
        mLastKeyPing = 0;
        if (!press) {
            XSync(mDisplay, False);
            mLastReleased = code;
            mLastReleaseNs = mClock.nsecsElapsed();
        }
    }

    // Presses and releases the stroke's key with the modifiers it needs,
    // putting those the user holds back as they were. Key events on keys of
    // the map are noted for the hook; those on a lent code need no note.
    // Answers false, sending nothing, when the focus has left the guarded
    // window.
    bool strike(const Stroke &stroke, const Modifiers &mods, bool noteKey)
    {
        waitKeyGap(stroke.code);
        if (!beginGuarded())
            return false;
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
        const auto key = [this](KeyCode code, bool press, bool note) {
            if (note)
                noteTyped(code, press);
            send(code, press);
        };
        for (const KeyCode code : qAsConst(lifted))
            key(code, false, true);
        for (const KeyCode code : qAsConst(pressed))
            key(code, true, true);
        key(stroke.code, true, noteKey);
        key(stroke.code, false, noteKey);
        for (int i = pressed.size() - 1; i >= 0; --i)
            key(pressed.at(i), false, true);
        for (const KeyCode code : qAsConst(lifted))
            key(code, true, true);
        endGuarded();
        return true;
    }

    // A press on the code just released waits out the gap here, before
    // the server is held for the key.
    void waitKeyGap(KeyCode code)
    {
        if (code != mLastReleased)
            return;
        const qint64 wait = mLastReleaseNs + kKeyGapNs - mClock.nsecsElapsed();
        if (wait > 0)
            QThread::usleep(ulong((wait + 999) / 1000));
    }

    // With a guarded window, the server is held from the look at the focus
    // to the last event of the key, so no other client moves the focus in
    // between: XTest delivers the events while it takes the request, and
    // the release's round trip ends inside the hold. False (and nothing
    // held) when the focus is no longer in that window.
    bool beginGuarded()
    {
        if (!mGuard)
            return true;
        XGrabServer(mDisplay);
        if (focusTop() == mGuard)
            return true;
        XUngrabServer(mDisplay);
        XFlush(mDisplay);
        mFocusRefused = true;
        return false;
    }
    void endGuarded()
    {
        if (!mGuard)
            return;
        XUngrabServer(mDisplay);
        XFlush(mDisplay);
    }

    // The top-level window of the input focus, as the desktop's windows are
    // named elsewhere.
    ::Window focusTop()
    {
        const ErrorsIgnored ignored;
        const ::Window top = mGuardFocusTop.ask(mDisplay);
        XSync(mDisplay, False);
        return top;
    }

    // The slot's character is looked up there no more.
    void forget(int slot)
    {
        const uint codePoint = levelOf(slot).codePoint;
        if (codePoint && mSpareFor.value(codePoint, -1) == slot)
            mSpareFor.remove(codePoint);
    }

    // Whether a level may type codePoint. The shifted level needs a Shift
    // key, the plain one no Shift locked. A lowercase letter plain beside
    // an uppercase one shifted would make the server treat the code as a
    // letter key, which Caps Lock turns to the other level.
    bool slotFits(int slot, uint codePoint, unsigned fixedMods) const
    {
        const int l = slot % 2;
        if (l == 1 && !mShiftCode)
            return false;
        if (l == 0 && (fixedMods & ShiftMask))
            return false;
        const uint other = mSpares.at(slot / 2).level[1 - l].codePoint;
        if (!other)
            return true;
        const KeySym plain = symbolFor(l == 0 ? codePoint : other);
        const KeySym shifted = symbolFor(l == 0 ? other : codePoint);
        return !(isCased(plain, false) && isCased(shifted, true));
    }

    // Types a character the map lacks on its lent level. Blocks only a
    // caller that did not wait as unicodeDelayMs said: until the level is
    // ready, reading the server meanwhile.
    bool typeBorrowed(uint codePoint, Modifiers mods)
    {
        for (;;) {
            const qint64 wait = readyInNs(codePoint);
            int slot = mSpareFor.value(codePoint, -1);
            if (slot >= 0 && slot % 2 == 0 && (mods.fixed & ShiftMask))
                slot = -1;
            if (wait <= 0 && slot >= 0)
                break;
            if (wait <= 0 && slot < 0)
                return false;  // no level fits it
            if (XEventsQueued(mDisplay, QueuedAlready) == 0) {
                pollfd connection = {ConnectionNumber(mDisplay), POLLIN, 0};
                ::poll(&connection, 1, int((wait + 999999) / 1000000));
            }
            readNotices();
            // The user may have pressed keys meanwhile.
            if (mXkb && !readModifiers(&mods))
                return false;
        }
        const int slot = mSpareFor.value(codePoint);
        Level &level = levelOf(slot);
        if (!strike(Stroke{mSpares.at(slot / 2).code, slot % 2 ? unsigned(ShiftMask) : 0u}, mods,
                    false))
            return true;
        level.usedNs = mClock.nsecsElapsed();
        // The round trip also takes in an error of a window gone meanwhile.
        checkTarget();
        pingAfterKeys();
        level.usePing = mLastKeyPing;
        level.usePinged = mLastKeyPinged;
        return true;
    }

    // A ping after the keys sent so far: its answer says they were read.
    void pingAfterKeys()
    {
        mLastKeyPing = ping();
        mLastKeyPinged = mLastKeyPing ? mTarget : 0;
        XFlush(mDisplay);
    }

    static constexpr int kF13Code = 191;  // evdev key codes
    static constexpr int kF24Code = 202;
    Display *mDisplay;
    quint32 mIdMask = 0;
    bool mHasXkb = false;
    int mXkbEvent = 0;
    XkbDescPtr mXkb = nullptr;
    bool mMapStale = false;
    QVector<unsigned long> mOwnChanges;  // requests that changed the map, not yet seen back
    QHash<uint, Stroke> mStrokes;
    unsigned mStrokesFor = ~0u;
    KeyCode mShiftCode = 0;
    KeyCode mLevel3Code = 0;
    unsigned mLevel3Mask = 0;
    QVector<Spare> mSpares;
    QHash<uint, int> mSpareFor;  // character -> its slot: spare index * 2 + level
    unsigned mLastFixedMods = 0;
    int mLastGroup = 0;
    QElapsedTimer mClock;
    ushort mHighSurrogate = 0;
    bool mAfterReturn = false;
    QString mUpcoming;  // what the caller types next, from mUpcomingAt on
    int mUpcomingAt = 0;
    KeyCode mLastReleased = 0;
    qint64 mLastReleaseNs = 0;
    // The window keys may go to (0: any), the focus's top-level window as
    // last looked at, and whether the last key was refused for the focus.
    ::Window mGuard = 0;
    X11Focus::TopOfFocus mGuardFocusTop;
    bool mFocusRefused = false;
    KeyCode mRefusedCode = 0;
    qint64 mLastKeyNs = -1;       // when the last key event went out; -1: none yet
    quint32 mLastKeyPing = 0;     // the ping sent after it; 0: none
    ::Window mLastKeyPinged = 0;  // the window that ping went to
    Atom mProtocolsAtom = None;
    Atom mPingAtom = None;
    ::Window mFocus = None;  // the focus when last asked
    ::Window mTarget = 0;    // the window pinged for it; 0: none
    quint32 mPingId = 0;
    QMap<quint32, Ping> mPingsOut;       // not answered yet, by id
    QHash<::Window, quint32> mAnswered;  // the last ping each window answered
    bool mWatchingAnswers = false;       // the root window's answers reach us
    std::unique_ptr<QSocketNotifier> mReader;
    std::unique_ptr<QTimer> mExpiry;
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

int unreadX11TypingBytesForTest()
{
    QMutexLocker locker(&gLiveMutex);
    int bytes = 0;
    for (X11InputSynth *synth : qAsConst(gLive))
        bytes += synth->unreadBytes();
    return bytes;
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
