// One run of the program as far as its log goes: installs the message
// handler, logs a line for each further argument at the time given on the
// command line and ends, so
// a test can start the log afresh the way a new run of the program does.
// LOG_PROBE_READ_ONLY names a folder that is read-only for this run
// ("check" as the only argument: only tells whether that can be done).
#include "FileSystemFaults.h"
#include "Utils/LogHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QString readOnly = qEnvironmentVariable("LOG_PROBE_READ_ONLY");
    if (!readOnly.isEmpty()) {
        const QString reason = enterReadOnlyFolder(readOnly);
        if (!reason.isEmpty()) {
            fprintf(stderr, "%s\n", qPrintable(reason));
            return 77;
        }
    }
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "check") == 0)
        return 0;
    if (argc < 3)
        return 2;
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(argv[1]),
                                               QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!at.isValid())
        return 2;
    LogHandler::setClockForTest([at] { return at; });
    qInstallMessageHandler(messageHandler);
    for (int i = 2; i < argc; ++i)
        qDebug().noquote() << QString::fromUtf8(argv[i]);
    return 0;
}
