#pragma once

#include "Platform/SingleInstance.h"

#include <QtGlobal>

// Desktop-wide mouse and keyboard watching in the shape of low-level hooks:
// a procedure gets (code, message, pointer to the event data) for every
// event and must pass it on. Procedures run on the GUI thread.
namespace InputHook {

constexpr int HC_ACTION = 0;
constexpr quintptr WM_KEYDOWN = 0x0100;
constexpr quintptr WM_KEYUP = 0x0101;
constexpr quintptr WM_SYSKEYDOWN = 0x0104;
constexpr quintptr WM_SYSKEYUP = 0x0105;
constexpr quintptr WM_MOUSEMOVE = 0x0200;
constexpr quintptr WM_LBUTTONDOWN = 0x0201;
constexpr quintptr WM_LBUTTONUP = 0x0202;
constexpr quintptr WM_RBUTTONDOWN = 0x0204;
constexpr quintptr WM_RBUTTONUP = 0x0205;

// Virtual-key codes the program looks at.
constexpr int VK_W = 87;
constexpr int VK_F11 = 122;
constexpr int VK_F12 = 123;
constexpr int VK_F23 = 134;
constexpr int VK_F24 = 135;
constexpr int VK_PACKET = 231;  // text injected as Unicode

struct KeyboardData
{
    int vkCode = 0;
};

struct MouseData
{
    int x = 0;  // screen pixels
    int y = 0;
    quint32 time = 0;  // the display server's time of the event, 0: unknown
};

using Procedure = qintptr (*)(int nCode, quintptr wParam, qintptr lParam);

enum class Kind { Mouse, Keyboard };

}  // namespace InputHook

class GlobalInputHook : public SingleInstance<GlobalInputHook>
{
public:
    virtual ~GlobalInputHook() = default;

    // A handle for the installed hook, or null when it cannot be installed.
    virtual void *install(InputHook::Kind kind, InputHook::Procedure procedure) = 0;
    virtual bool remove(void *handle) = 0;
    // Passes the event on; watching never consumes an event.
    virtual qintptr callNext(int nCode, quintptr wParam, qintptr lParam) = 0;

    // VOXMIRA_HOOK: "x11" (default) or "none".
    static GlobalInputHook *instance();
};

GlobalInputHook *createX11InputHook();
GlobalInputHook *createNullInputHook();

// The virtual-key code of an X key symbol, 0 for keys the program has no
// code for (vendor symbols among them); symbols of injected Unicode text
// give VK_PACKET.
int keysymToVirtualKey(quint32 keysym);

// The virtual-key code of an X key event: by its symbol, else F13..F24 by
// their key codes, to which a standard keyboard map gives only vendor
// symbols or none (the mouse reports itself online and offline with F23
// and F24).
int x11KeyToVirtualKey(int keycode, quint32 keysym);
