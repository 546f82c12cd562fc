// One run of the program as far as its log goes: installs the message
// handler, logs a line for each further argument at the time given on the
// command line and ends, so
// a test can start the log afresh the way a new run of the program does.
#include "Utils/LogHandler.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
