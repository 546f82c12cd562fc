#include "Platform/ClipboardX11.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <climits>
#include <memory>
#include <poll.h>

namespace ClipboardX11 {

namespace {

struct DisplayCloser
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};

class Reader
{
public:
    Reader(Display *display, int boundMs) : mDisplay(display), mBoundMs(boundMs)
    {
        mClipboard = XInternAtom(display, "CLIPBOARD", False);
        mProperty = XInternAtom(display, "VOXMIRA_CLIPBOARD", False);
        mIncr = XInternAtom(display, "INCR", False);
        mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        mClock.start();
    }
    ~Reader() { XDestroyWindow(mDisplay, mWindow); }

    Atom clipboard() const { return mClipboard; }

    // The owner's answer for one target: false when it refused, did not
    // answer in time, or sent the data in pieces.
    bool convert(Atom target, QByteArray *data, Atom *type, int *format)
    {
        XDeleteProperty(mDisplay, mWindow, mProperty);
        XConvertSelection(mDisplay, mClipboard, target, mProperty, mWindow, CurrentTime);
        XFlush(mDisplay);
        XEvent event;
        if (!waitForNotify(&event) || event.xselection.property == None)
            return false;
        unsigned char *bytes = nullptr;
        unsigned long items = 0;
        unsigned long after = 0;
        if (XGetWindowProperty(mDisplay, mWindow, mProperty, 0, LONG_MAX / 4, True,
                               AnyPropertyType, type, format, &items, &after, &bytes)
                != Success
            || !bytes)
            return false;
        std::unique_ptr<unsigned char, int (*)(void *)> owned(bytes, XFree);
        if (*type == mIncr)
            return false;
        if (*format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto *longs = reinterpret_cast<const long *>(bytes);
            for (unsigned long i = 0; i < items; ++i) {
                const quint32 value = quint32(longs[i]);
                data->append(reinterpret_cast<const char *>(&value), sizeof(value));
            }
        } else {
            *data = QByteArray(reinterpret_cast<const char *>(bytes), int(items * (*format / 8)));
        }
        return true;
    }

    QString atomName(Atom atom)
    {
        char *name = XGetAtomName(mDisplay, atom);
        if (!name)
            return QString();
        const QString text = QString::fromLatin1(name);
        XFree(name);
        return text;
    }

private:
    bool waitForNotify(XEvent *event)
    {
        for (;;) {
            while (XPending(mDisplay) > 0) {
                XNextEvent(mDisplay, event);
                if (event->type == SelectionNotify && event->xselection.requestor == mWindow)
                    return true;
            }
            const qint64 left = mBoundMs - mClock.elapsed();
            if (left <= 0)
                return false;
            pollfd descriptor{ConnectionNumber(mDisplay), POLLIN, 0};
            if (::poll(&descriptor, 1, int(left)) < 0)
                return false;
        }
    }

    Display *mDisplay;
    int mBoundMs;
    QElapsedTimer mClock;
    Atom mClipboard = None;
    Atom mProperty = None;
    Atom mIncr = None;
    Window mWindow = None;
};

// X's own handles (no '/') are no content either.
bool isContent(const QString &name)
{
    return !isSelectionProtocolTarget(name) && name.contains(QLatin1Char('/'));
}

}  // namespace

bool isSelectionProtocolTarget(const QString &format)
{
    static const QStringList targets = {
        QStringLiteral("TARGETS"),         QStringLiteral("MULTIPLE"),
        QStringLiteral("TIMESTAMP"),       QStringLiteral("SAVE_TARGETS"),
        QStringLiteral("DELETE"),          QStringLiteral("INSERT_SELECTION"),
        QStringLiteral("INSERT_PROPERTY"),
    };
    return targets.contains(format);
}

bool readAll(int boundMs, QList<ClipboardBackend::Entry> *entries)
{
    entries->clear();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Reader reader(display.get(), boundMs);
    if (XGetSelectionOwner(display.get(), reader.clipboard()) == None)
        return true;  // nothing on the clipboard

    QByteArray list;
    Atom type = None;
    int format = 0;
    if (!reader.convert(XInternAtom(display.get(), "TARGETS", False), &list, &type, &format)
        || format != 32)
        return false;
    const auto *atoms = reinterpret_cast<const quint32 *>(list.constData());
    const int count = list.size() / int(sizeof(quint32));

    // The text once, as UTF-8, from the best type offered.
    const Atom utf8 = XInternAtom(display.get(), "UTF8_STRING", False);
    Atom text = None;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == utf8 || (atoms[i] == XA_STRING && text == None))
            text = atoms[i];
    }
    QByteArray data;
    if (text != None && reader.convert(text, &data, &type, &format)) {
        if (text == XA_STRING)
            data = QString::fromLatin1(data).toUtf8();
        entries->append({QStringLiteral("text/plain"), data, quint32(data.size())});
    }
    for (int i = 0; i < count; ++i) {
        const QString name = reader.atomName(atoms[i]);
        if (!isContent(name))
            continue;
        bool seen = false;
        for (const ClipboardBackend::Entry &entry : qAsConst(*entries))
            seen = seen || entry.format == name;
        data.clear();
        if (!seen && reader.convert(atoms[i], &data, &type, &format))
            entries->append({name, data, quint32(data.size())});
    }
    return true;
}

}  // namespace ClipboardX11
