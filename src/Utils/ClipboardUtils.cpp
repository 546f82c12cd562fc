/*
 * Saves, replaces, restores and reads the clipboard through one ClipboardBackend, where each
 * successful open() is paired with a close(). Work that may have to wait runs in Worker on its own
 * thread, reached by signals from ClipboardUtils, and results return the same way; hasTextFormat
 * and isNULL work directly on the caller's thread. The usual order is save, set text, restore:
 * mCached marks that mEntries holds content still to be put back. Text and selection reads are
 * matched to their answers by a request number.
 */
#include "Utils/ClipboardUtils.h"

#include "Utils/Intervals.h"

#include <QDebug>
#include <QTextCodec>

namespace {
// Bounded tries against a clipboard held by another program.
bool openWithRetries(ClipboardBackend *clipboard, int tries, int nominalPauseMs)
{
    // Each failed try is followed by the pause, the last one too: at scale 1, 35 tries of 5 ms
    // give up after about 175 ms, 100 tries after about 500 ms. A nominal pause of 0 stays 0, so
    // the tries then follow each other without sleeping. After true the caller owes a close().
    const int pauseMs = Intervals::ms(nominalPauseMs);
    for (int i = 0; i < tries; ++i) {
        if (clipboard->open())
            return true;
        if (pauseMs > 0)
            QThread::msleep(pauseMs);
    }
    return false;
}
}  // namespace

void Worker::cacheClipboard()
{
    qDebug().noquote().nospace() << "ClipboardUtils::cacheClipboard";
    // A second save before the restore would replace the content kept first, so it is passed over,
    // without a result signal.
    if (mCached)
        return;
    ClipboardBackend *clipboard = ClipboardBackend::instance();
    if (!openWithRetries(clipboard, ClipboardUtils::kCacheOpenTries,
                         ClipboardUtils::kRetryPauseMs)) {
        // Logged first: whoever hears the result may read the log.
        qDebug().noquote().nospace() << "CacheClipboard :: OpenClipboard Failed!";
        emit signalCacheClipboardResult(false);
        return;
    }
    // An owner that does not hand all its content over in time holds the
    // clipboard as surely as one that keeps it closed: emptied now, what
    // was not read would be lost. A copy made during the save is the user's
    // newest: it stays, and nothing is put back over it later.
    QList<ClipboardBackend::Entry> entries;
    if (!clipboard->takeAllWithin(ClipboardUtils::kCacheAnswerBoundMs,
                                  ClipboardUtils::kCacheReadBoundMs, &entries)) {
        clipboard->close();
        // Logged first: whoever hears the result may read the log.
        qDebug().noquote().nospace() << "CacheClipboard :: OpenClipboard Failed!";
        emit signalCacheClipboardResult(false);
        return;
    }
    // Set only after a complete read, so a failed save leaves mEntries as it was and gives
    // revertClipboard nothing to do.
    mCached = true;
    mEntries = entries;
    // Closed before the signal, so a listener finds the clipboard released.
    clipboard->close();
    emit signalCacheClipboardResult(true);
}

void Worker::revertClipboard()
{
    qDebug().noquote().nospace() << "ClipboardUtils::revertClipboard";
    if (!mCached)
        return;
    ClipboardBackend *clipboard = ClipboardBackend::instance();
    // On failure mCached stays true: the content is still held, and a later revertClipboard can
    // try again.
    if (!openWithRetries(clipboard, ClipboardUtils::kRevertOpenTries,
                         ClipboardUtils::kRetryPauseMs)) {
        qDebug().noquote().nospace() << "RevertClipboard :: OpenClipboard Failed!";
        return;
    }
    // From here a new save is possible; mEntries keeps its old content until that save overwrites
    // it.
    mCached = false;
    clipboard->empty();
    clipboard->writeAll(mEntries);
    clipboard->close();
}

// Leaves mCached and mEntries alone, so content saved earlier can still be restored after this
// text. A failure to open is only logged.
void Worker::setClipboardText(const QString &text)
{
    ClipboardBackend *clipboard = ClipboardBackend::instance();
    if (!openWithRetries(clipboard, ClipboardUtils::kRevertOpenTries,
                         ClipboardUtils::kRetryPauseMs)) {
        qDebug().noquote().nospace() << "SetClipboardText :: OpenClipboard Failed!";
        return;
    }
    clipboard->empty();
    // Every character is kept: the text goes on as Unicode text.
    const QByteArray bytes = text.toUtf8();
    // The size counts UTF-8 bytes, not characters: "é" gives 2.
    clipboard->writeAll(
        {ClipboardBackend::Entry{QStringLiteral("text/plain"), bytes, quint32(bytes.size())}});
    clipboard->close();
}

