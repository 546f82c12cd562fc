#include "Platform/ClipboardBackendQt.h"

#include "Platform/ClipboardX11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QStringList>
#include <QThread>
#include <QX11Info>

#include <utility>

namespace {
template <typename F>
auto onGuiThread(F function) -> decltype(function())
{
    using Result = decltype(function());
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return function();
    Result result{};
    QMetaObject::invokeMethod(
        app, [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return result;
}

QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

// Qt asks another program for each format on the GUI thread and waits
// seconds for an owner that does not answer; on X the clipboard is read on
// the caller's thread instead, on a connection of its own. The program's own
// clipboard too: whether it is still ours is the server's to say, and Qt
// learns of a new owner only once its event reader has got that far, which
// on a loaded machine can be after the save.
bool onX11()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
           && QGuiApplication::platformName() == QLatin1String("xcb");
}
}  // namespace

bool QtClipboardBackend::open()
{
    return onGuiThread([] { return clipboard() != nullptr; });
}

QList<ClipboardBackend::Entry> QtClipboardBackend::readAll()
{
    return onGuiThread([] {
        QList<Entry> entries;
        const QMimeData *mime = clipboard()->mimeData();
        if (!mime)
            return entries;
        for (const QString &format : mime->formats()) {
            if (ClipboardX11::isSelectionProtocolTarget(format))
                continue;
            const QByteArray data = mime->data(format);
            entries.append(Entry{format, data, quint32(data.size())});
        }
        return entries;
    });
}

bool QtClipboardBackend::readAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries)
{
    if (onX11())
        return ClipboardX11::readAll(answerBoundMs, boundMs, entries);
    return ClipboardBackend::readAllWithin(answerBoundMs, boundMs, entries);
}

bool QtClipboardBackend::takeAllWithin(int answerBoundMs, int boundMs, QList<Entry> *entries)
{
    if (onX11())
        return ClipboardX11::takeAll(answerBoundMs, boundMs, entries);
    return ClipboardBackend::takeAllWithin(answerBoundMs, boundMs, entries);
}

void QtClipboardBackend::empty()
{
    onGuiThread([] {
        clipboard()->clear();
        return true;
    });
}

void QtClipboardBackend::writeAll(const QList<Entry> &entries)
{
    onGuiThread([&entries] {
        // Qt takes the clipboard at the time of the last event it has seen;
        // the server ignores a claim older than the last copy, and Qt may not
        // yet have seen that copy (the one the program just asked for) on a
        // loaded machine: the content would silently not go on.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            QX11Info::setAppTime(QX11Info::getTimestamp());
        auto *mime = new QMimeData;
        for (const Entry &entry : entries)
            mime->setData(entry.format, entry.data.left(int(entry.size)));
        clipboard()->setMimeData(mime);
        return true;
    });
}

bool QtClipboardBackend::hasText()
{
    return onGuiThread([] {
        const QMimeData *mime = clipboard()->mimeData();
        return mime && mime->hasText();
    });
}

QString QtClipboardBackend::text()
{
    return onGuiThread([] { return clipboard()->text(); });
}

bool QtClipboardBackend::textWithin(int boundMs, QString *text)
{
    if (onX11())
        return ClipboardX11::readText(boundMs, text);
    return ClipboardBackend::textWithin(boundMs, text);
}

bool QtClipboardBackend::offersSelection()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool QtClipboardBackend::selectionWithin(int boundMs, quint32 since, QString *text, bool *fresh)
{
    text->clear();
    *fresh = false;
    // Read on the caller's thread, on a connection of its own, like the
    // clipboard of another program.
    return offersSelection() && ClipboardX11::readSelection(boundMs, since, text, fresh);
}

void QtClipboardBackend::watchSelection()
{
    if (offersSelection())
        ClipboardX11::watchSelection();
}
