#pragma once

#include "Records/CommandWord.h"

#include <QList>
#include <QObject>
#include <QString>

class MainWindowView;
class PathPicker;
class QTimer;

// The command-word pages of the main window: loads the words from the
// database into the list page and hands them to the voice input, checks and
// stores a new or edited word, deletes the selected ones, turns a captured
// key combination into its stored form and back into text, and offers the
// file and folder pickers for a target. MainWindowPresenter owns it and
// keeps the names the window calls; it reaches the window only through
// MainWindowView.
//
// Threads: everything here runs on the GUI thread.
class CommandWordPresenter : public QObject
{
    Q_OBJECT

    friend class CommandWordPresenterProbe;

public:
    explicit CommandWordPresenter(MainWindowView *view, QObject *parent = nullptr);

    QList<CommandWord> getCommandWordList();
    void setEditCommandWord(int index);
    void setShortcutKeys(QList<int> keys);
    QString buildShortcut(QList<int> keys);
    int getVirtualKey(int key);
    int getKeyCode(QString keyName);
    QString getShortcutText(QString codes);
    // 0 when the word was stored, -1 after a warning.
    int onAddCommandButtonSumbit();
    int onEditCommandButtonSumbit();
    void selectFile();
    void selectFolder();
    // The file and folder dialogs; none set, the pickers do nothing.
    void setPathPicker(PathPicker *picker);

signals:
    void signalLoadUserCommandWord(QList<CommandWord> word);

public slots:
    void onButtonDeleteCommand();
    void loadUserCommand();

private:
    int submitCommand(bool addPage);
    void warnCommand(bool addPage, const QString &key);
    void showPickedPath(const QString &path);

    MainWindowView *mView;
    QList<CommandWord> mCommandWords;  // row i of the table shows word i
    CommandWord mEditCommandWord;
    QList<int> mShortcutKeys;
    PathPicker *mPathPicker = nullptr;
    QTimer *mTimerCommandWarning = nullptr;
};
