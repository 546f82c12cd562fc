/*
 * Swaps in a Qt message handler that adds each message to one mutex-guarded list and does not pass
 * it on to the previous handler.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex sMutex;
QStringList sLines;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&sMutex);
    sLines << message;
}
}  // namespace

LogCapture::LogCapture()
{
    // Done before the handler goes in, or early messages would be lost.
    clear();
    mPrevious = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(mPrevious);
}

QStringList LogCapture::lines() const
{
    QMutexLocker locker(&sMutex);
    return sLines;
}

void LogCapture::clear()
{
    QMutexLocker locker(&sMutex);
    sLines.clear();
}
