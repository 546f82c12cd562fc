// A plain Xlib program to type into, with the habits of real programs that
// the Qt target does not have. It prints "focus:" and the id of the window
// to give the focus to, "window:" and the id of its own (top-level or
// embedded) window, then "ready" once the focus is there.
// A line "until:<hex of UTF-8>" on its standard input makes it print
// "reached" once its text is that; "show" prints "text:" and the hex of its
// text; any other line makes it print "keys:",
// "dropped:", "pings:", "mappings:" and "modified:" (presses of other keys
// than modifiers with Control, Alt or Super) with their counts, "text:" and
// the hex of its text, and exit.
//
// It looks keys up in the core keyboard map it holds itself, read at start
// and again on a keyboard-map notice, by the core protocol's rules: Caps
// Lock makes every lowercase letter a capital, whatever the key. Its loop works in turns, as toolkits
// do: each turn takes the events that are queued when it starts.
//   --late-map     applies a map notice only at the end of the turn that
//                  read it, as programs that reload their map from the
//                  main loop do (a key read in the same turn gets the old
//                  meaning).
//   --busy <ms>    is busy that long whenever events arrive, before the
//                  turn (drawing, say), so events pile up for the turn.
//   --no-ping      does not list "_NET_WM_PING" in its protocols.
//   --key-per-ms   takes at most one key a millisecond: a press in the same
//                  millisecond as the release before it on the same key
//                  counts as the key's repeat, which a busy program drops.
//   --child-focus  a top-level window with a child window that holds the
//                  focus and reads the keys.
//   --embed <id>   its window is a child of another program's window (as
//                  in a tabbed host), which answers that program's pings.
//   --stall <ms> <units>  stops reading for ms each time its text has grown
//                  by another units (within the turn: the rest waits).
//   --xim          reads its keys through the X input method that
//                  XMODIFIERS names, as xterm does: each key goes to the
//                  method and is looked up, by Xlib and in the server's
//                  map, once it comes back. It prints "xim" before "focus:"
//                  once it is connected, and exits when it cannot be.
//                  When the method goes, it reads keys itself, and connects
//                  again once a method comes back, as xterm does ("xim"
//                  again).
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" unsigned int KeySymToUcs4(KeySym keysym);

namespace {

struct Options
{
    bool lateMap = false;
    int busyMs = 0;
    bool ping = true;
    bool keyPerMs = false;
    bool childFocus = false;
    Window embedInto = 0;
    int stallMs = 0;
    int stallUnits = 0;
    bool xim = false;
};

struct Map
{
    int minCode = 0;
    int maxCode = 0;
    int perCode = 0;
    KeySym *syms = nullptr;

    void load(Display *display)
    {
        if (syms)
            XFree(syms);
        XDisplayKeycodes(display, &minCode, &maxCode);
        syms = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    }
    KeySym at(int code, int column) const
    {
        if (!syms || code < minCode || code > maxCode || column >= perCode)
            return NoSymbol;
        return syms[(code - minCode) * perCode + column];
    }
    // The core protocol's rules for a pair of columns: a second symbol left
    // out repeats the first, or is its capital.
    KeySym lookUp(int code, bool shift, bool level3, bool capsLock) const
    {
        const int first = level3 ? 4 : 0;
        const KeySym plain = at(code, first);
        KeySym shifted = at(code, first + 1);
        if (shifted == NoSymbol) {
            KeySym lower = NoSymbol, upper = NoSymbol;
            XConvertCase(plain, &lower, &upper);
            shifted = upper;
        }
        const KeySym sym = shift ? shifted : plain;
        if (!capsLock)
            return sym;
        KeySym lower = NoSymbol, upper = NoSymbol;
        XConvertCase(sym, &lower, &upper);
        return sym == lower ? upper : sym;
    }
};

void appendUtf8(std::string *text, unsigned int cp)
{
    if (cp < 0x80) {
        text->push_back(char(cp));
    } else if (cp < 0x800) {
        text->push_back(char(0xC0 | (cp >> 6)));
        text->push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        text->push_back(char(0xE0 | (cp >> 12)));
        text->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        text->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        text->push_back(char(0xF0 | (cp >> 18)));
        text->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        text->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        text->push_back(char(0x80 | (cp & 0x3F)));
    }
}

void eraseLastCharacter(std::string *text)
{
    while (!text->empty()) {
        const unsigned char last = static_cast<unsigned char>(text->back());
        text->pop_back();
        if ((last & 0xC0) != 0x80)
            return;
    }
}

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
        out.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    return out;
}

