// Stand-alone receiver simulator: serves a scripted receiver on a local
// socket and reads commands, one per line, on standard input.
#include "ReceiverSimServer.h"

#include "Platform/HidApi.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

// Exits with 2 for an unreadable option value, 1 if the socket cannot be served, and otherwise
// with the event loop's result, 0 after "quit".
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Voxmira receiver simulator"));
    parser.addHelpOption();
    const QCommandLineOption socketOption(QStringLiteral("socket"),
                                          QStringLiteral("Local socket path."),
                                          QStringLiteral("path"), HidApi::simSocketPath());
    const QCommandLineOption vidOption(QStringLiteral("vid"), QStringLiteral("Vendor id (hex)."),
                                       QStringLiteral("hex"));
    const QCommandLineOption pidOption(QStringLiteral("pid"), QStringLiteral("Product id (hex)."),
                                       QStringLiteral("hex"));
    const QCommandLineOption lengthOption(QStringLiteral("report-length"),
                                          QStringLiteral("Report length with the report id."),
                                          QStringLiteral("n"));
    parser.addOptions({socketOption, vidOption, pidOption, lengthOption});
    parser.process(app);

    ReceiverProfile profile;
    bool ok = false;
    // The comma stores the number first and then tests whether it could be read. showHelp ends the
    // process, so a failed value never reaches the server.
    if (parser.isSet(vidOption) && (profile.vendorId = parser.value(vidOption).toInt(&ok, 16), !ok))
        parser.showHelp(2);
    if (parser.isSet(pidOption)
        && (profile.productId = parser.value(pidOption).toInt(&ok, 16), !ok))
        parser.showHelp(2);
    // Unlike the ids, the length is read as decimal.
    if (parser.isSet(lengthOption)
        && (profile.reportLength = parser.value(lengthOption).toInt(&ok), !ok))
        parser.showHelp(2);

    ReceiverSimServer server(profile);
    const QString path = parser.value(socketOption);
    if (!server.listen(path)) {
        std::fprintf(stderr, "cannot listen on %s: %s\n", qPrintable(path),
                     qPrintable(server.errorString()));
        return 1;
    }
    QObject::connect(&server, &ReceiverSimServer::quitRequested, &app, &QCoreApplication::quit);

    QTextStream out(stdout);
    // Printed only once the socket accepts connections, and flushed by endl, so a script can wait
    // for this line before starting a client.
    out << "ready " << path << Qt::endl;

    // Commands arrive through the same event loop as the socket traffic, so the two never run at
    // the same time.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[1024];
        // One read for each activation: a second could block and stall the clients.
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (n <= 0) {
            // Input at its end stays readable, so an enabled notifier would fire without pause.
            input.setEnabled(false);  // end of input: keep serving until killed
            return;
        }
        pending.append(chunk, static_cast<int>(n));
        int newline;
        // A chunk may end inside a line. After "press 1\nrel" the press runs and "rel" waits for
        // its newline.
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(newline)).trimmed();
            pending.remove(0, newline + 1);
            const QString reply = server.command(line);
            // Blank lines give an empty reply and print nothing.
            if (!reply.isEmpty())
                out << reply << Qt::endl;
        }
    });
    return app.exec();
}
