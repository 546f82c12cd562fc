// Another process of this program that types: a text (the hex of its
// UTF-8, the last argument) into the focused window through the X11
// backend, at the typing pace. Prints "typing" once it starts and "typed"
// at the end, then gives its key codes back as the program does on exit.
//   --guard <id>  keys go only while the focus is inside that top-level
//                 window, as while a dictation types.
#include "Utils/WinUtils.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    // A job of its own, as a shell starts it: stop signals stop it even
    // where the test's own group has no parent in the session.
    ::setpgid(0, 0);
    QCoreApplication app(argc, argv);
    qputenv("VOXMIRA_INPUT", "x11");
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2)
        return 2;
    quint64 guard = 0;
    const int at = arguments.indexOf(QStringLiteral("--guard"));
    if (at > 0 && at + 1 < arguments.size())
        guard = arguments.at(at + 1).toULongLong(nullptr, 0);
    const QString text = QString::fromUtf8(QByteArray::fromHex(arguments.last().toLatin1()));
    WinUtils::setTypingPauseForTest(10);
    WinUtils *win = WinUtils::getInstance();
    // Made ready before the first key, so "typing" means keys go out.
    win->guardFocus(0);
    std::printf("typing\n");
    std::fflush(stdout);
    win->guardFocus(guard);
    win->sendUnicodeString(text);
    win->guardFocus(0);
    std::printf("typed\n");
    std::fflush(stdout);
    return 0;
}
