// A window of another process to type into: shows a line edit, prints
// "window:" and its X window id, then "ready" once it has the focus (with no
// window manager the test gives it the focus), and prints the edit's text and exits
// when a line arrives on its standard input. With "--busy <stall> <period>"
// it blocks its event loop for stall ms every period ms, like a client busy
// drawing, so key events and keyboard-map changes wait in its queue.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>
#include <QThread>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxmiraTypingTarget"));
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("typing target"));
    edit.resize(400, 40);
    edit.show();
    edit.activateWindow();
    edit.setFocus();

    QTextStream out(stdout);
    out << "window:" << edit.winId() << Qt::endl;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (edit.hasFocus() && edit.isActiveWindow()) {
            poll.stop();
            out << "ready" << Qt::endl;
        }
    });
    poll.start(20);

    QTimer busy;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--busy"));
    if (at > 0 && at + 2 < args.size()) {
        const unsigned long stall = args.at(at + 1).toULong();
        QObject::connect(&busy, &QTimer::timeout, [stall] { QThread::msleep(stall); });
        busy.start(args.at(at + 2).toInt());
    }

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        out << "text:" << edit.text().toUtf8().toHex() << Qt::endl;
        app.quit();
    });
    return app.exec();
}
