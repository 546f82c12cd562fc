// Lines per second through the message handler, which loads the settings
// for every line, from one thread and from four. The reference is a plain
// append of the same lines to a file opened once, measured in the same run.
#include "Utils/LogHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {
double linesPerSecond(int threads, int linesPerThread)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        workers.push_back(QThread::create([linesPerThread, t] {
            for (int i = 0; i < linesPerThread; ++i)
                qDebug().noquote().nospace() << "bench line " << t << " " << i;
        }));
        workers.back()->start();
    }
    for (QThread *worker : workers) {
        worker->wait();
        delete worker;
    }
    return threads * linesPerThread * 1000.0 / qMax<qint64>(1, clock.elapsed());
}

double referenceLinesPerSecond(const QString &path, int lines)
{
    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Append);
    QTextStream stream(&file);
    for (int i = 0; i < lines; ++i)
        stream << "2026-12-15 00:00:00.000 Debug: File:(x) Line:(1) bench line " << i << "\r\n";
    stream.flush();
    return lines * 1000.0 / qMax<qint64>(1, clock.elapsed());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    if (qEnvironmentVariableIsEmpty("VOXMIRA_ROOT"))
        qputenv("VOXMIRA_ROOT", root.path().toLocal8Bit());
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;

    const double reference = referenceLinesPerSecond(root.path() + QStringLiteral("/ref.txt"), lines);
    qInstallMessageHandler(messageHandler);
    const double one = linesPerSecond(1, lines);
    const double four = linesPerSecond(4, lines / 4);
    qInstallMessageHandler(nullptr);

    std::printf("reference (open once, append): %10.0f lines/s\n", reference);
    std::printf("handler, 1 thread:             %10.0f lines/s  (%.4f of reference)\n", one,
                one / reference);
    std::printf("handler, 4 threads:            %10.0f lines/s  (%.4f of reference, %.2f of 1 thread)\n",
                four, four / reference, four / one);
    return 0;
}
