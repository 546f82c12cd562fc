#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// A real desktop beside the program in the end-to-end runs: Debian's openbox
// managing the test's display, and programs nobody here wrote to type into,
// each read back the way its user would see it: mousepad (GTK 3), read
// through the clipboard, and xterm, whose tty is read raw by a shell.
class DesktopPrograms
{
public:
    DesktopPrograms() = default;
    ~DesktopPrograms();

    // Why these runs cannot be made here; empty when they can.
    static QString missing();

    // openbox on the display; true once it manages it.
    bool startWindowManager();
    // mousepad, with an empty document; true once its text view reads keys.
    bool startEditor();
    // xterm running a shell that reads its tty raw into a file.
    // xmodifiers: its input method ("@im=ibus"), none when empty.
    bool startTerminal(const QString &xmodifiers = QString());
    void stop();

    // Gives a window the focus as a user does (the window manager's way) and
    // waits until it has it.
    bool activate(const QByteArray &window);
    // The window that holds the input focus, as xdotool prints it.
    QByteArray focusedWindow() const;

    QByteArray editorWindow() const { return mEditorWindow; }
    QByteArray terminalWindow() const { return mTerminalWindow; }

    // The editor's whole text (ctrl+a, ctrl+c in it, then the clipboard);
    // it gets the focus for that, and types and takes back a character at
    // the end. A null text when it could not be read.
    QString editorText();
    // Empties the editor's document (it gets the focus for that).
    bool clearEditor();
    // What the terminal read from its tty since the last clear: UTF-8, with
    // DEL (Backspace) taking back a character and CR or LF ending a line.
    QString terminalText() const;
    // The bytes themselves.
    QByteArray terminalBytes() const;
    void clearTerminal();

private:
    bool keys(const QStringList &names) const;
    QByteArray waitForWindow(const QProcess &process, const QString &className) const;

    QProcess mManager;
    QProcess mEditor;
    QProcess mTerminal;
    QByteArray mEditorWindow;
    QByteArray mTerminalWindow;
    QString mTerminalFile;
};
