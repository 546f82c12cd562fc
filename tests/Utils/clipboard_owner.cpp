// Another program owning the X clipboard, in plain Xlib so the tests decide
// how it answers. It offers plain text, HTML and a format of its own (and a
// picture with --picture), prints "ready" once it owns the clipboard and
// "lost" when another client takes it over. Lines on its standard input:
//   quit               exit
//   copy TEXT          take the clipboard with TEXT alone (an application
//                      answering the copy key); prints "copied"
//   copy-stop TEXT     the same, then stop itself (SIGSTOP) with the
//                      clipboard held
// Options: --picture BYTES (an "image/png" of that size), --delay-ms MS
// (every answer that late), --incr-chunk BYTES (data above that size in
// pieces of it), --stall-after N (no piece after the Nth), --never FORMAT
// (that format is listed but never answered), --recopy-after-answers N and
// --recopy-after-pieces N (after its Nth answer, or the Nth piece it sent,
// it takes the clipboard again with the same window for a new copy: the
// text "copied anew" and, with --picture, another picture, which a transfer
// under way goes on with; prints "copied anew").
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Format
{
    Atom target;
    Atom type;
    std::string data;
};

struct Transfer
{
    std::string data;
    Atom type;
    size_t sent = 0;
    int pieces = 0;
};

Display *display = nullptr;
Window window = None;
Atom clipboardAtom, targetsAtom, timestampAtom, incrAtom, utf8Atom;
std::vector<Format> formats;
std::map<std::pair<Window, Atom>, Transfer> transfers;
Time ownedSince = CurrentTime;
bool owner = false;
int delayMs = 0;
size_t incrChunk = 0;
int stallAfter = -1;
std::string never;
size_t pictureBytes = 0;
int recopyAfterAnswers = -1;
int recopyAfterPieces = -1;
int answers = 0;
int piecesSent = 0;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Atom atom(const char *name)
{
    return XInternAtom(display, name, False);
}

void offerText(const std::string &text)
{
    formats.clear();
    formats.push_back({utf8Atom, utf8Atom, text});
}

// A timestamp from the server: ownership needs a real time, not CurrentTime.
Time serverTime()
{
    XChangeProperty(display, window, timestampAtom, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void takeClipboard()
{
    ownedSince = serverTime();
    XSetSelectionOwner(display, clipboardAtom, window, ownedSince);
    owner = XGetSelectionOwner(display, clipboardAtom) == window;
    XSync(display, False);
}

// A PNG signature, then a pattern that never repeats within a piece; the
// test expects the same bytes (seed 0 for the first copy).
std::string picture(int seed)
{
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    for (size_t i = bytes.size(); i < pictureBytes; ++i)
        bytes.push_back(char((i * 7 + i / 251 + size_t(seed)) & 0xff));
    return bytes;
}

void recopy()
{
    offerText("copied anew");
    if (pictureBytes > 0) {
        formats.push_back({atom("image/png"), atom("image/png"), picture(1)});
        // It sends from what it holds now.
        for (auto &transfer : transfers)
            transfer.second.data = formats.back().data;
    }
    takeClipboard();
    say("copied anew");
}

void sendPiece(Window requestor, Atom property, Transfer &transfer)
{
    if (stallAfter >= 0 && transfer.pieces >= stallAfter)
        return;
    const size_t size = std::min(incrChunk, transfer.data.size() - transfer.sent);
    XChangeProperty(display, requestor, property, transfer.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(transfer.data.data() + transfer.sent),
                    int(size));
    transfer.sent += size;
    ++transfer.pieces;
    if (size == 0) {
        transfers.erase({requestor, property});
        XSelectInput(display, requestor, NoEventMask);
    }
    if (++piecesSent == recopyAfterPieces)
        recopy();
}

void answer(const XSelectionRequestEvent &request)
{
    XSelectionEvent notify{};
    notify.type = SelectionNotify;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.time = request.time;
    notify.property = None;
    const Atom property = request.property == None ? request.target : request.property;

    if (request.target == targetsAtom) {
        std::vector<long> list{long(targetsAtom), long(timestampAtom)};
        for (const Format &format : formats)
            list.push_back(long(format.target));
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
        notify.property = property;
    } else if (request.target == timestampAtom) {
        const long time = long(ownedSince);
        XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(&time), 1);
        notify.property = property;
    } else {
        for (const Format &format : formats) {
            if (format.target != request.target)
                continue;
            char *name = XGetAtomName(display, format.target);
            const bool unanswered = name && never == name;
            XFree(name);
            if (unanswered)
                return;
            if (incrChunk > 0 && format.data.size() > incrChunk) {
                const long size = long(format.data.size());
                XSelectInput(display, request.requestor, PropertyChangeMask);
                XChangeProperty(display, request.requestor, property, incrAtom, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&size), 1);
                transfers[{request.requestor, property}] = Transfer{format.data, format.type};
            } else {
                XChangeProperty(display, request.requestor, property, format.type, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char *>(format.data.data()),
                                int(format.data.size()));
            }
            notify.property = property;
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&notify));
    XFlush(display);
    if (++answers == recopyAfterAnswers)
        recopy();
}

