#pragma once

#include "Platform/SingleInstance.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Starts programs and opens documents, folders and web addresses the way
// the desktop shell does. The file and its arguments stay separate: nothing
// is ever parsed as a command line.
class Shell : public SingleInstance<Shell>
{
public:
    // What became of an open.
    struct Result
    {
        bool opened = false;
        // Why not, for the log: for the desktop's opener its exit status and
        // what it wrote to its standard error.
        QString reason;
    };
    using ResultFunc = std::function<void(const Result &)>;

    virtual ~Shell() = default;

    // Starts an executable file with the arguments, or opens any other file
    // with its associated program. False when nothing could be started.
    virtual bool open(const QString &file, const QStringList &arguments = QStringList()) = 0;

    // A web address, handed to the desktop's opener in the form webAddress
    // gives. done runs once, on context's thread and never after context is
    // gone.
    virtual void openAddress(const QString &address, QObject *context, ResultFunc done) = 0;
    // A file, a folder or a program by its path: a program (isProgram) is
    // started without arguments, anything else goes to the desktop's opener.
    virtual void openPath(const QString &path, QObject *context, ResultFunc done) = 0;

    // The address as it is opened: one that names no scheme
    // ("www.example.com", "example.com:8080/a") is taken as http, and the
    // whole is encoded as a URL.
    static QString webAddress(const QString &address);
    // An executable file that is a program (a binary or a script), not a
    // document that happens to carry the executable bit.
    static bool isProgram(const QString &path);
    // An address or a path cut to what a person reads in a message or a
    // log line: its start, "…" and its end, each control character a blank.
    static QString readable(const QString &target);
    static constexpr int kReadableChars = 80;

    // Whether this system starts Windows programs (their installers among
    // them): only Windows does. Tests may pretend it does.
    static bool runsWindowsPrograms();
    static void setRunsWindowsProgramsForTest(bool runs);

    // The system shell, or a journal when VOXMIRA_SHELL is "journal"; tests
    // may replace it (ownership stays with the caller, nullptr restores it).
    static Shell *instance();

protected:
    // Hands result to done on context's thread after this call has
    // returned, never after context is gone.
    static void answerLater(QObject *context, const ResultFunc &done, const Result &result);
};
