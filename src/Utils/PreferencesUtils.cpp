#include "Utils/PreferencesUtils.h"

#include "Platform/AppPaths.h"
#include "Platform/DataProtection.h"
#include "Utils/LanguageTables.h"
#include "Utils/ServiceSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTextCodec>
#include <QVector>

#include <array>
#include <atomic>
#include <climits>

namespace {

// Row counts of the tables that some settings index.
constexpr int kSpeechLanguageRows = SpeechLanguageCount;
constexpr int kGoogleTranslateRows = GoogleTranslateLanguageCount;
constexpr int kViewLanguageRows = ViewLanguageCount;
constexpr int kSearchEngineCount = 4;

enum class Kind { Integer, Text, Credential };

struct Field
{
    const char *key;
    Kind kind;
    int UserPreferences::*integer;
    QString UserPreferences::*text;
    int minimum;  // integer fields only; a stored value outside the range
    int maximum;  // loads as the default
};

constexpr Field intField(const char *key, int UserPreferences::*member, int minimum = INT_MIN,
                         int maximum = INT_MAX)
{
    return Field{key, Kind::Integer, member, nullptr, minimum, maximum};
}

constexpr Field textField(const char *key, QString UserPreferences::*member)
{
    return Field{key, Kind::Text, nullptr, member, 0, 0};
}

constexpr Field credentialField(const char *key, QString UserPreferences::*member)
{
    return Field{key, Kind::Credential, nullptr, member, 0, 0};
}

using P = UserPreferences;

const std::array<Field, 45> kFields = {{
    intField("recognitionLanguage", &P::recognitionLanguage, 0, kSpeechLanguageRows - 1),
    intField("voiceTranslateSourceLanguage", &P::voiceTranslateSourceLanguage, 0,
             kSpeechLanguageRows - 1),
    intField("voiceTranslateTargetLanguage", &P::voiceTranslateTargetLanguage, 0,
             kGoogleTranslateRows - 1),
    intField("lastVoiceTranslateTargetLanguage", &P::lastVoiceTranslateTargetLanguage, 0,
             kGoogleTranslateRows - 1),
    intField("textTranslateLanguage", &P::textTranslateLanguage, 0, kGoogleTranslateRows - 1),
    intField("voiceTranslateMode", &P::voiceTranslateMode),
    intField("textTranslateMode", &P::textTranslateMode),
    intField("checkUpdate", &P::checkUpdate),
    intField("checkAppAutoRun", &P::checkAppAutoRun),
    intField("saveIpAddress", &P::saveIpAddress),
    intField("savePid", &P::savePid),
    intField("saveVid", &P::saveVid),
    textField("saveCustomerName", &P::saveCustomerName),
    textField("saveHomeImage", &P::saveHomeImage),
    textField("saveExplainImage", &P::saveExplainImage),
    intField("isClickMode", &P::isClickMode),
    intField("isAutoSendMode", &P::isAutoSendMode),
    intField("isEnterSend", &P::isEnterSend),
    intField("isSpaceSend", &P::isSpaceSend),
    intField("isDelLastSign", &P::isDelLastSign),
    intField("isDelAllSign", &P::isDelAllSign),
    intField("calendarPhrases", &P::calendarPhrases),
    intField("dpiValue", &P::dpiValue),
    intField("restRemind", &P::restRemind),
    intField("workTime", &P::workTime),
    intField("delayOpenDeviceTime", &P::delayOpenDeviceTime),
    intField("keyType", &P::keyType),
    intField("textReadingMode", &P::textReadingMode),
    intField("search", &P::search),
    intField("pronPerson", &P::pronPerson),
    textField("dataLog", &P::dataLog),
    intField("searchEngines", &P::searchEngines, 0, kSearchEngineCount - 1),
    intField("audioOnOff", &P::audioOnOff),
    intField("pType", &P::pType),
    textField("httpHost", &P::httpHost),
    textField("httpPort", &P::httpPort),
    credentialField("httpUn", &P::httpUn),
    credentialField("httpPw", &P::httpPw),
    textField("httpRealm", &P::httpRealm),
    textField("socks5Host", &P::socks5Host),
    textField("socks5Port", &P::socks5Port),
    credentialField("socks5Un", &P::socks5Un),
    credentialField("socks5Pw", &P::socks5Pw),
    intField("bleDataSize", &P::bleDataSize),
    intField("viewLanguage", &P::viewLanguage, -1, kViewLanguageRows - 1),
}};

// Some problems are reported only once per process: the log handler loads
// the settings for every line, and a report from inside a load would
// otherwise repeat with every line it causes.
std::array<std::atomic_bool, kFields.size()> gRangeReported{};
std::atomic_bool gUnreadableReported{false};
std::atomic_bool gProtectFailureReported{false};

// Reports are kept until start-up takes them: before the log handler is
// installed they reach only standard error.
QMutex gReportMutex;
QStringList gEarlyReports;
bool gEarlyReportsTaken = false;

void report(const QString &text)
{
    {
        QMutexLocker locker(&gReportMutex);
        if (!gEarlyReportsTaken)
            gEarlyReports << text;
    }
    qWarning().noquote().nospace() << text;
}

// Stores of this process one after the other: each writes a copy of the
// file and puts it in place, so two at once would lose one's change. Nothing
// may log while holding it, since the log handler stores under its own lock.
// It also guards the two counters below.
QMutex gWriteMutex;
quint64 gCopySerial = 0;
qint64 gLastStoreTime = LLONG_MIN;  // ms since the epoch, of the last file stored

QString fieldKey(const Field &field)
{
    return QString::fromLatin1(field.key);
}

int readInteger(const QSettings &settings, const Field &field, int defaultValue, size_t index,
                bool report)
{
    const QVariant stored = settings.value(fieldKey(field));
    if (!stored.isValid())
        return defaultValue;
    const int value = stored.toInt();
    if (value < field.minimum || value > field.maximum) {
        if (report && !gRangeReported[index].exchange(true)) {
            ::report(QStringLiteral("preferences: ") + fieldKey(field) + QStringLiteral(" ")
                     + QString::number(value) + QStringLiteral(" is out of range, using ")
                     + QString::number(defaultValue));
        }
        return defaultValue;
    }
    return value;
}

// Reads a credential as the record holds it (Base64 text). *plainForm tells
// whether the file still holds the readable form of earlier versions.
QString readCredential(const QSettings &settings, const Field &field, bool *plainForm)
{
    const QString stored = settings.value(fieldKey(field)).toString();
    const QString marker = PreferencesUtils::protectedMarker();
    if (!stored.startsWith(marker)) {
        if (plainForm)
            *plainForm = !stored.isEmpty();
        return stored;
    }
    if (plainForm)
        *plainForm = false;
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(marker.size()).toLatin1());
    QByteArray plain;
    if (!DataProtection::instance()->unprotect(sealed, &plain))
        return QString();  // another account's value, or a damaged one
    return QString::fromUtf8(plain);
}

