#pragma once

#include "Platform/SingleInstance.h"
#include "Utils/UserPreferences.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QStringList>

class QSettings;
class QTimer;

// The settings store: loads and stores UserPreferences as a whole and
// broadcasts every stored record. It keeps no copy: every load reads the file.
class PreferencesUtils : public QObject, public SingleInstance<PreferencesUtils>
{
    Q_OBJECT
public:
    static PreferencesUtils *getInstance();

    static QString preferencesFilePath();
    static QString habitFilePath();

    // The folder of this system that a drive letter of the voice commands
    // stands for: the key of its upper-case letter in the group "drives" of
    // the settings file. Drive C is the root folder unless set otherwise;
    // empty for a letter that is not set.
    static QString driveFolder(QChar letter);

    // Category of the web search, the only habit with a built-in default.
    static constexpr int WebSearchCategory = 18;

    UserPreferences getUserPreferences();
    // *readable is false when the defaults stand in for a file that is
    // there but cannot be read: such a record must never be stored over it.
    // A damaged file gives what its sound lines hold.
    UserPreferences getUserPreferences(bool *readable);
    // A record that cannot be written (a full disk) is kept and written
    // again a little later, until a store succeeds.
    void setUserPreferences(const UserPreferences &preferences);
    // For the log handler: stores only `dataLog`, and only into a file that
    // can be read and is not damaged, so nothing else of the file can change.
    // Broadcasts the stored record from the event loop (receivers could not
    // log from inside the handler). Logs nothing itself: on failure *error
    // holds the line to log, and false is returned.
    bool storeLogDay(const QString &day, QString *error);

    // What the store reported before anyone called this (a damaged file,
    // values out of range, failed stores), for start-up to log once the log
    // exists; later reports are not kept.
    QStringList takeEarlyReports();

    QMap<int, UserHabit> getUserHabits();
    void addUserHabit(UserHabit habit);
    QMap<int, UserHabit> updateUserHabit(int serviceCategory, QString website, QString searchUrl);

    // The marker that starts a protected credential in the file; it cannot
    // occur in Base64 text.
    static QString protectedMarker();

    // How long a record that could not be stored waits for the next try.
    static void setRetryIntervalForTest(int msecs);
    // Forgets a record that still waits to be stored, so it never reaches
    // the next test's files.
    static void discardPendingForTest();

signals:
    void signalPreferencesChange(UserPreferences preferences);
    // A store failed and the change waits in memory; said once, until a
    // store succeeds again.
    void signalStoreFailed();

private:
    PreferencesUtils();
    void removeLeftovers();
    // Notes how a store of the whole record went; true when the failure is
    // the first since the last success.
    bool noteStore(bool stored, const UserPreferences &preferences);
    void scheduleRetry(int msecs);
    void retryPending();
    bool writeUserPreferences(const UserPreferences &preferences, bool onlyLogDay,
                              UserPreferences *stored, QStringList *messages);

    QTimer *mRetryTimer = nullptr;
    QMutex mPendingMutex;  // over the three below; stores come from any thread
    bool mPending = false;
    UserPreferences mPendingRecord;
    bool mFailureTold = false;
};
