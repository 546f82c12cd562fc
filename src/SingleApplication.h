#pragma once

#include <QApplication>

class QLocalServer;

// The application object; also the guard that keeps one instance running.
// A later start reaches the running one over the local socket "VoxmiraIntl"
// and ends; the running one brings its main window to the front.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    bool isRunning();

    QWidget *mMainWindow;

private slots:
    void newLocalConnection();

private:
    bool mIsRunning;
    QLocalServer *mLocalServer;
    QString mServerName;
};

// Neither is used by the program's start-up.
bool isOnlyInstance();
void startService();

class QLocale;

// The row of the view-language table that suits a system locale: 1
// Simplified Chinese, 2 Traditional Chinese (Taiwan, Hong Kong, Macau or the
// Traditional script), 3 Japanese, else 0 English.
int viewLanguageForLocale(const QLocale &locale);
