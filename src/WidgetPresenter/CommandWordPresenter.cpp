/*
 * Keeps a list of command words in step with the database and the window's table. loadUserCommand
 * fills the list, emits it and updates the table; row numbers from the view then index that list,
 * so editing and deleting rely on the last load. An edit takes setEditCommandWord first,
 * setShortcutKeys for a captured combination, then the submit, which checks the input, writes it
 * to the database and leaves reloading to the caller. A refused submit shows a warning that one
 * shared timer clears.
 */
#include "WidgetPresenter/CommandWordPresenter.h"

#include "Database/DBManager.h"
#include "Platform/AppPaths.h"
#include "Platform/Shell.h"
#include "Utils/Intervals.h"
#include "Utils/LanguageTables.h"
#include "WidgetPresenter/MainWindowView.h"
#include "WidgetPresenter/PathPicker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kCommandWarningMs = 1000;
// These must equal what getCurrentPage answers for the add and edit pages, or showPickedPath drops
// the picked path.
constexpr int kAddPage = 4;
constexpr int kEditPage = 5;

// Removes every occurrence of the listed marks, in their ASCII and full-width forms, and leaves
// spaces alone: "Open, mail!" becomes "Open mail".
QString withoutPunctuation(QString keyword)
{
    static const QString removed = QStringLiteral("！!，,?？.。");
    for (const QChar c : removed)
        keyword.remove(c);
    return keyword;
}

}  // namespace

CommandWordPresenter::CommandWordPresenter(MainWindowView *view, QObject *parent)
    : QObject(parent), mView(view)
{
    mTimerCommandWarning = new QTimer(this);
    mTimerCommandWarning->setInterval(Intervals::ms(kCommandWarningMs));
    mTimerCommandWarning->setSingleShot(true);
    connect(mTimerCommandWarning, &QTimer::timeout, this, [this] { mView->clearCommandWarning(); });
}

namespace {

// Decides whether a table row may be left as it is. A further field that the table shows would
// have to be compared here too, or a change in it alone would not reach the table.
bool sameRow(const CommandWord &a, const CommandWord &b)
{
    return a.id == b.id && a.type == b.type && a.keyword == b.keyword && a.target == b.target
           && a.pro == b.pro;
}

}  // namespace

void CommandWordPresenter::loadUserCommand()
{
    qDebug().noquote().nospace() << "MainWindowPresenter::loadUserCommand";
    // The words as the table shows them now, kept to find the rows that changed.
    const QList<CommandWord> shown = mCommandWords;
    mCommandWords.clear();
    DBManager *db = DBManager::getInstance();
    // When the database cannot be opened, the list and the table both end up empty and no signal
    // is sent, so receivers are not told of the empty list.
    if (!db->open()) {
        mView->clearCommandTable();
        qDebug().noquote().nospace() << "open db failed!";
        return;
    }
    if (!db->queryCommandWordList(&mCommandWords))
        qDebug().noquote().nospace() << "queryCommandWordList failed!";
    db->close();
    qDebug().noquote().nospace() << "db loaded...";

    emit signalLoadUserCommandWord(mCommandWords);
    // A list of the same length keeps the rows that did not change, so an
    // edit sets its own row alone; any other change fills the table afresh.
    const bool sameLength = mCommandWords.size() == shown.size() && !shown.isEmpty();
    // An empty earlier list also counts as a change of length, so the first load takes this way.
    // The row count never falls below the view's minimum: 4 words with a minimum of 10 give 10
    // rows, the last 6 of them padding without a word.
    if (!sameLength) {
        mView->clearCommandTable();
        if (!mCommandWords.isEmpty())
            mView->setCommandTableRowCount(
                std::max(int(mCommandWords.size()), mView->getCommandTableMinRowCount()));
    }
    int set = 0;
    for (int i = 0; i < mCommandWords.size(); ++i) {
        // With three words before and after and only the second edited, one row is set. If three
        // words become four, the table was cleared above and all four are set.
        if (sameLength && sameRow(mCommandWords.at(i), shown.at(i)))
            continue;
        mView->setCommandTableItem(i, mCommandWords.at(i));
        ++set;
    }
    qDebug().noquote().nospace() << "command words: " << mCommandWords.size()
                                 << ", rows set: " << set;
}

QList<CommandWord> CommandWordPresenter::getCommandWordList()
{
    return mCommandWords;
}