std::string unhex(const std::string &digits)
{
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(char(std::strtol(digits.substr(i, 2).c_str(), nullptr, 16)));
    return out;
}

class Target
{
public:
    Target(Display *display, const Options &options) : mDisplay(display), mOptions(options)
    {
        mProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
        mPing = XInternAtom(display, "_NET_WM_PING", False);
        mMap.load(display);
        const Window root = DefaultRootWindow(display);
        const Window parent = options.embedInto ? options.embedInto : root;
        mWindow = XCreateSimpleWindow(display, parent, 0, 0, 300, 40, 0, 0, 0xffffff);
        XSelectInput(display, mWindow, KeyPressMask | KeyReleaseMask | FocusChangeMask);
        mFocus = mWindow;
        if (options.childFocus) {
            mFocus = XCreateSimpleWindow(display, mWindow, 10, 10, 200, 20, 0, 0, 0xeeeeee);
            XSelectInput(display, mFocus, KeyPressMask | KeyReleaseMask | FocusChangeMask);
            XMapWindow(display, mFocus);
        }
        if (options.xim)
            openInputMethod();
        if (!options.embedInto) {
            XStoreName(display, mWindow, "xlib typing target");
            XClassHint hint{const_cast<char *>("xlibTarget"),
                            const_cast<char *>("voxmiraXlibTarget")};
            XSetClassHint(display, mWindow, &hint);
            if (options.ping)
                XSetWMProtocols(display, mWindow, &mPing, 1);
        }
        XMapWindow(display, mWindow);
        XSync(display, False);
        std::printf("focus:%lu\nwindow:%lu\n", mFocus, mWindow);
        std::fflush(stdout);
    }

    int run()
    {
        pollfd fds[2] = {{ConnectionNumber(mDisplay), POLLIN, 0}, {0, POLLIN, 0}};
        bool announced = false;
        for (;;) {
            if (XEventsQueued(mDisplay, QueuedAfterFlush) == 0)
                ::poll(fds, 2, announced ? -1 : 20);
            if (!announced && hasFocus()) {
                announced = true;
                std::printf("ready\n");
                std::fflush(stdout);
            }
            if (mOptions.busyMs > 0 && XEventsQueued(mDisplay, QueuedAfterReading) > 0)
                ::usleep(useconds_t(mOptions.busyMs) * 1000);
            // One turn: the events queued now; those that come meanwhile
            // wait for the next.
            for (int n = XEventsQueued(mDisplay, QueuedAfterReading); n > 0; --n) {
                XEvent event;
                XNextEvent(mDisplay, &event);
                // A key the method takes comes back later (or not at all);
                // a method coming back is seen here too.
                if (mOptions.xim && XFilterEvent(&event, None))
                    continue;
                handle(event);
            }
            if (mMapPending) {
                mMapPending = false;
                mMap.load(mDisplay);
            }
            pollfd input = {0, POLLIN, 0};
            if (::poll(&input, 1, 0) > 0 && !readInput())
                return 0;
        }
    }

