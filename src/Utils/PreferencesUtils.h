#pragma once

#include "Platform/SingleInstance.h"
#include "Utils/UserPreferences.h"

#include <QMap>
#include <QObject>
#include <QStringList>

class QSettings;

// The settings store: loads and stores UserPreferences as a whole and
// broadcasts every stored record. It keeps no copy: every load reads the file.
class PreferencesUtils : public QObject, public SingleInstance<PreferencesUtils>
{
    Q_OBJECT
public:
    static PreferencesUtils *getInstance();

    static QString preferencesFilePath();
    static QString habitFilePath();

    // Category of the web search, the only habit with a built-in default.
    static constexpr int WebSearchCategory = 18;

    UserPreferences getUserPreferences();
    // *readable is false when the defaults stand in for a file that is
    // there but cannot be read or is damaged: such a record must never be
    // stored over it.
    UserPreferences getUserPreferences(bool *readable);
    void setUserPreferences(const UserPreferences &preferences);
    // For the log handler: stores only `dataLog`, and only into a file that
    // can be read, so nothing else of the file can change. Broadcasts the
    // stored record from the event loop (receivers could not log from inside
    // the handler). Logs nothing itself: on failure *error holds the line to
    // log, and false is returned.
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

signals:
    void signalPreferencesChange(UserPreferences preferences);

private:
    PreferencesUtils();
    bool writeUserPreferences(const UserPreferences &preferences, bool onlyLogDay,
                              UserPreferences *stored, QStringList *messages);
};