bool protectCredential(const QString &value, QString *stored)
{
    if (value.isEmpty()) {
        stored->clear();
        return true;
    }
    QByteArray sealed;
    if (!DataProtection::instance()->protect(value.toUtf8(), &sealed))
        return false;
    *stored = PreferencesUtils::protectedMarker() + QString::fromLatin1(sealed.toBase64());
    return true;
}

UserPreferences readRecord(const QSettings &settings, bool report)
{
    const UserPreferences defaults;
    UserPreferences record;
    for (size_t i = 0; i < kFields.size(); ++i) {
        const Field &field = kFields[i];
        switch (field.kind) {
        case Kind::Integer:
            record.*field.integer =
                readInteger(settings, field, defaults.*field.integer, i, report);
            break;
        case Kind::Text: record.*field.text = settings.value(fieldKey(field)).toString(); break;
        case Kind::Credential: record.*field.text = readCredential(settings, field, nullptr); break;
        }
    }
    return record;
}

// The INI reader accepts nearly anything, so a damaged file (binary junk,
// broken lines) would be half-read and written back. Such a file loads as the
// defaults and is set aside before the next store writes a fresh one.
bool scanIni(QFile &file)
{
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return false;
    QTextCodec::ConverterState state;
    const QString text =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars > 0)
        return false;
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    for (const QStringRef &raw : lines) {
        const QStringRef line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return false;
            continue;
        }
        // Qt writes a key that is empty (from a stray "/=" line) as "=".
        if (line.indexOf(QLatin1Char('=')) < 0)
            return false;
    }
    return true;
}