void handleEvents()
{
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            if (delayMs > 0)
                usleep(useconds_t(delayMs) * 1000);
            answer(event.xselectionrequest);
        } else if (event.type == SelectionClear && owner) {
            owner = false;
            say("lost");
        } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
            auto found = transfers.find({event.xproperty.window, event.xproperty.atom});
            if (found != transfers.end()) {
                sendPiece(found->first.first, found->first.second, found->second);
                XFlush(display);
            }
        }
    }
}

// False when the program is to end.
bool handleLine(const std::string &line)
{
    if (line == "quit")
        return false;
    const bool stop = line.rfind("copy-stop ", 0) == 0;
    if (stop || line.rfind("copy ", 0) == 0) {
        offerText(line.substr(line.find(' ') + 1));
        takeClipboard();
        say("copied");
        if (stop)
            raise(SIGSTOP);
    }
    return true;
}

}  // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--picture")
            pictureBytes = size_t(std::atol(argv[i + 1]));
        else if (option == "--delay-ms")
            delayMs = std::atoi(argv[i + 1]);
        else if (option == "--incr-chunk")
            incrChunk = size_t(std::atol(argv[i + 1]));
        else if (option == "--stall-after")
            stallAfter = std::atoi(argv[i + 1]);
        else if (option == "--never")
            never = argv[i + 1];
        else if (option == "--recopy-after-answers")
            recopyAfterAnswers = std::atoi(argv[i + 1]);
        else if (option == "--recopy-after-pieces")
            recopyAfterPieces = std::atoi(argv[i + 1]);
    }
    display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    // A requestor that went away mid-transfer is no reason to end.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    clipboardAtom = atom("CLIPBOARD");
    targetsAtom = atom("TARGETS");
    timestampAtom = atom("TIMESTAMP");
    incrAtom = atom("INCR");
    utf8Atom = atom("UTF8_STRING");

    offerText("from another program");
    formats.push_back({atom("text/html"), atom("text/html"), "<i>from another program</i>"});
    formats.push_back({atom("application/x-voxmira-test"), atom("application/x-voxmira-test"),
                       std::string("\x01\x02", 2)});
    if (pictureBytes > 0)
        formats.push_back({atom("image/png"), atom("image/png"), picture(0)});
    takeClipboard();
    if (!owner)
        return 2;
    say("ready");

    std::string pending;
    for (;;) {
        handleEvents();
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t got = read(0, buffer, sizeof(buffer));
            if (got <= 0)
                break;
            pending.append(buffer, size_t(got));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (!handleLine(line)) {
                    XCloseDisplay(display);
                    return 0;
                }
            }
        }
    }
    XCloseDisplay(display);
    return 0;
}
