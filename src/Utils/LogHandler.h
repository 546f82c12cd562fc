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

// The most a day's file holds: past it the older half of its lines goes,
// and a line at the top says how much went.
constexpr qint64 DayLimit = 20 * 1024 * 1024;
// A message longer than this many characters is cut, its length said.
constexpr int LongestMessage = 64 * 1024;
// For tests: another limit (0: DayLimit again).
void setDayLimitForTest(qint64 bytes);

}  // namespace LogHandler