void Worker::readClipboardText(int request, QDeadlineTimer deadline)
{
    QString text;
    bool answered = false;
    // The deadline began with the request, so time spent waiting behind other work on this thread
    // counts. A request that comes too late is still answered, with answered false.
    if (!deadline.hasExpired()) {
        ClipboardBackend *clipboard = ClipboardBackend::instance();
        // A clipboard kept closed reads as no text, as for isNULL.
        answered = true;
        if (openWithRetries(clipboard, ClipboardUtils::kTextTestOpenTries, 0)) {
            // Opening may have used up the rest of the time, so at least 1 ms is passed on. Of a
            // 300 ms bound with 120 ms spent, 180 ms remain.
            answered = clipboard->textWithin(int(qMax<qint64>(1, deadline.remainingTime())), &text);
            clipboard->close();
        }
    }
    emit signalClipboardTextResult(request, answered, text);
}

void Worker::readSelectionText(int request, QDeadlineTimer deadline, quint32 since)
{
    QString text;
    bool fresh = false;
    // The expiry test comes first, so the backend is not asked once the time is up. Unlike the
    // clipboard reads, this needs no open() and close() here.
    const bool offered = !deadline.hasExpired()
                         && ClipboardBackend::instance()->selectionWithin(
                             int(qMax<qint64>(1, deadline.remainingTime())), since, &text, &fresh);
    emit signalSelectionTextResult(request, offered, text, fresh);
}

void Worker::startSelectionWatch()
{
    ClipboardBackend::instance()->watchSelection();
}

ClipboardUtils *ClipboardUtils::getInstance()
{
    return sharedInstance([] { return new ClipboardUtils; });
}

ClipboardUtils::ClipboardUtils() : mWorker(new Worker)
{
    connect(this, &ClipboardUtils::cacheClipboard, mWorker, &Worker::cacheClipboard);
    connect(this, &ClipboardUtils::revertClipboard, mWorker, &Worker::revertClipboard);
    connect(this, &ClipboardUtils::setClipboardText, mWorker, &Worker::setClipboardText);
    connect(mWorker, &Worker::signalCacheClipboardResult, this,
            &ClipboardUtils::onWorkerCacheResult);
    // QDeadlineTimer travels as an argument of queued signals, for which Qt must know it as a meta
    // type.
    qRegisterMetaType<QDeadlineTimer>();
    connect(this, &ClipboardUtils::readClipboardText, mWorker, &Worker::readClipboardText);
    connect(mWorker, &Worker::signalClipboardTextResult, this,
            &ClipboardUtils::signalClipboardTextResult);
    connect(this, &ClipboardUtils::readSelectionText, mWorker, &Worker::readSelectionText);
    connect(this, &ClipboardUtils::startSelectionWatch, mWorker, &Worker::startSelectionWatch);
    connect(mWorker, &Worker::signalSelectionTextResult, this,
            &ClipboardUtils::signalSelectionTextResult);
    // The connections above choose their kind at each emit, so after this move the signals to the
    // worker are queued and its slots run on mThread.
    mWorker->moveToThread(&mThread);
    mThread.setObjectName(QStringLiteral("ClipboardWorker"));
    mThread.start(QThread::InheritPriority);
}

void ClipboardUtils::onWorkerCacheResult(bool saved)
{
    emit signalCacheClipboardResult(saved);
}

int ClipboardUtils::requestClipboardText(int boundMs)
{
    // Selection requests draw on the same counter, so a number is not shared between the two
    // kinds. The answer comes through the event loop, so a caller on this object's thread has the
    // number before it.
    const int request = ++mLastTextRequest;
    emit readClipboardText(request, QDeadlineTimer(boundMs));
    return request;
}

int ClipboardUtils::requestSelectionText(int boundMs, quint32 since)
{
    const int request = ++mLastTextRequest;
    emit readSelectionText(request, QDeadlineTimer(boundMs), since);
    return request;
}

void ClipboardUtils::watchSelection()
{
    emit startSelectionWatch();
}

bool ClipboardUtils::hasTextFormat()
{
    ClipboardBackend *clipboard = ClipboardBackend::instance();
    // A single try, as this runs on the caller's thread: a clipboard held by another program reads
    // as no text.
    if (!clipboard->open())
        return false;
    const bool text = clipboard->hasText();
    clipboard->close();
    return text;
}

bool ClipboardUtils::isNULL()
{
    ClipboardBackend *clipboard = ClipboardBackend::instance();
    // Tries without pauses, to keep the caller's thread from sleeping; a clipboard that never
    // opens counts as empty.
    if (!openWithRetries(clipboard, kTextTestOpenTries, 0))
        return true;
    const bool empty = !clipboard->hasText() || clipboard->text().trimmed().isEmpty();
    clipboard->close();
    return empty;
}

QByteArray stringToUtf8(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    // The codec belongs to Qt and must not be deleted here.
    QTextCodec *codec = QTextCodec::codecForName("utf-8");
    return codec->fromUnicode(text);
}

QString utf8ToString(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    QTextCodec *codec = QTextCodec::codecForName("utf-8");
    return codec->toUnicode(bytes);
}
