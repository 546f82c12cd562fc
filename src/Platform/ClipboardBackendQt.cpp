#include "Platform/ClipboardBackendQt.h"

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

// Targets of the X selection protocol itself, which Qt lists among the
// formats of another program's clipboard: they are no content to keep (and
// "DELETE" would even clear the owner's selection when asked for).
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

QClipboard *clipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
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
            if (isSelectionProtocolTarget(format))
                continue;
            const QByteArray data = mime->data(format);
            entries.append(Entry{format, data, quint32(data.size())});
        }
        return entries;
    });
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
