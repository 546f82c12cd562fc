// Measures the time rule of lent key codes for programs that answer no
// ping: how long after a keyboard-map change a program still reads a key on
// the changed code with its old meaning, and how long after a key it may
// still read it with the meaning the code gets next. It types into the
// window that has the focus, one new character on each key, through XTest:
//
//   bench_keymaprule --map-wait MS --reuse-wait MS [--codes K] [--count N]
//   bench_keymaprule --free
//
// Each character gets the next of K spare codes (all of them by default):
// its mapping is changed, MS (map-wait) later its key is pressed; a code is
// changed again no sooner than reuse-wait after its key. It prints the text
// it typed as hex of UTF-8 on its last line ("typed:"); the driver
// (bench/keymap-rule.sh) reads back what the program received and counts
// the characters that came out as the one before on their code (map-wait
// too short) or the one after (reuse-wait too short).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

void sleepUntil(long long ns)
{
    const long long left = ns - nowNs();
    if (left <= 0)
        return;
    timespec wait{time_t(left / 1000000000LL), long(left % 1000000000LL)};
    nanosleep(&wait, nullptr);
}

void appendUtf8(std::string *text, unsigned cp)
{
    if (cp < 0x800) {
        text->push_back(char(0xC0 | (cp >> 6)));
        text->push_back(char(0x80 | (cp & 0x3F)));
        return;
    }
    text->push_back(char(0xE0 | (cp >> 12)));
    text->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    text->push_back(char(0x80 | (cp & 0x3F)));
}

}  // namespace

int main(int argc, char **argv)
{
    int mapWaitMs = 0;
    int reuseWaitMs = 1000;
    int wantedCodes = 0;
    int count = 200;
    unsigned first = 0x4E00;
    std::string nudge;  // "remap": the change again right before the key
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--map-wait")
            mapWaitMs = std::atoi(argv[i + 1]);
        else if (arg == "--reuse-wait")
            reuseWaitMs = std::atoi(argv[i + 1]);
        else if (arg == "--codes")
            wantedCodes = std::atoi(argv[i + 1]);
        else if (arg == "--count")
            count = std::atoi(argv[i + 1]);
        else if (arg == "--nudge")
            nudge = argv[i + 1];
        else if (arg == "--first")
            first = unsigned(std::strtoul(argv[i + 1], nullptr, 0));
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "needs an X display\n");
        return 1;
    }
    // --free: empties the codes an earlier run left lent, once the driver
    // has read the text back.
    bool release = false;
    for (int i = 1; i < argc; ++i)
        release = release || std::string(argv[i]) == "--free";
    int minCode = 0, maxCode = 0, perCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    KeySym *map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    std::vector<int> codes;
    for (int code = maxCode; code >= minCode; --code) {
        // F13..F24 stay with the mouse.
        if (code >= 191 && code <= 202)
            continue;
        // Empty, or lent by an earlier run to one of its characters.
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            const KeySym sym = map[(code - minCode) * perCode + i];
            empty = empty && (sym == NoSymbol || (sym >= 0x01004E00 && sym < 0x0100A000));
        }
        if (empty)
            codes.push_back(code);
    }
    XFree(map);
    if (release) {
        KeySym none = NoSymbol;
        for (const int code : codes)
            XChangeKeyboardMapping(display, code, 1, &none, 1);
        XCloseDisplay(display);
        return 0;
    }
    if (wantedCodes > 0 && size_t(wantedCodes) < codes.size())
        codes.resize(size_t(wantedCodes));
    if (codes.empty()) {
        std::fprintf(stderr, "no spare key code\n");
        return 1;
    }
    std::vector<long long> lastUse(codes.size(), 0);
    std::string typed;
    for (int i = 0; i < count; ++i) {
        const size_t slot = size_t(i) % codes.size();
        const unsigned cp = first + unsigned(i) * 7;
        sleepUntil(lastUse[slot] + (long long)reuseWaitMs * 1000000LL);
        KeySym syms[2] = {KeySym(0x01000000 + cp), KeySym(0x01000000 + cp)};
        XChangeKeyboardMapping(display, codes[slot], 2, syms, 1);
        XSync(display, False);
        const long long mapped = nowNs();
        sleepUntil(mapped + (long long)mapWaitMs * 1000000LL);
        if (nudge == "remap")
            XChangeKeyboardMapping(display, codes[slot], 2, syms, 1);
        XTestFakeKeyEvent(display, unsigned(codes[slot]), True, CurrentTime);
        XTestFakeKeyEvent(display, unsigned(codes[slot]), False, CurrentTime);
        XSync(display, False);
        lastUse[slot] = nowNs();
        appendUtf8(&typed, cp);
        // The pace of typed text: 10 ms a character at most.
        sleepUntil(lastUse[slot] + 10 * 1000000LL - (long long)mapWaitMs * 1000000LL);
    }
    // The codes keep their last characters until the program has surely
    // read them; the driver empties them once it has read the text back.
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    for (const char c : typed) {
        hex.push_back(digits[(static_cast<unsigned char>(c) >> 4) & 0xF]);
        hex.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    std::printf("codes:%zu\ntyped:%s\n", codes.size(), hex.c_str());
    XCloseDisplay(display);
    return 0;
}
