/*
 * Holds what the shell implementations share: choosing the instance, normalizing addresses,
 * telling programs from documents, shortening text for people and delivering results later. The
 * helpers work on their arguments alone; the state kept here is the shared instance and an atomic
 * flag for Windows programs.
 */
#include "Platform/Shell.h"

#include "Platform/ShellJournal.h"
#include "Platform/ShellSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <atomic>

namespace {
#ifdef Q_OS_WIN
std::atomic<bool> gRunsWindowsPrograms{true};
#else
std::atomic<bool> gRunsWindowsPrograms{false};
#endif
}  // namespace

bool Shell::runsWindowsPrograms()
{
    return gRunsWindowsPrograms.load();
}

void Shell::setRunsWindowsProgramsForTest(bool runs)
{
    gRunsWindowsPrograms = runs;
}

Shell *Shell::instance()
{
    return sharedInstance([]() -> Shell * {
        if (qgetenv("VOXMIRA_SHELL").trimmed().toLower() == "journal")
            return new JournalShell;
        return new SystemShell;
    });
}

QString Shell::webAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // "name:" in front is a scheme unless the name is a host (it has a dot)
    // or what follows is a port.
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression port(QStringLiteral("^[0-9]+([/?#].*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = schemed.match(trimmed);
    bool hasScheme = false;
    if (match.hasMatch()) {
        const QString rest = match.captured(2);
        hasScheme =
            rest.startsWith(QLatin1String("//"))
            || (!match.captured(1).contains(QLatin1Char('.')) && !port.match(rest).hasMatch());
    }
    const QString full = hasScheme ? trimmed : QStringLiteral("http://") + trimmed;
    return QString::fromLatin1(QUrl(full, QUrl::TolerantMode).toEncoded());
}

QString Shell::readable(const QString &raw)
{
    // A line break from outside would start a line of its own in the
    // message or the log.
    QString target = raw;
    // One character replaces one, so the length is unchanged.
    for (QChar &c : target) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (target.size() <= kReadableChars)
        return target;
    // With a limit of 80 the head gets 60 and the tail 19, leaving one place for the ellipsis.
    // Where a cut falls inside a surrogate pair its remaining half is dropped, so the result can
    // be a little shorter.
    int head = kReadableChars * 3 / 4;
    int tail = kReadableChars - head - 1;
    // No character is split.
    if (target.at(head - 1).isHighSurrogate())
        --head;
    if (target.at(target.size() - tail).isLowSurrogate())
        --tail;
    return target.left(head) + QChar(0x2026) + target.right(tail);
}

bool Shell::isProgram(const QString &path)
{
    const QFileInfo info(path);
    // Folders often carry the executable bit too, hence the test for a file.
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A short file just yields fewer bytes: "#!" alone still counts as a script, an empty file as
    // no program.
    const QByteArray head = file.read(4);
    return head
               == QByteArrayLiteral("\x7f"
                                    "ELF")
           || head.startsWith("#!");
}

void Shell::answerLater(QObject *context, const ResultFunc &done, const Result &result)
{
    // Without a context there is no thread to answer on, so the result is dropped silently.
    if (!context || !done)
        return;
    // The callback and result are captured by value because the caller's objects may be gone when
    // the timer fires.
    QTimer::singleShot(0, context, [done, result] { done(result); });
}
