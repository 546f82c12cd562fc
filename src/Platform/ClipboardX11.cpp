#include "Platform/ClipboardX11.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QVector>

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

enum class Answer { Data, Refused, Failed };

class Reader
{
public:
    Reader(Display *display, int answerBoundMs, int boundMs, const char *selection = "CLIPBOARD")
        : mDisplay(display), mAnswerBoundMs(answerBoundMs), mWhole(boundMs)
    {
        mClipboard = XInternAtom(display, selection, False);
        mProperty = XInternAtom(display, "VOXMIRA_CLIPBOARD", False);
        mIncr = XInternAtom(display, "INCR", False);
        mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // The pieces of a transfer in parts are announced as new values of
        // the property.
        XSelectInput(display, mWindow, PropertyChangeMask);
    }
    ~Reader() { XDestroyWindow(mDisplay, mWindow); }

    Atom clipboard() const { return mClipboard; }

    // The owner's answer for one target, whole: Failed when it did not
    // answer in time or stopped sending pieces.
    Answer convert(Atom target, QByteArray *data, Atom *type)
    {
        data->clear();
        XDeleteProperty(mDisplay, mWindow, mProperty);
        XConvertSelection(mDisplay, mClipboard, target, mProperty, mWindow, CurrentTime);
        XFlush(mDisplay);
        XEvent event;
        if (!waitFor(&event, [this, target](const XEvent &e) {
                return e.type == SelectionNotify && e.xselection.requestor == mWindow
                       && e.xselection.target == target;
            }))
            return Answer::Failed;
        if (event.xselection.property == None)
            return Answer::Refused;
        // Taking the property deletes it, which tells an owner sending in
        // pieces to put the next one there; an empty piece ends the data.
        if (!takeProperty(data, type))
            return Answer::Failed;
        if (*type != mIncr)
            return Answer::Data;
        data->clear();
        for (;;) {
            if (!waitFor(&event, [this](const XEvent &e) {
                    return e.type == PropertyNotify && e.xproperty.window == mWindow
                           && e.xproperty.atom == mProperty
                           && e.xproperty.state == PropertyNewValue;
                }))
                return Answer::Failed;
            QByteArray piece;
            if (!takeProperty(&piece, type))
                return Answer::Failed;
            if (piece.isEmpty())
                return Answer::Data;
            data->append(piece);
        }
    }

