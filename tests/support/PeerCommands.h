#pragma once

// What the helper programs standing for other applications share: command
// lines read from standard input, and a line edit's cursor on the screen.

#include <QByteArray>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTextStream>

#include <functional>
#include <memory>

#include <unistd.h>

namespace PeerCommands {

// Calls command with each line that arrives on standard input, and end once
// the input closes.
inline void readLines(QObject *context, std::function<void(const QByteArray &)> command,
                      std::function<void()> end)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, context);
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(input, &QSocketNotifier::activated, context, [=] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (n <= 0) {
            input->setEnabled(false);
            end();
            return;
        }
        pending->append(chunk, static_cast<int>(n));
        int newline;
        while ((newline = pending->indexOf('\n')) >= 0) {
            const QByteArray line = pending->left(newline);
            pending->remove(0, newline + 1);
            command(line);
        }
    });
}

// "cursor:<x>,<y>,<w>,<h>": where the edit draws its cursor, screen coordinates.
inline void printCursor(QTextStream &out, const QLineEdit &edit)
{
    QRect r = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    r.moveTopLeft(edit.mapToGlobal(r.topLeft()));
    out << "cursor:" << r.x() << ',' << r.y() << ',' << r.width() << ',' << r.height() << Qt::endl;
}

}  // namespace PeerCommands