    bool connected() const { return !mOptions.xim || mIc; }

private:
    static void inputMethodGone(XIM, XPointer self, XPointer)
    {
        reinterpret_cast<Target *>(self)->lostInputMethod();
    }
    static void inputMethodCame(Display *, XPointer self, XPointer)
    {
        reinterpret_cast<Target *>(self)->reopenInputMethod();
    }
    void lostInputMethod()
    {
        // Xlib has let go of both.
        mIm = nullptr;
        mIc = nullptr;
        std::printf("xim gone\n");
        std::fflush(stdout);
        XRegisterIMInstantiateCallback(mDisplay, nullptr, nullptr, nullptr, inputMethodCame,
                                       reinterpret_cast<XPointer>(this));
    }
    void reopenInputMethod()
    {
        if (mIm)
            return;
        XUnregisterIMInstantiateCallback(mDisplay, nullptr, nullptr, nullptr, inputMethodCame,
                                         reinterpret_cast<XPointer>(this));
        openInputMethod();
        std::fflush(stdout);
    }

    void openInputMethod()
    {
        mIm = XOpenIM(mDisplay, nullptr, nullptr, nullptr);
        if (mIm) {
            XIMCallback gone{reinterpret_cast<XPointer>(this), inputMethodGone};
            XSetIMValues(mIm, XNDestroyCallback, &gone, nullptr);
            mIc = XCreateIC(mIm, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                            mWindow, XNFocusWindow, mFocus, nullptr);
        }
        if (!mIc)
            return;
        long mask = 0;
        XGetICValues(mIc, XNFilterEvents, &mask, nullptr);
        XSelectInput(mDisplay, mFocus, KeyPressMask | KeyReleaseMask | FocusChangeMask | mask);
        XSetICFocus(mIc);
        std::printf("xim\n");
    }

