// The XTest backend of InputSynth: what the process shares, the backend's
// life, keys and chords by virtual key. InputSynthX11.h maps the other files.
#include "Platform/InputSynthX11.h"

namespace X11Typing {

namespace {

// Key codes any X11 backend of this process borrows for text, one bit each.
std::atomic<quint64> gBorrowedCodes[4];

}  // namespace

void markBorrowed(int code)
{
    gBorrowedCodes[code / 64] |= quint64(1) << (code % 64);
}

namespace {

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

}  // namespace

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

namespace {

// The backends alive now. The shared one is never deleted, and the X server
// keeps a changed mapping after its client has gone, so the borrowed key
// codes are emptied when the application ends as well; otherwise the next
// program on the display finds no spare code.
QMutex gLiveMutex;
QVector<X11InputSynth *> gLive;
std::once_flag gGiveBackAtEnd;
void giveBackAll();

}  // namespace

// A stop (Ctrl+Z, or a read or write on the terminal from the background)
// that comes while the server is held, or while a key this process pressed
// is down, waits until both are let go: stopped inside the hold, the
// program would freeze every other client on the display; a key left down
// goes on repeating. Then the signal's own default stops the process.
std::atomic<bool> gHolding{false};
std::atomic<int> gKeysDown{0};
int gStopPipe[2] = {-1, -1};

namespace {

std::atomic<int> gStopPending{0};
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

}  // namespace

X11InputSynth::X11InputSynth(Display *display) : mDisplay(display)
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

X11InputSynth::~X11InputSynth()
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
void X11InputSynth::giveBack()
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
int X11InputSynth::unreadBytes()
{
    int waiting = 0;
    if (::ioctl(ConnectionNumber(mDisplay), FIONREAD, &waiting) != 0)
        waiting = 0;
    return waiting + XEventsQueued(mDisplay, QueuedAlready) * 32;  // the wire size of an event
}

// A key other than a modifier goes down with none of the modifier keys
// the user holds (they are let go until it comes up), but with those
// this program pressed before it, as parts of its own combination.
void X11InputSynth::keyEvent(int virtualKey, bool up)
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
void X11InputSynth::letGoForStop()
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
QVector<qint64> X11InputSynth::takeHolds()
{
    QVector<qint64> holds;
    holds.swap(mHolds);
    return holds;
}

void X11InputSynth::guardFocus(quint64 topWindow)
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

// The chord goes with exactly its own modifiers: those the user holds
// are let go around it, in the same hold as the look at the focus.
void X11InputSynth::keyChord(const QList<int> &virtualKeys)
{
    readNotices();
    stopIfPending();
    mFocusRefused = false;
    QVector<KeyCode> codes;
    for (int virtualKey : virtualKeys) {
        const KeySym sym = keySymForVirtualKey(virtualKey);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
        if (code == 0) {
            qDebug().noquote().nospace() << "X11InputSynth: no key for virtual key " << virtualKey;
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

void X11InputSynth::xButton1Event(bool up)
{
    // X numbers the first extra button 8.
    XTestFakeButtonEvent(mDisplay, 8, up ? False : True, CurrentTime);
    XFlush(mDisplay);
}

// Reads the connection whenever the server writes to it, so that no
// answer or notice waits there unread once typing has ended.
void X11InputSynth::watchConnection()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    mReader = std::make_unique<QSocketNotifier>(ConnectionNumber(mDisplay), QSocketNotifier::Read);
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

namespace {

void giveBackAll()
{
    QMutexLocker locker(&gLiveMutex);
    for (X11InputSynth *synth : qAsConst(gLive))
        synth->giveBack();
}

}  // namespace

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

}  // namespace X11Typing

using namespace X11Typing;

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
