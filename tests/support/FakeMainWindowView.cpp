/*
 * Stands in for the main window in tests by logging operations instead of drawing anything. An
 * operation passes its name and arguments to record(), which appends them to mCalls; tests read
 * that log back through names(), argsOf(), lastArgs() or messages(). Operations that return a
 * value log themselves first and then, in most cases, take their result from answer(), so a test
 * has to call setAnswer() before the code under test asks. One non-recursive mutex guards the
 * shared state, and the helpers lock it themselves, so they must be called without holding it.
 */
#include "FakeMainWindowView.h"

#include <QMutexLocker>
#include <QThread>

// The thread that constructs the fake becomes the reference for offThreadCalls(), so construct it
// on the thread the view calls are expected to come from.
FakeMainWindowView::FakeMainWindowView() : mThread(QThread::currentThread()) {}

// Takes mMutex itself, so a caller that still holds it would deadlock. Calls from several threads
// end up in the log in the order in which they got the lock.
void FakeMainWindowView::record(const QString &name, const QVariantList &args)
{
    QMutexLocker locker(&mMutex);
    // The call is logged either way; a foreign thread only raises the counter. The pointer is just
    // compared, never dereferenced.
    if (QThread::currentThread() != mThread)
        ++mOffThread;
    mCalls.append({name, args});
}

// Keeps the value twice: in mSwitches, which switchState() reads, and in the log under a name that
// depends on the switch and the control. For example, Shake with Status and true is logged as
// "setCheckShakeStatus" with one argument, while Shake with Shown has no row in the table and is
// logged as "setSwitch" with three.
void FakeMainWindowView::setSwitch(DeviceController::SwitchId id, SwitchControl control, bool on)
{
    using C = SwitchControl;
    struct Named
    {
        DeviceController::SwitchId id;
        SwitchControl control;
        const char *name;
    };
    // Tests look calls up by these exact strings, so renaming one or adding a row changes the name
    // under which that pair is found; count("setSwitch") sees only the pairs that have no row
    // here.
    static const Named kNamed[] = {
        {DeviceController::Lamplight, C::Shown, "showLightingEffect"},
        {DeviceController::Lamplight, C::Enabled, "setLightingEffectEnabled"},
        {DeviceController::Lamplight, C::OnOff, "setCheckLightingEffectOnOff"},
        {DeviceController::Lamplight, C::Status, "setCheckLightingEffectStatus"},
        {DeviceController::Shake, C::Enabled, "setShakeEnabled"},
        {DeviceController::Shake, C::OnOff, "setCheckShakeOnOff"},
        {DeviceController::Shake, C::Status, "setCheckShakeStatus"},
        {DeviceController::SoundEffect, C::Enabled, "setSoundEffectEnabled"},
        {DeviceController::SoundEffect, C::OnOff, "setCheckSoundEffectOnOff"},
        {DeviceController::SoundEffect, C::Status, "setCheckSoundEffectStatus"},
        {DeviceController::LowbatReport, C::OnOff, "setCheckLowbatOnOff"},
        {DeviceController::LowbatReport, C::Status, "setCheckLowbatStatus"},
    };
    {
        // The inner block releases the mutex before record() locks it again; holding it across the
        // loop below would deadlock.
        QMutexLocker locker(&mMutex);
        // Both enums are reduced to int to form the hash key, and inserting again overwrites, so
        // only the latest value for a pair survives here while the log keeps them all.
        mSwitches.insert({int(id), int(control)}, on);
    }
    // The first matching row wins, and the return keeps the call from also being logged as
    // "setSwitch".
    for (const Named &named : kNamed) {
        if (named.id == id && named.control == control) {
            record(QString::fromLatin1(named.name), {QVariant::fromValue(on)});
            return;
        }
    }
    // The switch is stored as its own enum type but the control as a plain int, so a test compares
    // the second argument with int(control).
    record(QStringLiteral("setSwitch"),
           {QVariant::fromValue(id), QVariant::fromValue(int(control)), QVariant::fromValue(on)});
}

// Three results: 1 for on, 0 for off and -1 when setSwitch() has not been called for this pair
// since construction or the last clear(). Test against 1 or 0 rather than for truth, because -1
// also counts as true.
int FakeMainWindowView::switchState(DeviceController::SwitchId id, SwitchControl control) const
{
    QMutexLocker locker(&mMutex);
    const auto found = mSwitches.constFind({int(id), int(control)});
    return found == mSwitches.constEnd() ? -1 : int(*found);
}

