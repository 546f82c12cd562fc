#pragma once

#include <QApplication>

class QLocalServer;

// The application object; also the guard that keeps one instance running.
// The running one holds the lock "VoxmiraIntl.lock" in the user's private
// runtime folder. A later start reaches it over the local socket
// "VoxmiraIntl" beside it and ends; the running one brings its main window
// to the front. Both ends talk only to this user's processes.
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

    // True when another instance runs: this start has handed over, or the
    // instance that holds the lock is still starting.
    bool isRunning();

    enum class HandOver { Handed, NoInstance, HeldByOther };
    // Connects to the socket at path and, when this user's instance answers
    // within 500 ms, writes message to it.
    static HandOver handOver(const QString &path, const QString &message, QString *report);

    // What the instance check found wrong, for the log once it exists.
    QStringList takeReports();

    QWidget *mMainWindow;

private slots:
    void newLocalConnection();

private:
    void raiseMainWindow();

    bool mIsRunning;
    QLocalServer *mLocalServer;
    QString mServerName;
    QStringList mReports;
};

// Neither is used by the program's start-up.
bool isOnlyInstance();
void startService();

class QLocale;

// The row of the view-language table that suits a system locale: 1
// Simplified Chinese, 2 Traditional Chinese (Taiwan, Hong Kong, Macau or the
// Traditional script), 3 Japanese, else 0 English.
int viewLanguageForLocale(const QLocale &locale);
