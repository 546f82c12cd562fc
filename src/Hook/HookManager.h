#pragma once

#include "Hid/ClickStateMachine.h"
#include "Platform/SingleInstance.h"

#include <QObject>

class GlobalInputHook;
class QTimer;

// Watches the desktop's mouse buttons and keyboard: button presses and
// releases, drags, clicks of the buttons, the online/offline keys and the
// F11+F12+W chord. Every event is passed on untouched.
class HookManager : public QObject, public SingleInstance<HookManager>
{
    Q_OBJECT

public:
    // Tests run their own instance through setInstanceForTest; the hook
    // procedures then reach it.
    static HookManager *getInstance();

    explicit HookManager(GlobalInputHook *backend = nullptr, QObject *parent = nullptr);
    ~HookManager() override;

    void startHook();
    void stopHook();
    void startMouseHook();
    void startKeyboardHook();
    void stopMouseHook();
    void stopKeyboardHook();

    static qintptr onKeyboardEvent(int nCode, quintptr wParam, qintptr lParam);
    static qintptr onMouseEvent(int nCode, quintptr wParam, qintptr lParam);

    // The display server's time of the last left press (back = 0) and of
    // the one before (back = 1); 0 where the system does not tell it.
    quint32 leftPressTime(int back) const { return mLeftPressTimes[back]; }

signals:
    void signalMouseEvent(int key, int status);
    void signalKeyboardEvent(int key, int status);
    void signalShowTrayPowerValue();
    void signalClickListener(int key);
    void signalLongClickListener(int key, int status);
    void signalDoubleClickListener(int key, int status);
    void signalPaddleWords(int status);
    void signalMouseOnlineMes(bool isOnline);

public slots:
    void onKeyCheck();

private:
    void installMouse();
    void installKeyboard();
    void removeMouse();
    void removeKeyboard();
    void keyboardEvent(quintptr message, int vkCode);
    void mouseEvent(quintptr message, int x, int y, quint32 time);
    void feedClicks(const QVector<ClickStateMachine::Event> &events);

    GlobalInputHook *mBackend;
    void *mMouseHook = nullptr;
    void *mKeyboardHook = nullptr;
    ClickStateMachine mClicks;  // GUI thread only
    QTimer *mKeyCheckTimer = nullptr;
    bool mDrag = false;
    int mPressX = -10;
    int mPressY = -10;
    quint32 mLeftPressTimes[2] = {0, 0};
};
