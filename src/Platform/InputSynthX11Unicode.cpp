// Text typed through the X11 backend: each unit on its key of the map, as a
// control key, or on a lent code.
#include "Platform/InputSynthX11.h"

// Exported by libX11 (its input methods use it) without a public header.
extern "C" unsigned int KeySymToUcs4(KeySym keysym);

namespace X11Typing {

// The code point a unit completes, with the high surrogate before it;
// false for a high surrogate and for a low one without its pair.
bool X11InputSynth::completedCodePoint(ushort unit, uint *codePoint) const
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

void X11InputSynth::expectUnicode(const QString &upcoming)
{
    mUpcoming = upcoming;
    mUpcomingAt = 0;
}

int X11InputSynth::sendUnicode(ushort unit)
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

int X11InputSynth::unicodeDelayMs(ushort unit)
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
    if (isControl(codePoint) || typesOnOwnKey(codePoint))
        return 0;
    const qint64 wait = readyInNs(codePoint);
    return int((wait + 999999) / 1000000);
}

KeySym X11InputSynth::symbolFor(uint codePoint)
{
    // Latin-1 has legacy symbols that older clients understand; all else
    // uses the Unicode symbol range.
    return (codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF)
               ? KeySym(codePoint)
               : KeySym(0x01000000 + codePoint);
}

bool X11InputSynth::typeControl(uint codePoint)
{
    KeySym sym = NoSymbol;
    if (codePoint == '\n' || codePoint == '\r')
        sym = XK_Return;
    else if (codePoint == '\t')
        sym = XK_Tab;
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
    if (code == 0) {
        qDebug().noquote().nospace() << "X11InputSynth: no key for control character " << codePoint;
        return false;
    }
    strike(Stroke{code, 0}, true, StateUse::Nothing);
    return true;
}

// The strokes for the keyboard state: locked and latched modifiers and
// the group decide what each key types.
void X11InputSynth::buildStrokes(unsigned fixedMods, int group)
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

bool X11InputSynth::hasStroke(uint codePoint)
{
    if (!mXkb)
        return false;
    buildStrokes(mLastFixedMods, mLastGroup);
    return mStrokes.contains(codePoint);
}

bool X11InputSynth::heldByUser(uint codePoint)
{
    const auto found = mStrokes.constFind(codePoint);
    return found != mStrokes.constEnd() && (mUserDown[found->code / 8] & (1 << (found->code % 8)));
}

// Types the character with its own key when the map holds it, and the
// user does not hold that key.
bool X11InputSynth::typeFromKeymap(uint codePoint)
{
    if (!mXkb)
        return false;
    buildStrokes(mLastFixedMods, mLastGroup);
    const auto found = mStrokes.constFind(codePoint);
    if (found == mStrokes.constEnd() || heldByUser(codePoint))
        return false;
    strike(*found, true, StateUse::All);
    return true;
}

// Types a character the map lacks on its lent level. Blocks only a
// caller that did not wait as unicodeDelayMs said: until the level is
// ready, reading the server meanwhile.
bool X11InputSynth::typeBorrowed(uint codePoint)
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

}  // namespace X11Typing
