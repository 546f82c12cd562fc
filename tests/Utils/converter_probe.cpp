// Runs the converter once in a fresh process against the library named on
// the command line and prints every log line and result, so the test can
// compare whole transcripts (the library is tried only once per process).
#include "Sandbox.h"
#include "Utils/converter.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logToStdout(QtMsgType, const QMessageLogContext &, const QString &message)
{
    print(QStringLiteral("log ") + message);
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString library = QString::fromLocal8Bit(argv[1]);
    const QByteArray config = argv[2];
    QString text = QString::fromUtf8(argv[3]);

    Sandbox::writeServices({{QStringLiteral("openccLibrary"), library}});
    qInstallMessageHandler(logToStdout);

    print(QStringLiteral("isLoaded ") + yesNo(Converter::isLoaded()));
    print(QStringLiteral("isLoaded ") + yesNo(Converter::isLoaded()));
    {
        Converter converter(config.constData());
        print(QStringLiteral("config_loaded ") + yesNo(converter.config_loaded()));
        if (converter.config_loaded()) {
            print(QStringLiteral("result ") + converter.convert(text));
            print(QStringLiteral("config_loaded ") + yesNo(converter.config_loaded()));
            print(QStringLiteral("result ") + converter.convert(text));
        }
        print(QStringLiteral("destroy"));
    }
    print(QStringLiteral("end"));
    return 0;
}
