#include "Utils/InternetUtils.h"

#include "Platform/NetworkState.h"

#include <QSocketNotifier>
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
    // Listening starts before the first read, so no change falls between.
    if (mFirstPoll)
        NetworkState::instance()->changeNotices();
    // A state that cannot be read is not reported; the last one stands.
    if (!NetworkState::instance()->connectedState(&connected))
        return;
    if (mFirstPoll) {
        mConnected = connected;
        mFirstPoll = false;
        followNotices();
        emit signalInternetStateChange(connected);
    } else if (connected != mConnected) {
        emit signalInternetStateChange(connected);
        mConnected = connected;
    }
}

void InternetUtils::followNotices()
{
    // An idle program should not wake every second to find nothing changed.
    const int fd = NetworkState::instance()->changeNotices();
    if (fd < 0)
        return;
    mTimer->stop();
    mNotices = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(mNotices, &QSocketNotifier::activated, this, [this] {
        NetworkState::instance()->takeChangeNotices();
        poll();
    });
}
