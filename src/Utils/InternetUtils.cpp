#include "Utils/InternetUtils.h"

#include "Platform/NetworkState.h"

#include <QTimer>

InternetUtils *InternetUtils::getInstance()
{
    return sharedInstance([] { return new InternetUtils; });
}

InternetUtils::InternetUtils(int intervalMs) : mTimer(new QTimer)
{
    mTimer->setInterval(intervalMs);
    connect(mTimer, &QTimer::timeout, this, &InternetUtils::poll, Qt::DirectConnection);
    mTimer->start();
}

InternetUtils::~InternetUtils()
{
    mTimer->stop();
    mTimer->deleteLater();
}

int InternetUtils::state() const
{
    if (mFirstPoll)
        return 0;
    return mConnected ? 1 : -1;
}

void InternetUtils::poll()
{
    bool connected = false;
    // A state that cannot be read is not reported; the last one stands.
    if (!NetworkState::instance()->connectedState(&connected))
        return;
    if (mFirstPoll) {
        mConnected = connected;
        mFirstPoll = false;
        emit signalInternetStateChange(connected);
    } else if (connected != mConnected) {
        emit signalInternetStateChange(connected);
        mConnected = connected;
    }
}
