#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

// The process's message handler: one line per message in
// "VoxmiraIntlLog.txt", a file that holds one local day.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

namespace LogHandler {

QString logFilePath();

// "yyyy-MM-dd hh:mm:ss.zzz Level: File:(f) Line:(n) message", no line end.
QString formatLine(const QDateTime &time, QtMsgType type, const QMessageLogContext &context,
                   const QString &message);

// The clock the handler reads; tests move it across midnight.
void setClockForTest(std::function<QDateTime()> clock);

}  // namespace LogHandler
