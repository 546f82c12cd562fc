// The reference programs of bench_startup: "tray" shows a tray icon and
// nothing else, "window" shows one small window. Each prints "idle" once
// its event loop first runs idle.
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool window = argc > 1 && qstrcmp(argv[1], "window") == 0;
    QSystemTrayIcon tray;
    QLabel label(QStringLiteral("reference"));
    if (window) {
        label.resize(320, 200);
        label.show();
    } else {
        QPixmap icon(22, 22);
        icon.fill(Qt::darkCyan);
        tray.setIcon(QIcon(icon));
        tray.show();
    }
    QTimer::singleShot(0, [] {
        std::printf("idle\n");
        std::fflush(stdout);
    });
    return app.exec();
}