void CommandWordPresenter::setEditCommandWord(int index)
{
    if (index < 0 || index >= mCommandWords.size()) {
        // A padding row of the table holds no word: nothing to edit, and a
        // later save must not rewrite the word edited before.
        mEditCommandWord = CommandWord();
        return;
    }
    // A copy that includes the id; submitCommand takes an id above 0 as the sign that a stored
    // word is being edited.
    mEditCommandWord = mCommandWords.at(index);
}

void CommandWordPresenter::setShortcutKeys(QList<int> keys)
{
    mShortcutKeys = keys;
}

QString CommandWordPresenter::buildShortcut(QList<int> keys)
{
    // The separator goes in only before the second and later codes, so codes 17 and 67 give 17,
    // the separator, 67. An empty key list gives an empty string.
    QString codes;
    for (int key : keys) {
        if (!codes.isEmpty())
            codes += QString::fromLatin1(ShortcutKeySeparator);
        codes += QString::number(getVirtualKey(key));
    }
    qDebug().noquote().nospace() << "buildShortcut:" << codes;
    return codes;
}

int CommandWordPresenter::getVirtualKey(int key)
{
    return virtualKeyOfQtKey(key);
}

int CommandWordPresenter::getKeyCode(QString keyName)
{
    return qtKeyOfKeyName(keyName);
}

QString CommandWordPresenter::getShortcutText(QString codes)
{
    return keyNamesOfShortcut(codes);
}

void CommandWordPresenter::warnCommand(bool addPage, const QString &key)
{
    if (addPage)
        mView->showAddCommandWarning(key);
    else
        mView->showEditCommandWarning(key);
    // One timer serves both pages. Restarting it gives the newest warning its whole interval, not
    // the rest of the previous one's.
    if (mTimerCommandWarning->isActive())
        mTimerCommandWarning->stop();
    mTimerCommandWarning->start();
}

// Checks the keyword, then the content, then that an edit has a stored word; the first failure
// warns and returns -1 before the database is opened. mEditCommandWord is the working copy and is
// changed along the way, so after a refused edit it already holds some of the new values.
int CommandWordPresenter::submitCommand(bool addPage)
{
    // A new word is built from nothing: never with the keys or target of
    // the word edited before.
    if (addPage)
        mEditCommandWord = CommandWord();
    const int type = addPage ? mView->getAddCommandType() : mView->getEditCommandType();
    const QString keyword = withoutPunctuation(addPage ? mView->getAddCommandKeyword()
                                                       : mView->getEditCommandKeyword());
    mEditCommandWord.keyword = keyword;
    // Counted after the punctuation is gone: "a!" has length 1 and is refused, "ab" passes.
    if (keyword.size() < 2) {
        warnCommand(addPage, QStringLiteral("Command"));
        return -1;
    }

    if (type == CommandWord::Shortcut) {
        const bool entered =
            addPage ? mView->checkAddCommandShortcut() : mView->checkEditCommandShortcut();
        // The view only tells whether a combination was entered; the codes come from the last
        // setShortcutKeys call, which must therefore precede the submit.
        if (!entered) {
            warnCommand(addPage, QStringLiteral("content"));
            return -1;
        }
        mEditCommandWord.type = CommandWord::Shortcut;
        mEditCommandWord.pro = buildShortcut(mShortcutKeys);
        // A new shortcut word has no target of its own.
        if (addPage)
            mEditCommandWord.target.clear();
    } else {
        mEditCommandWord.target =
            addPage ? mView->getAddCommandContent() : mView->getEditCommandContent();
        if (mEditCommandWord.target.isEmpty()) {
            warnCommand(addPage, QStringLiteral("content"));
            return -1;
        }
        // Targets of other types are stored as typed, checked only for being non-empty.
        if (type == CommandWord::File || type == CommandWord::Folder) {
            // Typed as in a shell; the opener knows no "~".
            QString &path = mEditCommandWord.target;
            path = AppPaths::expandHome(path);
            // A word that could never open is refused here, not each time
            // it is spoken.
            const QFileInfo info(path);
            // A file word accepts any existing path, even a directory; a folder word needs a
            // directory.
            if (!info.exists() || (type == CommandWord::Folder && !info.isDir())) {
                qDebug().noquote().nospace()
                    << "no such " << (type == CommandWord::Folder ? "folder" : "file") << ": "
                    << Shell::readable(path);
                warnCommand(addPage, type == CommandWord::Folder ? QStringLiteral("nofolder")
                                                                 : QStringLiteral("nofile"));
                return -1;
            }
        }
        mEditCommandWord.type = type;
    }

    if (!addPage && mEditCommandWord.id <= 0) {
        // No loaded word is being edited (a padding row): nothing to rewrite.
        qDebug().noquote().nospace() << "edit command without a word";
        warnCommand(addPage, QStringLiteral("adddata"));
        return -1;
    }

    // Opened only once the input has passed, and closed below whether or not the write succeeds.
    DBManager *db = DBManager::getInstance();
    if (!db->open()) {
        qDebug().noquote().nospace() << "open db failed!";
        warnCommand(addPage, QStringLiteral("opendata"));
        return -1;
    }
    bool stored = false;
    if (addPage) {
        stored = db->addCommandWord(mEditCommandWord);
    } else {
        stored = db->updateCommandWord(mEditCommandWord);
        qDebug().noquote().nospace() << "cw.keyword1: " << mEditCommandWord.keyword;
        qDebug().noquote().nospace() << "cw.target1: " << mEditCommandWord.target;
    }
    if (!stored) {
        qDebug().noquote().nospace() << "queryCommandWordList failed!";
        warnCommand(addPage, QStringLiteral("adddata"));
        db->close();
        return -1;
    }
    db->close();
    qDebug().noquote().nospace() << (addPage ? "Add Command success" : "edit command save success");
    return 0;
}

