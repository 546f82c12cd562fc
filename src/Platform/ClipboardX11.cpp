#include "Platform/ClipboardX11.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <atomic>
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

std::atomic<bool> gChangeNotices{true};

class Reader
{
public:
    // watchCopies: the read is of one copy, and any other copy (the same
    // owner's too) or an owner that goes ends it.
    Reader(Display *display, int answerBoundMs, int boundMs, bool watchCopies,
           const char *selection = "CLIPBOARD")
        : mDisplay(display)
        , mAnswerBoundMs(answerBoundMs)
        , mWhole(boundMs)
        , mWatchCopies(watchCopies)
    {
        mClipboard = XInternAtom(display, selection, False);
        mProperty = XInternAtom(display, "VOXMIRA_CLIPBOARD", False);
        mTimeProperty = XInternAtom(display, "VOXMIRA_CLIPBOARD_TIME", False);
        mIncr = XInternAtom(display, "INCR", False);
        mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        // The pieces of a transfer in parts are announced as new values of
        // the property.
        XSelectInput(display, mWindow, PropertyChangeMask);
        int errorBase = 0;
        // Programs keep one owner window for all their copies: only the
        // server's notices tell a new copy from the old one.
        if (watchCopies && gChangeNotices
            && XFixesQueryExtension(display, &mFixesEventBase, &errorBase)) {
            XFixesSelectSelectionInput(display, mWindow, mClipboard,
                                       XFixesSetSelectionOwnerNotifyMask
                                           | XFixesSelectionWindowDestroyNotifyMask
                                           | XFixesSelectionClientCloseNotifyMask);
            mNotices = true;
        }
    }
    ~Reader() { XDestroyWindow(mDisplay, mWindow); }

    Atom clipboard() const { return mClipboard; }
    bool hasNotices() const { return mNotices; }
    // Another copy came, or the owner went, since the reader began.
    bool changed() const { return mChanged; }

