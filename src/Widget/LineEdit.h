#pragma once

#include <QLineEdit>
#include <QList>

// One key of a shortcut: while waiting, the next key press shows the key's
// name and is reported; text can never be typed in. A left click empties
// the field and makes it wait again.
class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);

    // key1 to key3 are ignored from now on (normally the keys the other
    // fields of the row hold; -1 none); the state stays as it is.
    void checkKey(int key1, int key2, int key3);
    void activateCheckKey(bool waiting, int key1, int key2, int key3);
    static QString getKeyName(int key);

signals:
    void signalShortcut(QList<int> events);
    void signalNextShortcut(int key);
    void signalClearShortcut();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setKeys(int key1, int key2, int key3);
    bool isExcluded(int key) const;

    bool mWaiting = false;
    int mCurrentKeyPress = -1;
    int mCurrentKeyRelease = -1;
    int mExcludedKeys[3] = {-1, -1, -1};
};
