// The text field of another program for the end-to-end runs: a line edit
// that prints "window:<id>" and "ready" once it has the focus, and answers
// lines on its standard input: "text" prints "text:<hex of the text>",
// "select" selects the whole text, "set <text>" puts a text in, "clear" empties it, "focus" takes the
// focus again, "move <x> <y>" moves the window, "cursor" prints "cursor:<x>,<y>,<w>,<h>" (the
// cursor rectangle on the screen), "quit" prints the text and exits.
#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxmiraEndToEndField"));
    QLineEdit edit;
    edit.setWindowTitle(QStringLiteral("end-to-end text field"));
    edit.setGeometry(40, 600, 600, 48);
    QFont font = edit.font();
    font.setPointSize(16);
    edit.setFont(font);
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

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(chunk, static_cast<int>(n));
        int newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline).trimmed();
            pending.remove(0, newline + 1);
            if (line == "select") {
                edit.selectAll();
                out << "ok" << Qt::endl;
            } else if (line.startsWith("set ")) {
                edit.setText(QString::fromUtf8(line.mid(4)));
                out << "ok" << Qt::endl;
            } else if (line == "clear") {
                edit.clear();
                out << "ok" << Qt::endl;
            } else if (line.startsWith("move ")) {
                const QList<QByteArray> at = line.mid(5).split(' ');
                edit.move(at.value(0).toInt(), at.value(1).toInt());
                out << "ok" << Qt::endl;
            } else if (line == "cursor") {
                QRect r = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
                r.moveTopLeft(edit.mapToGlobal(r.topLeft()));
                out << "cursor:" << r.x() << ',' << r.y() << ',' << r.width() << ',' << r.height()
                    << Qt::endl;
            } else if (line == "focus") {
                edit.activateWindow();
                edit.setFocus();
                out << "ok" << Qt::endl;
            } else {
                out << "text:" << edit.text().toUtf8().toHex() << Qt::endl;
                if (line == "quit")
                    app.quit();
            }
        }
    });
    return app.exec();
}
