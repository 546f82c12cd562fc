/*
 * Counts the key presses and releases the X server reports through RECORD and times the gap since
 * the last one. start() sets up two display connections and a socket notifier; replies then reach
 * intercepted(), which updates the counter and timer that both waits poll. start() has to succeed
 * before either wait is used.
 */
#include "KeyWatch.h"

#include "TestTiming.h"

#include <QSocketNotifier>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

struct KeyWatchConnection
{
    Display *control = nullptr;  // makes and ends the context
    Display *data = nullptr;     // the context's replies arrive here
    XRecordContext context = 0;

    static void intercepted(XPointer closure, XRecordInterceptData *data)
    {
        auto *watch = reinterpret_cast<KeyWatch *>(closure);
        if (data->category == XRecordFromServer && data->data_len > 0) {
            // The top bit of an event's type byte marks it as sent by a client, so it is masked
            // off: 0x82 becomes 2, KeyPress.
            const int type = data->data[0] & 0x7f;
            if (type == KeyPress || type == KeyRelease) {
                ++watch->mEvents;
                watch->mSinceLast.start();
            }
        }
        // Xlib hands over ownership of each block, including those that carry no key event.
        XRecordFreeData(data);
    }
};

KeyWatch::KeyWatch() = default;

KeyWatch::~KeyWatch()
{
    if (!mConnection)
        return;
    // The notifier goes first, while the socket it watches is still open.
    delete mNotifier;
    if (mConnection->context) {
        XRecordDisableContext(mConnection->control, mConnection->context);
        XRecordFreeContext(mConnection->control, mConnection->context);
        XFlush(mConnection->control);
    }
    if (mConnection->data)
        XCloseDisplay(mConnection->data);
    if (mConnection->control)
        XCloseDisplay(mConnection->control);
    delete mConnection;
}

bool KeyWatch::start()
{
    mConnection = new KeyWatchConnection;
    mConnection->control = XOpenDisplay(nullptr);
    mConnection->data = XOpenDisplay(nullptr);
    int major = 0, minor = 0;
    if (!mConnection->control || !mConnection->data
        || !XRecordQueryVersion(mConnection->control, &major, &minor))
        return false;
    XRecordRange *range = XRecordAllocRange();
    if (!range)
        return false;
    range->device_events.first = KeyPress;
    range->device_events.last = KeyRelease;
    XRecordClientSpec clients = XRecordAllClients;
    mConnection->context = XRecordCreateContext(mConnection->control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (!mConnection->context)
        return false;
    // The server does not order requests across connections, so the context must exist there
    // before the data connection enables it.
    XSync(mConnection->control, False);
    if (!XRecordEnableContextAsync(mConnection->data, mConnection->context,
                                   &KeyWatchConnection::intercepted,
                                   reinterpret_cast<XPointer>(this)))
        return false;
    // Lets waitQuiet() measure from here when no key has come yet.
    mSinceLast.start();
    mNotifier =
        new QSocketNotifier(ConnectionNumber(mConnection->data), QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, [this] { read(); });
    return true;
}

void KeyWatch::read()
{
    if (mConnection && mConnection->data)
        XRecordProcessReplies(mConnection->data);
}

bool KeyWatch::waitQuiet(int quietMs, int limitMs)
{
    return QTest::qWaitFor(
        [&] {
            // Replies Xlib has already buffered would not wake the notifier, so each look drains
            // them itself.
            read();
            return mSinceLast.elapsed() >= TestTiming::ms(quietMs);
        },
        TestTiming::ms(limitMs));
}

bool KeyWatch::waitEvents(int count, int limitMs)
{
    return QTest::qWaitFor(
        [&] {
            read();
            // The count is a total since start(): with 10 seen, waiting for 4 more needs 14.
            return mEvents >= count;
        },
        TestTiming::ms(limitMs));
}