    bool hasFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        return focus == mFocus;
    }

    void handle(XEvent &event)
    {
        switch (event.type) {
        case MappingNotify:
            ++mMappings;
            if (event.xmapping.request != MappingKeyboard)
                break;
            if (mOptions.lateMap)
                mMapPending = true;
            else
                mMap.load(mDisplay);
            break;
        case ClientMessage:
            if (event.xclient.message_type == mProtocols && event.xclient.format == 32
                && Atom(event.xclient.data.l[0]) == mPing) {
                ++mPings;
                XEvent answer = event;
                answer.xclient.window = DefaultRootWindow(mDisplay);
                XSendEvent(mDisplay, answer.xclient.window, False,
                           SubstructureNotifyMask | SubstructureRedirectMask, &answer);
                XFlush(mDisplay);
            }
            break;
        case KeyRelease:
            mLastRelease = event.xkey.keycode;
            mLastReleaseTime = event.xkey.time;
            break;
        case KeyPress: key(event.xkey); break;
        default: break;
        }
    }

    void key(XKeyEvent &event)
    {
        ++mKeys;
        if (mOptions.keyPerMs && event.keycode == mLastRelease && event.time == mLastReleaseTime) {
            ++mDropped;
            return;
        }
        if (mIc) {
            char buffer[64];
            KeySym sym = NoSymbol;
            Status status = 0;
            const int length =
                Xutf8LookupString(mIc, &event, buffer, sizeof buffer - 1, &sym, &status);
            if (sym == XK_BackSpace)
                eraseLastCharacter(&mText);
            else if (sym == XK_Return || sym == XK_KP_Enter)
                mText.push_back('\n');
            else if (sym == XK_Tab)
                mText.push_back('\t');
            else if ((status == XLookupChars || status == XLookupBoth) && length > 0
                     && static_cast<unsigned char>(buffer[0]) >= 0x20 && buffer[0] != 0x7f)
                mText.append(buffer, size_t(length));
            checkGoal();
            return;
        }
        const bool shift = event.state & ShiftMask;
        const bool level3 = event.state & Mod5Mask;
        const KeySym sym = mMap.lookUp(int(event.keycode), shift, level3, event.state & LockMask);
        if ((event.state & (ControlMask | Mod1Mask | Mod4Mask)) && !IsModifierKey(sym))
            ++mModified;
        if (sym == XK_BackSpace) {
            eraseLastCharacter(&mText);
        } else if (sym == XK_Return || sym == XK_KP_Enter) {
            mText.push_back('\n');
        } else if (sym == XK_Tab) {
            mText.push_back('\t');
        } else if ((sym & 0xff000000) == 0x01000000) {
            // A control character is no text: only its own key types it.
            const unsigned cp = unsigned(sym & 0x00ffffff);
            if (cp >= 0x20 && cp != 0x7f)
                appendUtf8(&mText, cp);
        } else if ((sym >= 0x20 && sym < 0x7f) || (sym >= 0xa0 && sym <= 0xff)) {
            appendUtf8(&mText, unsigned(sym));
        } else if (const unsigned cp = sym == NoSymbol ? 0 : KeySymToUcs4(sym)) {
            if (cp >= 0x20 && cp != 0x7f)
                appendUtf8(&mText, cp);
        }
        checkGoal();
        if (mOptions.stallMs > 0 && mOptions.stallUnits > 0) {
            const int units = int(mText.size()) / mOptions.stallUnits;
            if (units > mStalls) {
                mStalls = units;
                ::usleep(useconds_t(mOptions.stallMs) * 1000);
            }
        }
    }

    void checkGoal()
    {
        if (mWaiting && mText == mGoal) {
            mWaiting = false;
            std::printf("reached\n");
            std::fflush(stdout);
        }
    }

    // False once asked to quit.
    bool readInput()
    {
        char buffer[65536];
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got <= 0)
            return finish();
        mInput.append(buffer, size_t(got));
        size_t end = 0;
        while ((end = mInput.find('\n')) != std::string::npos) {
            const std::string line = mInput.substr(0, end);
            mInput.erase(0, end + 1);
            if (line.rfind("until:", 0) == 0) {
                mGoal = unhex(line.substr(6));
                mWaiting = true;
                checkGoal();
                continue;
            }
            if (line == "show") {
                std::printf("text:%s\n", hex(mText).c_str());
                std::fflush(stdout);
                continue;
            }
            return finish();
        }
        return true;
    }

    bool finish()
    {
        std::printf("keys:%d\ndropped:%d\npings:%d\nmappings:%d\nmodified:%d\ntext:%s\n", mKeys,
                    mDropped, mPings, mMappings, mModified, hex(mText).c_str());
        std::fflush(stdout);
        return false;
    }

    Display *mDisplay;
    Options mOptions;
    XIM mIm = nullptr;
    XIC mIc = nullptr;
    Atom mProtocols;
    Atom mPing;
    Map mMap;
    Window mWindow = 0;
    Window mFocus = 0;
    bool mMapPending = false;
    unsigned int mLastRelease = 0;
    Time mLastReleaseTime = 0;
    int mKeys = 0;
    int mDropped = 0;
    int mPings = 0;
    int mMappings = 0;
    int mModified = 0;
    int mStalls = 0;
    std::string mText;
    std::string mGoal;
    bool mWaiting = false;
    std::string mInput;
};

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--late-map")
            options.lateMap = true;
        else if (arg == "--busy" && i + 1 < argc)
            options.busyMs = std::atoi(argv[++i]);
        else if (arg == "--no-ping")
            options.ping = false;
        else if (arg == "--key-per-ms")
            options.keyPerMs = true;
        else if (arg == "--child-focus")
            options.childFocus = true;
        else if (arg == "--embed" && i + 1 < argc)
            options.embedInto = Window(std::strtoul(argv[++i], nullptr, 0));
        else if (arg == "--xim")
            options.xim = true;
        else if (arg == "--stall" && i + 2 < argc) {
            options.stallMs = std::atoi(argv[++i]);
            options.stallUnits = std::atoi(argv[++i]);
        }
    }
    // Core lookups only: the map is the one this program holds. Through an
    // input method Xlib looks keys up, as in any XIM client.
    if (options.xim) {
        std::setlocale(LC_ALL, "");
        XSetLocaleModifiers("");
    } else {
        XkbIgnoreExtension(True);
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xlib_target: no display\n");
        return 1;
    }
    Target target(display, options);
    if (!target.connected()) {
        std::fprintf(stderr, "xlib_target: no input method\n");
        XCloseDisplay(display);
        return 1;
    }
    const int code = target.run();
    XCloseDisplay(display);
    return code;
}
