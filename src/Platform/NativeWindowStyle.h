#pragma once

#include "Platform/SingleInstance.h"

#include <QString>
#include <QtGlobal>

// Native top-level windows found by their title, and the style that keeps
// a window from being activated or taking the keyboard focus when clicked,
// so keys it sends still reach the application underneath.
class NativeWindowStyle : public SingleInstance<NativeWindowStyle>
{
public:
    virtual ~NativeWindowStyle() = default;

    // A top-level window of this program with exactly this title; 0 when
    // none exists (yet).
    virtual quint64 findTopLevelWindow(const QString &title) = 0;
    // Adds the no-activate style; false when the window is gone.
    virtual bool addNoActivateStyle(quint64 window) = 0;
    virtual bool hasNoActivateStyle(quint64 window) = 0;

    // X11 on the xcb platform, else the program's own Qt windows with the
    // style only recorded. Tests may replace it (ownership stays with the
    // caller, nullptr restores the default).
    static NativeWindowStyle *instance();
};

// Defined in NativeWindowStyleX11.cpp; nullptr without a display.
NativeWindowStyle *createX11NativeWindowStyle();
