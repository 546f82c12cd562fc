// Pictures of the main window's command-word list and its add and edit pages,
// with a few sample words.

#include "../MainWindow1600Probe.h"
#include "Database/DBManager.h"
#include "Snapshot.h"
#include "SnapshotMainWindow.h"
#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

// Puts the main window into the states in which its command-word pages are pictured: the list, the
// add page and the edit page. Snapshot bodies get the window from windowWithWords, which stores
// the sample words on its first call, then drive its widgets by object name and return it for the
// picture. Some bodies carry on from the page the one before left open, so moving or dropping one
// can change those after it.
CommandWord sample(const char *keyword, int type, const char *target, const char *pro = "")
{
    CommandWord w;
    w.keyword = QString::fromUtf8(keyword);
    w.type = type;
    w.target = QString::fromUtf8(target);
    w.pro = QString::fromLatin1(pro);
    return w;
}

// The window with its controller on fake backends, and the sample words in
// its list (newest first, as the list shows them).
MainWindow1600 *windowWithWords()
{
    MainWindow1600 *window = snapshotMainWindow();
    static bool seeded = false;
    if (!seeded) {
        // Set before the database is opened, so a failed open is not tried again for later
        // pictures.
        seeded = true;
        const QList<CommandWord> words = {
            sample("open news", 0, "https://news.example.com/"),
            sample("long site", 0,
                   "www.a-very-long-domain-name-for-testing.example.com/path/to/page"),
            sample("editor", 1, "/usr/bin/gedit"),
            sample("my work", 2, "/home/user/work"),
            sample("select all", 3, "", "17#,#65"),
            sample("zoom in", 3, "", "17#,#107"),
            sample("phone number", 4, "0123 456 789"),
            sample("打开文件夹", 2, "/home/user/文档"),
        };
        DBManager *db = DBManager::getInstance();
        // Holds back the database object's signals until this block ends; the list is filled once,
        // by the loadUserCommand call below.
        const QSignalBlocker quiet(db);
        if (db->open()) {
            // Backwards, so the first word of the list is stored last and is the newest: "open
            // news" lands in row 0, "zoom in" in row 5.
            for (int i = words.size() - 1; i >= 0; --i)
                db->addCommandWord(words.at(i));
            db->close();
        }
        MainWindow1600Probe(window).presenter()->loadUserCommand();
    }
    return window;
}

// Both the object name and the type T must match, or findChild gives null.
template <typename T>
T *child(QWidget *window, const char *name)
{
    return window->findChild<T *>(QString::fromLatin1(name));
}

void openEdit(MainWindow1600 *window, int row)
{
    // The list page comes first, then the row: Edit works on the current one, and without one it
    // only brings up the hint.
    window->changeView(1);
    child<QTableWidget>(window, "mCustomTable")->setCurrentCell(row, 1);
    child<QPushButton>(window, "mButtonEdit")->click();
}

}  // namespace

VOXMIRA_SNAPSHOT(MainWindow1600_page1_commandWords)
{
    MainWindow1600 *window = windowWithWords();
    window->changeView(1);
    // Row 2 is "editor", the third sample word.
    child<QTableWidget>(window, "mCustomTable")->selectRow(2);
    return window;
}

// A content longer than its column: one line, elided.
VOXMIRA_SNAPSHOT(MainWindow1600_page1_commandWords_long)
{
    MainWindow1600 *window = windowWithWords();
    // The hint of the picture before has not timed out yet.
    child<QLabel>(window, "label")->hide();
    window->changeView(1);
    child<QTableWidget>(window, "mCustomTable")->selectRow(1);
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_page1_commandWords_hint)
{
    MainWindow1600 *window = windowWithWords();
    window->changeView(1);
    child<QTableWidget>(window, "mCustomTable")->clearSelection();
    // clearSelection leaves the current cell in place; row -1 takes that away too.
    child<QTableWidget>(window, "mCustomTable")->setCurrentCell(-1, 1);
    // Edit without a word: the hint under the list.
    child<QPushButton>(window, "mButtonEdit")->click();
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_page4_addCommand)
{
    MainWindow1600 *window = windowWithWords();
    child<QLabel>(window, "label")->hide();
    window->changeView(1);
    child<QPushButton>(window, "mButtonAdd")->click();
    // setCurrentIndex signals only a real change. Going to 1 and back to 0 makes the box report
    // type 0 even if it stood there already.
    child<QComboBox>(window, "mACComboCommandType")->setCurrentIndex(1);
    child<QComboBox>(window, "mACComboCommandType")->setCurrentIndex(0);
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_page4_addCommand_file)
{
    MainWindow1600 *window = windowWithWords();
    // Nothing here opens the add page: the picture before left it open.
    child<QComboBox>(window, "mACComboCommandType")->setCurrentIndex(1);
    child<QLineEdit>(window, "mACEditCommand")->setText(QStringLiteral("editor"));
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_page4_addCommand_shortcutWarning)
{
    MainWindow1600 *window = windowWithWords();
    child<QComboBox>(window, "mACComboCommandType")->setCurrentIndex(3);
    child<QLineEdit>(window, "mACEditCommand")->setText(QStringLiteral("check all"));
    // Saved without a key: the page warns.
    child<QPushButton>(window, "mACButtonSave")->click();
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_page5_editCommand)
{
    MainWindow1600 *window = windowWithWords();
    // Leaves the add page the pictures before were on, before the list is used again.
    child<QPushButton>(window, "mACButtonCancel")->click();
    openEdit(window, 0);
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_page5_editCommand_shortcut)
{
    MainWindow1600 *window = windowWithWords();
    child<QPushButton>(window, "mECButtonCancel")->click();
    // Row 5 is "zoom in", a sample of type 3 with a key value in pro and an empty target.
    openEdit(window, 5);
    return window;
}
