// Lines per second through the message handler, from one thread and from
// four, against the floor of what the handler must do for every line: open
// the file for appending, write the line, close it. The floor is measured in
// the same run with the same lines; every figure is the median of a few
// rounds, timed with a microsecond clock.
#include "Utils/LogHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return double(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

// Runs `work(thread, lines)` on `threads` threads at once and returns lines per second.
double linesPerSecond(int threads, int lines, const std::function<void(int, int)> &work)
{
    const int perThread = lines / threads;
    std::vector<QThread *> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(QThread::create([&work, t, perThread] { work(t, perThread); }));
    const Clock::time_point start = Clock::now();
    for (QThread *worker : workers)
        worker->start();
    for (QThread *worker : workers) {
        worker->wait();
        delete worker;
    }
    return threads * perThread * 1e6 / std::max(1.0, microsecondsSince(start));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the handler writes for one line, formatted once: the floor does no
// formatting at all.
QByteArray sampleLine(int thread, int i)
{
    return "2026-12-15 00:00:00.000 Debug: File:(bench/bench_loghandler.cpp) Line:(70) bench line "
           + QByteArray::number(thread) + " " + QByteArray::number(i) + "\r\n";
}

void floorWork(const QByteArray &path, int thread, int lines)
{
    const QByteArray line = sampleLine(thread, 123456);
    for (int i = 0; i < lines; ++i) {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        if (::write(fd, line.constData(), size_t(line.size())) != line.size())
            std::perror("write");
        ::close(fd);
    }
}

void handlerWork(int thread, int lines)
{
    for (int i = 0; i < lines; ++i)
        qDebug().noquote().nospace() << "bench line " << thread << " " << i;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // VOXMIRA_ROOT picks the disk to measure on; a temporary folder otherwise.
    QTemporaryDir temporary;
    if (qEnvironmentVariableIsEmpty("VOXMIRA_ROOT"))
        qputenv("VOXMIRA_ROOT", temporary.path().toLocal8Bit());
    const QString root = QString::fromLocal8Bit(qgetenv("VOXMIRA_ROOT"));
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const QByteArray floorPath = QFile::encodeName(root + QStringLiteral("/floor.txt"));
    const QString logPath = LogHandler::logFilePath();

    std::vector<double> floor1, floor4, handler1, handler4, ratio;
    for (int r = 0; r < rounds; ++r) {
        ::unlink(floorPath.constData());
        floor1.push_back(
            linesPerSecond(1, lines, [&](int t, int n) { floorWork(floorPath, t, n); }));
        ::unlink(floorPath.constData());
        floor4.push_back(
            linesPerSecond(4, lines, [&](int t, int n) { floorWork(floorPath, t, n); }));

        qInstallMessageHandler(messageHandler);
        QFile::remove(logPath);
        handler1.push_back(linesPerSecond(1, lines, handlerWork));
        QFile::remove(logPath);
        handler4.push_back(linesPerSecond(4, lines, handlerWork));
        qInstallMessageHandler(nullptr);
        // Taken round by round, so a machine that gets busier or quieter on
        // the way does not tilt the comparison.
        ratio.push_back(handler4.back() / handler1.back());
    }

    const double f1 = median(floor1), f4 = median(floor4), h1 = median(handler1),
                 h4 = median(handler4);
    std::printf("%d lines per figure, median of %d rounds\n", lines, rounds);
    std::printf("floor (open, append, close), 1 thread:  %9.0f lines/s  %6.2f us/line\n", f1,
                1e6 / f1);
    std::printf("floor (open, append, close), 4 threads: %9.0f lines/s  %6.2f us/line\n", f4,
                1e6 / f4);
    std::printf(
        "handler, 1 thread:                      %9.0f lines/s  %6.2f us/line  %.2f of the floor\n",
        h1, 1e6 / h1, h1 / f1);
    std::printf(
        "handler, 4 threads:                     %9.0f lines/s  %6.2f us/line  %.2f of the floor\n",
        h4, 1e6 / h4, h4 / f4);
    std::printf("handler, 4 threads against 1 thread, same round: %.2f\n", median(ratio));
    return 0;
}
