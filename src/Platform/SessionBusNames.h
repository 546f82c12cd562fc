#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Whether a name of the user's session bus has an owner now. Asking never
// starts the service a name may be activated by, nor a bus where none runs.
namespace SessionBusNames {

// answer runs once on context's thread, never after context is gone; false
// also when no session bus is there or it does not answer within limitMs.
void askOwned(const QString &name, int limitMs, QObject *context, std::function<void(bool)> answer);

// The bus of the environment, without the autolaunch libdbus would fall
// back to (that would start a daemon of its own); empty: none.
QString sessionBusAddress();

}  // namespace SessionBusNames
