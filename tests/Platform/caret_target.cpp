// A program whose caret the tests follow over the accessibility bus (run
// with accessibility on): a window with a line edit and a button at a fixed
// place. Prints "window:<id>", then "ready" once the edit has the focus (with
// no window manager the test gives it the focus), then answers lines on
// its standard input:
//   "type <text>"  types the text into the edit with key events
//   "left <n>"     moves the caret n characters left
//   "clear"        empties the edit
//   "edit"         gives the edit the focus again within the window (a new
//                  focus event)
//   "button"       gives the button the focus (an object without text)
//   "stall <ms>"   blocks its event loop, like a hung program
//   "tall"         makes the edit 48 px high with a 16 pt font, its line in the middle
//   "password <on|off>"  shows the edit's text as bullets, or as typed
// Each answer is "cursor:<x>,<y>,<w>,<h>", the edit's cursor rectangle on the
// screen, or "ok" for the commands that do not move the caret.
#include "PeerCommands.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("voxmiraCaretTarget"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("caret target"));
    auto *layout = new QHBoxLayout(&window);
    auto *edit = new QLineEdit;
    auto *button = new QPushButton(QStringLiteral("button"));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    window.setGeometry(120, 300, 520, 60);
    window.show();
    window.activateWindow();
    edit->setFocus();

    QTextStream out(stdout);
    out << "window:" << window.winId() << Qt::endl;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (edit->hasFocus() && window.isActiveWindow()) {
            poll.stop();
            out << "ready" << Qt::endl;
        }
    });
    poll.start(20);

    auto cursor = [&] { PeerCommands::printCursor(out, *edit); };
    auto key = [&](int code, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    };

    PeerCommands::readLines(
        &app,
        [&](const QByteArray &received) {
            const QString line = QString::fromUtf8(received);
            const QString word = line.section(QLatin1Char(' '), 0, 0);
            const QString rest = line.section(QLatin1Char(' '), 1);
            if (word == QLatin1String("type")) {
                for (const QChar c : rest)
                    key(c.toUpper().unicode(), QString(c));
                cursor();
            } else if (word == QLatin1String("left")) {
                for (int i = rest.toInt(); i > 0; --i)
                    key(Qt::Key_Left, QString());
                cursor();
            } else if (word == QLatin1String("clear")) {
                edit->clear();
                cursor();
            } else if (word == QLatin1String("edit")) {
                button->setFocus();
                edit->setFocus();
                cursor();
            } else if (word == QLatin1String("button")) {
                button->setFocus();
                out << "ok" << Qt::endl;
            } else if (word == QLatin1String("tall")) {
                QFont font = edit->font();
                font.setPointSize(16);
                edit->setFont(font);
                edit->setFixedHeight(48);
                window.resize(520, 80);
                QApplication::processEvents();
                cursor();
            } else if (word == QLatin1String("password")) {
                edit->setEchoMode(rest == QLatin1String("on") ? QLineEdit::Password
                                                              : QLineEdit::Normal);
                out << "ok" << Qt::endl;
            } else if (word == QLatin1String("stall")) {
                out << "ok" << Qt::endl;
                QThread::msleep(rest.toULong());
            } else {
                app.quit();
            }
        },
        [&] { app.quit(); });
    return app.exec();
}
