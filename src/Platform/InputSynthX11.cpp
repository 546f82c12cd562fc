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
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcbext.h>

#include "Platform/X11Errors.h"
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

// A stop (Ctrl+Z, or a read or write on the terminal from the background)
// that comes while the server is held, or while a key this process pressed
// is down, waits until both are let go: stopped inside the hold, the
// program would freeze every other client on the display; a key left down
// goes on repeating. Then the signal's own default stops the process.
std::atomic<bool> gHolding{false};
std::atomic<int> gKeysDown{0};
std::atomic<int> gStopPending{0};
int gStopPipe[2] = {-1, -1};
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
void onStopSignal(int signal);

void setStopAction(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// Only where the default stands: a handler or an ignore of the program's
// own is left alone.
void takeStopSignals()
{
    if (gStopPipe[0] < 0 && ::pipe(gStopPipe) == 0) {
        for (const int fd : gStopPipe)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    for (const int signal : kStopSignals) {
        struct sigaction old = {};
        if (sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO)
            || old.sa_handler != SIG_DFL)
            continue;
        setStopAction(signal, onStopSignal);
    }
}

// Stops the process as the signal would by default; returns once continued.
void stopNow(int signal)
{
    setStopAction(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    setStopAction(signal, onStopSignal);
}

void onStopSignal(int signal)
{
    const int saved = errno;
    if (gHolding.load() || gKeysDown.load() > 0) {
        gStopPending = signal;
        const char byte = 0;
        if (gStopPipe[1] >= 0 && ::write(gStopPipe[1], &byte, 1) < 0) {
            // Full: a wake-up is on its way already.
        }
    } else {
        stopNow(signal);
    }
    errno = saved;
}

void stopIfPending();

class X11InputSynth : public InputSynth
{
public:
    explicit X11InputSynth(Display *display) : mDisplay(display)
    {
        // Before any hold of the server, which must not wait on Xlib's lock.
        X11ErrorsIgnored::install();
        mClock.start();
        mProtocolsAtom = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        mPingAtom = XInternAtom(mDisplay, "_NET_WM_PING", False);
        // The bits of a resource id that one client numbers its own with:
        // the rest says which client made it.
        mIdMask = xcb_get_setup(XGetXCBConnection(mDisplay))->resource_id_mask;
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        mHasXkb = XkbQueryExtension(mDisplay, &opcode, &mXkbEvent, &error, &major, &minor);
        mXkbOpcode = quint8(opcode);
        int xtestEvent = 0;
        if (XQueryExtension(mDisplay, "XTEST", &opcode, &xtestEvent, &error))
            mXTestOpcode = quint8(opcode);
        if (mHasXkb) {
            // Layout switches and other programs' map changes arrive as
            // notices on this connection.
            XkbSelectEvents(mDisplay, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                            XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
        }
        takeBackLeftCodes();
        becomeLender();
        loadMap();
        emptyLeftCodes();
        std::call_once(gGiveBackAtEnd, [] {
            qAddPostRoutine(giveBackAll);
            takeStopSignals();
        });
        watchConnection();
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
        mStopWake.reset();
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

    // A key other than a modifier goes down with none of the modifier keys
    // the user holds (they are let go until it comes up), but with those
    // this program pressed before it, as parts of its own combination.
    void keyEvent(int virtualKey, bool up) override
    {
        readNotices();
        stopIfPending();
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
            waitKeyGap({code});
            Keyboard now;
            if (!beginHold(&now, true)) {
                mRefusedCode = code;
                return;
            }
            QVector<KeyCode> lifted;
            if (!mModOf[code])
                lifted = liftedFor(now, 0, {code});
            for (const KeyCode other : qAsConst(lifted)) {
                noteTyped(other, false);
                send(other, false);
            }
            send(code, true);
            if (!mOwnDown.contains(code)) {
                mOwnDown.append(code);
                ++gKeysDown;
            }
            QVector<KeyCode> &before = mLiftedFor[code];
            gKeysDown += lifted.size() - before.size();
            before = lifted;
            endHold();
        } else {
            // Goes wherever the focus is now: its press went out.
            beginHold(nullptr, false);
            send(code, false);
            if (mOwnDown.removeAll(code))
                --gKeysDown;
            const QVector<KeyCode> lifted = mLiftedFor.take(code);
            gKeysDown -= lifted.size();
            for (const KeyCode other : lifted) {
                noteTyped(other, true);
                send(other, true);
            }
            endHold();
        }
        readNotices();
    }

    // Before a stop: the keys this program holds down go up, the user's
    // modifier keys it let go are down again.
    void letGoForStop()
    {
        for (const KeyCode code : qAsConst(mOwnDown))
            fakeKey(code, false);
        for (auto it = mLiftedFor.cbegin(); it != mLiftedFor.cend(); ++it) {
            for (const KeyCode code : it.value())
                fakeKey(code, true);
            gKeysDown -= it.value().size();
        }
        gKeysDown -= mOwnDown.size();
        mOwnDown.clear();
        mLiftedFor.clear();
        XSync(mDisplay, False);
    }

    // How long each key held the server, since last asked; for the bench.
    QVector<qint64> takeHolds()
    {
        QVector<qint64> holds;
        holds.swap(mHolds);
        return holds;
    }

    void guardFocus(quint64 topWindow) override
    {
        mGuard = ::Window(topWindow);
        // A window new to the typing: the way its keys come back through an
        // input method is watched before its first key, so every key of it
        // is in the count of those sent.
        if (mGuard && mGuard != mLastGuard) {
            mLastGuard = mGuard;
            checkTarget();
        }
    }
    bool focusRefused() const override { return mFocusRefused; }

    // The chord goes with exactly its own modifiers: those the user holds
    // are let go around it, in the same hold as the look at the focus.
    void keyChord(const QList<int> &virtualKeys) override
    {
        readNotices();
        stopIfPending();
        mFocusRefused = false;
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
        waitKeyGap(codes);
        Keyboard now;
        if (!beginHold(&now, true))
            return;
        // The modifier keys down now that the chord does not name; a lock
        // (Caps Lock) changes no shortcut.
        const QVector<KeyCode> lifted = liftedFor(now, 0, codes);
        for (const KeyCode code : lifted) {
            noteTyped(code, false);
            send(code, false);
        }
        for (const KeyCode code : qAsConst(codes))
            send(code, true);
        for (int i = codes.size() - 1; i >= 0; --i)
            send(codes.at(i), false);
        for (const KeyCode code : lifted) {
            noteTyped(code, true);
            send(code, true);
        }
        endHold();
        readNotices();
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
        stopIfPending();
        mFocusRefused = false;
        if (!mKnowState) {
            Keyboard now;
            readKeyboard(&now);
        }
        bool typed = false;
        // The key is chosen for the keyboard's state as last seen; the hold
        // finds it changed at times (the user locked Shift, switched the
        // layout), and the key is chosen again.
        for (int attempt = 0; attempt < 4; ++attempt) {
            mStateChanged = false;
            if (isControl(codePoint))
                typed = typeControl(codePoint);
            else
                typed = typeFromKeymap(codePoint) || typeBorrowed(codePoint);
            if (!mStateChanged)
                break;
            typed = false;
        }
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
    // The keyboard as the server has it at the start of a key.
    struct Keyboard
    {
        ::Window focus = 0;
        char down[32] = {};  // a bit a key code
        unsigned fixed = 0;  // the locked and latched modifiers, Lock aside
        bool capsLocked = false;
        int group = 0;
    };
    // What decides a stroke's key besides the character.
    enum class StateUse { Nothing, ShiftLock, All };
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
        quint64 useKeys = 0;     // ImWatch::sent after that key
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
    // The way back to the focused program through an X input method: its
    // comm windows, and the key events sent to it and read back.
    struct ImWatch
    {
        ::Window client = 0;  // the id base of the program watched; 0: none
        QVector<::Window> windows;
        QVector<::Window> methodWindows;  // where it hands its keys to a method
        quint64 sent = 0;                 // key events sent while watched, ever
        quint64 back = 0;                 // of those, read back through the method
        quint64 start = 0;                // those up to here tell nothing
        std::deque<qint64> outNs;         // when those not back yet went out
        bool known = false;               // it was seen to hand a key on or read one back
        bool lost = false;                // its windows are to be looked for again
        qint64 lookedNs = -1;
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
    //
    // Behind an X input method (XIM: ibus, fcitx5) the program reads each
    // key twice: raw, which it hands to the method (and answers a ping
    // after), and again when the method sends it back, seconds later if the
    // method is busy; only then does it look the key up. Each key comes
    // back in a property on the program's comm window, which it reads and
    // deletes right before the lookup: counted, those deletions say how many
    // of the keys sent have been looked up, when every key sent to the
    // program is in the count (its windows are watched before the first).
    // Once it is seen to hand a key to the method (a property on the
    // method's window) or to read one back, a key counts as read only when
    // it came back, up to kStalledNs.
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
    // How often comm windows that went away are looked for again.
    static constexpr qint64 kImLookAgainNs = 1000 * kMs;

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
        if (gStopPipe[0] >= 0) {
            // A stop that came while this program's keys were down.
            mStopWake = std::make_unique<QSocketNotifier>(gStopPipe[0], QSocketNotifier::Read);
            QObject::connect(mStopWake.get(), &QSocketNotifier::activated, mStopWake.get(),
                             [] { stopIfPending(); });
        }
        mExpiry = std::make_unique<QTimer>();
        mExpiry->setSingleShot(true);
        QObject::connect(mExpiry.get(), &QTimer::timeout, mExpiry.get(), [this] { readNotices(); });
    }

    // The focus, the keys down and the XKB state, asked for together: one
    // round trip. Caps Lock is kept apart: every key is typed with it
    // undone, as clients apply it to any lowercase letter, whatever the
    // key's levels.
    void readKeyboard(Keyboard *now)
    {
        xcb_connection_t *connection = XGetXCBConnection(mDisplay);
        const xcb_get_input_focus_cookie_t focus = xcb_get_input_focus(connection);
        const xcb_query_keymap_cookie_t keys = xcb_query_keymap(connection);
        unsigned int state = 0;
        if (mHasXkb) {
            // XkbGetState (minor opcode 4) sent raw: Xlib's waits for its
            // answer alone, and Debian's libxcb-xkb is not needed for one
            // request.
            struct
            {
                quint8 major;
                quint8 minor;
                quint16 length;
                quint16 device;
                quint16 pad;
            } request = {mXkbOpcode, 4, 0, XkbUseCoreKbd, 0};
            iovec parts[3];
            parts[2].iov_base = &request;
            parts[2].iov_len = sizeof request;
            const xcb_protocol_request_t info = {1, nullptr, mXkbOpcode, 0};
            state = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &info);
        }
        if (xcb_get_input_focus_reply_t *reply =
                xcb_get_input_focus_reply(connection, focus, nullptr)) {
            now->focus = reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT ? 0 : reply->focus;
            free(reply);
        }
        if (xcb_query_keymap_reply_t *reply = xcb_query_keymap_reply(connection, keys, nullptr)) {
            std::memcpy(now->down, reply->keys, sizeof now->down);
            free(reply);
        }
        if (state) {
            xcb_generic_error_t *error = nullptr;
            if (auto *reply =
                    static_cast<quint8 *>(xcb_wait_for_reply(connection, state, &error))) {
                // mods, base, latched, locked, group at bytes 8 to 12.
                const unsigned fixed = reply[10] | reply[11];
                now->fixed = fixed & ~unsigned(LockMask);
                now->capsLocked = reply[11] & LockMask;
                now->group = reply[12];
                free(reply);
            }
            free(error);
        }
        mLastFixedMods = now->fixed;
        mLastGroup = now->group;
        mKnowState = true;
        tookRoundTrip();
    }

    // The modifier keys down that a key must not see: those not among
    // keep (its own modifiers) nor this program's own keys down. Keys that
    // lock (Caps Lock, Num Lock) stay: pressed again they would toggle.
    QVector<KeyCode> liftedFor(const Keyboard &now, unsigned keep,
                               const QVector<KeyCode> &own) const
    {
        QVector<KeyCode> lifted;
        for (int code = 8; code < 256; ++code) {
            if (!(now.down[code / 8] & (1 << (code % 8))) || !(mLiftable[code] & ~keep)
                || own.contains(KeyCode(code)) || mOwnDown.contains(KeyCode(code)))
                continue;
            lifted.append(KeyCode(code));
        }
        return lifted;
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
        loadModifierKeys();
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

    // The modifiers each key code sets, and those a typed key may have let
    // go: not Lock, and no key that locks when pressed again.
    void loadModifierKeys()
    {
        std::fill(std::begin(mModOf), std::end(mModOf), 0u);
        std::fill(std::begin(mLiftable), std::end(mLiftable), 0u);
        XModifierKeymap *map = XGetModifierMapping(mDisplay);
        if (!map)
            return;
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
                if (code)
                    mModOf[code] |= 1u << modifier;
            }
        }
        XFreeModifiermap(map);
        static const KeySym locking[] = {
            XK_Caps_Lock,      XK_Shift_Lock,      XK_Num_Lock,        XK_Scroll_Lock,
            XK_ISO_Lock,       XK_ISO_Level3_Lock, XK_ISO_Level5_Lock, XK_ISO_Group_Lock,
            XK_ISO_Next_Group, XK_ISO_Prev_Group,  XK_ISO_First_Group, XK_ISO_Last_Group,
        };
        for (int code = 8; code < 256; ++code) {
            if (!mModOf[code])
                continue;
            const KeySym sym =
                mHasXkb ? XkbKeycodeToKeysym(mDisplay, KeyCode(code), 0, 0) : NoSymbol;
            if (std::find(std::begin(locking), std::end(locking), sym) != std::end(locking))
                continue;
            mLiftable[code] = mModOf[code] & ~unsigned(LockMask);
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
            // more.
            mIm.lost = mIm.known;
            restartImCount();
        }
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

    // Watches the comm windows of the program that owns the focus, if it
    // is not the one watched already. Call with errors ignored.
    void watchInputMethodOf(::Window focus)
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
    void findImWindows()
    {
        mIm.lost = false;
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
                if (attributes.width == 1 && attributes.height == 1
                    && attributes.c_class == InputOutput && attributes.map_state == IsUnmapped)
                    found->append(children[i]);
            }
        };
        dotsOf(mIm.client, &mIm.windows, 8);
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
    QVector<::Window> methodBases()
    {
        QVector<::Window> bases;
        const Atom servers = XInternAtom(mDisplay, "XIM_SERVERS", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), servers, 0, 64, False,
                               XA_ATOM, &type, &format, &items, &after, &data)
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
    void restartImCount()
    {
        mIm.start = mIm.back = mIm.sent;
        mIm.outNs.clear();
        mIm.known = false;
    }

    // A reply of the method read by the program: "_server<id>_<n>", deleted;
    // or a key the program hands to the method: "_client<n>", written. A
    // reply that comes while none of ours is out is another's (the user's
    // own key, a long commit) and counts for nothing.
    void takeImRead(const XPropertyEvent &event)
    {
        const bool reply = event.state == PropertyDelete && mIm.windows.contains(event.window);
        const bool handed =
            event.state == PropertyNewValue && mIm.methodWindows.contains(event.window);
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
    qint64 takenInNs(quint32 pingId, ::Window pinged, quint64 keys, qint64 sinceNs,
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
    qint64 freeNs(const Level &level) const
    {
        if (level.usedNs < 0)
            return -1;
        return takenInNs(level.usePing, level.usePinged, level.useKeys, level.usedNs,
                         kReadSettleNs);
    }
    // When its key may be pressed: its character is looked up with its
    // new meaning.
    qint64 pressableNs(const Level &level) const
    {
        if (level.mappedNs < 0)
            return -1;
        return takenInNs(level.mapPing, level.mapPinged, 0, level.mappedNs, kMapSettleNs);
    }
    // When every key sent so far has surely been read; before now when
    // none was sent.
    qint64 quietNs() const
    {
        if (mLastKeyNs < 0)
            return -1;
        return takenInNs(mLastKeyPing, mLastKeyPinged, mIm.sent, mLastKeyNs, kReadSettleNs);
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
            onAnswer = mLastKeyPing != 0 || (mIm.known && mIm.back < mIm.sent);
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
        writeRecord();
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

    // Whatever ends this process (a crash, an out-of-memory kill, the end of
    // the session) leaves its lent codes holding their characters, which
    // the next start must give back: so the codes lent are written down on
    // the root window, under a name of this backend's own that carries a
    // window of its own (the lender), whose end says no one gives them back
    // any more.
    static constexpr char kRecordPrefix[] = "_VOXMIRA_LENT_KEYCODES_";
    static constexpr char kLenderName[] = "_VOXMIRA_KEYCODE_LENDER";

    void becomeLender()
    {
        const ::Window root = DefaultRootWindow(mDisplay);
        XSetWindowAttributes attributes = {};
        mLender = XCreateWindow(mDisplay, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                                &attributes);
        const long pid = long(::getpid());
        XChangeProperty(mDisplay, mLender, XInternAtom(mDisplay, kLenderName, False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        const QByteArray name = kRecordPrefix + QByteArray::number(quint64(mLender), 16);
        mRecordAtom = XInternAtom(mDisplay, name.constData(), False);
    }

    // The codes lent now, with the symbols each holds; no record when none.
    void writeRecord()
    {
        if (mRecordAtom == None)
            return;
        QVector<long> record;
        for (const Spare &spare : qAsConst(mSpares)) {
            if (!spare.lent())
                continue;
            KeySym plain = NoSymbol;
            KeySym shifted = NoSymbol;
            symbolsOf(spare, &plain, &shifted);
            record << long(spare.code) << long(plain) << long(shifted);
        }
        const ::Window root = DefaultRootWindow(mDisplay);
        if (record.isEmpty())
            XDeleteProperty(mDisplay, root, mRecordAtom);
        else
            XChangeProperty(mDisplay, root, mRecordAtom, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(record.constData()),
                            record.size());
    }

    // Reads the records of lenders that are gone, and removes them: their
    // codes that still hold what they lent are spare (a code another
    // program lent since holds something else, and stays its own). The
    // server is held meanwhile, so two programs starting at once do not
    // both take a record.
    void takeBackLeftCodes()
    {
        const ::Window root = DefaultRootWindow(mDisplay);
        const Atom lenderAtom = XInternAtom(mDisplay, kLenderName, False);
        XGrabServer(mDisplay);
        int count = 0;
        Atom *atoms = XListProperties(mDisplay, root, &count);
        QVector<char *> names(count, nullptr);
        if (atoms && count > 0 && XGetAtomNames(mDisplay, atoms, count, names.data())) {
            const int prefix = int(std::strlen(kRecordPrefix));
            for (int i = 0; i < count; ++i) {
                if (std::strncmp(names.at(i), kRecordPrefix, size_t(prefix)) == 0) {
                    bool ok = false;
                    const ::Window lender =
                        ::Window(QByteArray(names.at(i) + prefix).toULongLong(&ok, 16));
                    if (ok && !lenderLives(lender, lenderAtom))
                        takeRecord(atoms[i]);
                }
                XFree(names.at(i));
            }
        }
        if (atoms)
            XFree(atoms);
        XUngrabServer(mDisplay);
        XFlush(mDisplay);
    }
    bool lenderLives(::Window lender, Atom lenderAtom)
    {
        const X11ErrorsIgnored ignored;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        const bool lives = XGetWindowProperty(mDisplay, lender, lenderAtom, 0, 1, False,
                                              XA_CARDINAL, &type, &format, &items, &after, &data)
                               == Success
                           && type == XA_CARDINAL && format == 32 && items == 1;
        if (data)
            XFree(data);
        return lives;
    }
    void takeRecord(Atom record)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), record, 0, 3 * 256, True,
                               XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && type == XA_CARDINAL && format == 32) {
            const long *values = reinterpret_cast<const long *>(data);
            for (unsigned long i = 0; i + 2 < items; i += 3) {
                if (values[i] > 0 && values[i] < 256)
                    mLeft.insert(int(values[i]), {KeySym(values[i + 1]), KeySym(values[i + 2])});
            }
        }
        if (data)
            XFree(data);
    }
    // Empties the codes a gone lender left, now spare here.
    void emptyLeftCodes()
    {
        mLeft.clear();
        if (mLeftSpares.isEmpty())
            return;
        qDebug().noquote().nospace() << "X11InputSynth: " << mLeftSpares.size()
                                     << " key codes given back that a program now gone had lent";
        const QVector<int> left = mLeftSpares;
        mLeftSpares.clear();
        // One killed between a press and its release leaves that code down,
        // and the server drops a press of a code that is down: the first
        // character typed on it would be lost. No key of the keyboard
        // sends a code that was spare.
        char down[32] = {};
        XQueryKeymap(mDisplay, down);
        for (const int index : left) {
            const KeyCode code = mSpares.at(index).code;
            if (down[code / 8] & (1 << (code % 8)))
                fakeKey(code, false);
        }
        writeMap(left);
        XSync(mDisplay, False);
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
                level.useKeys = 0;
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
    bool typeControl(uint codePoint)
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
        strike(Stroke{code, 0}, true, StateUse::Nothing);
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
        return holdsSymbols(syms, perCode, plain, shifted);
    }
    static bool holdsSymbols(const KeySym *syms, int perCode, KeySym plain, KeySym shifted)
    {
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
            const auto left = mLeft.constFind(code);
            const bool leftHere =
                left != mLeft.constEnd() && holdsSymbols(syms, perCode, left->plain, left->shifted);
            if (!empty && !ours && !leftHere)
                continue;
            if (leftHere && !ours)
                mLeftSpares.append(mSpares.size());
            for (int l = 0; l < 2; ++l) {
                if (empty || (leftHere && !ours))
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
                // Caps Lock is undone for every key: no key here sees it.
                if (sym >= XK_KP_Space && sym <= XK_KP_Equal)
                    continue;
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
    bool typeFromKeymap(uint codePoint)
    {
        if (!mXkb)
            return false;
        buildStrokes(mLastFixedMods, mLastGroup);
        const auto found = mStrokes.constFind(codePoint);
        if (found == mStrokes.constEnd())
            return false;
        strike(*found, true, StateUse::All);
        return true;
    }

    // XTest's FakeInput sent raw: Xlib's call looks its extension up under
    // Xlib's global lock whenever another connection of the process used
    // XTest last, and inside a hold that lock may be held by a connection
    // being opened to this very server. Flushed with the hold's end.
    void fakeKey(KeyCode code, bool press)
    {
        struct
        {
            quint8 major;
            quint8 minor;
            quint16 length;
            quint8 type;
            quint8 detail;
            quint8 unused[30];
        } request = {};
        static_assert(sizeof request == 36, "the size of an XTest FakeInput request");
        request.major = mXTestOpcode;
        request.minor = 2;  // FakeInput; time 0 (now), root None
        request.type = press ? KeyPress : KeyRelease;
        request.detail = code;
        iovec parts[3];
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        const xcb_protocol_request_t info = {1, nullptr, mXTestOpcode, 1};
        xcb_send_request(XGetXCBConnection(mDisplay), 0, parts + 2, &info);
    }
    // One key event, into the request buffer.
    void send(KeyCode code, bool press)
    {
        fakeKey(code, press);
        mLastKeyNs = mClock.nsecsElapsed();
        mLastKeyPing = 0;
        if (!mIm.windows.isEmpty()) {
            ++mIm.sent;
            mIm.outNs.push_back(mLastKeyNs);
        }
        if (!press) {
            if (mReleasesTakenNs >= 0 && mLastKeyNs - mReleasesTakenNs > kKeyGapNs)
                mRecentReleases.clear();
            if (!mRecentReleases.contains(code))
                mRecentReleases.append(code);
            mReleasesTakenNs = -1;
        }
    }

    // A round trip ended: the server has taken every release sent before.
    void tookRoundTrip()
    {
        if (mReleasesTakenNs < 0 && !mRecentReleases.isEmpty())
            mReleasesTakenNs = mClock.nsecsElapsed();
    }

    // Presses and releases the stroke's key with the modifiers it needs
    // and no other: the modifier keys the user holds are let go around it
    // and Caps Lock is undone for it, then all is put back as it was. The
    // keyboard is read inside the hold, so what the user pressed up to the
    // key counts. Key events on keys of the map are noted for the hook;
    // those on a lent code need no note. Answers false, sending nothing,
    // when the focus has left the guarded window, or when the state the
    // key was chosen for (use says what of it counts) has changed since
    // (mStateChanged then).
    bool strike(const Stroke &stroke, bool noteKey, StateUse use)
    {
        QVector<KeyCode> pressedFirst = {stroke.code};
        if (stroke.mods & ShiftMask)
            pressedFirst.append(mShiftCode);
        if (mLevel3Mask && (stroke.mods & mLevel3Mask))
            pressedFirst.append(mLevel3Code);
        waitKeyGap(pressedFirst);
        const unsigned chosenFixed = mLastFixedMods;
        const int chosenGroup = mLastGroup;
        Keyboard now;
        if (!beginHold(&now, true))
            return false;
        const bool changed =
            (use == StateUse::All && (now.fixed != chosenFixed || now.group != chosenGroup))
            || (use == StateUse::ShiftLock && (now.fixed ^ chosenFixed) & ShiftMask);
        if (changed) {
            endHold();
            mStateChanged = true;
            return false;
        }
        const QVector<KeyCode> lifted = liftedFor(now, stroke.mods, {stroke.code});
        unsigned kept = 0;
        for (int code = 8; code < 256; ++code) {
            if ((now.down[code / 8] & (1 << (code % 8))) && !lifted.contains(KeyCode(code)))
                kept |= mModOf[code];
        }
        QVector<KeyCode> pressed;
        const unsigned missing = stroke.mods & ~(kept | now.fixed);
        if (missing & ShiftMask)
            pressed.append(mShiftCode);
        if (mLevel3Mask && (missing & mLevel3Mask))
            pressed.append(mLevel3Code);
        const auto key = [this](KeyCode code, bool press, bool note) {
            if (note)
                noteTyped(code, press);
            send(code, press);
        };
        if (now.capsLocked)
            XkbLockModifiers(mDisplay, XkbUseCoreKbd, LockMask, 0);
        for (const KeyCode code : lifted)
            key(code, false, true);
        for (const KeyCode code : qAsConst(pressed))
            key(code, true, true);
        key(stroke.code, true, noteKey);
        key(stroke.code, false, noteKey);
        for (int i = pressed.size() - 1; i >= 0; --i)
            key(pressed.at(i), false, true);
        for (const KeyCode code : lifted)
            key(code, true, true);
        if (now.capsLocked)
            XkbLockModifiers(mDisplay, XkbUseCoreKbd, LockMask, LockMask);
        endHold();
        return true;
    }

    // A press on a code released shortly before waits, before the server is
    // held, until a millisecond has passed since the server surely took the
    // release: a program that takes one key a millisecond drops a press in
    // the same millisecond as the release before it, as the key's repeat.
    void waitKeyGap(const QVector<KeyCode> &codes)
    {
        bool again = false;
        for (const KeyCode code : codes)
            again = again || mRecentReleases.contains(code);
        if (!again)
            return;
        if (mReleasesTakenNs < 0) {
            XSync(mDisplay, False);
            tookRoundTrip();
        }
        const qint64 wait = mReleasesTakenNs + kKeyGapNs - mClock.nsecsElapsed();
        if (wait > 0)
            QThread::usleep(ulong((wait + 999) / 1000));
        mRecentReleases.clear();
    }

    // With a guarded window the server is held from the look at the focus
    // to the last event of the key, so no other client moves the focus in
    // between: XTest delivers the events as the server takes the request,
    // in order before the release of the hold. Inside it one round trip
    // (the focus, the keys down and the XKB state, read together into now)
    // and no wait; a stop signal meanwhile waits for its end. Without now,
    // no look: the events go wherever the focus is. False (and nothing
    // held) when the focus is no longer in that window.
    bool beginHold(Keyboard *now, bool checkFocus)
    {
        gHolding = true;
        mHoldStartNs = mClock.nsecsElapsed();
        if (mGuard)
            XGrabServer(mDisplay);
        if (!now)
            return true;
        readKeyboard(now);
        if (!mGuard || !checkFocus)
            return true;
        const X11ErrorsIgnored ignored;
        if (mGuardFocusTop.topOf(mDisplay, now->focus) == mGuard)
            return true;
        endHold();
        mFocusRefused = true;
        return false;
    }
    void endHold()
    {
        if (mGuard)
            XUngrabServer(mDisplay);
        XFlush(mDisplay);
        // Key events sent raw wait in XCB's buffer when Xlib had none.
        xcb_flush(XGetXCBConnection(mDisplay));
        if (mGuard)
            mHolds.append(mClock.nsecsElapsed() - mHoldStartNs);
        gHolding = false;
        stopIfPending();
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
    bool typeBorrowed(uint codePoint)
    {
        for (;;) {
            const qint64 wait = readyInNs(codePoint);
            int slot = mSpareFor.value(codePoint, -1);
            if (slot >= 0 && slot % 2 == 0 && (mLastFixedMods & ShiftMask))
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
            stopIfPending();
        }
        const int slot = mSpareFor.value(codePoint);
        Level &level = levelOf(slot);
        if (!strike(Stroke{mSpares.at(slot / 2).code, slot % 2 ? unsigned(ShiftMask) : 0u}, false,
                    StateUse::ShiftLock))
            return true;
        level.usedNs = mClock.nsecsElapsed();
        // The round trip also takes in an error of a window gone meanwhile.
        checkTarget();
        pingAfterKeys();
        level.usePing = mLastKeyPing;
        level.usePinged = mLastKeyPinged;
        level.useKeys = mIm.sent;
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
    // Codes released lately, and when a round trip after their last
    // release ended (-1: none yet).
    QVector<KeyCode> mRecentReleases;
    qint64 mReleasesTakenNs = -1;
    quint8 mXkbOpcode = 0;
    quint8 mXTestOpcode = 0;
    bool mKnowState = false;                      // mLastFixedMods and mLastGroup were read
    bool mStateChanged = false;                   // the last stroke found another state
    unsigned mModOf[256] = {};                    // the modifiers each code sets
    unsigned mLiftable[256] = {};                 // of those, what a typed key lets go
    QVector<KeyCode> mOwnDown;                    // pressed through keyEvent, not up yet
    QHash<KeyCode, QVector<KeyCode>> mLiftedFor;  // the user's keys let go for those
    qint64 mHoldStartNs = 0;
    QVector<qint64> mHolds;  // how long each hold of the server lasted
    // The record of the codes lent, and the window whose life says this
    // backend is still there to give them back.
    ::Window mLender = 0;
    Atom mRecordAtom = None;
    struct LeftSymbols
    {
        KeySym plain;
        KeySym shifted;
    };
    QHash<int, LeftSymbols> mLeft;  // codes a gone lender left, as it left them
    QVector<int> mLeftSpares;       // their spare indexes, to be emptied
    // The window keys may go to (0: any), the focus's top-level window as
    // last looked at, and whether the last key was refused for the focus.
    ::Window mGuard = 0;
    ::Window mLastGuard = 0;  // the last window guarded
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
    ImWatch mIm;
    enum class ImAtom { Other, Reply, Handed };
    QHash<Atom, ImAtom> mImAtoms;   // what each property atom seen names
    bool mWatchingAnswers = false;  // the root window's answers reach us
    std::unique_ptr<QSocketNotifier> mReader;
    std::unique_ptr<QSocketNotifier> mStopWake;
    std::unique_ptr<QTimer> mExpiry;
};

void giveBackAll()
{
    QMutexLocker locker(&gLiveMutex);
    for (X11InputSynth *synth : qAsConst(gLive))
        synth->giveBack();
}

// On the thread that types: the stop that waited for the hold's end, or for
// the keys down, comes now, once those are let go.
void stopIfPending()
{
    if (!gStopPending.load())
        return;
    char drained[16];
    while (gStopPipe[0] >= 0 && ::read(gStopPipe[0], drained, sizeof drained) > 0) {}
    const int signal = gStopPending.exchange(0);
    if (!signal)
        return;
    {
        QMutexLocker locker(&gLiveMutex);
        for (X11InputSynth *synth : qAsConst(gLive))
            synth->letGoForStop();
    }
    stopNow(signal);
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

QVector<qint64> takeX11ServerHoldsNs()
{
    QMutexLocker locker(&gLiveMutex);
    QVector<qint64> holds;
    for (X11InputSynth *synth : qAsConst(gLive))
        holds += synth->takeHolds();
    return holds;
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