// A name with no answer set gives an invalid QVariant, whose toInt(), toBool() and toString()
// yield 0, false and an empty string. A misspelled name in setAnswer() therefore shows up only as
// that default.
QVariant FakeMainWindowView::answer(const QString &name) const
{
    QMutexLocker locker(&mMutex);
    return mAnswers.value(name);
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on
// recording.
QList<FakeMainWindowView::Call> FakeMainWindowView::calls() const
{
    QMutexLocker locker(&mMutex);
    return mCalls;
}

QStringList FakeMainWindowView::names() const
{
    QMutexLocker locker(&mMutex);
    QStringList out;
    for (const Call &c : mCalls)
        out << c.name;
    return out;
}

// Takes no lock of its own because names() does. The match is on the whole, case-sensitive name.
int FakeMainWindowView::count(const QString &name) const
{
    return names().count(name);
}

// Relies on showMessage() logging under exactly this name with the text as its first argument.
// argsOf() does the locking, and the loop runs over the copy it returned.
QStringList FakeMainWindowView::messages() const
{
    QStringList out;
    for (const QVariantList &args : argsOf(QStringLiteral("showMessage")))
        out << args.value(0).toString();
    return out;
}

// Keeps the log's order, one entry per matching call. A call without arguments adds an empty list,
// so the size of the result still equals count(name).
QList<QVariantList> FakeMainWindowView::argsOf(const QString &name) const
{
    QMutexLocker locker(&mMutex);
    QList<QVariantList> out;
    for (const Call &c : mCalls) {
        if (c.name == name)
            out << c.args;
    }
    return out;
}

// An empty list can mean either that there was no such call or that the last one had no arguments;
// count() tells the two apart.
QVariantList FakeMainWindowView::lastArgs(const QString &name) const
{
    const QList<QVariantList> all = argsOf(name);
    return all.isEmpty() ? QVariantList() : all.last();
}

// Starts a new recording phase without undoing the setup: answers, selected rows, shortcut keys
// and their sink all stay. The off-thread count also keeps running, so compare it with an earlier
// reading if only the new phase matters.
void FakeMainWindowView::clear()
{
    QMutexLocker locker(&mMutex);
    mCalls.clear();
    mSwitches.clear();
}

int FakeMainWindowView::offThreadCalls() const
{
    QMutexLocker locker(&mMutex);
    return mOffThread;
}

// The answer stays until it is replaced and serves repeated calls; it is not used up by the first
// one.
void FakeMainWindowView::setAnswer(const QString &name, const QVariant &value)
{
    QMutexLocker locker(&mMutex);
    mAnswers.insert(name, value);
}

// Only logs the index. getCurrentPage() keeps returning its set answer, so a test that needs the
// page to follow has to set that too.
void FakeMainWindowView::changeView(int index)
{
    record(QStringLiteral("changeView"), {QVariant::fromValue(index)});
}

// Operations like this one bypass mSwitches, so switchState() knows nothing of them; look in the
// log instead.
void FakeMainWindowView::setCheckVoiceTranslateOnOff(bool on)
{
    record(QStringLiteral("setCheckVoiceTranslateOnOff"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setCheckTextTranslateOnOff(bool on)
{
    record(QStringLiteral("setCheckTextTranslateOnOff"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setCheckAutoRunOnOff(bool on)
{
    record(QStringLiteral("setCheckAutoRunOnOff"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setReservedOption1(int value)
{
    record(QStringLiteral("setReservedOption1"), {QVariant::fromValue(value)});
}

void FakeMainWindowView::setDictationLanguage(int index)
{
    record(QStringLiteral("setDictationLanguage"), {QVariant::fromValue(index)});
}

void FakeMainWindowView::setTranslateSrcLanguage(int index)
{
    record(QStringLiteral("setTranslateSrcLanguage"), {QVariant::fromValue(index)});
}

void FakeMainWindowView::setTranslateTarLanguage(int index)
{
    record(QStringLiteral("setTranslateTarLanguage"), {QVariant::fromValue(index)});
}

void FakeMainWindowView::setTextTranslateLanguage(int index)
{
    record(QStringLiteral("setTextTranslateLanguage"), {QVariant::fromValue(index)});
}

void FakeMainWindowView::setSearchEngine(int index)
{
    record(QStringLiteral("setSearchEngine"), {QVariant::fromValue(index)});
}

void FakeMainWindowView::setCheckCalendarPhrasesOnOff(bool on)
{
    record(QStringLiteral("setCheckCalendarPhrasesOnOff"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setCheckUpdateHintOnOff(bool on)
{
    record(QStringLiteral("setCheckUpdateHintOnOff"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setReservedOption2(int value)
{
    record(QStringLiteral("setReservedOption2"), {QVariant::fromValue(value)});
}

void FakeMainWindowView::setCheckAudioOnOffStatus(bool on)
{
    record(QStringLiteral("setCheckAudioOnOffStatus"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::showAudioOnOff(bool show)
{
    record(QStringLiteral("showAudioOnOff"), {QVariant::fromValue(show)});
}

void FakeMainWindowView::resetAudioOnOff(bool hideHint)
{
    record(QStringLiteral("resetAudioOnOff"), {QVariant::fromValue(hideHint)});
}

// The fake does not make the radio buttons exclusive: switching one level on logs nothing for the
// others, so a test sees just the calls the controller really made.
void FakeMainWindowView::setRadioDpiLevel0(bool on)
{
    record(QStringLiteral("setRadioDpiLevel0"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioDpiLevel1(bool on)
{
    record(QStringLiteral("setRadioDpiLevel1"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioDpiLevel2(bool on)
{
    record(QStringLiteral("setRadioDpiLevel2"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioDpiLevel3(bool on)
{
    record(QStringLiteral("setRadioDpiLevel3"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioBleShortDataSize(bool on)
{
    record(QStringLiteral("setRadioBleShortDataSize"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioBleLongDataSize(bool on)
{
    record(QStringLiteral("setRadioBleLongDataSize"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setBleDataSizeEnabled(bool enabled)
{
    record(QStringLiteral("setBleDataSizeEnabled"), {QVariant::fromValue(enabled)});
}

void FakeMainWindowView::setDictationLanguageToolTip(QString text)
{
    record(QStringLiteral("setDictationLanguageToolTip"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setTranslateSrcLanguageToolTip(QString text)
{
    record(QStringLiteral("setTranslateSrcLanguageToolTip"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setTranslateTarLanguageToolTip(QString text)
{
    record(QStringLiteral("setTranslateTarLanguageToolTip"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setTextTranslateLanguageToolTip(QString text)
{
    record(QStringLiteral("setTextTranslateLanguageToolTip"), {QVariant::fromValue(text)});
}

// Touches neither the rows given to setSelectedCommandRows() nor the answers about the table;
// those remain as the test set them.
void FakeMainWindowView::clearCommandTable()
{
    record(QStringLiteral("clearCommandTable"), {});
}

void FakeMainWindowView::setCommandTableRowCount(int rows)
{
    record(QStringLiteral("setCommandTableRowCount"), {QVariant::fromValue(rows)});
}

void FakeMainWindowView::scrollCommandTableToBottom()
{
    record(QStringLiteral("scrollCommandTableToBottom"), {});
}

// Hands out made-up pointers that encode a position in mSelectedRows. With rows {4, 4, 7} the
// handles are 1, 2 and 3, and getCommandItemRow() turns them back into 4, 4 and 7. No
// QTableWidgetItem stands behind them, so they must not be dereferenced or deleted.
QList<QTableWidgetItem *> FakeMainWindowView::getSelectedCommandItems()
{
    record(QStringLiteral("getSelectedCommandItems"), {});
    // Locked only after record() has returned, since that call takes the same mutex.
    QMutexLocker locker(&mMutex);
    QList<QTableWidgetItem *> items;
    // Counting from 1 keeps the first handle from being a null pointer.
    for (int i = 0; i < mSelectedRows.size(); ++i)
        items << reinterpret_cast<QTableWidgetItem *>(quintptr(i + 1));
    return items;
}

// Reverses the encoding of getSelectedCommandItems(). The log entry carries no arguments, so it
// shows that a row was asked for but not for which item.
int FakeMainWindowView::getCommandItemRow(QTableWidgetItem *item)
{
    record(QStringLiteral("getCommandItemRow"), {});
    QMutexLocker locker(&mMutex);
    // A null item becomes -1 here and fails the range check below, giving -1 as the row.
    const int i = int(reinterpret_cast<quintptr>(item)) - 1;
    return i >= 0 && i < mSelectedRows.size() ? mSelectedRows.at(i) : -1;
}

// Handles are positions, not rows, so one handed out earlier is looked up in the new list: after
// {4, 7} is replaced by {9}, handle 1 gives 9 and handle 2 gives -1.
void FakeMainWindowView::setSelectedCommandRows(const QList<int> &rowOfEachItem)
{
    QMutexLocker locker(&mMutex);
    mSelectedRows = rowOfEachItem;
}

// Keys and sink are swapped together under one lock, so a shortcut check never pairs new keys with
// an old sink. Passing an empty function returns the checks to their setAnswer() value.
void FakeMainWindowView::setShortcutKeys(const QList<int> &keys,
                                         std::function<void(QList<int>)> sink)
{
    QMutexLocker locker(&mMutex);
    mShortcutKeys = keys;
    mShortcutSink = std::move(sink);
}

// Without an answer this is 0, which is also the index of the first row, so a case about another
// row or no row has to set one.
int FakeMainWindowView::getCommandTableCurrentRow()
{
    record(QStringLiteral("getCommandTableCurrentRow"), {});
    return answer(QStringLiteral("getCommandTableCurrentRow")).toInt();
}

// Independent of setCommandTableRowCount(); the number comes from the set answer alone.
int FakeMainWindowView::getCommandTableMinRowCount()
{
    record(QStringLiteral("getCommandTableMinRowCount"), {});
    return answer(QStringLiteral("getCommandTableMinRowCount")).toInt();
}

void FakeMainWindowView::showInScreenCenter()
{
    record(QStringLiteral("showInScreenCenter"), {});
}

void FakeMainWindowView::activateView()
{
    record(QStringLiteral("activateView"), {});
}

// The word is stored as a CommandWord inside the QVariant; read it back with value<CommandWord>()
// on the second argument.
void FakeMainWindowView::setCommandTableItem(int row, CommandWord word)
{
    record(QStringLiteral("setCommandTableItem"),
           {QVariant::fromValue(row), QVariant::fromValue(word)});
}

void FakeMainWindowView::showUpdateView()
{
    record(QStringLiteral("showUpdateView"), {});
}

// Returns at once with the prepared answer instead of waiting for a user. The default is false, so
// a test of the other branch must set true beforehand.
bool FakeMainWindowView::showDeletePopupView()
{
    record(QStringLiteral("showDeletePopupView"), {});
    return answer(QStringLiteral("showDeletePopupView")).toBool();
}

void FakeMainWindowView::setKeyEvent(int key, int status)
{
    record(QStringLiteral("setKeyEvent"), {QVariant::fromValue(key), QVariant::fromValue(status)});
}

void FakeMainWindowView::setHomeImage(QString path)
{
    record(QStringLiteral("setHomeImage"), {QVariant::fromValue(path)});
}

void FakeMainWindowView::setDefaultHomeImage()
{
    record(QStringLiteral("setDefaultHomeImage"), {});
}

void FakeMainWindowView::showExplainButton(bool show)
{
    record(QStringLiteral("showExplainButton"), {QVariant::fromValue(show)});
}

void FakeMainWindowView::setExplainImage(QString path)
{
    record(QStringLiteral("setExplainImage"), {QVariant::fromValue(path)});
}

void FakeMainWindowView::setBatteryEnough(bool enough)
{
    record(QStringLiteral("setBatteryEnough"), {QVariant::fromValue(enough)});
}

void FakeMainWindowView::setBleDataSize(int size)
{
    record(QStringLiteral("setBleDataSize"), {QVariant::fromValue(size)});
}

void FakeMainWindowView::showConnectType(bool isBle)
{
    record(QStringLiteral("showConnectType"), {QVariant::fromValue(isBle)});
}

void FakeMainWindowView::setSysTrayIconFrame(int frame)
{
    record(QStringLiteral("setSysTrayIconFrame"), {QVariant::fromValue(frame)});
}

void FakeMainWindowView::setSysTrayToolTip(QString text)
{
    record(QStringLiteral("setSysTrayToolTip"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::showLowbatView(int type)
{
    record(QStringLiteral("showLowbatView"), {QVariant::fromValue(type)});
}

void FakeMainWindowView::hideLowbatView()
{
    record(QStringLiteral("hideLowbatView"), {});
}

// Stored whole as one argument, to be read back with value<CalendarPhrases>().
void FakeMainWindowView::setCalendarPhrases(CalendarPhrases phrases)
{
    record(QStringLiteral("setCalendarPhrases"), {QVariant::fromValue(phrases)});
}

void FakeMainWindowView::setSysTrayStatus(int status, QString battery)
{
    record(QStringLiteral("setSysTrayStatus"),
           {QVariant::fromValue(status), QVariant::fromValue(battery)});
}

// messages() searches for this name, so the two literals have to change together.
void FakeMainWindowView::showMessage(QString text)
{
    record(QStringLiteral("showMessage"), {QVariant::fromValue(text)});
}

// The answer is read as a 64-bit number so that a wide window handle is not cut before the cast to
// WId. It is 0 when none was set.
WId FakeMainWindowView::getWinId()
{
    record(QStringLiteral("getWinId"), {});
    return static_cast<WId>(answer(QStringLiteral("getWinId")).toULongLong());
}

void FakeMainWindowView::setMenuDeviceName(QString name)
{
    record(QStringLiteral("setMenuDeviceName"), {QVariant::fromValue(name)});
}

void FakeMainWindowView::setMenuWebsite(QString url)
{
    record(QStringLiteral("setMenuWebsite"), {QVariant::fromValue(url)});
}

void FakeMainWindowView::onIntoHttpHome()
{
    record(QStringLiteral("onIntoHttpHome"), {});
}

void FakeMainWindowView::setRestTime(int index)
{
    record(QStringLiteral("setRestTime"), {QVariant::fromValue(index)});
}

void FakeMainWindowView::setOptimalDpiVisible(bool visible)
{
    record(QStringLiteral("setOptimalDpiVisible"), {QVariant::fromValue(visible)});
}

void FakeMainWindowView::setOptimalDpiValue(int cpi)
{
    record(QStringLiteral("setOptimalDpiValue"), {QVariant::fromValue(cpi)});
}

void FakeMainWindowView::showUpdateViewPage(int page)
{
    record(QStringLiteral("showUpdateViewPage"), {QVariant::fromValue(page)});
}

void FakeMainWindowView::setUpdateContent(QString text)
{
    record(QStringLiteral("setUpdateContent"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setClickModeEnabled(bool enabled)
{
    record(QStringLiteral("setClickModeEnabled"), {QVariant::fromValue(enabled)});
}

int FakeMainWindowView::getAudioVolume()
{
    record(QStringLiteral("getAudioVolume"), {});
    return answer(QStringLiteral("getAudioVolume")).toInt();
}

int FakeMainWindowView::getCurrentPage()
{
    record(QStringLiteral("getCurrentPage"), {});
    return answer(QStringLiteral("getCurrentPage")).toInt();
}

// Does not feed getAddCommandContent(), which returns only its own answer; the Edit pair is just
// as separate.
void FakeMainWindowView::setAddCommandContent(QString text)
{
    record(QStringLiteral("setAddCommandContent"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setEditCommandContent(QString text)
{
    record(QStringLiteral("setEditCommandContent"), {QVariant::fromValue(text)});
}

int FakeMainWindowView::getAddCommandType()
{
    record(QStringLiteral("getAddCommandType"), {});
    return answer(QStringLiteral("getAddCommandType")).toInt();
}

int FakeMainWindowView::getEditCommandType()
{
    record(QStringLiteral("getEditCommandType"), {});
    return answer(QStringLiteral("getEditCommandType")).toInt();
}

QString FakeMainWindowView::getAddCommandKeyword()
{
    record(QStringLiteral("getAddCommandKeyword"), {});
    return answer(QStringLiteral("getAddCommandKeyword")).toString();
}

QString FakeMainWindowView::getEditCommandKeyword()
{
    record(QStringLiteral("getEditCommandKeyword"), {});
    return answer(QStringLiteral("getEditCommandKeyword")).toString();
}

QString FakeMainWindowView::getAddCommandContent()
{
    record(QStringLiteral("getAddCommandContent"), {});
    return answer(QStringLiteral("getAddCommandContent")).toString();
}

QString FakeMainWindowView::getEditCommandContent()
{
    record(QStringLiteral("getEditCommandContent"), {});
    return answer(QStringLiteral("getEditCommandContent")).toString();
}

void FakeMainWindowView::showAddCommandWarning(QString key)
{
    record(QStringLiteral("showAddCommandWarning"), {QVariant::fromValue(key)});
}

void FakeMainWindowView::showEditCommandWarning(QString key)
{
    record(QStringLiteral("showEditCommandWarning"), {QVariant::fromValue(key)});
}

// Logs the clearing but leaves earlier warning calls in the log, so whether a warning still stands
// has to be judged from the order of the names.
void FakeMainWindowView::clearCommandWarning()
{
    record(QStringLiteral("clearCommandWarning"), {});
}

// Acts out a window whose shortcut field holds mShortcutKeys: with a sink set, the keys go to it
// and the result says whether there were any. For example, two keys are passed on and give true;
// an empty list is passed on as well and gives false. The set answer counts only when there is no
// sink.
bool FakeMainWindowView::checkAddCommandShortcut()
{
    record(QStringLiteral("checkAddCommandShortcut"), {});
    QList<int> keys;
    std::function<void(QList<int>)> sink;
    {
        // Keys and sink are copied so that the sink runs with the mutex free. It may call back
        // into this view, and record() would deadlock if the lock were still held.
        QMutexLocker locker(&mMutex);
        keys = mShortcutKeys;
        sink = mShortcutSink;
    }
    if (!sink)
        return answer(QStringLiteral("checkAddCommandShortcut")).toBool();
    sink(keys);
    return !keys.isEmpty();
}

// Works like checkAddCommandShortcut() and shares its keys and sink; only the logged name and the
// answer's name differ, so one setShortcutKeys() call sets up both.
bool FakeMainWindowView::checkEditCommandShortcut()
{
    record(QStringLiteral("checkEditCommandShortcut"), {});
    QList<int> keys;
    std::function<void(QList<int>)> sink;
    {
        QMutexLocker locker(&mMutex);
        keys = mShortcutKeys;
        sink = mShortcutSink;
    }
    // Tested on the local copy, so a sink replaced meanwhile by another thread cannot affect this
    // call.
    if (!sink)
        return answer(QStringLiteral("checkEditCommandShortcut")).toBool();
    sink(keys);
    return !keys.isEmpty();
}

void FakeMainWindowView::setCheckClickMode(bool on)
{
    record(QStringLiteral("setCheckClickMode"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioClickSend(bool on)
{
    record(QStringLiteral("setRadioClickSend"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioAutoSend(bool on)
{
    record(QStringLiteral("setRadioAutoSend"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setCheckEnterKeySend(bool on)
{
    record(QStringLiteral("setCheckEnterKeySend"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setCheckSpaceKeySend(bool on)
{
    record(QStringLiteral("setCheckSpaceKeySend"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setCheckDelAllSign(bool on)
{
    record(QStringLiteral("setCheckDelAllSign"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioSearchCortana(bool on)
{
    record(QStringLiteral("setRadioSearchCortana"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setRadioSearchBuiltIn(bool on)
{
    record(QStringLiteral("setRadioSearchBuiltIn"), {QVariant::fromValue(on)});
}

void FakeMainWindowView::setProxyType(int type)
{
    record(QStringLiteral("setProxyType"), {QVariant::fromValue(type)});
}

void FakeMainWindowView::setProxyIPAddress(QString text)
{
    record(QStringLiteral("setProxyIPAddress"), {QVariant::fromValue(text)});
}

// The port is logged as text, so compare it with a string such as "8080", not with a number.
void FakeMainWindowView::setProxyPort(QString text)
{
    record(QStringLiteral("setProxyPort"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setProxyUserName(QString text)
{
    record(QStringLiteral("setProxyUserName"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setProxyPassword(QString text)
{
    record(QStringLiteral("setProxyPassword"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::setProxyRealm(QString text)
{
    record(QStringLiteral("setProxyRealm"), {QVariant::fromValue(text)});
}

void FakeMainWindowView::changeViewLanguage(int index)
{
    record(QStringLiteral("changeViewLanguage"), {QVariant::fromValue(index)});
}
