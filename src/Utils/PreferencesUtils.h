#pragma once

#include "Platform/SingleInstance.h"
#include "Utils/UserPreferences.h"

#include <QMap>
#include <QObject>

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
    void setUserPreferences(const UserPreferences &preferences);
    // Stores now and broadcasts from the event loop; for the log handler,
    // whose receivers could not log from inside it.
    void setUserPreferencesBroadcastLater(const UserPreferences &preferences);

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
    void writeUserPreferences(const UserPreferences &preferences);
};
