#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One known mouse model, an element of the application server's device list.
// vid and pid are hexadecimal texts; matchers read them with base 16.
struct DeviceInfo
{
    int id = 0;
    QString vid;
    QString pid;
    QString customerName;
    QString homeImage;
    QString explainImage;
    QString url;
    int enable = 0;
};

Q_DECLARE_METATYPE(DeviceInfo)