int CommandWordPresenter::onAddCommandButtonSumbit()
{
    return submitCommand(true);
}

int CommandWordPresenter::onEditCommandButtonSumbit()
{
    return submitCommand(false);
}

void CommandWordPresenter::onButtonDeleteCommand()
{
    // The view answers cells, not rows, so one selected row can appear several times.
    const QList<QTableWidgetItem *> items = mView->getSelectedCommandItems();
    if (items.isEmpty())
        return;
    if (!mView->showDeletePopupView())
        return;
    DBManager *db = DBManager::getInstance();
    if (!db->open()) {
        qDebug().noquote().nospace() << "open db failed!";
        return;
    }
    // Each selected row once, whatever the order of the items; padding rows
    // below the last word hold nothing to delete.
    QSet<int> rows;
    for (QTableWidgetItem *item : items)
        rows.insert(mView->getCommandItemRow(item));
    QList<int> sorted = rows.values();
    std::sort(sorted.begin(), sorted.end());
    for (int row : qAsConst(sorted)) {
        if (row < 0 || row >= mCommandWords.size())
            continue;
        qDebug().noquote().nospace() << "row:" << row;
        // The list does not change during the loop, so deleting one word does not shift the rows
        // of those still to come.
        db->deleteCommandWord(mCommandWords.at(row).id);
    }
    db->close();
    // loadUserCommand opens and closes the database itself, so it runs after the close above. It
    // also renews the list, whose rows no longer match the stored words.
    loadUserCommand();
}

// ---- pickers -------------------------------------------------------------------------------

void CommandWordPresenter::setPathPicker(PathPicker *picker)
{
    // Held as a plain pointer and not deleted here, so the picker must stay alive for as long as
    // it is set.
    mPathPicker = picker;
}

void CommandWordPresenter::showPickedPath(const QString &path)
{
    // An empty path leaves the field as it was.
    if (path.isEmpty())
        return;
    // Asked after the picker has returned, so the path goes to the page current at that moment; on
    // any page but add and edit it is dropped.
    const int page = mView->getCurrentPage();
    if (page == kAddPage)
        mView->setAddCommandContent(path);
    else if (page == kEditPage)
        mView->setEditCommandContent(path);
}

void CommandWordPresenter::selectFile()
{
    if (!mPathPicker)
        return;
    // The catalogues hold both titles under the main controller's name.
    showPickedPath(mPathPicker->pickFile(
        QCoreApplication::translate("MainWindowPresenter", "Please Select file"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        PathPicker::everyFile()));
}

void CommandWordPresenter::selectFolder()
{
    if (!mPathPicker)
        return;
    showPickedPath(mPathPicker->pickFolder(
        QCoreApplication::translate("MainWindowPresenter", "Please Select folder"),
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)));
}
