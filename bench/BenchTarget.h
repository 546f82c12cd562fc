#pragma once

// The typing target of the tests as the benchmarks' receiving program:
// started, given the focus, and read back with every change it saw.
#include "TypingTarget.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <vector>

class BenchTarget
{
public:
    bool start(const QStringList &arguments)
    {
        mProcess.setProgram(QStringLiteral(TYPING_TARGET));
        mProcess.setArguments(arguments);
        // A window on the X display, whatever platform the benchmark uses.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        mProcess.setProcessEnvironment(environment);
        mProcess.start();
        if (!mProcess.waitForStarted(5000))
            return false;
        QByteArray output;
        if (!waitFor(&output, "window:"))
            return false;
        const int at = output.indexOf("window:") + 7;
        const QByteArray window = output.mid(at, output.indexOf('\n', at) - at).trimmed();
        mWindow = window.toULongLong();
        // No window manager under Xvfb: give the focus ourselves.
        QProcess focus;
        focus.start(QStringLiteral("xdotool"),
                    {QStringLiteral("windowfocus"), QString::fromLatin1(window)});
        if (!focus.waitForFinished(5000) || focus.exitCode() != 0)
            return false;
        return waitFor(&output, "ready");
    }

    // Once the target holds expected, or after limitMs (a tool that loses
    // characters never gets there), all it saw.
    TypingTarget::Report finish(const QString &expected, int limitMs = 30000)
    {
        TypingTarget::waitForText(mProcess, expected, limitMs);
        return TypingTarget::finishReport(mProcess);
    }

    // Its top-level window.
    quint64 window() const { return mWindow; }

private:
    bool waitFor(QByteArray *output, const char *marker)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output->contains(marker) && clock.elapsed() < 10000) {
            mProcess.waitForReadyRead(100);
            *output += mProcess.readAllStandardOutput();
        }
        return output->contains(marker);
    }

    QProcess mProcess;
    quint64 mWindow = 0;
};

// The median gap in ms between the changes the target saw.
inline double medianGapMs(const TypingTarget::Report &report)
{
    std::vector<double> gaps;
    for (int i = 1; i < report.changes.size(); ++i)
        gaps.push_back((report.changes.at(i).ns - report.changes.at(i - 1).ns) / 1e6);
    if (gaps.empty())
        return 0;
    std::sort(gaps.begin(), gaps.end());
    return gaps[gaps.size() / 2];
}

inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
