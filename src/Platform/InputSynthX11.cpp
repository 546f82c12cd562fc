// XTest backend of InputSynth. Only this file sees the X11 headers.
#include "Platform/InputSynth.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QVector>

#include <atomic>
#include <mutex>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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
        findSpareKeyCode();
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
        XCloseDisplay(mDisplay);
    }

    // Empties every key code borrowed so far; a later character borrows again.
    void giveBack()
    {
        KeySym none[2] = {NoSymbol, NoSymbol};
        for (KeyCode code : qAsConst(mBorrowed))
            XChangeKeyboardMapping(mDisplay, code, 2, none, 1);
        mBorrowed.clear();
        XSync(mDisplay, False);
    }

    void keyEvent(int virtualKey, bool up) override
    {
        const KeySym sym = keySymForVirtualKey(virtualKey);
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, sym);
        if (code == 0) {
            qDebug().noquote().nospace() << "X11InputSynth: no key for virtual key " << virtualKey;
            return;
        }
        XTestFakeKeyEvent(mDisplay, code, up ? False : True, CurrentTime);
        XFlush(mDisplay);
    }

    void xButton1Event(bool up) override
    {
        // X numbers the first extra button 8.
        XTestFakeButtonEvent(mDisplay, 8, up ? False : True, CurrentTime);
        XFlush(mDisplay);
    }

    int sendUnicode(ushort unit) override
    {
        if (QChar::isHighSurrogate(unit)) {
            mHighSurrogate = unit;
            return 2;
        }
        uint codePoint = unit;
        if (QChar::isLowSurrogate(unit)) {
            if (!mHighSurrogate)
                return 0;
            codePoint = QChar::surrogateToUcs4(mHighSurrogate, unit);
        }
        mHighSurrogate = 0;
        return typeCodePoint(codePoint) ? 2 : 0;
    }

private:
    // Key codes without symbols, borrowed in turn for one character each. A
    // busy client may read a key event only after later mapping changes, so
    // a code is mapped anew only after every other spare code (as many
    // characters later as there are spares), and emptied again when the
    // backend goes. The codes of F13..F24 are left alone: the mouse sends
    // F23 and F24, and a standard map leaves some of them empty.
    void findSpareKeyCode()
    {
        int minCode = 0;
        int maxCode = 0;
        XDisplayKeycodes(mDisplay, &minCode, &maxCode);
        int perCode = 0;
        KeySym *map = XGetKeyboardMapping(mDisplay, minCode, maxCode - minCode + 1, &perCode);
        if (!map)
            return;
        for (int code = maxCode; code >= minCode; --code) {
            if (code >= kF13Code && code <= kF24Code)
                continue;
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && map[(code - minCode) * perCode + i] == NoSymbol;
            if (empty) {
                mSpares.append(KeyCode(code));
                markBorrowed(code);
            }
        }
        XFree(map);
    }

    bool typeCodePoint(uint codePoint)
    {
        if (mSpares.isEmpty())
            return false;
        const KeyCode spare = mSpares[mNextSpare];
        mNextSpare = (mNextSpare + 1) % mSpares.size();
        if (!mBorrowed.contains(spare))
            mBorrowed.append(spare);
        // Latin-1 has legacy symbols that older clients understand; all else
        // uses the Unicode symbol range.
        KeySym sym =
            (codePoint >= 0x20 && codePoint < 0x7F) || (codePoint >= 0xA0 && codePoint <= 0xFF)
                ? KeySym(codePoint)
                : KeySym(0x01000000 + codePoint);
        KeySym syms[2] = {sym, sym};
        // The server handles one connection's requests in order: every
        // client gets the mapping change before the key.
        XChangeKeyboardMapping(mDisplay, spare, 2, syms, 1);
        XTestFakeKeyEvent(mDisplay, spare, True, CurrentTime);
        XTestFakeKeyEvent(mDisplay, spare, False, CurrentTime);
        XSync(mDisplay, False);
        return true;
    }

    static constexpr int kF13Code = 191;  // evdev key codes
    static constexpr int kF24Code = 202;
    Display *mDisplay;
    QVector<KeyCode> mSpares;
    QVector<KeyCode> mBorrowed;
    int mNextSpare = 0;
    ushort mHighSurrogate = 0;
};

void giveBackAll()
{
    QMutexLocker locker(&gLiveMutex);
    for (X11InputSynth *synth : qAsConst(gLive))
        synth->giveBack();
}

}  // namespace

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
