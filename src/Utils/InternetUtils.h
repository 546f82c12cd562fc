#pragma once

#include "Platform/SingleInstance.h"

#include <QObject>

class QSocketNotifier;
class QTimer;

// Reads the connection state and reports the first answer and every change:
// polled, or after the first answer read again on the system's change
// notices where the backend has them.
class InternetUtils : public QObject, public SingleInstance<InternetUtils>
{
    Q_OBJECT
public:
    static InternetUtils *getInstance();

    explicit InternetUtils(int intervalMs = 1000);
    ~InternetUtils() override;

    // 0 before the first answer, 1 connected, -1 not connected.
    int state() const;

signals:
    void signalInternetStateChange(bool connected);

private:
    void poll();
    void followNotices();

    QTimer *mTimer;
    QSocketNotifier *mNotices = nullptr;
    bool mConnected = false;
    bool mFirstPoll = true;
};
