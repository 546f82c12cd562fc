/*
 * Turns direct calls into the notifier's signals, emitted at once whether or not start ran.
 */
#include "Platform/DeviceNotifierFake.h"

bool FakeDeviceNotifier::start()
{
    mStarted = true;
    return true;
}

void FakeDeviceNotifier::arrive(const QString &path)
{
    emit signalDeviceArrival(path);
}

void FakeDeviceNotifier::remove(const QString &path)
{
    emit signalDeviceRemoval(path);
}
