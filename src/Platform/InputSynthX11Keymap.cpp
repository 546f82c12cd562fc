// The X11 backend's keyboard map: the spare key codes, lent to the
// characters ahead that the map lacks.
#include "Platform/InputSynthX11.h"

namespace X11Typing {

void X11InputSynth::loadMap()
{
    if (mXkb)
        XkbFreeKeyboard(mXkb, 0, True);
    mXkb = mHasXkb ? XkbGetMap(mDisplay, XkbAllClientInfoMask, XkbUseCoreKbd) : nullptr;
    mStrokes.clear();
    mStrokesFor = ~0u;
    mShiftCode = mLevel3Code = 0;
    mLevel3Mask = 0;
    findSpareKeyCodes();
    qDebug().noquote().nospace() << "X11InputSynth: keyboard map read, " << mSpares.size()
                                 << " spare key codes";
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
void X11InputSynth::loadModifierKeys()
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
        const KeySym sym = mHasXkb ? XkbKeycodeToKeysym(mDisplay, KeyCode(code), 0, 0) : NoSymbol;
        if (std::find(std::begin(locking), std::end(locking), sym) != std::end(locking))
            continue;
        mLiftable[code] = mModOf[code] & ~unsigned(LockMask);
    }
}

// Nanoseconds until codePoint can go out on a lent level (lending it
// first when it has none); while an answer may end the wait any
// moment, kAnswerPollNs at most.
qint64 X11InputSynth::readyInNs(uint codePoint)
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

X11InputSynth::Ahead X11InputSynth::lookAhead(uint current)
{
    Ahead ahead;
    const int end = qMin(mUpcoming.size(), mUpcomingAt + kLookAhead);
    const auto note = [&](uint codePoint, int at) {
        if (ahead.firstUse.contains(codePoint))
            return;
        ahead.firstUse.insert(codePoint, at);
        if (!isControl(codePoint) && !typesOnOwnKey(codePoint) && !mSpareFor.contains(codePoint))
            ahead.wanted.append(codePoint);
    };
    note(current, 0);
    for (int i = mUpcomingAt; i < end; ++i) {
        uint codePoint = mUpcoming.at(i).unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < end
            && mUpcoming.at(i + 1).isLowSurrogate()) {
            codePoint =
                QChar::surrogateToUcs4(mUpcoming.at(i).unicode(), mUpcoming.at(i + 1).unicode());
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
void X11InputSynth::lendAhead(uint current)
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
void X11InputSynth::writeMap(const QVector<int> &indexes)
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

// The server's whole key map (free it with XFree), its code range and
// the symbols each code holds.
KeySym *X11InputSynth::readKeyboardMapping(int *minCode, int *maxCode, int *perCode) const
{
    XDisplayKeycodes(mDisplay, minCode, maxCode);
    return XGetKeyboardMapping(mDisplay, KeyCode(*minCode), *maxCode - *minCode + 1, perCode);
}

// A lent code that no longer holds its character is free again, but
// settles first: the other tool's key on it may still be unread.
void X11InputSynth::checkLentCodes()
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

bool X11InputSynth::onlyLentCodes(const XkbMapNotifyEvent &e) const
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

bool X11InputSynth::isSpare(int code) const
{
    for (const Spare &spare : mSpares) {
        if (spare.code == code)
            return true;
    }
    return false;
}

// The plain and the shifted symbol a lent code is given. A level
// without a character of its own repeats the other one, as a code lent
// to one character always had it.
void X11InputSynth::symbolsOf(const Spare &spare, KeySym *plain, KeySym *shifted)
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
bool X11InputSynth::holds(const KeySym *syms, int perCode, const Spare &spare)
{
    KeySym plain = NoSymbol;
    KeySym shifted = NoSymbol;
    symbolsOf(spare, &plain, &shifted);
    return holdsSymbols(syms, perCode, plain, shifted);
}

bool X11InputSynth::holdsSymbols(const KeySym *syms, int perCode, KeySym plain, KeySym shifted)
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

bool X11InputSynth::isCased(KeySym sym, bool upper)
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
void X11InputSynth::findSpareKeyCodes()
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

// The slot's character is looked up there no more.
void X11InputSynth::forget(int slot)
{
    const uint codePoint = levelOf(slot).codePoint;
    if (codePoint && mSpareFor.value(codePoint, -1) == slot)
        mSpareFor.remove(codePoint);
}

// Whether a level may type codePoint. The shifted level needs a Shift
// key, the plain one no Shift locked. A lowercase letter plain beside
// an uppercase one shifted would make the server treat the code as a
// letter key, which Caps Lock turns to the other level.
bool X11InputSynth::slotFits(int slot, uint codePoint, unsigned fixedMods) const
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

}  // namespace X11Typing
