/*
 * Captures a single key for a shortcut field as a two-state machine around mWaiting. An accepted
 * press shows the key's name, emits signalNextShortcut and ends the waiting; a new release or a
 * left click starts it again. Keys the owner excludes are dropped on press and on release.
 */
#include "Widget/LineEdit.h"

#include "Utils/LanguageTables.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent)
{
    // Keys must arrive as plain key events, not be composed by an input method.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void LineEdit::setKeys(int key1, int key2, int key3)
{
    // key1 also stands in as the last key pressed and released, so the next different key counts
    // as new.
    mCurrentKeyPress = key1;
    mCurrentKeyRelease = key1;
    mExcludedKeys[0] = key1;
    mExcludedKeys[1] = key2;
    mExcludedKeys[2] = key3;
}

bool LineEdit::isExcluded(int key) const
{
    return key == mExcludedKeys[0] || key == mExcludedKeys[1] || key == mExcludedKeys[2];
}

void LineEdit::checkKey(int key1, int key2, int key3)
{
    qDebug().noquote().nospace() << "check Key : " << key1;
    setKeys(key1, key2, key3);
}

void LineEdit::activateCheckKey(bool waiting, int key1, int key2, int key3)
{
    mWaiting = waiting;
    setKeys(key1, key2, key3);
    setFocus(Qt::OtherFocusReason);
}

QString LineEdit::getKeyName(int key)
{
    return keyNameOfQtKey(key);
}

// Never handed to the line edit's own editing.
void LineEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isExcluded(key))
        return;
    qDebug().noquote().nospace() << "mCurrentKeyPress: " << mCurrentKeyPress << " " << key;
    // While a key is held, its repeats still match mCurrentKeyPress and are dropped, even after a
    // repeat's release has set mWaiting again.
    if (!mWaiting || key == mCurrentKeyPress)
        return;
    mCurrentKeyPress = key;
    mWaiting = false;
    setText(getKeyName(key));
    emit signalNextShortcut(key);
}

// A release of another key than the last one re-arms the field.
void LineEdit::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (isExcluded(key))
        return;
    qDebug().noquote().nospace() << "mCurrentKeyRelease: " << mCurrentKeyRelease << " " << key;
    if (mWaiting || key == mCurrentKeyRelease)
        return;
    mCurrentKeyRelease = key;
    mWaiting = true;
}

void LineEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        if (!text().isEmpty())
            clear();
        mWaiting = true;
        emit signalClearShortcut();
    }
    QLineEdit::mousePressEvent(event);
}

void LineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QLineEdit::contextMenuEvent(event);
}
