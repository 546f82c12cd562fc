/*
 * Checks how ServiceSettings reads its values, builds base URLs and hides secrets in text, and
 * that the services page lists the same rows as the code. Sandbox::reset() runs before each test
 * and each data row. A test that needs other values hands them to Sandbox::writeServices() and
 * then asks the settings for the result. The page is read by a small Markdown table parser and
 * compared as plain lines of text.
 */
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/ServiceSettings.h"

#include <QFile>

namespace {

// The rows of the services page's table whose header starts with
// firstColumn; each cell with its backticks taken off.
QList<QStringList> documentedTable(const QString &firstColumn)
{
    QFile file(QStringLiteral(SERVICES_DOC_PATH));
    // An unreadable page gives no rows, so the comparison in servicesPageListsTheTables() fails
    // instead of passing unnoticed.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QList<QStringList> rows;
    bool inTable = false;
    for (const QString &line : lines) {
        // A line without a leading bar ends the table, so rows of a later table with another
        // header are not collected.
        if (!line.startsWith(QLatin1Char('|'))) {
            inTable = false;
            continue;
        }
        QStringList cells = line.split(QLatin1Char('|'));
        // The bars at both ends of a row leave an empty first and last piece: "| a | b |" splits
        // into four, and the middle two are kept.
        cells = cells.mid(1, cells.size() - 2);
        for (QString &cell : cells) {
            cell = cell.trimmed();
            // The size check keeps a lone backtick from counting as both the opening and the
            // closing one.
            if (cell.size() >= 2 && cell.startsWith(QLatin1Char('`'))
                && cell.endsWith(QLatin1Char('`')))
                cell = cell.mid(1, cell.size() - 2);
        }
        // value(0) gives an empty string for a row without cells, where at(0) would be out of
        // range. The header and the dashed line under it are not collected.
        if (cells.value(0) == firstColumn)
            inTable = true;
        else if (inTable && !cells.value(0).startsWith(QLatin1Char('-')))
            rows.append(cells);
    }
    return rows;
}

}  // namespace

class TestServiceSettings : public QObject
{
    Q_OBJECT
private slots:
    void init() { Sandbox::reset(); }

    void defaultsNameNoRealHost()
    {
        ServiceSettings *settings = ServiceSettings::getInstance();
        QCOMPARE(settings->value(ServiceKey::WebSearchHost), QStringLiteral("websearch.invalid"));
        QCOMPARE(settings->intValue(ServiceKey::SpeechControlPort), 9721);
        QCOMPARE(settings->baseUrl(ServiceAddress::ZevazovivWsList),
                 QStringLiteral("https://wslist.zevazoviv.invalid"));
        // The prefix is the failure message, so a failing run names the row.
        for (const ServiceAddressRow &row : ServiceSettings::addressRows())
            QVERIFY2(QByteArray(row.defaultHost).endsWith(".invalid"), row.prefix);
        for (const ServiceKeyRow &row : ServiceSettings::keyRows()) {
            if (row.secret)
                QVERIFY2(QByteArray(row.defaultValue).isEmpty(), row.key);
        }
    }

    void readOnceUntilReload()
    {
        // The new values are expected below without a reload() here, so writeServices() has to
        // leave the settings up to date by itself.
        Sandbox::writeServices({{QStringLiteral("webSearchHost"), QStringLiteral("127.0.0.1:8080")},
                                {QStringLiteral("speechControlPort"), QStringLiteral("19721")}});
        ServiceSettings *settings = ServiceSettings::getInstance();
        QCOMPARE(settings->value(ServiceKey::WebSearchHost), QStringLiteral("127.0.0.1:8080"));
        QCOMPARE(settings->intValue(ServiceKey::SpeechControlPort), 19721);

        // Changing the file is not seen until the next reload.
        QSettings file(ServiceSettings::filePath(), QSettings::IniFormat);
        // Written straight to the file, the key needs its "services/" group; writeServices() takes
        // the bare name.
        file.setValue(QStringLiteral("services/webSearchHost"), QStringLiteral("other"));
        // Without sync() the change could still be only in memory, and the check for the old value
        // would prove nothing.
        file.sync();
        QCOMPARE(settings->value(ServiceKey::WebSearchHost), QStringLiteral("127.0.0.1:8080"));
        settings->reload();
        QCOMPARE(settings->value(ServiceKey::WebSearchHost), QStringLiteral("other"));
    }