    // Takes in every event the server has sent up to now.
    void catchUp()
    {
        XSync(mDisplay, False);
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            note(event);
        }
    }

    // The notice of the reader's own emptying at this time is no other copy.
    void expectOwnEmpty(Time time) { mOwnEmpty = time; }

    // A time from the server, now: 0 when it did not come in time.
    Time serverTime()
    {
        XChangeProperty(mDisplay, mWindow, mTimeProperty, XA_INTEGER, 32, PropModeAppend, nullptr,
                        0);
        XFlush(mDisplay);
        XEvent event;
        if (!waitFor(&event, [this](const XEvent &e) {
                return e.type == PropertyNotify && e.xproperty.window == mWindow
                       && e.xproperty.atom == mTimeProperty;
            }))
            return 0;
        return event.xproperty.time;
    }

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

    void note(const XEvent &event)
    {
        if (!mNotices || event.type != mFixesEventBase + XFixesSelectionNotify)
            return;
        const auto &notice = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event);
        if (notice.selection != mClipboard)
            return;
        const bool ownEmpty = mOwnEmpty != 0 && notice.subtype == XFixesSetSelectionOwnerNotify
                              && notice.owner == None && notice.selection_timestamp == mOwnEmpty;
        if (ownEmpty)
            mOwnEmpty = 0;
        else
            mChanged = true;
    }

    // Each answer gets its own time, within the bound for the whole read.
    // Another copy ends the wait of a read of one copy.
    template <typename Match>
    bool waitFor(XEvent *event, Match match)
    {
        const QDeadlineTimer answer(mAnswerBoundMs);
        for (;;) {
            while (XPending(mDisplay) > 0) {
                XNextEvent(mDisplay, event);
                note(*event);
                if (mChanged && mWatchCopies)
                    return false;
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
    bool mWatchCopies;
    bool mNotices = false;
    bool mChanged = false;
    int mFixesEventBase = 0;
    Time mOwnEmpty = 0;
    Atom mClipboard = None;
    Atom mProperty = None;
    Atom mTimeProperty = None;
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

// The time the owner took the clipboard for this copy: 0 when it does not
// say; false when it did not answer in time.
bool copyTime(Display *display, Reader *reader, const QVector<Atom> &atoms, Time *time)
{
    *time = 0;
    const Atom timestamp = XInternAtom(display, "TIMESTAMP", False);
    if (!atoms.contains(timestamp))
        return true;
    QByteArray data;
    Atom type = None;
    const Answer answer = reader->convert(timestamp, &data, &type);
    if (answer == Answer::Data && data.size() >= int(sizeof(quint32)))
        *time = *reinterpret_cast<const quint32 *>(data.constData());
    return answer != Answer::Failed;
}

// One copy whole: every format, and who holds it since when. False when a
// format did not come in time or another copy came meanwhile.
struct Copy
{
    Window owner = None;
    Time time = 0;
    QList<ClipboardBackend::Entry> entries;
};

bool readCopy(Display *display, Reader *reader, Copy *copy)
{
    copy->owner = XGetSelectionOwner(display, reader->clipboard());
    if (copy->owner == None)
        return true;  // nothing on the clipboard

    QVector<Atom> atoms;
    if (targets(display, reader, &atoms) != Answer::Data)
        return false;
    if (!copyTime(display, reader, atoms, &copy->time))
        return false;
    QList<ClipboardBackend::Entry> &read = copy->entries;
    QByteArray data;
    Atom type = None;
    // The text once, as UTF-8, from the best type offered.
    const Atom text = textTarget(display, atoms);
    if (text != None) {
        const Answer answer = reader->convert(text, &data, &type);
        if (answer == Answer::Failed)
            return false;
        if (answer == Answer::Data) {
            data = decodeText(text, data).toUtf8();
            read.append({QStringLiteral("text/plain"), data, quint32(data.size())});
        }
    }
    for (Atom atom : qAsConst(atoms)) {
        const QString name = reader->atomName(atom);
        if (!isContent(name))
            continue;
        bool seen = false;
        for (const ClipboardBackend::Entry &entry : qAsConst(read))
            seen = seen || entry.format == name;
        if (seen)
            continue;
        const Answer answer = reader->convert(atom, &data, &type);
        if (answer == Answer::Failed)
            return false;
        if (answer == Answer::Data)
            read.append({name, data, quint32(data.size())});
    }
    // Formats taken while another copy was made, in the same program or
    // another, are nobody's whole content.
    reader->catchUp();
    if (reader->changed() || XGetSelectionOwner(display, reader->clipboard()) != copy->owner)
        return false;
    if (!reader->hasNotices() && copy->time != 0) {
        Time now = 0;
        if (!copyTime(display, reader, atoms, &now) || now != copy->time)
            return false;
    }
    return true;
}

// Gives the clipboard up for the copy just read, unless another copy has
// come since: the server ignores a release dated before the last copy.
bool emptyCopy(Display *display, Reader *reader, const Copy &copy)
{
    // An owner that gives no time, or one the server does not take, is
    // released at the time of the server once nothing else came.
    for (Time time : {copy.time, Time(0)}) {
        if (time == 0)
            time = reader->serverTime();
        if (time == 0 || reader->changed())
            return false;
        reader->expectOwnEmpty(time);
        XSetSelectionOwner(display, reader->clipboard(), None, time);
        reader->catchUp();
        if (reader->changed())
            return false;
        if (XGetSelectionOwner(display, reader->clipboard()) == None)
            return true;
    }
    return false;
}

bool readOrTake(int answerBoundMs, int boundMs, bool take, QList<ClipboardBackend::Entry> *entries)
{
    entries->clear();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Reader reader(display.get(), answerBoundMs, boundMs, true);
    Copy copy;
    if (!readCopy(display.get(), &reader, &copy))
        return false;
    if (take && copy.owner != None && !emptyCopy(display.get(), &reader, copy))
        return false;
    *entries = copy.entries;
    return true;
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
    return readOrTake(answerBoundMs, boundMs, false, entries);
}

bool takeAll(int answerBoundMs, int boundMs, QList<ClipboardBackend::Entry> *entries)
{
    return readOrTake(answerBoundMs, boundMs, true, entries);
}

void setChangeNoticesForTest(bool on)
{
    gChangeNotices = on;
}

namespace {

// The server's notices of PRIMARY's owner, on a connection kept open: they
// queue there between reads, so each read learns of every selection made
// since the last, the same owner's included (programs keep one window for
// all their selections and announce each anew).
class SelectionWatch
{
public:
    ~SelectionWatch()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    // False where the server sends no such notices.
    bool open()
    {
        if (mDisplay || mTried)
            return mDisplay != nullptr;
        mTried = true;
        if (!gChangeNotices)
            return false;
        mDisplay = XOpenDisplay(nullptr);
        int errorBase = 0;
        if (mDisplay && !XFixesQueryExtension(mDisplay, &mEventBase, &errorBase)) {
            XCloseDisplay(mDisplay);
            mDisplay = nullptr;
        }
        if (!mDisplay)
            return false;
        mWindow = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), 0, 0, 1, 1, 0, 0, 0);
        XFixesSelectSelectionInput(mDisplay, mWindow, XInternAtom(mDisplay, "PRIMARY", False),
                                   XFixesSetSelectionOwnerNotifyMask
                                       | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
        XSync(mDisplay, False);
        return true;
    }

    // The server's time of the last notice up to now, 0 for none yet.
    Time lastNotice()
    {
        XSync(mDisplay, False);
        while (XPending(mDisplay) > 0) {
            XEvent event;
            XNextEvent(mDisplay, &event);
            if (event.type == mEventBase + XFixesSelectionNotify)
                mLast = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event).timestamp;
        }
        return mLast;
    }

private:
    Display *mDisplay = nullptr;
    bool mTried = false;
    int mEventBase = 0;
    Window mWindow = None;
    Time mLast = 0;
};

QMutex gWatchLock;

SelectionWatch &selectionWatch()
{
    static SelectionWatch watch;
    return watch;
}

// Server times wrap after 49 days.
bool notBefore(Time time, quint32 since)
{
    return qint32(quint32(time) - since) >= 0;
}

}  // namespace

void watchSelection()
{
    QMutexLocker lock(&gWatchLock);
    selectionWatch().open();
}

bool readSelection(int boundMs, quint32 since, QString *text, bool *fresh)
{
    text->clear();
    *fresh = false;
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    {
        QMutexLocker lock(&gWatchLock);
        SelectionWatch &watch = selectionWatch();
        // Without notices the owner's own time is all there is (below).
        if (watch.open()) {
            const Time notice = watch.lastNotice();
            *fresh = notice != 0 && (since == 0 || notBefore(notice, since));
            // Nothing announced since the press: what PRIMARY holds is
            // left over, and is not even read.
            if (!*fresh)
                return XGetSelectionOwner(display.get(), XA_PRIMARY) != None;
        }
    }
    Reader reader(display.get(), boundMs, boundMs, false, "PRIMARY");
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
    if (!*fresh) {
        const Atom timestamp = XInternAtom(display.get(), "TIMESTAMP", False);
        QByteArray taken;
        // 0 is CurrentTime: the owner does not know either.
        *fresh = since != 0 && atoms.contains(timestamp)
                 && reader.convert(timestamp, &taken, &type) == Answer::Data
                 && taken.size() >= int(sizeof(quint32))
                 && *reinterpret_cast<const quint32 *>(taken.constData()) != 0
                 && notBefore(*reinterpret_cast<const quint32 *>(taken.constData()), since);
    }
    return true;
}

bool readText(int boundMs, QString *text)
{
    text->clear();
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    Reader reader(display.get(), boundMs, boundMs, false);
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
