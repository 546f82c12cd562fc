/*
 * Turns the system's global mouse and keyboard hook calls into Qt signals. The static hook
 * procedures look up the shared instance, hand it the event and then call the next hook. Button
 * presses and releases also go through mClicks, and feedClicks() emits the gestures that result
 * and keeps the tick timer in step; onKeyCheck() feeds the timer's ticks in the same way. The
 * chord's held keys live in file-level flags rather than in the object.
 */
#include "Hook/HookManager.h"

#include "Platform/GlobalInputHook.h"

#include <QDebug>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int kHookCheckMs = 10;
// Still a click at this distance: a press at x 100 released at 109 is one, released at 110 it is a
// drag.
constexpr int kDragPixels = 9;

// Held keys of the chord, for the life of the process.
bool gF11Held = false;
bool gF12Held = false;
bool gWHeld = false;

}  // namespace

HookManager *HookManager::getInstance()
{
    return sharedInstance([] { return new HookManager; });
}

HookManager::HookManager(GlobalInputHook *backend, QObject *parent)
    : QObject(parent), mBackend(backend ? backend : GlobalInputHook::instance())
{
    // The flags outlive an instance, so a new one starts with no key held.
    gF11Held = gF12Held = gWHeld = false;
    mKeyCheckTimer = new QTimer(this);
    mKeyCheckTimer->setInterval(kHookCheckMs);
    connect(mKeyCheckTimer, &QTimer::timeout, this, &HookManager::onKeyCheck);
}

// The argument is worked out before the call, so mClicks has already taken in the press, release
// or tick when idle() is asked. Calling mClicks without passing its result through here would
// leave the timer out of step.
void HookManager::feedClicks(const QVector<ClickStateMachine::Event> &events)
{
    // The tick runs only while a gesture is open, so an idle program wakes
    // for nothing; a gesture counts its ticks from its own press.
    if (mClicks.idle())
        mKeyCheckTimer->stop();
    else if (!mKeyCheckTimer->isActive())
        mKeyCheckTimer->start();
    emitClickGestures(this, events);
}

HookManager::~HookManager()
{
    stopHook();
}

// The handle doubles as the installed flag: a second start adds no second hook, and a null result
// is tried again at the next start.
void HookManager::installMouse()
{
    if (!mMouseHook)
        mMouseHook = mBackend->install(InputHook::Kind::Mouse, &HookManager::onMouseEvent);
}

void HookManager::installKeyboard()
{
    if (!mKeyboardHook)
        mKeyboardHook = mBackend->install(InputHook::Kind::Keyboard, &HookManager::onKeyboardEvent);
}

// Clearing the handle makes a repeated stop do nothing and lets a later start install again.
void HookManager::removeMouse()
{
    if (mMouseHook)
        mBackend->remove(mMouseHook);
    mMouseHook = nullptr;
}

void HookManager::removeKeyboard()
{
    if (mKeyboardHook)
        mBackend->remove(mKeyboardHook);
    mKeyboardHook = nullptr;
}

void HookManager::startHook()
{
    qDebug().noquote().nospace() << "HookManager::startHook()";
    installMouse();
    installKeyboard();
}

void HookManager::stopHook()
{
    qDebug().noquote().nospace() << "HookManager::stopHook()";
    removeMouse();
    removeKeyboard();
}

void HookManager::startMouseHook()
{
    qDebug().noquote().nospace() << "HookManager::startMouseHook()";
    installMouse();
}

void HookManager::startKeyboardHook()
{
    qDebug().noquote().nospace() << "HookManager::startKeyboardHook()";
    installKeyboard();
}

void HookManager::stopMouseHook()
{
    qDebug().noquote().nospace() << "HookManager::stopMouseHook()";
    removeMouse();
}

void HookManager::stopKeyboardHook()
{
    qDebug().noquote().nospace() << "HookManager::stopKeyboardHook()";
    removeKeyboard();
}