    void numbersFallBackToTheDefault_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("read");
        // 161 differs from the default of 0 that the other rows expect, so it shows that the
        // written text was parsed.
        QTest::newRow("a number") << "161" << 161;
        QTest::newRow("not a number") << "on" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void numbersFallBackToTheDefault()
    {
        QFETCH(QString, written);
        QFETCH(int, read);
        Sandbox::writeServices({{QStringLiteral("bleWindowsVersion"), written}});
        QCOMPARE(ServiceSettings::getInstance()->intValue(ServiceKey::BleWindowsVersion), read);
    }

    void baseUrl_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("url");
        // A null QString means that the key is not written at all, so its default applies.
        QTest::newRow("defaults") << QString() << QString() << QString()
                                  << "http://appserver.invalid";
        QTest::newRow("host and port") << QString() << "127.0.0.1"
                                       << "8080"
                                       << "http://127.0.0.1:8080";
        QTest::newRow("scheme") << "https"
                                << "example.test" << QString() << "https://example.test";
        QTest::newRow("port 0 is the scheme's") << QString() << "h.test"
                                                << "0"
                                                << "http://h.test";
        QTest::newRow("port no number") << QString() << "h.test"
                                        << "x"
                                        << "http://h.test";
    }
    void baseUrl()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, url);
        QList<QPair<QString, QString>> values;
        // isNull() and not isEmpty(): an empty but non-null cell would be written as an empty
        // value.
        if (!scheme.isNull())
            values.append({QStringLiteral("appServerScheme"), scheme});
        if (!host.isNull())
            values.append({QStringLiteral("appServerHost"), host});
        if (!port.isNull())
            values.append({QStringLiteral("appServerPort"), port});
        Sandbox::writeServices(values);
        QCOMPARE(serviceBaseUrl(ServiceAddress::AppServer), url);
    }

    void servicesPageListsTheTables()
    {
        // Order counts: address rows come first, then key rows, each in the order of the code's
        // tables, and the page has to match.
        QStringList inCode;
        for (const ServiceAddressRow &row : ServiceSettings::addressRows())
            inCode.append(QStringList{QString::fromLatin1(row.prefix),
                                      QString::fromLatin1(row.defaultScheme),
                                      QString::fromLatin1(row.defaultHost)}
                              .join(QLatin1Char(' ')));
        // An empty default or a blank secret cell still gets its separating space, and the page's
        // cells are joined the same way, so blanks line up.
        for (const ServiceKeyRow &row : ServiceSettings::keyRows())
            inCode.append(QStringList{QString::fromLatin1(row.key),
                                      QString::fromUtf8(row.defaultValue),
                                      row.secret ? QStringLiteral("yes") : QString()}
                              .join(QLatin1Char(' ')));

        QStringList inDocs;
        // Columns after the third are free text for the reader and are not compared.
        for (const QStringList &cells : documentedTable(QStringLiteral("prefix")))
            inDocs.append(cells.mid(0, 3).join(QLatin1Char(' ')));
        for (const QStringList &cells : documentedTable(QStringLiteral("key")))
            inDocs.append(cells.mid(0, 3).join(QLatin1Char(' ')));
        QCOMPARE(inDocs, inCode);
    }

    void redactionHidesSecretsOnly()
    {
        ServiceSettings *settings = ServiceSettings::getInstance();
        const QString message = QStringLiteral("q=secret-longer&k=secret&host=visible.test");
        // Unset secrets are empty, and replacing an empty string would put stars between all the
        // characters.
        QCOMPARE(settings->redacted(message), message);  // nothing secret set

        Sandbox::writeServices(
            {{QStringLiteral("baiduTranslateKey"), QStringLiteral("secret")},
             {QStringLiteral("zevazovivAppSecret"), QStringLiteral("secret-longer")},
             {QStringLiteral("webSearchHost"), QStringLiteral("visible.test")}});
        // One secret is the start of the other. Replacing "secret" first would turn
        // "secret-longer" into "***-longer", so the longer one has to go first. The host is a
        // setting too, but no secret, and stays readable.
        QCOMPARE(settings->redacted(message), QStringLiteral("q=***&k=***&host=visible.test"));
    }
};

VOXMIRA_TEST_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
