/*
 * Plays both ends of a copy by keyboard: keyEvent recognises Ctrl+C and copySelection puts the
 * selection on the clipboard that the backend methods read and write. The entries are guarded by a
 * mutex and the counters are atomic, because the clipboard side may run on a worker's thread.
 */
#include "FakeClipboardDesk.h"

#include <QThread>
#include <QTimer>

namespace {
constexpr int kVkLeftControl = 0xA2;
constexpr int kVkC = 0x43;
const QString kText = QStringLiteral("text/plain");
}  // namespace

QList<ClipboardBackend::Entry> FakeClipboardDesk::userContent()
{
    const QByteArray text = QStringLiteral("the user's ✓ text").toUtf8();
    // The explicit length is needed because the data begins with a zero byte.
    const QByteArray other("\x00\x01\xff", 3);
    return {Entry{kText, text, quint32(text.size())},
            Entry{QStringLiteral("application/x-voxmira-test"), other, quint32(other.size())}};
}

void FakeClipboardDesk::setContent(const QList<Entry> &entries)
{
    QMutexLocker lock(&mMutex);
    mEntries = entries;
}

QList<ClipboardBackend::Entry> FakeClipboardDesk::content() const
{
    QMutexLocker lock(&mMutex);
    return mEntries;
}

// Compares formats and data in order, so the same entries in another order do not count.
bool FakeClipboardDesk::holdsUserContent() const
{
    const QList<Entry> now = content();
    const QList<Entry> user = userContent();
    if (now.size() != user.size())
        return false;
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].format != user[i].format || now[i].data != user[i].data)
            return false;
    }
    return true;
}

bool FakeClipboardDesk::open()
{
    mOpens.ref();
    // Uses up one planned failure per call: after setBusyOpens(2) two opens fail and the third
    // succeeds. The loop tries again when another thread changed the count in between.
    for (;;) {
        int busy = mBusyOpens.loadAcquire();
        if (busy <= 0)
            return true;
        if (mBusyOpens.testAndSetOrdered(busy, busy - 1))
            return false;
    }
}

QList<ClipboardBackend::Entry> FakeClipboardDesk::readAll()
{
    mSaves.ref();
    // Taking the delay resets it to 0, so only one save is slow. The content is read after the
    // sleep and includes changes made meanwhile.
    const int slow = mSlowSaveMs.fetchAndStoreOrdered(0);
    if (slow > 0)
        QThread::msleep(ulong(slow));
    return content();
}

void FakeClipboardDesk::empty()
{
    setContent({});
}

void FakeClipboardDesk::writeAll(const QList<Entry> &entries)
{
    setContent(entries);
}

bool FakeClipboardDesk::hasText()
{
    for (const Entry &e : content()) {
        if (e.format == kText)
            return true;
    }
    return false;
}

QString FakeClipboardDesk::text()
{
    for (const Entry &e : content()) {
        if (e.format == kText)
            return QString::fromUtf8(e.data);
    }
    return QString();
}

bool FakeClipboardDesk::selectionWithin(int, quint32 since, QString *text, bool *fresh)
{
    mSelectionReads.fetchAndAddOrdered(1);
    // The lock keeps text and time from the same select(). The signed difference survives the wrap
    // of the 32-bit time: 5 against 0xFFFFFFFB is 10 later, so fresh; equal times are fresh too.
    QMutexLocker locker(&mMutex);
    *fresh = selectionOffered && qint32(selectionTime - since) >= 0;
    *text = *fresh ? selection : QString();
    return selectionOffered;
}

void FakeClipboardDesk::keyEvent(int virtualKey, bool up)
{
    if (mNext)
        mNext->keyEvent(virtualKey, up);
    if (virtualKey == kVkLeftControl) {
        mControlDown = !up;
        return;
    }
    if (virtualKey != kVkC || up || !mControlDown)
        return;
    // Counted even if nothing is selected and the clipboard stays as it was.
    mCopies.ref();
    if (copyDelayMs > 0)
        QTimer::singleShot(copyDelayMs, [this] { copySelection(); });
    else
        copySelection();
}

int FakeClipboardDesk::sendUnicode(ushort unit)
{
    return mNext ? mNext->sendUnicode(unit) : 2;
}

void FakeClipboardDesk::copySelection()
{
    // An application with nothing selected leaves the clipboard alone.
    if (selection.isEmpty())
        return;
    const QByteArray bytes = selection.toUtf8();
    setContent({Entry{kText, bytes, quint32(bytes.size())}});
}
