#include "ThreadedLog.h"

#include <QCoreApplication>
#include <QThread>

namespace {

QtMessageHandler gTestLogger = nullptr;
// Receives the queued messages, so that flushing them runs nothing else.
QObject *gReceiver = nullptr;

// The context's strings are the caller's; a queued message keeps copies.
struct Message
{
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;

    void deliver() const
    {
        const QMessageLogContext context(file.constData(), line, function.constData(),
                                         category.constData());
        gTestLogger(type, context, text);
    }
};

void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg || QThread::currentThread() == gReceiver->thread()) {
        gTestLogger(type, context, text);
        return;
    }
    const Message message{type,         context.file, context.function, context.category,
                          context.line, text};
    QMetaObject::invokeMethod(
        gReceiver, [message] { message.deliver(); }, Qt::QueuedConnection);
}

}  // namespace

void ThreadedLog::arm()
{
    gReceiver = new QObject(QCoreApplication::instance());
    gTestLogger = qInstallMessageHandler(handler);
    if (!gTestLogger)  // no logger of QtTest's: nothing to guard
        qInstallMessageHandler(nullptr);
}

void ThreadedLog::disarm()
{
    if (!gTestLogger)
        return;
    flush();
    qInstallMessageHandler(gTestLogger);
}

void ThreadedLog::flush()
{
    if (gReceiver)
        QCoreApplication::sendPostedEvents(gReceiver, QEvent::MetaCall);
}
