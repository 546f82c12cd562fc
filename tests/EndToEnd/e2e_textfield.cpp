// The text field of another program for the end-to-end runs: a line edit
// that prints "window:<id>" and "ready" once it has the focus, and answers
// lines on its standard input: "text" prints "text:<hex of the text>",
// "select" selects the whole text, "set <text>" puts a text in, "clear" empties it, "focus" takes the
// focus again, "move <x> <y>" moves the window, "cursor" prints "cursor:<x>,<y>,<w>,<h>" (the
// cursor rectangle on the screen), "password on|off" shows the text as bullets or as typed,
// "quit" prints the text and exits. As a password field it offers its selection as the X
// selection all the same, as Chromium's do.
#include "PeerCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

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

    QObject::connect(&edit, &QLineEdit::selectionChanged, [&edit] {
        if (edit.echoMode() != QLineEdit::Normal && edit.hasSelectedText())
            QApplication::clipboard()->setText(edit.selectedText(), QClipboard::Selection);
    });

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

    PeerCommands::readLines(
        &app,
        [&](const QByteArray &received) {
            const QByteArray line = received.trimmed();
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
            } else if (line.startsWith("password ")) {
                edit.setEchoMode(line.endsWith(" on") ? QLineEdit::Password : QLineEdit::Normal);
                out << "ok" << Qt::endl;
            } else if (line == "cursor") {
                PeerCommands::printCursor(out, edit);
            } else if (line == "focus") {
                edit.activateWindow();
                edit.setFocus();
                out << "ok" << Qt::endl;
            } else {
                out << "text:" << edit.text().toUtf8().toHex() << Qt::endl;
                if (line == "quit")
                    app.quit();
            }
        },
        [&] { app.quit(); });
    return app.exec();
}
