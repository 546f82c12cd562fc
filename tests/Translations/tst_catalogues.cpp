/*
 * Checks the translation catalogues both as XML in the source tree and as compiled into the
 * program's resources. Once at the start the XML files are copied to a temporary directory and the
 * update script is run on the copies, so the checks on texts and markers compare against the
 * current sources. A list of exempt texts names those that are meant to stay as written. The
 * resource checks use neither the copies nor the list and look up sample texts through a real
 * translator.
 */
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// Base names shared by the copies, the test rows and the paths under translations; ".ts" is added
// where a file is opened.
const QStringList kCatalogues{QStringLiteral("lang_Zh"), QStringLiteral("lang_Zh_Tw"),
                              QStringLiteral("lang_Jp")};

QString sourceDir()
{
    return QStringLiteral(VOXMIRA_SOURCE_DIR);
}

struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type;  // "", "unfinished", "vanished" or "obsolete"
};

// Reads the entries in file order. A context name stays in force until the next one, and an entry
// is added when its translation element is reached, so one without that element is not returned.
// On failure error is filled and the entries read so far are returned; on success error is left as
// it was.
QList<Message> readCatalogue(const QString &path, QString *error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Refers to text inside the reader, so it may only be used until the reader moves on; each
        // branch compares before it reads.
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message{context, QString(), QString(), QString()};
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // Attributes belong to the current start element, so they are taken before
            // readElementText() moves on to its end.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            // Child elements inside a translation make this raise a parse error, which is then
            // reported through hasError().
            message.translation = xml.readElementText();
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return messages;
}

struct Exemption
{
    QString context;  // "*": any
    QString source;   // a trailing "*": a prefix
};

// Returns an empty list if the file can't be read; initTestCase() turns that into a failure.
QList<Exemption> readExemptions()
{
    QList<Exemption> list;
    QFile file(sourceDir() + QStringLiteral("/translations/untranslated.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return list;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Splits at the first tab, so later tabs belong to the source text. A line without a tab,
        // or with nothing before it, is skipped.
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0)
            list.append({line.left(tab), line.mid(tab + 1)});
    }
    return list;
}

// Both parts must match. A source of "Open*" covers "Open" and "Open file"; without the star the
// text must be equal. A source of just "*" leaves an empty prefix, which exempts every non-empty
// text of its context.
bool isExempt(const QList<Exemption> &exemptions, const Message &m)
{
    for (const Exemption &e : exemptions) {
        if (e.context != QLatin1String("*") && e.context != m.context)
            continue;
        if (e.source.endsWith(QLatin1Char('*')) ? m.source.startsWith(e.source.chopped(1))
                                                : m.source == e.source)
            return true;
    }
    return false;
}

// Vanished and obsolete entries stay in a catalogue after their text has left the sources, so they
// need no translation. Unfinished ones count as live.
bool isLive(const Message &m)
{
    return m.type != QLatin1String("vanished") && m.type != QLatin1String("obsolete");
}

QString describe(const Message &m)
{
    return m.context + QStringLiteral(": \"") + m.source.left(60) + QStringLiteral("\"");
}

}  // namespace

class TestCatalogues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTextTranslated_data();
    void everyTextTranslated();
    void argumentsKept_data();
    void argumentsKept();
    void compiledIntoResources_data();
    void compiledIntoResources();

private:
    // The directory and the copies in it are removed when the test object is destroyed.
    QTemporaryDir mUpdated;
    QList<Exemption> mExemptions;
};

void TestCatalogues::initTestCase()
{
    QVERIFY(mUpdated.isValid());
    mExemptions = readExemptions();
    // An empty list would make each exempt text look untranslated, so the run stops here with a
    // clearer message.
    QVERIFY2(!mExemptions.isEmpty(),
             "translations/untranslated.txt lists the texts that stay as written");
    // The catalogues as the sources would make them now: a text added to a
    // window without a translation shows up here unfinished.
    QStringList copies;
    for (const QString &name : kCatalogues) {
        const QString copy = mUpdated.filePath(name + QStringLiteral(".ts"));
        QVERIFY(QFile::copy(
            sourceDir() + QStringLiteral("/translations/") + name + QStringLiteral(".ts"), copy));
        // A copy takes over the permissions of its original, which may be read-only, and the
        // script has to write to it.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        copies << copy;
    }
    QProcess update;
    // Errors from the script land in the same output as the rest, so the failure message below
    // shows them.
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(QStringLiteral("sh"),
                 QStringList{sourceDir() + QStringLiteral("/tools/update-translations.sh")}
                     + copies);
    // False after two minutes, and also when the shell could not be started.
    QVERIFY(update.waitForFinished(120000));
    // The exit code means something only after a normal exit, so the status is checked first.
    QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0,
             update.readAll().constData());
}

