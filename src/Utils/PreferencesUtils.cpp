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
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QTextCodec>
#include <QTimer>
#include <QVector>

#include <array>
#include <atomic>
#include <climits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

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
// A record that could not be stored is tried again after this long.
std::atomic_int gRetryIntervalMs{10000};
// The shared store once it is made.
std::atomic<PreferencesUtils *> gMade{nullptr};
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

// Reads the group "config"; with believed, only those keys are read and
// every other setting takes its default.
UserPreferences readRecord(const QSettings &settings, bool report,
                           const QSet<QString> *believed = nullptr)
{
    const UserPreferences defaults;
    UserPreferences record;
    for (size_t i = 0; i < kFields.size(); ++i) {
        const Field &field = kFields[i];
        if (believed && !believed->contains(fieldKey(field)))
            continue;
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
// a torn last line) would be half-read and written back. Only the lines that
// parse are believed; every setting on another line loads as its default,
// and the next store writes a sound file from the lines kept.
struct Scan
{
    bool openable = true;  // false: the file is there but cannot be read
    bool damaged = false;  // some line does not parse
    QByteArray kept;       // the lines that parse, as they are in the file
    QSet<QString> keys;    // keys of "config" on those lines
    QStringList fellBack;  // settings whose line was left out
    quint64 serial = 0;    // tells one scan of the file from another
};

bool isUtf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// A key as the settings library names it: "[General]" is the top level,
// and a key may name its group itself ("config/dpiValue").
QString qualifiedKey(const QString &group, const QString &key)
{
    if (group.isEmpty() || group == QLatin1String("General"))
        return key;
    return group + QLatin1Char('/') + key;
}

Scan scanIni(const QByteArray &bytes)
{
    const QString configPrefix = QStringLiteral("config/");
    Scan scan;
    QString group;
    bool groupKnown = true;  // false after a group line that does not parse
    QStringList dropped;     // what the left-out lines of "config" name
    for (int start = 0; start < bytes.size();) {
        int end = bytes.indexOf('\n', start);
        // Every line the library writes ends with a line end: one without is torn.
        const bool whole = end >= 0;
        if (!whole)
            end = bytes.size();
        const QByteArray raw = bytes.mid(start, end - start);
        const QByteArray withEnd = bytes.mid(start, end - start + (whole ? 1 : 0));
        start = end + 1;
        const bool readable = whole && !raw.contains('\0') && isUtf8(raw);
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))
            || line.startsWith(QLatin1Char('#'))) {
            if (readable)
                scan.kept += withEnd;
            else if (!line.isEmpty() || raw.contains('\0'))
                scan.damaged = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            groupKnown = readable && line.endsWith(QLatin1Char(']'));
            if (groupKnown) {
                group = line.mid(1, line.size() - 2).trimmed();
                scan.kept += withEnd;
            } else {
                scan.damaged = true;
            }
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Qt writes a key that is empty (from a stray "/=" line) as "=".
        const QString key = (equals < 0 ? line : line.left(equals)).trimmed();
        const QString qualified = qualifiedKey(group, key);
        if (readable && equals >= 0 && groupKnown) {
            scan.kept += withEnd;
            if (qualified.startsWith(configPrefix))
                scan.keys.insert(qualified.mid(configPrefix.size()));
            continue;
        }
        scan.damaged = true;
        if (!groupKnown)
            dropped << key;
        else if (qualified.startsWith(configPrefix))
            dropped << qualified.mid(configPrefix.size());
    }
    // A torn line may hold only the start of its key.
    for (const Field &field : kFields) {
        const QString key = fieldKey(field);
        if (scan.keys.contains(key))
            continue;
        for (const QString &start : qAsConst(dropped)) {
            if (!start.isEmpty() && key.startsWith(start)) {
                scan.fellBack << key;
                break;
            }
        }
    }
    return scan;
}

// The log handler loads the settings for every line, so the scan runs only
// when the file has changed since the last one.
Scan scanOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Scan();
    static QMutex mutex;
    static QString lastPath;
    static qint64 lastSize = -1;
    static QDateTime lastModified;
    static Scan lastScan;
    QMutexLocker locker(&mutex);
    if (path == lastPath && info.size() == lastSize && info.lastModified() == lastModified)
        return lastScan;
    static quint64 serial = 0;
    QFile file(path);
    Scan scan;
    if (file.open(QIODevice::ReadOnly))
        scan = scanIni(file.readAll());
    else
        scan.openable = false;
    scan.serial = ++serial;
    lastPath = path;
    lastSize = info.size();
    lastModified = info.lastModified();
    lastScan = scan;
    return scan;
}

// A damaged file is read although the library reports a format error for it.
bool isUsable(const QSettings &settings, const Scan &scan)
{
    return scan.openable && (settings.status() == QSettings::NoError || scan.damaged);
}

// The keys a damaged file is believed for (null: every key).
const QSet<QString> *believedKeys(const Scan &scan)
{
    return scan.damaged ? &scan.keys : nullptr;
}

QString standIns(const Scan &scan)
{
    return QStringLiteral("the defaults stand in for ")
           + (scan.fellBack.isEmpty() ? QStringLiteral("no setting")
                                      : scan.fellBack.join(QStringLiteral(", ")));
}

