#include "Utils/PreferencesUtils.h"

#include "Platform/AppPaths.h"
#include "Platform/DataProtection.h"
#include "Utils/LanguageTables.h"
#include "Utils/ServiceSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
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

constexpr Field intField(const char *key, int UserPreferences::*member,
                         int minimum = INT_MIN, int maximum = INT_MAX)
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
            qWarning().noquote().nospace() << "preferences: " << field.key << " " << value
                                           << " is out of range, using " << defaultValue;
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
        return QString(); // another account's value, or a damaged one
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
        case Kind::Text:
            record.*field.text = settings.value(fieldKey(field)).toString();
            break;
        case Kind::Credential:
            record.*field.text = readCredential(settings, field, nullptr);
            break;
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
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(),
                                                                     bytes.size(), &state);
    if (state.invalidChars > 0)
        return false;
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    for (const QStringRef &raw : lines) {
        const QStringRef line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return false;
            continue;
        }
        if (line.indexOf(QLatin1Char('=')) <= 0)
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
        qWarning().noquote().nospace() << "preferences: cannot read " << path
                                       << ", using the defaults";
}

} // namespace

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
    const QString dir = AppPaths::dataDir();
    if (!QDir(dir).exists())
        QDir().mkpath(dir);
}

QString PreferencesUtils::preferencesFilePath()
{
    return AppPaths::dataDir() + QStringLiteral("/") + QStringLiteral("preferences.ini");
}

QString PreferencesUtils::habitFilePath()
{
    return AppPaths::programDir() + QStringLiteral("/") + QStringLiteral("user_habit_ini");
}

QString PreferencesUtils::protectedMarker()
{
    return QStringLiteral("!dpapi!");
}

UserPreferences PreferencesUtils::getUserPreferences()
{
    QSettings settings(preferencesFilePath(), QSettings::IniFormat);
    if (!isUsable(settings)) {
        reportUnusable(preferencesFilePath());
        return UserPreferences();
    }
    settings.beginGroup(QStringLiteral("config"));
    const UserPreferences record = readRecord(settings, true);
    settings.endGroup();
    return record;
}

void PreferencesUtils::setUserPreferences(const UserPreferences &preferences)
{
    writeUserPreferences(preferences);
    emit signalPreferencesChange(preferences);
}

void PreferencesUtils::setUserPreferencesBroadcastLater(const UserPreferences &preferences)
{
    writeUserPreferences(preferences);
    QMetaObject::invokeMethod(
        this, [this, preferences] { emit signalPreferencesChange(preferences); },
        Qt::QueuedConnection);
}

void PreferencesUtils::writeUserPreferences(const UserPreferences &preferences)
{
    const QString path = preferencesFilePath();
    if (QFileInfo(path).isFile() && !looksLikeIni(path)) {
        // Keep the damaged file for whoever wants to look at it.
        const QString aside = path + QStringLiteral(".corrupt");
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            QFile::remove(path);
        qWarning().noquote().nospace() << "preferences: " << path
                                       << " is damaged, kept as " << aside;
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        if (isUsable(settings)) {
            settings.beginGroup(QStringLiteral("config"));
            const UserPreferences stored = readRecord(settings, false);
            for (const Field &field : kFields) {
                const QString key = fieldKey(field);
                switch (field.kind) {
                case Kind::Integer:
                    if (stored.*field.integer != preferences.*field.integer)
                        settings.setValue(key, preferences.*field.integer);
                    break;
                case Kind::Text:
                    if (stored.*field.text != preferences.*field.text)
                        settings.setValue(key, preferences.*field.text);
                    break;
                case Kind::Credential: {
                    bool plainForm = false;
                    const QString current = readCredential(settings, field, &plainForm);
                    if (current == preferences.*field.text && !plainForm)
                        break;
                    QString protectedValue;
                    if (protectCredential(preferences.*field.text, &protectedValue)) {
                        settings.setValue(key, protectedValue);
                    } else {
                        // Never fall back to the readable form.
                        settings.remove(key);
                        if (!gProtectFailureReported.exchange(true))
                            qWarning().noquote().nospace()
                                << "preferences: cannot protect " << field.key
                                << ", the value is not stored";
                    }
                    break;
                }
                }
            }
            settings.endGroup();
            settings.sync();
        } else {
            reportUnusable(path);
        }
    }
}

QMap<int, UserHabit> PreferencesUtils::getUserHabits()
{
    QMap<int, UserHabit> habits;
    QSettings settings(habitFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("habit_website"));
    for (const QString &key : settings.childKeys()) {
        UserHabit habit;
        habit.serviceCategory = key.toInt(); // a key that is no number counts as 0
        habit.website = settings.value(key).toString();
        habits.insert(habit.serviceCategory, habit);
    }
    settings.endGroup();
    settings.beginGroup(QStringLiteral("habit_search_url"));
    for (const QString &key : settings.childKeys()) {
        const int category = key.toInt();
        auto it = habits.find(category);
        if (it == habits.end()) {
            UserHabit habit; // category 0, empty web site, as it always was
            it = habits.insert(category, habit);
        }
        it->searchUrl = settings.value(key).toString();
    }
    settings.endGroup();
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
    QSettings settings(habitFilePath(), QSettings::IniFormat);
    const QString key = QString::number(habit.serviceCategory);
    settings.beginGroup(QStringLiteral("habit_website"));
    settings.setValue(key, habit.website);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("habit_search_url"));
    settings.setValue(key, habit.searchUrl);
    settings.endGroup();
    settings.sync();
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
