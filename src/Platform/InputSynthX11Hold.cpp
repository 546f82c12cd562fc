// The X11 backend's keys: the server held around each, the keyboard state
// read inside the hold, the key events sent raw.
#include "Platform/InputSynthX11.h"

namespace X11Typing {

// The focus, the keys down and the XKB state, asked for together: one
// round trip. Caps Lock is kept apart: every key is typed with it
// undone, as clients apply it to any lowercase letter, whatever the
// key's levels.
void X11InputSynth::readKeyboard(Keyboard *now)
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
        if (auto *reply = static_cast<quint8 *>(xcb_wait_for_reply(connection, state, &error))) {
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
    std::memcpy(mUserDown, now->down, sizeof mUserDown);
    for (const KeyCode code : qAsConst(mOwnDown))
        mUserDown[code / 8] &= char(~(1 << (code % 8)));
    mKnowState = true;
    tookRoundTrip();
}

// The modifier keys down that a key must not see: those not among
// keep (its own modifiers) nor this program's own keys down. Keys that
// lock (Caps Lock, Num Lock) stay: pressed again they would toggle.
QVector<KeyCode> X11InputSynth::liftedFor(const Keyboard &now, unsigned keep,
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

// XTest's FakeInput sent raw: Xlib's call looks its extension up under
// Xlib's global lock whenever another connection of the process used
// XTest last, and inside a hold that lock may be held by a connection
// being opened to this very server. Flushed with the hold's end.
void X11InputSynth::fakeKey(KeyCode code, bool press)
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
void X11InputSynth::send(KeyCode code, bool press)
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
void X11InputSynth::tookRoundTrip()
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
bool X11InputSynth::strike(const Stroke &stroke, bool noteKey, StateUse use)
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
    // The user pressed the key meanwhile: the server would drop this
    // press, and the character goes on a lent code instead.
    const bool userHolds = use == StateUse::All
                           && (now.down[stroke.code / 8] & (1 << (stroke.code % 8)))
                           && !mOwnDown.contains(stroke.code);
    if (changed || userHolds) {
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
void X11InputSynth::waitKeyGap(const QVector<KeyCode> &codes)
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
bool X11InputSynth::beginHold(Keyboard *now, bool checkFocus)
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

void X11InputSynth::endHold()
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

}  // namespace X11Typing