// The log handler loads the settings for every line, so the scan runs only
// when the file has changed since the last verdict.
bool looksLikeIni(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    static QMutex mutex;
    static QString lastPath;
    static qint64 lastSize = -1;
    static QDateTime lastModified;
    static bool lastVerdict = true;
    QMutexLocker locker(&mutex);
    if (path == lastPath && info.size() == lastSize && info.lastModified() == lastModified)
        return lastVerdict;
    QFile file(path);
    const bool verdict = file.open(QIODevice::ReadOnly) && scanIni(file);
    lastPath = path;
    lastSize = info.size();
    lastModified = info.lastModified();
    lastVerdict = verdict;
    return verdict;
}

bool isUsable(const QSettings &settings)
{
    return settings.status() == QSettings::NoError && looksLikeIni(settings.fileName());
}

void reportUnusable(const QString &path)
{
    if (!gUnreadableReported.exchange(true))
        report(QStringLiteral("preferences: cannot read ") + path
               + QStringLiteral(", using the defaults"));
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("preferences: cannot write ") + path + QStringLiteral(" (") + reason
           + QStringLiteral("), the change is not stored");
}

struct Change
{
    QString key;
    QVariant value;  // invalid: remove the key
};

bool readWhole(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Applies the changes to a copy of the file and puts the copy in its place.
// The settings library never writes the file itself: after a failed write it
// keeps the unsaved change for that file and fails every later settings
// object on it, so a perfectly readable file would load as the defaults.
bool replaceFile(const QString &path, const QVector<Change> &changes, QString *error)
{
    const QFileInfo before(path);
    const bool existed = before.exists();
    const QDateTime previousTime = existed ? before.lastModified() : QDateTime();
    QByteArray bytes;
    if (existed && !readWhole(path, &bytes, error))
        return false;
    AppPaths::makePrivateFolder(before.absolutePath());
    // A name used only once, so the library's memory of a failed copy is never met again.
    const QString copyPath =
        path + QStringLiteral(".") + QString::number(QCoreApplication::applicationPid())
        + QStringLiteral("-") + QString::number(++gCopySerial) + QStringLiteral(".tmp");
    // The copy holds the settings as well: private before anything is in it.
    bool ok = AppPaths::makePrivateFile(copyPath, true) && writeWhole(copyPath, bytes, error);
    if (ok) {
        QSettings copy(copyPath, QSettings::IniFormat);
        copy.beginGroup(QStringLiteral("config"));
        for (const Change &change : changes) {
            if (change.value.isValid())
                copy.setValue(change.key, change.value);
            else
                copy.remove(change.key);
        }
        copy.endGroup();
        copy.sync();
        ok = copy.status() == QSettings::NoError;
        if (!ok)
            *error = QStringLiteral("the new file could not be written");
    }
    QByteArray updated;
    ok = ok && readWhole(copyPath, &updated, error);
    QFile::remove(copyPath);
    QFile::remove(copyPath + QStringLiteral(".lock"));
    if (!ok)
        return false;

    QSaveFile target(path);
    if (!target.open(QIODevice::WriteOnly)
        || !target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || target.write(updated) != updated.size() || !target.commit()) {
        *error = target.errorString();
        return false;
    }
    // Readers tell a changed file by its size and time; a rewrite of the
    // same size within one tick of the file system's clock must still show.
    // Each store's file is younger than the one before it and than any this
    // process stored before.
    qint64 newest = gLastStoreTime;
    if (existed)
        newest = qMax(newest, previousTime.toMSecsSinceEpoch());
    qint64 written = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    if (written <= newest) {
        written = newest + 1;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.setFileTime(QDateTime::fromMSecsSinceEpoch(written),
                             QFileDevice::FileModificationTime);
    }
    gLastStoreTime = written;
    return true;
}

}  // namespace

bool UserPreferences::operator==(const UserPreferences &other) const
{
    for (const Field &field : kFields) {
        if (field.kind == Kind::Integer) {
            if (this->*field.integer != other.*field.integer)
                return false;
        } else if (this->*field.text != other.*field.text) {
            return false;
        }
    }
    return true;
}

PreferencesUtils *PreferencesUtils::getInstance()
{
    return sharedInstance([] { return new PreferencesUtils; });
}

