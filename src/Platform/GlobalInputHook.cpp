#include "Platform/GlobalInputHook.h"

#include <QByteArray>

namespace {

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
    return sharedInstance(
        [] { return qgetenv("VOXMIRA_HOOK") == "none" ? createNullInputHook() : createX11InputHook(); });
}