// A hook procedure gets no object pointer, hence the way through getInstance(). By the hook
// convention a code other than HC_ACTION carries no event for us, but it still has to go down the
// chain.
qintptr HookManager::onKeyboardEvent(int nCode, quintptr wParam, qintptr lParam)
{
    HookManager *self = getInstance();
    if (nCode == InputHook::HC_ACTION && lParam)
        self->keyboardEvent(wParam,
                            reinterpret_cast<const InputHook::KeyboardData *>(lParam)->vkCode);
    return self->mBackend->callNext(nCode, wParam, lParam);
}

qintptr HookManager::onMouseEvent(int nCode, quintptr wParam, qintptr lParam)
{
    HookManager *self = getInstance();
    if (nCode == InputHook::HC_ACTION && lParam) {
        const auto *data = reinterpret_cast<const InputHook::MouseData *>(lParam);
        self->mouseEvent(wParam, data->x, data->y, data->time);
    }
    return self->mBackend->callNext(nCode, wParam, lParam);
}

void HookManager::keyboardEvent(quintptr message, int code)
{
    using namespace InputHook;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        // VK_PACKET carries a character sent by software rather than a key, so it is reported
        // neither here nor on release.
        if (code != VK_PACKET) {
            emit signalKeyboardEvent(code, 1);
            switch (code) {
            case VK_W: gWHeld = true; break;
            case VK_F11: gF11Held = true; break;
            case VK_F12: gF12Held = true; break;
            case VK_F23:
                qDebug().noquote().nospace() << "key F23: " << code;
                emit signalMouseOnlineMes(true);
                break;
            case VK_F24:
                qDebug().noquote().nospace() << "key F24: " << code;
                emit signalMouseOnlineMes(false);
                break;
            default: break;
            }
        }
        // Tested on each key-down, so the three keys may be pressed in any order. While they are
        // all held, further key-downs, auto-repeat included, emit the signal again.
        if (gF11Held && gF12Held && gWHeld)
            emit signalShowTrayPowerValue();
    } else if ((message == WM_KEYUP || message == WM_SYSKEYUP) && code != VK_PACKET) {
        emit signalKeyboardEvent(code, 0);
        if (code == VK_F12)
            gF12Held = false;
        else if (code == VK_F11)
            gF11Held = false;
        else if (code == VK_W)
            gWHeld = false;
    }
}

void HookManager::mouseEvent(quintptr message, int x, int y, quint32 time)
{
    using namespace InputHook;
    switch (message) {
    case WM_LBUTTONDOWN:
        // Shifted before the new time is stored: after presses at 1000 and 1300, leftPressTime(0)
        // is 1300 and leftPressTime(1) is 1000.
        mLeftPressTimes[1] = mLeftPressTimes[0];
        mLeftPressTimes[0] = time;
        emit signalMouseEvent(1, 1);
        // Counts as a drag until the release shows that the pointer stayed near the press.
        mDrag = true;
        mPressX = x;
        mPressY = y;
        feedClicks(mClicks.press(1));
        break;
    case WM_LBUTTONUP:
        emit signalMouseEvent(1, 0);
        // Compares the two end points, each axis by itself. A pointer that wanders off and returns
        // before the release is still a click.
        if (std::abs(mPressX - x) > kDragPixels || std::abs(mPressY - y) > kDragPixels) {
            emit signalPaddleWords(1);
            mDrag = true;
        } else {
            emit signalPaddleWords(0);
            mDrag = false;
        }
        feedClicks(mClicks.release(1, !mDrag));
        break;
    case WM_RBUTTONDOWN:
        emit signalMouseEvent(2, 1);
        feedClicks(mClicks.press(2));
        break;
    case WM_RBUTTONUP:
        emit signalMouseEvent(2, 0);
        feedClicks(mClicks.release(2, !mDrag));
        break;
    default: break;
    }
}

void HookManager::onKeyCheck()
{
    feedClicks(mClicks.tick());
}
