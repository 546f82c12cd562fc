/*
 * Starts programs detached and hands documents, folders and addresses to xdg-open, run as a child
 * process. In runOpener a normal end, a failed start and a time limit all lead to one answer
 * function, and the first to arrive decides the result. openAddress and openPath check their
 * target first and use answerLater when the opener is not involved. open returns its result
 * directly and passes no callback.
 */
#include "Platform/ShellSystem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

namespace {

const QString kOpener = QStringLiteral("xdg-open");
// What is kept of the opener's standard error for the log.
constexpr int kReasonChars = 500;

// Hands target to the desktop's opener and tells done what it answered.
void runOpener(const QString &target, QObject *context, const Shell::ResultFunc &done)
{
    qDebug().noquote().nospace() << "Shell: " << kOpener << " " << Shell::readable(target);
    // Lives on its own until the opener ends, with the application at the
    // latest: the caller may be gone long before.
    auto *process = new QProcess(QCoreApplication::instance());
    // The standard error goes to a file, not a pipe: a program the opener
    // starts keeps it, and a pipe closed behind it would end that program.
    auto *errors =
        new QTemporaryFile(QDir::tempPath() + QStringLiteral("/voxmira-opener-XXXXXX"), process);
    // Opening creates the file and fixes its name; it is closed again because only the opener
    // writes to it. As a child of the process object it is removed together with it. If it cannot
    // be created, the reason simply lacks the opener's own words.
    const bool haveErrors = errors->open();
    if (haveErrors)
        errors->close();
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(haveErrors ? errors->fileName() : QProcess::nullDevice());

    // Becomes null when the context is destroyed, and the answer is then skipped. The same happens
    // for open, which passes no context.
    const QPointer<QObject> receiver(context);
    // Shared, because the lambda is copied into three connections; a flag held by value would
    // differ between the copies and let a second answer through.
    auto answered = std::make_shared<bool>(false);
    const auto answer = [receiver, done, answered](const Shell::Result &result) {
        if (*answered)
            return;
        *answered = true;
        if (receiver && done)
            done(result);
    };
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    // The process is not stopped here. When it ends later its handler still logs a failure and
    // frees the object, but its answer is ignored.
    QObject::connect(limit, &QTimer::timeout, process, [answer, target] {
        qDebug().noquote().nospace() << "Shell: " << kOpener << " still runs for "
                                     << Shell::readable(target) << ", taken as opened";
        answer({true, QString()});
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, answer](QProcess::ProcessError error) {
                         // After FailedToStart no finished signal follows, so this branch has to
                         // answer and free the process itself.
                         if (error != QProcess::FailedToStart)
                             return;  // a crash still ends in finished
                         answer({false, kOpener + QStringLiteral(" cannot be started: ")
                                            + process->errorString()});
                         process->deleteLater();
                     });
    QObject::connect(
        process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
        [process, errors, haveErrors, answer, target](int code, QProcess::ExitStatus status) {
            QString said;
            if (haveErrors) {
                QFile file(errors->fileName());
                // At most 500 bytes are read, and simplified folds line breaks into blanks to keep
                // the reason on one line.
                if (file.open(QIODevice::ReadOnly))
                    said = QString::fromLocal8Bit(file.read(kReasonChars)).simplified();
            }
            process->deleteLater();
            if (status == QProcess::NormalExit && code == 0) {
                answer({true, QString()});
                return;
            }
            const QString how = status == QProcess::NormalExit
                                    ? QStringLiteral("exit status ") + QString::number(code)
                                    : QStringLiteral("crashed");
            // Exit code 3 with "no handler" on the standard error gives "xdg-open exit status 3:
            // no handler".
            const QString reason = kOpener + QLatin1Char(' ') + how
                                   + (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
            qDebug().noquote().nospace() << "Shell: " << Shell::readable(target) << ": " << reason;
            answer({false, reason});
        });
    // Started only after the handlers are connected, so that an early failure is not missed. Even
    // then deleteLater only defers the deletion, so the timer is still there for the next line.
    process->start(kOpener, {target});
    limit->start(SystemShell::kOpenerAnswerMs);
}

}  // namespace

bool SystemShell::open(const QString &file, const QStringList &arguments)
{
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    // Looks at the executable bit alone, while openPath also checks the content through isProgram.
    if (info.isFile() && info.isExecutable())
        return QProcess::startDetached(info.absoluteFilePath(), arguments);
    if (!info.exists())
        return false;
    // From here true only means the opener was asked; a later failure appears in the log but does
    // not reach the caller.
    runOpener(info.absoluteFilePath(), nullptr, ResultFunc());
    return true;
}

void SystemShell::openAddress(const QString &address, QObject *context, ResultFunc done)
{
    const QString url = webAddress(address);
    if (url.isEmpty()) {
        answerLater(context, done, {false, QStringLiteral("no address")});
        return;
    }
    runOpener(url, context, done);
}

void SystemShell::openPath(const QString &path, QObject *context, ResultFunc done)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        answerLater(context, done, {false, QStringLiteral("no such file or folder")});
        return;
    }
    // Decided by content, so a document with the executable bit set still goes to the opener.
    if (isProgram(path)) {
        qDebug().noquote().nospace() << "Shell: start " << info.absoluteFilePath();
        const bool started = QProcess::startDetached(info.absoluteFilePath(), QStringList());
        answerLater(
            context, done,
            {started, started ? QString() : QStringLiteral("the program cannot be started")});
        return;
    }
    runOpener(info.absoluteFilePath(), context, done);
}
