#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <string>

// Shared start-up of the fuzz targets: one application object, quiet
// logging (every parser logs, and printing would swamp the run), and a
// private data root so nothing reaches the real home folder.
namespace FuzzSupport {

inline void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

inline void init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string base =
        std::string(qgetenv("TMPDIR").isEmpty() ? "/tmp" : qgetenv("TMPDIR").constData())
        + "/voxmira-fuzz-XXXXXX";
    char *dir = mkdtemp(&base[0]);
    if (!dir)
        abort();
    const QByteArray root = QByteArray(dir) + "/root";
    const QByteArray program = QByteArray(dir) + "/program";
    QDir().mkpath(QString::fromLocal8Bit(root + "/data"));
    QDir().mkpath(QString::fromLocal8Bit(program));
    qputenv("VOXMIRA_ROOT", root);
    qputenv("VOXMIRA_PROGRAM_DIR", program);
    qputenv("HOME", QByteArray(dir));
    qputenv("XDG_CONFIG_HOME", QByteArray(dir) + "/config");
    qputenv("XDG_DATA_HOME", QByteArray(dir) + "/data");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(quiet);
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

}  // namespace FuzzSupport
