#pragma once

#include <QApplication>

class QLocalServer;

// The application object; also the guard that keeps one instance running.
// The running one holds the lock "VoxmiraIntl.lock" in the data folder's
// private "run" folder and in the user's private runtime folder. A later
// start reaches it over the local socket "VoxmiraIntl" in the runtime folder
// (or the data folder, as the lock file notes) and ends; the running one
// brings its main window to the front. Both ends talk only to this user's
// processes. A start that cannot take the data folder's lock does not run.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    // Takes the instance lock, first thing in main, so a later start does
    // nothing before it knows it is one; the constructor takes it where main
    // did not.
    static void takeInstanceLock();

    // True when this start ends: another instance runs (this start has
    // handed over, or the instance that holds the lock is still starting).
    bool isRunning();

    enum class HandOver { Handed, NoInstance, HeldByOther };
    // Connects to the socket at path and, when this user's instance answers
    // within 500 ms, writes message to it.
    static HandOver handOver(const QString &path, const QString &message, QString *report);

    // What the instance check found wrong, for the log once it exists.
    QStringList takeReports();

    // Why this start may not run: the data folder's lock cannot be taken,
    // so nothing would keep a second instance out. Allowed: it may run.
    struct Refusal
    {
        enum Kind { Allowed, NotOwnFile, CannotMake } kind = Allowed;
        QString path;   // the lock file
        QString error;  // the system's reason, for CannotMake
    };
    Refusal refusal() const;

    QWidget *mMainWindow;

private slots:
    void newLocalConnection();

private:
    void raiseMainWindow();
    // Listens at path; a stale name there is removed first.
    bool listenAt(const QString &path);

    bool mIsRunning;
    QLocalServer *mLocalServer;
    QString mServerName;
    QStringList mReports;
    Refusal mRefusal;
};

// Neither is used by the program's start-up.
bool isOnlyInstance();
void startService();

class QLocale;

// The row of the view-language table that suits a system locale: 1
// Simplified Chinese, 2 Traditional Chinese (Taiwan, Hong Kong, Macau or the
// Traditional script), 3 Japanese, else 0 English.
int viewLanguageForLocale(const QLocale &locale);
