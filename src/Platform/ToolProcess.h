#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// A system tool run without blocking: an argument list (nothing reaches a
// shell), killed when it outlasts its limit.
namespace ToolProcess {

struct Result
{
    bool started = false;
    bool ok = false;  // ended by itself with exit code 0
    QByteArray output;
};

using ResultFunc = std::function<void(const Result &)>;

// done runs once on context's thread, never after context is gone. With
// QProcess::MergedChannels the output holds what the tool wrote to its
// error output too; else that is dropped.
void run(const QString &program, const QStringList &arguments, int limitMs, QObject *context,
         ResultFunc done, QProcess::ProcessChannelMode channels = QProcess::SeparateChannels);

}  // namespace ToolProcess
