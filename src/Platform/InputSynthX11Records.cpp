// The lent key codes written down on the root window, given back by the
// next start after a crash.
#include "Platform/InputSynthX11.h"

namespace X11Typing {

void X11InputSynth::becomeLender()
{
    const ::Window root = DefaultRootWindow(mDisplay);
    XSetWindowAttributes attributes = {};
    mLender = XCreateWindow(mDisplay, root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                            &attributes);
    const long pid = long(::getpid());
    XChangeProperty(mDisplay, mLender, XInternAtom(mDisplay, kLenderName, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
    const QByteArray name = kRecordPrefix + QByteArray::number(quint64(mLender), 16);
    mRecordAtom = XInternAtom(mDisplay, name.constData(), False);
}

// The codes lent now, with the symbols each holds; no record when none.
void X11InputSynth::writeRecord()
{
    if (mRecordAtom == None)
        return;
    QVector<long> record;
    for (const Spare &spare : qAsConst(mSpares)) {
        if (!spare.lent())
            continue;
        KeySym plain = NoSymbol;
        KeySym shifted = NoSymbol;
        symbolsOf(spare, &plain, &shifted);
        record << long(spare.code) << long(plain) << long(shifted);
    }
    const ::Window root = DefaultRootWindow(mDisplay);
    if (record.isEmpty())
        XDeleteProperty(mDisplay, root, mRecordAtom);
    else
        XChangeProperty(mDisplay, root, mRecordAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(record.constData()), record.size());
}

// Reads the records of lenders that are gone, and removes them: their
// codes that still hold what they lent are spare (a code another
// program lent since holds something else, and stays its own). The
// server is held meanwhile, so two programs starting at once do not
// both take a record.
void X11InputSynth::takeBackLeftCodes()
{
    const ::Window root = DefaultRootWindow(mDisplay);
    const Atom lenderAtom = XInternAtom(mDisplay, kLenderName, False);
    XGrabServer(mDisplay);
    int count = 0;
    Atom *atoms = XListProperties(mDisplay, root, &count);
    QVector<char *> names(count, nullptr);
    if (atoms && count > 0 && XGetAtomNames(mDisplay, atoms, count, names.data())) {
        const int prefix = int(std::strlen(kRecordPrefix));
        for (int i = 0; i < count; ++i) {
            if (std::strncmp(names.at(i), kRecordPrefix, size_t(prefix)) == 0) {
                bool ok = false;
                const ::Window lender =
                    ::Window(QByteArray(names.at(i) + prefix).toULongLong(&ok, 16));
                if (ok && !lenderLives(lender, lenderAtom))
                    takeRecord(atoms[i]);
            }
            XFree(names.at(i));
        }
    }
    if (atoms)
        XFree(atoms);
    XUngrabServer(mDisplay);
    XFlush(mDisplay);
}

bool X11InputSynth::lenderLives(::Window lender, Atom lenderAtom)
{
    const X11ErrorsIgnored ignored;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const bool lives = XGetWindowProperty(mDisplay, lender, lenderAtom, 0, 1, False, XA_CARDINAL,
                                          &type, &format, &items, &after, &data)
                           == Success
                       && type == XA_CARDINAL && format == 32 && items == 1;
    if (data)
        XFree(data);
    return lives;
}

void X11InputSynth::takeRecord(Atom record)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(mDisplay, DefaultRootWindow(mDisplay), record, 0, 3 * 256, True,
                           XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && type == XA_CARDINAL && format == 32) {
        const long *values = reinterpret_cast<const long *>(data);
        for (unsigned long i = 0; i + 2 < items; i += 3) {
            if (values[i] > 0 && values[i] < 256)
                mLeft.insert(int(values[i]), {KeySym(values[i + 1]), KeySym(values[i + 2])});
        }
    }
    if (data)
        XFree(data);
}

// Empties the codes a gone lender left, now spare here.
void X11InputSynth::emptyLeftCodes()
{
    mLeft.clear();
    if (mLeftSpares.isEmpty())
        return;
    qDebug().noquote().nospace() << "X11InputSynth: " << mLeftSpares.size()
                                 << " key codes given back that a program now gone had lent";
    const QVector<int> left = mLeftSpares;
    mLeftSpares.clear();
    // One killed between a press and its release leaves that code down,
    // and the server drops a press of a code that is down: the first
    // character typed on it would be lost. No key of the keyboard
    // sends a code that was spare.
    char down[32] = {};
    XQueryKeymap(mDisplay, down);
    for (const int index : left) {
        const KeyCode code = mSpares.at(index).code;
        if (down[code / 8] & (1 << (code % 8)))
            fakeKey(code, false);
    }
    writeMap(left);
    XSync(mDisplay, False);
}

}  // namespace X11Typing
