/*
 * Keeps the installed procedures in a list and calls them directly from key and mouse, so an event
 * is fully handled when the call returns. The id given out as a handle is what remove searches
 * for.
 */
#include "Platform/GlobalInputHookFake.h"

void *FakeInputHook::install(InputHook::Kind kind, InputHook::Procedure procedure)
{
    if (mFailInstall)
        return nullptr;
    // Ids start at 1, so a handle differs from the null of a failed install.
    const int id = mNextId++;
    mEntries.append({kind, procedure, id});
    return reinterpret_cast<void *>(static_cast<quintptr>(id));
}

bool FakeInputHook::remove(void *handle)
{
    const int id = static_cast<int>(reinterpret_cast<quintptr>(handle));
    for (int i = 0; i < mEntries.size(); ++i) {
        if (mEntries[i].id == id) {
            mEntries.removeAt(i);
            return true;
        }
    }
    return false;
}

qintptr FakeInputHook::callNext(int, quintptr, qintptr)
{
    // Counts the events that procedures hand on.
    ++mPassedOn;
    return 0;
}

int FakeInputHook::installed(InputHook::Kind kind) const
{
    int n = 0;
    for (const Entry &e : mEntries)
        n += e.kind == kind ? 1 : 0;
    return n;
}

qintptr FakeInputHook::key(quintptr message, int vkCode)
{
    InputHook::KeyboardData data;
    data.vkCode = vkCode;
    qintptr result = 0;
    // Walks a copy, so a procedure may install or remove hooks meanwhile. The last matching
    // procedure's result is returned, or 0 without one.
    for (const Entry &e : QList<Entry>(mEntries)) {
        if (e.kind == InputHook::Kind::Keyboard)
            result = e.procedure(InputHook::HC_ACTION, message, reinterpret_cast<qintptr>(&data));
    }
    return result;
}

qintptr FakeInputHook::mouse(quintptr message, int x, int y, quint32 time)
{
    // Lives on the stack: procedures may use the pointer only during the call.
    InputHook::MouseData data;
    data.x = x;
    data.y = y;
    data.time = time;
    qintptr result = 0;
    for (const Entry &e : QList<Entry>(mEntries)) {
        if (e.kind == InputHook::Kind::Mouse)
            result = e.procedure(InputHook::HC_ACTION, message, reinterpret_cast<qintptr>(&data));
    }
    return result;
}