PreferencesUtils::PreferencesUtils()
{
    qRegisterMetaType<UserPreferences>("UserPreferences");
    qRegisterMetaType<UserHabit>("UserHabit");
    // Whichever thread asks first, later broadcasts are delivered on the
    // GUI thread's event loop.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    // The data folders and the files of the settings are the user's alone;
    // those an older run left open to others are tightened.
    AppPaths::makePrivateFolder(AppPaths::root());
    AppPaths::makePrivateFolder(AppPaths::dataDir());
    AppPaths::makePrivateFile(preferencesFilePath());
    AppPaths::makePrivateFile(habitFilePath());
}

QString PreferencesUtils::preferencesFilePath()
{
    return AppPaths::dataDir() + QStringLiteral("/") + QStringLiteral("preferences.ini");
}

QString PreferencesUtils::habitFilePath()
{
    return AppPaths::programStoreDir() + QStringLiteral("/") + QStringLiteral("user_habit_ini");
}

namespace {

// Habits stored beside the program before they moved to the data folder.
QString oldHabitFilePath()
{
    return AppPaths::programDir() + QStringLiteral("/") + QStringLiteral("user_habit_ini");
}

void readHabits(const QString &path, QMap<int, UserHabit> *habits)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("habit_website"));
    for (const QString &key : settings.childKeys()) {
        UserHabit habit;
        habit.serviceCategory = key.toInt();  // a key that is no number counts as 0
        habit.website = settings.value(key).toString();
        habits->insert(habit.serviceCategory, habit);
    }
    settings.endGroup();
    settings.beginGroup(QStringLiteral("habit_search_url"));
    for (const QString &key : settings.childKeys()) {
        const int category = key.toInt();
        auto it = habits->find(category);
        if (it == habits->end()) {
            UserHabit habit;  // category 0, empty web site, as it always was
            it = habits->insert(category, habit);
        }
        it->searchUrl = settings.value(key).toString();
    }
    settings.endGroup();
}

}  // namespace

QString PreferencesUtils::protectedMarker()
{
    return QStringLiteral("!dpapi!");
}

UserPreferences PreferencesUtils::getUserPreferences()
{
    bool readable = false;
    return getUserPreferences(&readable);
}

UserPreferences PreferencesUtils::getUserPreferences(bool *readable)
{
    QSettings settings(preferencesFilePath(), QSettings::IniFormat);
    if (!isUsable(settings)) {
        *readable = false;
        reportUnusable(preferencesFilePath());
        return UserPreferences();
    }
    *readable = true;
    settings.beginGroup(QStringLiteral("config"));
    const UserPreferences record = readRecord(settings, true);
    settings.endGroup();
    return record;
}

void PreferencesUtils::setUserPreferences(const UserPreferences &preferences)
{
    QStringList messages;
    writeUserPreferences(preferences, false, nullptr, &messages);
    for (const QString &message : qAsConst(messages))
        report(message);
    emit signalPreferencesChange(preferences);
}

bool PreferencesUtils::storeLogDay(const QString &day, QString *error)
{
    UserPreferences wanted;
    wanted.dataLog = day;
    UserPreferences stored;
    QStringList messages;
    if (!writeUserPreferences(wanted, true, &stored, &messages)) {
        *error = messages.value(0);
        return false;
    }
    QMetaObject::invokeMethod(
        this, [this, stored] { emit signalPreferencesChange(stored); }, Qt::QueuedConnection);
    return true;
}

QStringList PreferencesUtils::takeEarlyReports()
{
    QMutexLocker locker(&gReportMutex);
    gEarlyReportsTaken = true;
    QStringList reports;
    reports.swap(gEarlyReports);
    return reports;
}

