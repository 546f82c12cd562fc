#pragma once

#include "Platform/SingleInstance.h"

#include <QObject>

// Whether a compositing manager runs: only then does a translucent window's
// clear part show what lies under it; without one it is drawn black.
class Compositor : public QObject, public SingleInstance<Compositor>
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Compositor() override = default;

    virtual bool isRunning() const = 0;

    // On the xcb platform the owner of the display's _NET_WM_CM_S<n>
    // selection, followed as it comes and goes; elsewhere Qt itself draws
    // the windows, as if one ran. Tests may replace it (ownership stays with
    // the caller, nullptr restores the default).
    static Compositor *instance();

signals:
    void signalRunningChanged(bool running);
};

// Defined in CompositorX11.cpp; nullptr without a display or without the
// XFixes extension.
Compositor *createX11Compositor();
