/*
 * Starts a process, limits it with a timer and hands the outcome to a callback. The process object
 * has no parent and is freed in one of three ways: the start failed, the process finished, or the
 * context object was destroyed.
 */
#include "Platform/ToolProcess.h"

#include <QPointer>
#include <QTimer>

void ToolProcess::run(const QString &program, const QStringList &arguments, int limitMs,
                      QObject *context, ResultFunc done, QProcess::ProcessChannelMode channels)
{
    // Not a child of context: a QProcess that its parent deletes reports
    // its end from the destructor, into a caller that is half gone.
    auto *process = new QProcess;
    const QPointer<QObject> receiver(context);
    // Disconnecting first keeps the kill from reaching the finished handler, so done is not
    // called. The wait can hold the destroying thread for up to two seconds.
    QObject::connect(context, &QObject::destroyed, process, [process]() {
        process->disconnect();
        process->kill();
        process->waitForFinished(2000);
        process->deleteLater();
    });
    process->setProcessChannelMode(channels);
    if (channels == QProcess::SeparateChannels)
        process->setStandardErrorFile(QProcess::nullDevice());
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, process, [process]() { process->kill(); });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, done, receiver](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;  // a crash or kill still ends in finished
                         process->deleteLater();
                         if (receiver)
                             done(Result());
                     });
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     [process, done, receiver](int code, QProcess::ExitStatus status) {
                         Result result;
                         result.started = true;
                         // A tool killed at the limit ends as a crash, so it reports started true
                         // and ok false, with the output it wrote until then.
                         result.ok = status == QProcess::NormalExit && code == 0;
                         result.output = process->readAllStandardOutput();
                         process->deleteLater();
                         if (receiver)
                             done(result);
                     });
    process->start(program, arguments);
    limit->start(limitMs);
}
