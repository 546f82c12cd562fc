#include "Platform/ClipboardBackendQt.h"

#include "Platform/ClipboardX11.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMimeData>
#include <QStringList>
#include <QThread>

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
// seconds for an owner that does not answer; on X that clipboard is read on
// the caller's thread instead, on a connection of its own. The program's own
// clipboard is at hand: it is read on the GUI thread while it is still ours.
bool foreignClipboard()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") && clipboard()
           && !clipboard()->ownsClipboard();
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
    bool foreign = false;
    *entries = onGuiThread([this, &foreign] {
        foreign = foreignClipboard();
        return foreign ? QList<Entry>() : readAll();
    });
    return foreign ? ClipboardX11::readAll(answerBoundMs, boundMs, entries) : true;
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
    bool foreign = false;
    *text = onGuiThread([this, &foreign] {
        foreign = foreignClipboard();
        return foreign || !hasText() ? QString() : this->text();
    });
    return foreign ? ClipboardX11::readText(boundMs, text) : true;
}

bool QtClipboardBackend::offersSelection()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool QtClipboardBackend::selectionWithin(int boundMs, QString *text, qint64 *ageMs)
{
    text->clear();
    *ageMs = -1;
    // Read on the caller's thread, on a connection of its own, like the
    // clipboard of another program.
    return offersSelection() && ClipboardX11::readSelection(boundMs, text, ageMs);
}
