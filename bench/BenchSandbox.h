#pragma once

// The folders a benchmark and the programs it starts use, under the build
// tree, as CTest gives a test its own (see cmake/VoxmiraTest.cmake); no
// proxy of the machine's is taken. Call before the application object.
#include "Sandbox.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

inline void useBenchSandbox(const QByteArray &sandbox, const char *platform)
{
    const QList<QPair<const char *, QByteArray>> folders{{"VOXMIRA_TEST_SANDBOX", ""},
                                                         {"VOXMIRA_ROOT", "/root"},
                                                         {"VOXMIRA_PROGRAM_DIR", "/program"},
                                                         {"HOME", "/home"},
                                                         {"TMPDIR", "/tmp"},
                                                         {"XDG_RUNTIME_DIR", "/runtime"},
                                                         {"XDG_CONFIG_HOME", "/config"},
                                                         {"XDG_DATA_HOME", "/data"}};
    for (const auto &f : folders)
        qputenv(f.first, sandbox + f.second);
    for (const char *proxy : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        qputenv(proxy, QByteArray());
    qputenv("no_proxy", "*");
    qputenv("QT_QPA_PLATFORM", platform);
    Sandbox::prepare();
    QStandardPaths::setTestModeEnabled(true);
}

// The median of the times that were measured (a failed wait gives -1); -1
// when none was.
template <typename T>
T benchMedian(QList<T> times)
{
    times.removeAll(T(-1));
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? T(-1) : times.at(times.size() / 2);
}

inline void stopBenchProcess(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    p.waitForFinished(2000);
}