// Works out the keys that differ from the file and writes them. With
// onlyLogDay, only `dataLog` is compared and written, and a file that cannot
// be read is left alone. Returns false when nothing could be stored; what is
// worth logging goes into *messages, to be logged once the lock is released.
bool PreferencesUtils::writeUserPreferences(const UserPreferences &preferences, bool onlyLogDay,
                                            UserPreferences *result, QStringList *messages)
{
    QMutexLocker locker(&gWriteMutex);
    const QString path = preferencesFilePath();
    if (!onlyLogDay && QFileInfo(path).isFile() && !looksLikeIni(path)) {
        // Keep the damaged file for whoever wants to look at it.
        const QString aside = path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        *messages << QStringLiteral("preferences: ") + path
                         + QStringLiteral(" is damaged, kept as ") + aside;
    }

    QVector<Change> changes;
    UserPreferences stored;
    {
        QSettings settings(path, QSettings::IniFormat);
        if (!isUsable(settings)) {
            *messages << cannotWrite(path, QStringLiteral("it cannot be read"));
            return false;
        }
        settings.beginGroup(QStringLiteral("config"));
        stored = readRecord(settings, false);
        for (const Field &field : kFields) {
            if (onlyLogDay && field.text != &UserPreferences::dataLog)
                continue;
            const QString key = fieldKey(field);
            switch (field.kind) {
            case Kind::Integer:
                if (stored.*field.integer != preferences.*field.integer) {
                    changes.append({key, preferences.*field.integer});
                    stored.*field.integer = preferences.*field.integer;
                }
                break;
            case Kind::Text:
                if (stored.*field.text != preferences.*field.text) {
                    changes.append({key, preferences.*field.text});
                    stored.*field.text = preferences.*field.text;
                }
                break;
            case Kind::Credential: {
                bool plainForm = false;
                const QString current = readCredential(settings, field, &plainForm);
                if (current == preferences.*field.text && !plainForm)
                    break;
                QString protectedValue;
                if (protectCredential(preferences.*field.text, &protectedValue)) {
                    changes.append({key, protectedValue});
                    stored.*field.text = preferences.*field.text;
                } else {
                    // Never fall back to the readable form.
                    changes.append({key, QVariant()});
                    (stored.*field.text).clear();
                    if (!gProtectFailureReported.exchange(true))
                        *messages << QStringLiteral("preferences: cannot protect ")
                                         + fieldKey(field)
                                         + QStringLiteral(", the value is not stored");
                }
                break;
            }
            }
        }
        settings.endGroup();
    }
    if (result)
        *result = stored;
    if (changes.isEmpty())
        return true;
    QString error;
    if (!replaceFile(path, changes, &error)) {
        *messages << cannotWrite(path, error);
        return false;
    }
    return true;
}

QMap<int, UserHabit> PreferencesUtils::getUserHabits()
{
    QMap<int, UserHabit> habits;
    // The old place first, so habits learnt there are kept; what was stored
    // since takes their place.
    const QString path = habitFilePath();
    const QString old = oldHabitFilePath();
    if (old != path && QFileInfo(old).isFile())
        readHabits(old, &habits);
    readHabits(path, &habits);
    if (!habits.contains(WebSearchCategory)) {
        const QString host = ServiceSettings::getInstance()->value(ServiceKey::WebSearchHost);
        UserHabit habit;
        habit.serviceCategory = WebSearchCategory;
        habit.website = QStringLiteral("https://") + host + QStringLiteral("/");
        habit.searchUrl = QStringLiteral("https://") + host + QStringLiteral("/s?ie=UTF-8&wd=*");
        habits.insert(WebSearchCategory, habit);
    }
    return habits;
}

void PreferencesUtils::addUserHabit(UserHabit habit)
{
    qDebug().noquote().nospace() << "addUserHabit";
    // Made private before the first habit is in it; later writes keep the mode.
    AppPaths::makePrivateFile(habitFilePath(), true);
    QSettings settings(habitFilePath(), QSettings::IniFormat);
    const QString key = QString::number(habit.serviceCategory);
    settings.beginGroup(QStringLiteral("habit_website"));
    settings.setValue(key, habit.website);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("habit_search_url"));
    settings.setValue(key, habit.searchUrl);
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // Once per file: every later habit would fail the same way.
        static QMutex reportedMutex;
        static QSet<QString> reported;
        QMutexLocker locker(&reportedMutex);
        if (!reported.contains(settings.fileName())) {
            reported.insert(settings.fileName());
            report(QStringLiteral("addUserHabit: cannot write ") + settings.fileName()
                   + QStringLiteral(", the habit is not stored"));
        }
    }
}

QMap<int, UserHabit> PreferencesUtils::updateUserHabit(int serviceCategory, QString website,
                                                       QString searchUrl)
{
    qDebug().noquote().nospace() << "updateUserHabit";
    UserHabit habit;
    habit.serviceCategory = serviceCategory;
    habit.website = website;
    habit.searchUrl = searchUrl;
    addUserHabit(habit);
    return getUserHabits();
}
