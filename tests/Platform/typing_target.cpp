// A window of another process to type into: shows a line edit, prints
// "window:" and its X window id, then "ready" once it has the focus (with no
// window manager the test gives it the focus). A line "until:<hex of UTF-8>"
// on its standard input makes it print "reached" as soon as the edit holds
// that text. Any other line makes it print every change of the edit's text as
// "change:<monotonic ns>:<units removed at the end>:<hex of the UTF-8 added>",
// then "mappings:" and the count of keyboard-map notices it received, then
// "text:" and the hex of the edit's text, and exit.
// With "--busy <stall> <period>" it blocks its event loop for stall ms every
// period ms, like a client busy drawing, so key events and keyboard-map
// changes wait in its queue. With "--late <ms>" it reads every key event and
// map notice that many ms after the server sent it, like a client that
// always runs behind. With "--stall <ms> <units>" it stops reading for ms
// each time its text has grown by another units, like a program that falls
// behind now and then (a large editor, a browser loading a page). With
// "--no-ping" it swallows the window manager's pings ("_NET_WM_PING") though
// its window lists them, like a program that never answers. Before
// "mappings:" it prints "pings:" and the count of pings it received.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstring>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Key events and keyboard notices, both with the server time at the same
// place (the keyboard extension's events share the key events' layout).
struct TimedEvent
{
    uint8_t responseType;
    uint8_t detail;
    uint16_t sequence;
    uint32_t time;
};

class Watch : public QAbstractNativeEventFilter
{
public:
    int lateMs = 0;
    int mappings = 0;
    int pings = 0;
    bool answerPings = true;
    uint8_t xkbEvent = 0;  // first event number of the keyboard extension
    xcb_atom_t protocolsAtom = XCB_NONE;
    xcb_atom_t pingAtom = XCB_NONE;
    xcb_window_t window = XCB_NONE;  // the edit's

    bool nativeEventFilter(const QByteArray &type, void *message, long *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const TimedEvent *>(message);
        const uint8_t kind = event->responseType & 0x7f;
        if (kind == XCB_CLIENT_MESSAGE) {
            const auto *client = static_cast<const xcb_client_message_event_t *>(message);
            // The answers come back to the root window as well.
            if (client->type == protocolsAtom && client->format == 32
                && client->data.data32[0] == pingAtom && client->window == window) {
                ++pings;
                return !answerPings;
            }
        }
        const bool key = kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE;
        // Map changes: the core notice, or the keyboard extension's map and
        // new-keyboard notices.
        const bool xkbMap = xkbEvent && kind == xkbEvent && event->detail <= 1;
        if (kind == XCB_MAPPING_NOTIFY || xkbMap)
            ++mappings;
        if (lateMs > 0 && (key || xkbMap)) {
            // The server's clock in ms against ours: the smallest offset seen
            // is an event read at once.
            const qint64 nowMs = monotonicNs() / 1000000;
            const qint64 offset = nowMs - qint64(event->time);
            if (!mHaveOffset || offset < mOffset) {
                mOffset = offset;
                mHaveOffset = true;
            }
            const qint64 due = qint64(event->time) + mOffset + lateMs;
            if (due > nowMs)
                QThread::msleep(ulong(due - nowMs));
        }
        return false;
    }

private:
    bool mHaveOffset = false;
    qint64 mOffset = 0;
};

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    free(reply);
    return atom;
}

// The keyboard extension's first event number and the atoms of the pings.
void lookUpServer(Watch *watch)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
        const char name[] = "XKEYBOARD";
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
        if (reply && reply->present)
            watch->xkbEvent = reply->first_event;
        free(reply);
        watch->protocolsAtom = internAtom(connection, "WM_PROTOCOLS");
        watch->pingAtom = internAtom(connection, "_NET_WM_PING");
    }
    xcb_disconnect(connection);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxmiraTypingTarget"));
    const QStringList args = app.arguments();
    Watch watch;
    lookUpServer(&watch);
    watch.answerPings = !args.contains(QStringLiteral("--no-ping"));
    const int late = args.indexOf(QStringLiteral("--late"));
    if (late > 0 && late + 1 < args.size())
        watch.lateMs = args.at(late + 1).toInt();
    app.installNativeEventFilter(&watch);

    QLineEdit edit;
    edit.setMaxLength(1 << 20);
    edit.setWindowTitle(QStringLiteral("typing target"));
    edit.resize(400, 40);
    edit.show();
    edit.activateWindow();
    edit.setFocus();

    QTextStream out(stdout);
    QStringList changes;
    QString previous;
    QString goal;
    bool waiting = false;
    int stallMs = 0;
    int stallUnits = 0;
    int stalls = 0;
    const int stallAt = args.indexOf(QStringLiteral("--stall"));
    if (stallAt > 0 && stallAt + 2 < args.size()) {
        stallMs = args.at(stallAt + 1).toInt();
        stallUnits = qMax(1, args.at(stallAt + 2).toInt());
    }
    const auto reached = [&](const QString &text) {
        if (waiting && text == goal) {
            waiting = false;
            out << "reached" << Qt::endl;
        }
    };
    QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString &text) {
        int same = 0;
        const int limit = qMin(text.size(), previous.size());
        while (same < limit && text.at(same) == previous.at(same))
            ++same;
        changes << QStringLiteral("change:%1:%2:%3")
                       .arg(monotonicNs())
                       .arg(previous.size() - same)
                       .arg(QString::fromLatin1(text.mid(same).toUtf8().toHex()));
        previous = text;
        reached(text);
        // Inside the key event: nothing else is read meanwhile.
        if (stallMs > 0 && text.size() / stallUnits > stalls) {
            stalls = text.size() / stallUnits;
            QThread::msleep(ulong(stallMs));
        }
    });

    watch.window = xcb_window_t(edit.winId());
    out << "window:" << edit.winId() << Qt::endl;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (edit.hasFocus() && edit.isActiveWindow()) {
            poll.stop();
            out << "ready" << Qt::endl;
        }
    });
    poll.start(20);

    QTimer busy;
    const int at = args.indexOf(QStringLiteral("--busy"));
    if (at > 0 && at + 2 < args.size()) {
        const unsigned long stall = args.at(at + 1).toULong();
        QObject::connect(&busy, &QTimer::timeout, [stall] { QThread::msleep(stall); });
        busy.start(args.at(at + 2).toInt());
    }

    QFile in;
    in.open(0, QIODevice::ReadOnly);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        QByteArray line = in.readLine().trimmed();
        while (line.startsWith("until:")) {
            goal = QString::fromUtf8(QByteArray::fromHex(line.mid(6)));
            waiting = true;
            reached(edit.text());
            if (!in.canReadLine())
                return;
            line = in.readLine().trimmed();
        }
        for (const QString &change : qAsConst(changes))
            out << change << '\n';
        out << "pings:" << watch.pings << '\n';
        out << "mappings:" << watch.mappings << '\n';
        out << "text:" << edit.text().toUtf8().toHex() << Qt::endl;
        app.quit();
    });
    return app.exec();
}
