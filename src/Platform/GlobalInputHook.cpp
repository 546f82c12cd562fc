#include "Platform/GlobalInputHook.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

namespace {

GlobalInputHook *gTestHook = nullptr;

// Installs fine and reports nothing.
class NullInputHook : public GlobalInputHook
{
public:
    void *install(InputHook::Kind, InputHook::Procedure) override { return this; }
    bool remove(void *) override { return true; }
    qintptr callNext(int, quintptr, qintptr) override { return 0; }
};

} // namespace

GlobalInputHook *createNullInputHook()
{
    return new NullInputHook;
}

GlobalInputHook *GlobalInputHook::instance()
{
    if (gTestHook)
        return gTestHook;
    static QMutex mutex;
    static GlobalInputHook *hook = nullptr;
    if (!hook) {
        QMutexLocker locker(&mutex);
        if (!hook)
            hook = qgetenv("VOXMIRA_HOOK") == "none" ? createNullInputHook() : createX11InputHook();
    }
    return hook;
}

void GlobalInputHook::setInstanceForTest(GlobalInputHook *hook)
{
    gTestHook = hook;
}
