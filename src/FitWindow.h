#pragma once

#include <QObject>
#include <QObjectList>

class QWidget;

// Shrinks a window laid out for a 1920-pixel-wide screen to a narrower one:
// positions, sizes, fonts and pictures of its widgets scale by the ratio of
// the screen width to 1920. A window is never enlarged.
class FitWindow : public QObject
{
    Q_OBJECT
public:
    FitWindow() = default;

    static float scaleFactor();
    static void fit(QWidget *window);
    static void scaleChildren(float factor, const QObjectList &children);

    // Pretends the primary screen is this wide; 0 goes back to the real one.
    static void setScreenWidthForTest(int width);

private:
    static int screenWidth();
};