// Once for each damaged state of the file, not with every load of it.
void reportDamage(const QString &path, const Scan &scan)
{
    static std::atomic<quint64> reported{0};
    if (reported.exchange(scan.serial) == scan.serial)
        return;
    report(QStringLiteral("preferences: ") + path + QStringLiteral(" is damaged, ")
           + standIns(scan));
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

// The settings file is read and written as UTF-8, as whoever edits it by
// hand writes it. What earlier versions stored holds only ASCII (Qt wrote
// every other character as an escape), which reads the same.
void useUtf8(QSettings *settings)
{
    settings->setIniCodec("UTF-8");
}

// Applies the changes to a copy of the file and puts the copy in its place.
// The settings library never writes the file itself: after a failed write it
// keeps the unsaved change for that file and fails every later settings
// object on it, so a perfectly readable file would load as the defaults.
// With base, the copy starts from those bytes instead of the file's.
bool replaceFile(const QString &path, const QVector<Change> &changes, const QByteArray *base,
                 QString *error)
{
    const QFileInfo before(path);
    const bool existed = before.exists();
    const QDateTime previousTime = existed ? before.lastModified() : QDateTime();
    QByteArray bytes;
    if (base)
        bytes = *base;
    else if (existed && !readWhole(path, &bytes, error))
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
        useUtf8(&copy);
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

// The damaged file under the name ".corrupt", beside the sound one that
// replaces it: a second name for it, which needs no room on a full disk, or
// else a copy. Empty when neither can be made.
QString keepAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
#ifdef Q_OS_UNIX
    // A second name for a symbolic link is one more link to the file that
    // gets mended: only a copy keeps the damaged bytes then.
    if (!QFileInfo(path).isSymLink()
        && ::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        return aside;
#endif
    if (QFile::copy(path, aside) && AppPaths::makePrivateFile(aside))
        return aside;
    QFile::remove(aside);
    return QString();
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
    // A store that failed is tried again by this timer.
    mRetryTimer = new QTimer(this);
    mRetryTimer->setSingleShot(true);
    connect(mRetryTimer, &QTimer::timeout, this, &PreferencesUtils::retryPending);
    // Whichever thread asks first, later broadcasts are delivered on the
    // GUI thread's event loop.
    if (QCoreApplication::instance()) {
        moveToThread(QCoreApplication::instance()->thread());
        // The last chance for a change that waits.
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &PreferencesUtils::retryPending);
    }
    // The data folders and the files of the settings are the user's alone;
    // those an older run left open to others are tightened.
    AppPaths::makePrivateFolder(AppPaths::root());
    AppPaths::makePrivateFolder(AppPaths::dataDir());
    AppPaths::makePrivateFile(preferencesFilePath());
    AppPaths::makePrivateFile(habitFilePath());
    removeLeftovers();
    gMade.store(this);
}

namespace {

// Whether the process is known to be gone; a process of another user, or
// one that cannot be asked, counts as running.
bool processIsGone(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && pid <= INT_MAX && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
#else
    Q_UNUSED(pid)
    return false;
#endif
}

}  // namespace

// A store killed half-way leaves its copy of the file (and the settings
// library's lock of it, or the library's own copy of the copy) behind. Those of this process's id come from an
// earlier process of the same id, since this one has stored nothing yet;
// a running instance's copy is never touched.
void PreferencesUtils::removeLeftovers()
{
    const QString name = QFileInfo(preferencesFilePath()).fileName();
    const QRegularExpression pattern(
        QLatin1Char('^') + QRegularExpression::escape(name)
        + QStringLiteral("\\.(\\d+)-\\d+\\.tmp(\\.lock|\\.[A-Za-z0-9]{6})?$"));
    QDir folder(AppPaths::dataDir());
    const qint64 own = QCoreApplication::applicationPid();
    int removed = 0;
    const QStringList entries = folder.entryList({name + QStringLiteral(".*.tmp*")},
                                                 QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        const QRegularExpressionMatch match = pattern.match(entry);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if ((pid == own || processIsGone(pid)) && folder.remove(entry))
            ++removed;
    }
    if (removed > 0)
        report(QStringLiteral("preferences: removed ") + QString::number(removed)
               + QStringLiteral(" files left by interrupted stores"));
}

QString PreferencesUtils::preferencesFilePath()
{
    return AppPaths::dataDir() + QStringLiteral("/") + QStringLiteral("preferences.ini");
}

QString PreferencesUtils::habitFilePath()
{
    return AppPaths::programStoreDir() + QStringLiteral("/") + QStringLiteral("user_habit_ini");
}

QString PreferencesUtils::driveFolder(QChar letter)
{
    const QString key = QString(letter.toUpper());
    QSettings settings(preferencesFilePath(), QSettings::IniFormat);
    useUtf8(&settings);
    const QString byDefault = key == QLatin1String("C") ? QStringLiteral("/") : QString();
    return settings.value(QStringLiteral("drives/") + key, byDefault).toString().trimmed();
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
    const QString path = preferencesFilePath();
    const Scan scan = scanOf(path);
    QSettings settings(path, QSettings::IniFormat);
    useUtf8(&settings);
    if (!isUsable(settings, scan)) {
        *readable = false;
        reportUnusable(path);
        return UserPreferences();
    }
    // What a damaged file still holds is the user's: it may be stored again.
    *readable = true;
    if (scan.damaged)
        reportDamage(path, scan);
    settings.beginGroup(QStringLiteral("config"));
    const UserPreferences record = readRecord(settings, true, believedKeys(scan));
    settings.endGroup();
    return record;
}

void PreferencesUtils::setUserPreferences(const UserPreferences &preferences)
{
    QStringList messages;
    const bool stored = writeUserPreferences(preferences, false, nullptr, &messages);
    for (const QString &message : qAsConst(messages))
        report(message);
    const bool firstFailure = noteStore(stored, preferences);
    emit signalPreferencesChange(preferences);
    if (firstFailure)
        emit signalStoreFailed();
}

bool PreferencesUtils::noteStore(bool stored, const UserPreferences &preferences)
{
    QMutexLocker locker(&mPendingMutex);
    if (stored) {
        mPending = false;
        mFailureTold = false;
        return false;
    }
    mPending = true;
    mPendingRecord = preferences;
    scheduleRetry(gRetryIntervalMs.load());
    if (mFailureTold)
        return false;
    mFailureTold = true;
    return true;
}

void PreferencesUtils::scheduleRetry(int msecs)
{
    QMetaObject::invokeMethod(
        this,
        [this, msecs] {
            if (!mRetryTimer->isActive() || mRetryTimer->remainingTime() > msecs)
                mRetryTimer->start(msecs);
        },
        Qt::QueuedConnection);
}

void PreferencesUtils::retryPending()
{
    UserPreferences record;
    {
        QMutexLocker locker(&mPendingMutex);
        if (!mPending)
            return;
        record = mPendingRecord;
    }
    QStringList messages;
    const bool stored = writeUserPreferences(record, false, nullptr, &messages);
    {
        QMutexLocker locker(&mPendingMutex);
        // A record that changed meanwhile is tried again.
        if (!stored || !mPending || !(mPendingRecord == record)) {
            if (mPending)
                scheduleRetry(stored ? 0 : gRetryIntervalMs.load());
            return;
        }
        mPending = false;
        mFailureTold = false;
    }
    // The failure was said before; only what went well is worth a line.
    for (const QString &message : qAsConst(messages))
        report(message);
    report(QStringLiteral("preferences: the change that could not be stored is stored now"));
}

void PreferencesUtils::setRetryIntervalForTest(int msecs)
{
    gRetryIntervalMs.store(msecs);
}

void PreferencesUtils::discardPendingForTest()
{
    PreferencesUtils *store = gMade.load();
    if (!store)
        return;
    QMutexLocker locker(&store->mPendingMutex);
    store->mPending = false;
    store->mFailureTold = false;
    store->mRetryTimer->stop();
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
    {
        // The file takes writes again: a change that waits goes in now,
        // with this day.
        QMutexLocker locker(&mPendingMutex);
        if (mPending) {
            mPendingRecord.dataLog = day;
            scheduleRetry(0);
        }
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
// be read or is damaged is left alone. A damaged file is kept aside and
// replaced by the lines of it that parse, with the changes. Returns false
// when nothing could be stored; what is worth logging goes into *messages,
// to be logged once the lock is released.
bool PreferencesUtils::writeUserPreferences(const UserPreferences &preferences, bool onlyLogDay,
                                            UserPreferences *result, QStringList *messages)
{
    QMutexLocker locker(&gWriteMutex);
    const QString path = preferencesFilePath();
    const Scan scan = scanOf(path);
    // The next store of the whole record mends the file.
    if (onlyLogDay && scan.damaged)
        return false;
    const QSet<QString> *believed = believedKeys(scan);

    QVector<Change> changes;
    UserPreferences stored;
    {
        QSettings settings(path, QSettings::IniFormat);
        useUtf8(&settings);
        if (!isUsable(settings, scan)) {
            *messages << cannotWrite(path, QStringLiteral("it cannot be read"));
            return false;
        }
        settings.beginGroup(QStringLiteral("config"));
        stored = readRecord(settings, false, believed);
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
                const QString current = believed && !believed->contains(key)
                                            ? QString()
                                            : readCredential(settings, field, &plainForm);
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
    if (changes.isEmpty() && !scan.damaged)
        return true;
    // Keep the damaged file for whoever wants to look at it.
    const QString aside = scan.damaged ? keepAside(path) : QString();
    QString error;
    if (!replaceFile(path, changes, scan.damaged ? &scan.kept : nullptr, &error)) {
        *messages << cannotWrite(path, error);
        return false;
    }
    if (scan.damaged) {
        *messages << QStringLiteral("preferences: ") + path + QStringLiteral(" is damaged, ")
                         + (aside.isEmpty() ? QStringLiteral("could not be kept")
                                            : QStringLiteral("kept as ") + aside)
                         + QStringLiteral(", ") + standIns(scan);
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
