#pragma once

// X errors about windows of other programs, which may vanish at any time,
// are expected while one of these lives: those of the requests this thread
// makes meanwhile are dropped, and a round trip before it ends takes them
// in. Others go to the handler that was there before.
//
// The handler is put in once, not around each use: setting it takes Xlib's
// global lock, which a connection being opened on another thread holds
// until its server answers, and that server may be the one this thread
// holds (XGrabServer): both would wait for ever.
class X11ErrorsIgnored
{
public:
    X11ErrorsIgnored();
    ~X11ErrorsIgnored();
    X11ErrorsIgnored(const X11ErrorsIgnored &) = delete;
    X11ErrorsIgnored &operator=(const X11ErrorsIgnored &) = delete;

    // Puts the handler in, if it is not yet; a backend does so before it
    // first holds the server.
    static void install();
};
