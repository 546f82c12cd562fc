// The command-word pages: the list (page 1), the add page (4) and the edit
// page (5). Checking and storing a word is the controller's; these pages lay
// out the fields per command type, capture the keys of a shortcut and show
// what the controller answers.

#include "Database/DBManager.h"
#include "Utils/Intervals.h"
#include "Utils/LanguageTables.h"
#include "Widget/LineEdit.h"
#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"
#include "ui_MainWindow1600.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QScrollBar>
#include <QTableWidgetItem>
#include <QTimer>
#include <QUrl>

namespace {

// Indexes into the form's stackedWidget, so they have to change together with the order of its
// pages.
constexpr int kListPage = 1;
constexpr int kAddPage = 4;
constexpr int kEditPage = 5;
constexpr int kCommandHintMs = 2000;
// Has to match the length of the lists from shortcutFields and shortcutKeyCodes. The shortcut
// chain also counts on three other fields being left when one is taken out.
constexpr int kKeyFieldCount = 4;

// Column 0 is left to itself: it has a fixed width and setCommandTableItem puts nothing into it.
constexpr int kKeywordColumn = 1;
constexpr int kContentColumn = 2;

// One icon per type, made once: every row of a long list shares it.
QIcon typeIcon(int type)
{
    // Indexed by the type number, so the order matters: type 3 loads the picture whose name ends
    // in "key".
    static const char *const names[] = {"website", "file", "folder", "key", "word"};
    // Guards the array access below. The caller sees the null icon and leaves the cell without a
    // picture.
    if (type < 0 || type > 4)
        return QIcon();
    static QIcon icons[5];
    if (icons[type].isNull())
        icons[type] =
            QIcon(QStringLiteral(":/zh_res/res1600_900/AddCommand/personality_settings_icon_")
                  + QLatin1String(names[type]) + QStringLiteral(".png"));
    return icons[type];
}

// The keyword and content columns share the table's width by what they hold:
// the keyword gets what it needs where the content leaves room for it, and
// at least half the width otherwise. The content column stretches over the rest.
void shareCommandColumns(QTableWidget *table, int keyword, int content)
{
    // The least width the keyword column asks for; half of it, 64, is what the last line holds
    // back for the content.
    constexpr int kKeywordDefault = 128;
    // The scroll bar's room is kept whether it shows or not, so the columns
    // stay put when the list grows past a page.
    const int room = table->width() - 2 * table->frameWidth() - table->columnWidth(0)
                     - table->verticalScrollBar()->sizeHint().width();
    // With a room of 600, a keyword of 400 and a content of 150 both fit and the keyword gets 400.
    // A content of 250 makes 650, so the keyword gets the larger of 300 (half) and 350 (what the
    // content leaves), which is 350. A content of 500 leaves only 100, so the keyword gets 300.
    int width = qMax(kKeywordDefault, keyword);
    if (width + content > room)
        width = qMax(qMin(width, room / 2), room - content);
    // Without this cap a very long keyword next to an empty content would take the whole room.
    // With 600 of room and a keyword of 900 the column stops at 536.
    table->setColumnWidth(kKeywordColumn, qMin(width, room - kKeywordDefault / 2));
}

// The content heading stands over its column's texts, which move with the
// keyword column's width (a cell's text starts a margin into the cell).
void alignContentHeading(QTableWidget *table, QWidget *heading)
{
    // The same sum Qt's common style uses for the space beside an item's text, so the heading
    // lines up with the letters and not with the cell border.
    const int margin =
        table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    // mapTo needs an ancestor of the viewport, so the heading's parent has to contain the table.
    // The column position is read as it stands now, so the column widths must be set before this
    // runs.
    const int x = table->viewport()->mapTo(heading->parentWidget(), QPoint(0, 0)).x()
                  + table->columnViewportPosition(kContentColumn) + margin;
    heading->move(x, heading->y());
}

// Empty rows past the page leave nothing to scroll to: the scroll bar shows
// only once a word lies past it.
void showScrollBarForRow(QTableWidget *table, int row)
{
    // Measured from the top of the first row, however far the table is scrolled. With rows of 30
    // and a viewport of 360, row 11 ends at 360 and leaves the bar off, while row 12 ends at 390
    // and turns it on.
    const int bottom = table->verticalHeader()->sectionPosition(row) + table->rowHeight(row);
    if (bottom > table->viewport()->height())
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// The width the cell's delegate would like, icon included, not the width the column has now. It
// depends on the font and style in force, which is why the table is polished before measuring.
int widthOf(QTableWidget *table, int row, int column)
{
    return table->sizeHintForIndex(table->model()->index(row, column)).width();
}

}  // namespace

void MainWindow1600::initAddCommandView()
{
    ui->mCustomTable->setColumnWidth(0, 30);
    // A row is one line high: a long content is elided ("…"), never wrapped
    // onto a second line the row cannot show.
    ui->mCustomTable->setWordWrap(false);
    ui->mCustomTable->setTextElideMode(Qt::ElideRight);
    ui->mButtonAdd->setToolTip(QStringLiteral("Add Command Words"));
    ui->mButtonDelete->setToolTip(QStringLiteral("Delete Command Words"));
    ui->mButtonEdit->setToolTip(QStringLiteral("Edit Command Word"));
    ui->label->hide();
    // The window is the timer's parent and deletes it.
    mTimerCommandHint = new QTimer(this);
    mTimerCommandHint->setSingleShot(true);
    mTimerCommandHint->setInterval(Intervals::ms(kCommandHintMs));
    connect(mTimerCommandHint, &QTimer::timeout, ui->label, &QWidget::hide);

    connect(ui->mButtonAdd, &QAbstractButton::clicked, this, [this] {
        // The key codes are shared with the edit page: a new word starts
        // without any key of an earlier one.
        clearShortcutFields(false);
        ui->stackedWidget->setCurrentIndex(kAddPage);
    });
    connect(ui->mButtonEdit, &QAbstractButton::clicked, this, [this] { openEditCommandPage(); });
    connect(ui->mButtonDelete, &QAbstractButton::clicked, mPresenter,
            &MainWindowPresenter::onButtonDeleteCommand);
    // Saving a word does not write to the table from here. The list is loaded again by the
    // presenter when the database object sends this signal.
    connect(DBManager::getInstance(), &DBManager::signalChangeCommand, mPresenter,
            &MainWindowPresenter::loadUserCommand);

    connect(ui->mACComboCommandType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow1600::onAddCommandChangeType);
    connect(ui->mACButtonSave, &QAbstractButton::clicked, this, [this] { saveCommandPage(false); });
    // The page is emptied while it is still the current one, so the next visit finds no leftovers
    // of the cancelled word.
    connect(ui->mACButtonCancel, &QAbstractButton::clicked, this, [this] {
        resetCommandPage(false);
        ui->stackedWidget->setCurrentIndex(kListPage);
    });
    // layoutCommandPage shows this button for the file and folder types alone, so the other types
    // need no branch.
    connect(ui->mACButtonSelectFile, &QAbstractButton::clicked, this, [this] {
        if (ui->mACComboCommandType->currentIndex() == CommandWord::File)
            mPresenter->selectFile();
        else if (ui->mACComboCommandType->currentIndex() == CommandWord::Folder)
            mPresenter->selectFolder();
    });
    connect(ui->mACButtonClearShortcut, &QAbstractButton::clicked, this, [this] {
        for (LineEdit *field : shortcutFields(false))
            field->clear();
        // Starts the entry over at the first field. The three -1 stand where connectShortcutChain
        // passes the codes to refuse: with all fields empty there is none.
        ui->mACEditShortcut1->activateCheckKey(true, -1, -1, -1);
    });
    connectShortcutChain(false);
    ui->mACComboCommandType->setCurrentIndex(0);
    // The combo box signals only a real change of index. If it already stood at 0, the line above
    // did nothing, and this call is what lays out the page and sets its sample texts.
    onAddCommandChangeType(0);
}

void MainWindow1600::initEditCommandView()
{
    connect(ui->mECComboCommandType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow1600::onEditCommandChangeType);
    connect(ui->mECButtonSave, &QAbstractButton::clicked, this, [this] { saveCommandPage(true); });
    connect(ui->mECButtonCancel, &QAbstractButton::clicked, this, [this] {
        resetCommandPage(true);
        ui->stackedWidget->setCurrentIndex(kListPage);
    });
    connect(ui->mECButtonSelectFile, &QAbstractButton::clicked, this, [this] {
        if (ui->mECComboCommandType->currentIndex() == CommandWord::File)
            mPresenter->selectFile();
        else if (ui->mECComboCommandType->currentIndex() == CommandWord::Folder)
            mPresenter->selectFolder();
    });
    connect(ui->mECButtonClearShortcut, &QAbstractButton::clicked, this, [this] {
        for (LineEdit *field : shortcutFields(true))
            field->clear();
        ui->mECEditShortcut1->activateCheckKey(true, -1, -1, -1);
    });
    connectShortcutChain(true);
    // Lays out the page once for the type already chosen, since no change signal comes for it.
    onEditCommandChangeType(ui->mECComboCommandType->currentIndex());
}

void MainWindow1600::retranslateCommandPages()
{
    // Content typed but not yet saved is dropped here, on both pages; the keywords stay.
    ui->mACEditContent->clear();
    ui->mECEditContent->clear();
    for (QComboBox *list : {ui->mACComboBoxContentType, ui->mECComboBoxContentType}) {
        list->clear();
        // The order has to follow the CommandWord types, because layoutCommandPage uses the type
        // as the index into this list.
        list->insertItems(0,
                          {tr("Website"), tr("File"), tr("Folder"), tr("ShortcutKey"), tr("Text")});
    }
}

QList<LineEdit *> MainWindow1600::shortcutFields(bool edit) const
{
    if (edit)
        return {ui->mECEditShortcut1, ui->mECEditShortcut2, ui->mECEditShortcut3,
                ui->mECEditShortcut4};
    return {ui->mACEditShortcut1, ui->mACEditShortcut2, ui->mACEditShortcut3, ui->mACEditShortcut4};
}

QList<int *> MainWindow1600::shortcutKeyCodes()
{
    return {&mShortcutKey1, &mShortcutKey2, &mShortcutKey3, &mShortcutKey4};
}

void MainWindow1600::layoutCommandPage(bool edit, int type)
{
    // An index of -1, which a combo box reports when nothing is chosen, ends up here and leaves
    // the page as it was.
    if (type < CommandWord::WebSite || type > CommandWord::Text)
        return;
    // A shortcut swaps the content field for the four key fields with their clear button and hint.
    // A file or folder keeps the content field and adds the select button; a website or text shows
    // the content field alone.
    const bool shortcut = type == CommandWord::Shortcut;
    const bool path = type == CommandWord::File || type == CommandWord::Folder;
    for (LineEdit *field : shortcutFields(edit))
        field->setVisible(shortcut);
    (edit ? ui->mECButtonClearShortcut : ui->mACButtonClearShortcut)->setVisible(shortcut);
    (edit ? ui->mECButtonSelectFile : ui->mACButtonSelectFile)->setVisible(path);
    (edit ? ui->mECLabelKeyHint : ui->mACLabelKeyHint)->setVisible(shortcut);
    (edit ? ui->mECEditContent : ui->mACEditContent)->setVisible(!shortcut);
    (edit ? ui->mECComboBoxContentType : ui->mACComboBoxContentType)->setCurrentIndex(type);
}

void MainWindow1600::onAddCommandChangeType(int index)
{
    // Comes first so that the right fields are showing before their sample texts are set.
    layoutCommandPage(false, index);
    switch (index) {
    case CommandWord::WebSite:
        ui->mACEditCommand->setPlaceholderText(tr("I want to search"));
        ui->mACEditContent->setPlaceholderText(QStringLiteral("www.example.com"));
        break;
    case CommandWord::File:
        ui->mACEditCommand->setPlaceholderText(tr("notepad"));
        ui->mACEditContent->setPlaceholderText(QStringLiteral("C:/Program Files/notepad.exe"));
        break;
    case CommandWord::Folder:
        ui->mACEditCommand->setPlaceholderText(tr("work"));
        ui->mACEditContent->setPlaceholderText(QStringLiteral("C:/Program Files/work"));
        break;
    case CommandWord::Shortcut:
        ui->mACEditCommand->setPlaceholderText(tr("check all"));
        // The content field is hidden for this type, so the sample goes into the first two key
        // fields.
        ui->mACEditShortcut1->setPlaceholderText(QStringLiteral("Contrl"));
        ui->mACEditShortcut2->setPlaceholderText(QStringLiteral("A"));
        break;
    case CommandWord::Text:
        ui->mACEditCommand->setPlaceholderText(tr("phone number"));
        ui->mACEditContent->setPlaceholderText(QStringLiteral("xxxxxxxxxxxxxxxxxx"));
        break;
    default: break;
    }
    // What was typed for one type rarely suits another: a path makes no web address. The key
    // fields are not emptied here.
    ui->mACEditCommand->clear();
    ui->mACEditContent->clear();
    ui->mACEditCommand->setFocus();
}

void MainWindow1600::onEditCommandChangeType(int index)
{
    // The fields hold the word being edited: nothing is emptied here.
    layoutCommandPage(true, index);
    ui->mECEditCommand->setFocus();
}

void MainWindow1600::connectShortcutChain(bool edit)
{
    // The kept codes of every field but one: the keys that field refuses.
    auto refusedBy = [this](int field) {
        QList<int> codes;
        const QList<int *> kept = shortcutKeyCodes();
        // Gives three codes in field order: for field 1 those of fields 0, 2 and 3. A field
        // without a key adds its 0, so the count stays at three, and the callers below rely on
        // that when they read entries 0 to 2.
        for (int j = 0; j < kKeyFieldCount; ++j)
            if (j != field)
                codes << *kept.at(j);
        return codes;
    };
    const QList<LineEdit *> fields = shortcutFields(edit);
    for (int i = 0; i < kKeyFieldCount; ++i) {
        // The field list, the index and refusedBy are captured by value because the handler runs
        // long after this method has returned.
        connect(fields.at(i), &LineEdit::signalNextShortcut, this,
                [this, fields, i, refusedBy](int key) {
                    *shortcutKeyCodes().at(i) = key;
                    // The last field has no successor, so its key is only stored.
                    if (i + 1 < kKeyFieldCount) {
                        // The new code has been stored just before, so it is among the refused
                        // ones. After field 0 takes a key, field 1 refuses that key together with
                        // the codes kept for fields 2 and 3, and no key can come twice in one
                        // shortcut.
                        const QList<int> refused = refusedBy(i + 1);
                        fields.at(i + 1)->activateCheckKey(true, refused.at(0), refused.at(1),
                                                           refused.at(2));
                    }
                });
        // Clearing one field leaves the other three as they are and lets the same field take a key
        // again.
        connect(fields.at(i), &LineEdit::signalClearShortcut, this, [this, fields, i, refusedBy] {
            // The field's own old code is not in this list, so the key just cleared is not refused
            // when it is pressed again.
            const QList<int> refused = refusedBy(i);
            fields.at(i)->checkKey(refused.at(0), refused.at(1), refused.at(2));
            *shortcutKeyCodes().at(i) = 0;
        });
    }
}

void MainWindow1600::clearShortcutFields(bool edit)
{
    for (LineEdit *field : shortcutFields(edit))
        field->clear();
    // The codes belong to no single page, so this also drops them for the page whose fields were
    // not emptied.
    for (int *code : shortcutKeyCodes())
        *code = 0;
}

bool MainWindow1600::collectShortcutKeys(bool edit)
{
    const QList<LineEdit *> fields = shortcutFields(edit);
    const QList<int *> kept = shortcutKeyCodes();
    QList<int> keys;
    // A code counts only while its field shows a text, and gaps close up: with codes 17 and 65 in
    // the first and third field and the others empty, the list is {17, 65}.
    for (int i = 0; i < kKeyFieldCount; ++i)
        if (!fields.at(i)->text().isEmpty())
            keys << *kept.at(i);
    // Passed on even when empty; the return value tells the caller whether there was a key at all.
    mPresenter->setShortcutKeys(keys);
    return !keys.isEmpty();
}

void MainWindow1600::resetCommandPage(bool edit)
{
    (edit ? ui->mECComboCommandType : ui->mACComboCommandType)->setCurrentIndex(0);
    (edit ? ui->mECEditCommand : ui->mACEditCommand)->clear();
    (edit ? ui->mECEditContent : ui->mACEditContent)->clear();
    // The kept codes may outlive the texts here. The Add button and openEditCommandPage both zero
    // them through clearShortcutFields before a page is shown.
    for (LineEdit *field : shortcutFields(edit))
        field->clear();
    // A warning belongs to the word it was given for; the page's one-second
    // clearing only reaches the page that is current by then.
    (edit ? ui->mECWarning : ui->mACWarning)->clear();
}

void MainWindow1600::saveCommandPage(bool edit)
{
    const int result =
        edit ? mPresenter->onEditCommandButtonSumbit() : mPresenter->onAddCommandButtonSumbit();
    // Anything but 0 means the word was not accepted. The page stays open with its fields
    // untouched, so the user can correct the entry instead of typing it again.
    if (result != 0)
        return;
    // Runs only after the presenter has answered, since it empties the fields the word was entered
    // in.
    resetCommandPage(edit);
    ui->stackedWidget->setCurrentIndex(kListPage);
}

void MainWindow1600::showCommandHint()
{
    ui->label->show();
    // Starting a running timer restarts it, so another click on a still visible hint keeps it up
    // for a full interval more.
    mTimerCommandHint->start();
}

void MainWindow1600::openEditCommandPage()
{
    // The table row is used as an index into the presenter's list, so both have to hold the words
    // in the same order.
    const int row = getCommandTableCurrentRow();
    const QList<CommandWord> words = mPresenter->getCommandWordList();
    // The row is -1 without a current cell, and past the end on an empty row below the words: with
    // 3 words in 12 rows, row 5 shows the hint.
    if (row < 0 || row >= words.size()) {
        showCommandHint();
        return;
    }
    // saveCommandPage passes no row, so the presenter has to learn here which word is being
    // edited.
    mPresenter->setEditCommandWord(row);
    const CommandWord word = words.at(row);
    // The page shows this word's keys and nothing left from another word.
    clearShortcutFields(true);
    // If the type differs from the one chosen before, this runs onEditCommandChangeType, which
    // lays out the page. If it is the same, no signal comes and the present layout already fits.
    ui->mECComboCommandType->setCurrentIndex(word.type);
    ui->mECEditCommand->setText(word.keyword);
    if (word.type == CommandWord::Shortcut) {
        // From the stored codes one by one: a key named "+" stays one key.
        QList<QPair<QString, int>> keys;
        // The stored form is a row of codes joined by the separator. Each one is turned into its
        // name for the field and, from that name, into the key code that is kept.
        for (const QString &code : word.pro.split(QString::fromLatin1(ShortcutKeySeparator))) {
            // A code without a name is left out, so the remaining keys move up and fill the fields
            // from the first one on.
            const QString name = mPresenter->getShortcutText(code);
            if (!name.isEmpty())
                keys.append({name, mPresenter->getKeyCode(name)});
        }
        // It is all or nothing: a word with five keys leaves the four fields empty instead of
        // showing a shortened shortcut that a save would then store.
        if (!keys.isEmpty() && keys.size() <= kKeyFieldCount) {
            const QList<LineEdit *> fields = shortcutFields(true);
            const QList<int *> kept = shortcutKeyCodes();
            // The codes are kept along with the texts, just as if the keys had been pressed.
            // Saving without a change therefore passes on the same keys, and the chain refuses
            // them in the other fields.
            for (int i = 0; i < keys.size(); ++i) {
                *kept.at(i) = keys.at(i).second;
                fields.at(i)->setText(keys.at(i).first);
            }
        }
    } else {
        ui->mECEditContent->setText(word.target);
    }
    // The page comes up last, already filled.
    ui->stackedWidget->setCurrentIndex(kEditPage);
}

void MainWindow1600::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the kind of data is looked at, because the pointer has just entered the window and the
    // choice of page and type is tested at the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow1600::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // Of several dropped files only the first is used. The path is empty for a URL that is not a
    // local file, such as a web link.
    const QString path = event->mimeData()->urls().first().toLocalFile();
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    const int page = ui->stackedWidget->currentIndex();
    // Has to come before edit is worked out: after it, not being the edit page can only mean the
    // add page.
    if (page != kAddPage && page != kEditPage) {
        event->ignore();
        return;
    }
    const bool edit = page == kEditPage;
    const int type = (edit ? ui->mECComboCommandType : ui->mACComboCommandType)->currentIndex();
    const bool folder = QFileInfo(path).isDir();
    // The type chosen on the page has to match what was dropped: a folder is refused while File is
    // chosen. Whatever is not a directory counts as a file, even a path that does not exist.
    const bool fits =
        (folder && type == CommandWord::Folder) || (!folder && type == CommandWord::File);
    // A drop is also refused while another window is the active one.
    if (!fits || !isActiveWindow()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    (edit ? ui->mECEditContent : ui->mACEditContent)->setText(path);
}

// ---- view operations of the command-word pages ---------------------------------------------

void MainWindow1600::clearCommandTable()
{
    // The table deletes its items here, so item pointers taken from it earlier must not be used
    // afterwards. The number of rows stays.
    ui->mCustomTable->clearContents();
    // The bar stays off until showScrollBarForRow meets a row past the page; nothing else on these
    // pages decides when it goes off again.
    ui->mCustomTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this, the columns would stay as wide as the words that are gone. The vector keeps
    // its length, one entry per row.
    mCommandWidths.fill({0, 0});
    mWidestCommand = {0, 0};
}

void MainWindow1600::setCommandTableRowCount(int rows)
{
    ui->mCustomTable->setRowCount(rows);
    // Keeps one entry per row; added rows start at {0, 0}, which no maximum notices.
    mCommandWidths.resize(rows);
}

void MainWindow1600::scrollCommandTableToBottom()
{
    ui->mCustomTable->scrollToBottom();
}

QList<QTableWidgetItem *> MainWindow1600::getSelectedCommandItems()
{
    const QList<QTableWidgetItem *> items = ui->mCustomTable->selectedItems();
    // The user has been told by then, so the caller can simply stop on an empty list.
    if (items.isEmpty())
        showCommandHint();
    return items;
}

int MainWindow1600::getCommandItemRow(QTableWidgetItem *item)
{
    return item ? item->row() : -1;
}

int MainWindow1600::getCommandTableCurrentRow()
{
    // The current cell is not the same as the selection: a cell can be current without being
    // selected.
    return ui->mCustomTable->currentIndex().row();
}

int MainWindow1600::getCommandTableMinRowCount()
{
    // The rows a short list is meant to be filled up to. Because of them a table row need not
    // stand for a word, which openEditCommandPage checks.
    return 12;
}

void MainWindow1600::setCommandTableItem(int row, CommandWord word)
{
    QTableWidget *table = ui->mCustomTable;
    auto *keyword = new QTableWidgetItem(word.keyword);
    const QIcon icon = typeIcon(word.type);
    if (!icon.isNull())
        keyword->setIcon(icon);
    keyword->setData(Qt::TextAlignmentRole, int(Qt::AlignVCenter));
    // A long text is cut off in its cell, so the tooltip is the place to read it in full.
    keyword->setToolTip(word.keyword);
    // The table takes ownership of the new item and deletes the one that was in this cell.
    table->setItem(row, kKeywordColumn, keyword);

    // A shortcut is stored as key codes in pro, which mean nothing to a reader, so their names are
    // shown; the other types show their target as it is.
    const QString text =
        word.type == CommandWord::Shortcut ? mPresenter->getShortcutText(word.pro) : word.target;
    auto *target = new QTableWidgetItem(text);
    target->setData(Qt::TextAlignmentRole, int(Qt::AlignVCenter));
    target->setToolTip(text);
    table->setItem(row, kContentColumn, target);

    // Each row is measured once, when it is set: a list of many words
    // fills in one pass, and an edit measures its row alone.
    table->ensurePolished();
    // Covers rows added to the table without setCommandTableRowCount. The row itself still has to
    // be below the table's row count.
    if (mCommandWidths.size() < table->rowCount())
        mCommandWidths.resize(table->rowCount());
    const QPair<int, int> before = mCommandWidths.value(row);
    const QPair<int, int> now{widthOf(table, row, kKeywordColumn),
                              widthOf(table, row, kContentColumn)};
    mCommandWidths[row] = now;
    // Only a row that set a maximum can lower it. With a widest of {150, 400}, a row going from
    // {150, 100} to {90, 100} calls for a new search, while one going from {80, 100} to {60, 100}
    // cannot change the result.
    if ((before.first == mWidestCommand.first && now.first < before.first)
        || (before.second == mWidestCommand.second && now.second < before.second)) {
        // The widest row got narrower: look again.
        mWidestCommand = {0, 0};
        // The new widths are already stored, so the search counts this row at its present size.
        for (const QPair<int, int> &widths : qAsConst(mCommandWidths))
            mWidestCommand = {qMax(mWidestCommand.first, widths.first),
                              qMax(mWidestCommand.second, widths.second)};
    } else {
        mWidestCommand = {qMax(mWidestCommand.first, now.first),
                          qMax(mWidestCommand.second, now.second)};
    }
    // The order matters: the heading is placed by the position of the content column, which this
    // call may move.
    shareCommandColumns(table, mWidestCommand.first, mWidestCommand.second);
    alignContentHeading(table, ui->label_3);
    showScrollBarForRow(table, row);
}

void MainWindow1600::setAddCommandContent(QString text)
{
    ui->mACEditContent->setText(text);
}

void MainWindow1600::setEditCommandContent(QString text)
{
    ui->mECEditContent->setText(text);
}

int MainWindow1600::getAddCommandType()
{
    return ui->mACComboCommandType->currentIndex();
}

int MainWindow1600::getEditCommandType()
{
    return ui->mECComboCommandType->currentIndex();
}

QString MainWindow1600::getAddCommandKeyword()
{
    return ui->mACEditCommand->text();
}

QString MainWindow1600::getEditCommandKeyword()
{
    return ui->mECEditCommand->text();
}

QString MainWindow1600::getAddCommandContent()
{
    return ui->mACEditContent->text();
}

QString MainWindow1600::getEditCommandContent()
{
    return ui->mECEditContent->text();
}

namespace {

// The warning of a key, or an empty text for a key that has none.
QString commandWarningText(const QString &key)
{
    // Keys are compared exactly, case included: "Command" has a warning and "command" has none.
    if (key == QLatin1String("Command"))
        return MainWindow1600::tr("*Command length must be greater than one word!");
    if (key == QLatin1String("content"))
        return MainWindow1600::tr("*The content must not be empty!");
    if (key == QLatin1String("opendata"))
        return MainWindow1600::tr("* open data fail!!!");
    if (key == QLatin1String("adddata"))
        return MainWindow1600::tr("* add data fail!!!");
    if (key == QLatin1String("nofile"))
        return MainWindow1600::tr("*There is no such file!");
    if (key == QLatin1String("nofolder"))
        return MainWindow1600::tr("*There is no such folder!");
    return QString();
}

}  // namespace

void MainWindow1600::showAddCommandWarning(QString key)
{
    // An unknown key gives an empty text and is ignored, so it cannot wipe out a warning already
    // on the page.
    const QString text = commandWarningText(key);
    if (!text.isEmpty())
        ui->mACWarning->setText(text);
}

void MainWindow1600::showEditCommandWarning(QString key)
{
    const QString text = commandWarningText(key);
    if (!text.isEmpty())
        ui->mECWarning->setText(text);
}

void MainWindow1600::clearCommandWarning()
{
    const int page = ui->stackedWidget->currentIndex();
    if (page == kAddPage)
        ui->mACWarning->clear();
    else if (page == kEditPage)
        ui->mECWarning->clear();
}

bool MainWindow1600::checkAddCommandShortcut()
{
    return collectShortcutKeys(false);
}

bool MainWindow1600::checkEditCommandShortcut()
{
    return collectShortcutKeys(true);
}
