// The hook of a session without global input: installs fine and reports nothing.
#include "Platform/GlobalInputHook.h"

namespace {

class NullInputHook : public GlobalInputHook
{
public:
    void *install(InputHook::Kind, InputHook::Procedure) override { return this; }
    bool remove(void *) override { return true; }
    qintptr callNext(int, quintptr, qintptr) override { return 0; }
};

}  // namespace

GlobalInputHook *createNullInputHook()
{
    return new NullInputHook;
}
