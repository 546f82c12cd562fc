#pragma once

#include "Platform/GlobalInputHook.h"

#include <QList>

// Test backend: records installed procedures and feeds them events.
class FakeInputHook : public GlobalInputHook
{
public:
    void *install(InputHook::Kind kind, InputHook::Procedure procedure) override;
    bool remove(void *handle) override;
    qintptr callNext(int nCode, quintptr wParam, qintptr lParam) override;

    void setFailInstall(bool fail) { mFailInstall = fail; }
    int installed(InputHook::Kind kind) const;
    int passedOn() const { return mPassedOn; }

    // Returns what the procedure returned; events reach only installed hooks.
    qintptr key(quintptr message, int vkCode);
    qintptr mouse(quintptr message, int x, int y, quint32 time = 0);

private:
    struct Entry
    {
        InputHook::Kind kind;
        InputHook::Procedure procedure;
        int id;
    };
    QList<Entry> mEntries;
    int mNextId = 1;
    int mPassedOn = 0;
    bool mFailInstall = false;
};
