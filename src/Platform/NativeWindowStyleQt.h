#pragma once

#include "Platform/NativeWindowStyle.h"

#include <QSet>

// Finds the program's own windows through Qt and remembers which ones were
// given the style: for systems without a native style to set.
class QtNativeWindowStyle : public NativeWindowStyle
{
public:
    quint64 findTopLevelWindow(const QString &title) override;
    bool addNoActivateStyle(quint64 window) override;
    bool hasNoActivateStyle(quint64 window) override;

private:
    QSet<quint64> mStyled;
};
