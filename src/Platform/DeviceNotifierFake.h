#pragma once

#include "Platform/DeviceNotifier.h"

// Notices on demand, for tests and for running without any watching.
class FakeDeviceNotifier : public DeviceNotifier
{
    Q_OBJECT

public:
    explicit FakeDeviceNotifier(QObject *parent = nullptr) : DeviceNotifier(parent) {}

    bool start() override;
    bool started() const { return mStarted; }

    void arrive(const QString &path);
    void remove(const QString &path);

private:
    bool mStarted = false;
};
