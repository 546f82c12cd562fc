// The program's quit through the quit dialog, in a process of its own: the
// main window with its tray icon, the about box and the quit dialog shown,
// then the dialog's buttons. What it saw goes to standard output; the exit
// code is that of the event loop.
//
//   quit_probe confirm          confirm at once
//   quit_probe cancel-confirm   cancel, look around, then confirm

#include "MainWindow1600Probe.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/QuitDialog1600.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QString scenario = app.arguments().value(1, QStringLiteral("confirm"));
    QTextStream out(stdout);

    MainWindow1600 *window = MainWindow1600::getInstance();
    QPointer<QSystemTrayIcon> tray = MainWindow1600Probe(window).trayIcon();
    window->show();
    AboutUsDialog1600::getInstance()->show();
    QuitDialog1600 *quit = QuitDialog1600::getInstance();
    quit->show();
    auto press = [quit](const char *name) {
        quit->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    };

    if (scenario == QLatin1String("cancel-confirm")) {
        QTimer::singleShot(50, quit, [&] {
            press("mQuitButtonCancel");
            // Let a deferred deletion, if any, happen before looking.
            QTimer::singleShot(200, quit, [&] {
                out << "after cancel: dialog hidden " << quit->isHidden() << ", result "
                    << quit->result() << ", tray icon " << (tray ? "kept" : "gone")
                    << ", window shown " << window->isVisible() << Qt::endl;
                quit->show();
                press("mQuitButtonSubmit");
            });
        });
    } else {
        QTimer::singleShot(50, quit, [&] { press("mQuitButtonSubmit"); });
    }
    // A quit that never comes ends the probe with a code of its own.
    QTimer::singleShot(20000, &app, [] { std::_Exit(3); });

    const int code = app.exec();
    out << "tray icon " << (tray ? "kept" : "gone") << Qt::endl;
    return code;
}