    // The server's time now, from a change of a property of our own.
    bool serverTime(Time *now)
    {
        const Atom stamp = XInternAtom(mDisplay, "VOXMIRA_TIME", False);
        const unsigned char nothing = 0;
        XChangeProperty(mDisplay, mWindow, stamp, XA_STRING, 8, PropModeAppend, &nothing, 0);
        XFlush(mDisplay);
        XEvent event;
        if (!waitFor(&event, [this, stamp](const XEvent &e) {
                return e.type == PropertyNotify && e.xproperty.window == mWindow
                       && e.xproperty.atom == stamp;
            }))
            return false;
        *now = event.xproperty.time;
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
    bool takeProperty(QByteArray *data, Atom *type)
    {
        unsigned char *bytes = nullptr;
        unsigned long items = 0;
        unsigned long after = 0;
        int format = 0;
        const int status =
            XGetWindowProperty(mDisplay, mWindow, mProperty, 0, LONG_MAX / 4, True, AnyPropertyType,
                               type, &format, &items, &after, &bytes);
        std::unique_ptr<unsigned char, int (*)(void *)> owned(bytes, XFree);
        if (status != Success || *type == None)
            return false;
        if (format == 32) {
            // Xlib hands 32-bit items over as longs.
            const auto *longs = reinterpret_cast<const long *>(bytes);
            for (unsigned long i = 0; i < items; ++i) {
                const quint32 value = quint32(longs[i]);
                data->append(reinterpret_cast<const char *>(&value), sizeof(value));
            }
        } else if (items > 0) {
            *data = QByteArray(reinterpret_cast<const char *>(bytes), int(items * (format / 8)));
        }
        return true;
    }

    // Each answer gets its own time, within the bound for the whole read.
    template <typename Match>
    bool waitFor(XEvent *event, Match match)
    {
        const QDeadlineTimer answer(mAnswerBoundMs);
        for (;;) {
            while (XPending(mDisplay) > 0) {
                XNextEvent(mDisplay, event);
                if (match(*event))
                    return true;
            }
            const qint64 left = qMin(answer.remainingTime(), mWhole.remainingTime());
            if (left <= 0)
                return false;
            pollfd descriptor{ConnectionNumber(mDisplay), POLLIN, 0};
            if (::poll(&descriptor, 1, int(left)) < 0)
                return false;
        }
    }

    Display *mDisplay;
    int mAnswerBoundMs;
    QDeadlineTimer mWhole;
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

// The owner's list of targets: Failed when it did not give one.
Answer targets(Display *display, Reader *reader, QVector<Atom> *atoms)
{
    QByteArray list;
    Atom type = None;
    const Answer answer = reader->convert(XInternAtom(display, "TARGETS", False), &list, &type);
    if (answer != Answer::Data)
        return answer;
    const auto *items = reinterpret_cast<const quint32 *>(list.constData());
    for (int i = 0; i < list.size() / int(sizeof(quint32)); ++i)
        atoms->append(Atom(items[i]));
    return Answer::Data;
}

// The best text type offered, None for no text.
Atom textTarget(Display *display, const QVector<Atom> &atoms)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom text = None;
    for (Atom atom : atoms) {
        if (atom == utf8 || (atom == XA_STRING && text == None))
            text = atom;
    }
    return text;
}

QString decodeText(Atom target, const QByteArray &data)
{
    return target == XA_STRING ? QString::fromLatin1(data) : QString::fromUtf8(data);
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

bool readAll(int answerBoundMs, int boundMs, QList<ClipboardBackend::Entry> *entries)
{
    entries->clear();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Reader reader(display.get(), answerBoundMs, boundMs);
    const Window owner = XGetSelectionOwner(display.get(), reader.clipboard());
    if (owner == None)
        return true;  // nothing on the clipboard

    QVector<Atom> atoms;
    if (targets(display.get(), &reader, &atoms) != Answer::Data)
        return false;
    QList<ClipboardBackend::Entry> read;
    QByteArray data;
    Atom type = None;
    // The text once, as UTF-8, from the best type offered.
    const Atom text = textTarget(display.get(), atoms);
    if (text != None) {
        const Answer answer = reader.convert(text, &data, &type);
        if (answer == Answer::Failed)
            return false;
        if (answer == Answer::Data) {
            data = decodeText(text, data).toUtf8();
            read.append({QStringLiteral("text/plain"), data, quint32(data.size())});
        }
    }
    for (Atom atom : qAsConst(atoms)) {
        const QString name = reader.atomName(atom);
        if (!isContent(name))
            continue;
        bool seen = false;
        for (const ClipboardBackend::Entry &entry : qAsConst(read))
            seen = seen || entry.format == name;
        if (seen)
            continue;
        const Answer answer = reader.convert(atom, &data, &type);
        if (answer == Answer::Failed)
            return false;
        if (answer == Answer::Data)
            read.append({name, data, quint32(data.size())});
    }
    // Formats taken while another program took the clipboard over are
    // nobody's whole content.
    if (XGetSelectionOwner(display.get(), reader.clipboard()) != owner)
        return false;
    *entries = read;
    return true;
}

bool readSelection(int boundMs, QString *text, qint64 *ageMs)
{
    text->clear();
    *ageMs = -1;
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Reader reader(display.get(), boundMs, boundMs, "PRIMARY");
    if (XGetSelectionOwner(display.get(), reader.clipboard()) == None)
        return false;
    QVector<Atom> atoms;
    if (targets(display.get(), &reader, &atoms) != Answer::Data)
        return false;
    const Atom target = textTarget(display.get(), atoms);
    if (target == None)
        return false;
    QByteArray data;
    Atom type = None;
    if (reader.convert(target, &data, &type) != Answer::Data)
        return false;
    *text = decodeText(target, data);
    // When the owner took the selection tells a selection just made from
    // one left over from long ago.
    const Atom timestamp = XInternAtom(display.get(), "TIMESTAMP", False);
    Time now = 0;
    if (atoms.contains(timestamp) && reader.convert(timestamp, &data, &type) == Answer::Data
        && data.size() >= int(sizeof(quint32)) && reader.serverTime(&now)) {
        const quint32 taken = *reinterpret_cast<const quint32 *>(data.constData());
        // 0 is CurrentTime: the owner does not know either. The clock wraps.
        if (taken != 0)
            *ageMs = qMax<qint64>(0, qint32(quint32(now) - taken));
    }
    return true;
}

bool readText(int boundMs, QString *text)
{
    text->clear();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Reader reader(display.get(), boundMs, boundMs);
    if (XGetSelectionOwner(display.get(), reader.clipboard()) == None)
        return true;
    QVector<Atom> atoms;
    const Answer listed = targets(display.get(), &reader, &atoms);
    if (listed != Answer::Data)
        return listed == Answer::Refused;
    const Atom target = textTarget(display.get(), atoms);
    if (target == None)
        return true;
    QByteArray data;
    Atom type = None;
    const Answer answer = reader.convert(target, &data, &type);
    if (answer == Answer::Data)
        *text = decodeText(target, data);
    return answer != Answer::Failed;
}

}  // namespace ClipboardX11