void TestCatalogues::everyTextTranslated_data()
{
    QTest::addColumn<QString>("catalogue");
    for (const QString &name : kCatalogues)
        QTest::newRow(qPrintable(name)) << name;
}

void TestCatalogues::everyTextTranslated()
{
    QFETCH(QString, catalogue);
    QString error;
    const QList<Message> messages =
        readCatalogue(mUpdated.filePath(catalogue + QStringLiteral(".ts")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A catalogue that parses but holds hardly any entries would pass the checks below without
    // testing anything.
    QVERIFY(messages.size() > 100);
    QStringList missing;
    QStringList exemptButTranslated;
    for (const Message &m : messages) {
        if (!isLive(m))
            continue;
        // Both conditions are needed: an unfinished entry may already hold a text, and an entry
        // without a type may be empty.
        const bool finished = m.type.isEmpty() && !m.translation.isEmpty();
        // For exempt texts the check is reversed: an empty entry is fine even if unfinished, while
        // a translated one is reported so that list and catalogue don't contradict each other.
        if (isExempt(mExemptions, m)) {
            // these show their source in every language: no entry at all
            if (!m.translation.isEmpty())
                exemptButTranslated << describe(m);
        } else if (!finished) {
            missing << describe(m);
        }
    }
    // Failures are collected first, so one run names all the texts and not just the first.
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("without a finished translation (translate them, or list "
                                       "them in translations/untranslated.txt):\n")
                        + missing.join(QLatin1Char('\n'))));
    QVERIFY2(exemptButTranslated.isEmpty(),
             qPrintable(exemptButTranslated.join(QLatin1Char('\n'))));
}

void TestCatalogues::argumentsKept_data()
{
    everyTextTranslated_data();
}

void TestCatalogues::argumentsKept()
{
    // A lost or doubled %1 drops the value, or shows the bare marker.
    QFETCH(QString, catalogue);
    QString error;
    const QList<Message> messages =
        readCatalogue(mUpdated.filePath(catalogue + QStringLiteral(".ts")), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Takes one digit after the percent sign, so %1 and %2 are found but a form such as %n is not.
    const QRegularExpression marker(QStringLiteral("%\\d"));
    auto markers = [&](const QString &text) {
        QStringList found;
        auto it = marker.globalMatch(text);
        while (it.hasNext())
            found << it.next().captured();
        // Sorted because a translation may change the order: "%1 of %2" and "%2: %1" both give %1,
        // %2. A doubled marker still shows, since repeats are kept.
        found.sort();
        return found;
    };
    QStringList wrong;
    for (const Message &m : messages) {
        // Empty translations are skipped here; everyTextTranslated() deals with them.
        if (isLive(m) && !m.translation.isEmpty() && markers(m.source) != markers(m.translation))
            wrong << describe(m) + QStringLiteral(" -> \"") + m.translation + QStringLiteral("\"");
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// One translated text for each language, then two texts that must be absent. An empty expected
// value stands for no entry.
void TestCatalogues::compiledIntoResources_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Simplified Chinese") << "lang_Zh.qm"
                                        << "MainWindow1600"
                                        << "Custom Setting" << QString::fromUtf8("个性设置");
    QTest::newRow("Traditional Chinese") << "lang_Zh_Tw.qm"
                                         << "FeedbackDialog1600"
                                         << "Title:" << QString::fromUtf8("標題：");
    QTest::newRow("Japanese") << "lang_Jp.qm"
                              << "UpdateDialog1600"
                              << "OK" << QString::fromUtf8("確定");
    // Texts that stay as written have no entry: the translator gives nothing.
    QTest::newRow("window title") << "lang_Jp.qm"
                                  << "FeedbackDialog1600"
                                  << "Dialog" << QString();
    QTest::newRow("Chinese caption") << "lang_Zh_Tw.qm"
                                     << "MainWindow1600" << QString::fromUtf8("震动") << QString();
}

void TestCatalogues::compiledIntoResources()
{
    QFETCH(QString, file);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QTranslator translator;
    // Loads from the resources built into the test program, so a catalogue that was not compiled
    // in fails here.
    QVERIFY(translator.load(QStringLiteral(":/zh_res/res_lang/") + file));
    // The source is passed as UTF-8, which matters for the row whose source text is Chinese. A
    // missing entry gives a null string, which compares equal to the empty one expected.
    QCOMPARE(translator.translate(qPrintable(context), source.toUtf8().constData()), expected);
}

VOXMIRA_TEST_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
