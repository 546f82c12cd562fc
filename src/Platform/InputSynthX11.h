#pragma once

// X11InputSynth, the XTest backend of InputSynth, is one class whose members
// are defined in several files, by job:
//   InputSynthX11.cpp          what the process shares (the codes borrowed,
//                              the typed keys noted for the hook, the
//                              backends alive, stop signals), the backend's
//                              life, keys and chords by virtual key, the
//                              extra mouse button
//   InputSynthX11Unicode.cpp   text: each unit on its key of the map, as a
//                              control key, or on a lent code
//   InputSynthX11Keymap.cpp    the keyboard map: spare codes, lent ahead of
//                              the text and written to the server
//   InputSynthX11Hold.cpp      the server held around each key, the keyboard
//                              state read inside the hold, key events sent
//   InputSynthX11Answers.cpp   what the server sends (map notices, answers to
//                              pings, windows gone), the focus and its pings:
//                              when the keys sent have been read
//   InputSynthX11Im.cpp        the keys counted back through an X input method
//   InputSynthX11Records.cpp   the lent codes written down on the root window,
//                              given back after a crash
// Threads: a backend's members belong to the thread that types through it
// (the GUI thread, TypingQueue's); one built on the application's thread
// also reads its connection there between keys (watchConnection). Other
// threads reach only what the process shares: the X11 hook's recording
// thread the codes borrowed and the typed keys noted, the application's end
// and the bench the backends alive (under gLiveMutex), the stop signal's
// handler gHolding, gKeysDown and the stop pipe.
//
// Only the backend's own files include this: after Xlib's headers no Qt
// header builds (its macros None, Bool, Status...).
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

namespace X11Typing {

// InputSynthX11.cpp
void markBorrowed(int code);
void noteTyped(int code, bool press);
void stopIfPending();
extern std::atomic<bool> gHolding;
extern std::atomic<int> gKeysDown;
extern int gStopPipe[2];
// InputSynthX11Answers.cpp
bool isOwnWindow(::Window window);

class X11InputSynth : public InputSynth
{
public:
    // InputSynthX11.cpp
    explicit X11InputSynth(Display *display);
    ~X11InputSynth() override;
    void giveBack();
    int unreadBytes();
    void keyEvent(int virtualKey, bool up) override;
    void letGoForStop();
    QVector<qint64> takeHolds();
    void guardFocus(quint64 topWindow) override;
    bool focusRefused() const override { return mFocusRefused; }
    bool takeKeysNotBack() override
    {
        const bool was = mKeysNotBack;
        mKeysNotBack = false;
        return was;
    }
    void keyChord(const QList<int> &virtualKeys) override;
    void xButton1Event(bool up) override;

    // InputSynthX11Unicode.cpp
    bool completedCodePoint(ushort unit, uint *codePoint) const;
    void expectUnicode(const QString &upcoming) override;
    int sendUnicode(ushort unit) override;
    int unicodeDelayMs(ushort unit) override;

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

    Level &levelOf(int slot) { return mSpares[slot / 2].level[slot % 2]; }
    const Level &levelOf(int slot) const { return mSpares.at(slot / 2).level[slot % 2]; }

    // The characters ahead that the map lacks and no level holds, in the
    // order of their first use, with where each is first and next used.
    struct Ahead
    {
        QVector<uint> wanted;
        QHash<uint, int> firstUse;  // every character ahead -> its first unit
    };

    // Whatever ends this process (a crash, an out-of-memory kill, the end of
    // the session) leaves its lent codes holding their characters, which
    // the next start must give back: so the codes lent are written down on
    // the root window, under a name of this backend's own that carries a
    // window of its own (the lender), whose end says no one gives them back
    // any more.
    static constexpr char kRecordPrefix[] = "_VOXMIRA_LENT_KEYCODES_";
    static constexpr char kLenderName[] = "_VOXMIRA_KEYCODE_LENDER";

    // Control characters are keys, not text: a program takes a line feed
    // only as Return, a tab only as Tab.
    static bool isControl(uint codePoint) { return codePoint < 0x20 || codePoint == 0x7F; }

    // InputSynthX11Unicode.cpp
    static KeySym symbolFor(uint codePoint);
    bool typeControl(uint codePoint);
    void buildStrokes(unsigned fixedMods, int group);
    bool hasStroke(uint codePoint);
    // Whether the key of the character's stroke is down, held by the
    // user, as the keyboard was last read: a press of a key that is down
    // is dropped by the server, so the character goes on a lent code.
    bool heldByUser(uint codePoint);
    bool typesOnOwnKey(uint codePoint) { return hasStroke(codePoint) && !heldByUser(codePoint); }
    bool typeFromKeymap(uint codePoint);
    bool typeBorrowed(uint codePoint);

    // InputSynthX11Keymap.cpp
    void loadMap();
    void loadModifierKeys();
    qint64 readyInNs(uint codePoint);
    Ahead lookAhead(uint current);
    void lendAhead(uint current);
    void writeMap(const QVector<int> &indexes);
    KeySym *readKeyboardMapping(int *minCode, int *maxCode, int *perCode) const;
    void checkLentCodes();
    bool onlyLentCodes(const XkbMapNotifyEvent &e) const;
    bool isSpare(int code) const;
    static void symbolsOf(const Spare &spare, KeySym *plain, KeySym *shifted);
    static bool holds(const KeySym *syms, int perCode, const Spare &spare);
    static bool holdsSymbols(const KeySym *syms, int perCode, KeySym plain, KeySym shifted);
    static bool isCased(KeySym sym, bool upper);
    void findSpareKeyCodes();
    void forget(int slot);
    bool slotFits(int slot, uint codePoint, unsigned fixedMods) const;

    // InputSynthX11Hold.cpp
    void readKeyboard(Keyboard *now);
    QVector<KeyCode> liftedFor(const Keyboard &now, unsigned keep,
                               const QVector<KeyCode> &own) const;
    void fakeKey(KeyCode code, bool press);
    void send(KeyCode code, bool press);
    void tookRoundTrip();
    bool strike(const Stroke &stroke, bool noteKey, StateUse use);
    void waitKeyGap(const QVector<KeyCode> &codes);
    bool beginHold(Keyboard *now, bool checkFocus);
    void endHold();

    // InputSynthX11Answers.cpp
    void readNotices();
    bool isOwnChange(const XkbMapNotifyEvent &map);
    void takeAnswer(const XClientMessageEvent &event);
    ::Window pingWindowOf(::Window focus);
    bool checkTarget();
    void forgetWindow(::Window window);
    bool isPinged(::Window window) const;
    quint32 ping();
    qint64 takenInNs(quint32 pingId, ::Window pinged, quint64 keys, qint64 sinceNs,
                     qint64 ruleNs) const;
    qint64 freeNs(const Level &level) const;
    qint64 pressableNs(const Level &level) const;
    qint64 quietNs() const;
    void pingAfterKeys();

    // InputSynthX11Im.cpp
    void watchInputMethodOf(::Window focus);
    void findImWindows();
    QVector<::Window> methodBases();
    void restartImCount();
    void takeImRead(const XPropertyEvent &event);

    // InputSynthX11Records.cpp
    void becomeLender();
    void writeRecord();
    void takeBackLeftCodes();
    bool lenderLives(::Window lender, Atom lenderAtom);
    void takeRecord(Atom record);
    void emptyLeftCodes();

    // InputSynthX11.cpp
    void watchConnection();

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
    char mUserDown[32] = {};  // the keys down, not this program's, at the last read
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
    bool mKeysNotBack = false;  // keys through the method did not come back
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

}  // namespace X11Typing
