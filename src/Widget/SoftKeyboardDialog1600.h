#pragma once

#include "Platform/SingleInstance.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class QTimer;
class TypingQueue;

namespace Ui {
class SoftKeyboardDialog1600;
}

// The "Quick editing keyboard": a window above all others that types symbols
// and editing keys into the focused application without taking the focus.
// What each key sends is the table in SoftKeyboardKeys.h.
class SoftKeyboardDialog1600 : public QDialog, public SingleInstance<SoftKeyboardDialog1600>
{
    Q_OBJECT
public:
    static SoftKeyboardDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit SoftKeyboardDialog1600(QWidget *parent = nullptr);
    ~SoftKeyboardDialog1600() override;

    // The title stays: the keyboard finds its own native window by it.
    void retranslateUi();

    // The delay before a held key repeats and the repeat rate, 500 and 30 ms.
    static constexpr int kLongPressMilliseconds = 500;
    static constexpr int kRepeatMilliseconds = 30;

public slots:
    void onButtonPressEvent();
    void onButtonReleaseEvent();
    // Sends the key last pressed or released once.
    void onButtonEvent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setListener();
    void changeSignSet(bool english);
    void keyClick(quint8 virtualKey);
    void ctrlKeyClick(quint8 virtualKey);
    void sendSign(const QString &text);

    Ui::SoftKeyboardDialog1600 *ui;
    QPoint mLastGlobalPos;
    bool mIsDragging = false;
    bool mIsNoActivateSet = false;
    bool mIsEnglishSign = false;
    bool mIsButtonPressed = false;
    QTimer *mTimerLongPress = nullptr;
    QTimer *mTimerRepeat = nullptr;
    QString mButtonName;
    // Signs and editing keys go out through it, in the order they were hit.
    TypingQueue *mTyping = nullptr;
};
