/*
 * Checks text conversion through an OpenCC library loaded at run time, in two ways. The
 * realLibrary rows call Converter inside the test process, while the other conversions run in a
 * separate probe program, which is given a library, a configuration and a text. probe() turns its
 * output into a list of lines, and the tests compare the whole list, so the order of log messages,
 * library calls and results is checked along with the values.
 */
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/converter.h"

#include <QProcess>
#include <QRegularExpression>

namespace {
// Runs the probe in its own process: the library is tried once per process.
QStringList probe(const QString &library, const QString &config, const QString &text)
{
    QProcess process;
    // Its own data root, so its services.ini never reaches this process.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VOXMIRA_ROOT"), Sandbox::root() + QStringLiteral("/probe"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(CONVERTER_PROBE), {library, config, text});
    // A probe that cannot start, or runs past 20 seconds, yields this single line. It equals no
    // expected list, so the test fails with a readable message.
    if (!process.waitForFinished(20000))
        return {QStringLiteral("probe did not finish")};
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    // Handle values differ from run to run.
    out.replace(QRegularExpression(QStringLiteral("0x[0-9a-f]+")), QStringLiteral("<handle>"));
    QStringList lines = out.split(QLatin1Char('\n'));
    // Output ending in a newline splits into one extra empty entry. Only that last entry goes;
    // blank lines in between stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // A non-zero exit code becomes a line of its own. No expected list has one, so the comparison
    // fails even if the printed text is right.
    if (process.exitCode() != 0)
        lines << QStringLiteral("exit ") + QString::number(process.exitCode());
    return lines;
}
}  // namespace

class TestConverter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Sandbox::reset(); }

    // In this process: the system's OpenCC with the default settings.
    void realLibrary_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("simplified")
            << QString::fromUtf8("简体中文") << QString::fromUtf8("簡體中文");
        QTest::newRow("mixed") << QString::fromUtf8("Voxmira 鼠标")
                               << QString::fromUtf8("Voxmira 鼠標");
        QTest::newRow("already traditional")
            << QString::fromUtf8("繁體") << QString::fromUtf8("繁體");
        // QChar(0) is joined in separately because fromUtf8 on a plain literal stops at the first
        // NUL. The expected text has only the part before it.
        QTest::newRow("stops at NUL")
            << (QString::fromUtf8("中国") + QChar(0) + QString::fromUtf8("台湾"))
            << QString::fromUtf8("中國");
        QTest::newRow("empty") << QString() << QString();
    }
    void realLibrary()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // Without the library this fails the row instead of skipping it, so the system running the
        // tests must have it installed.
        QVERIFY2(Converter::isLoaded(), "libopencc.so.1.1 is not installed");
        Converter converter(Converter::configName().constData());
        QVERIFY(converter.config_loaded());
        QCOMPARE(converter.convert(input), expected);
        // A failed conversion turns config_loaded false, as the transcripts below show, so this
        // tells the empty result of the empty row from a failure.
        QVERIFY(converter.config_loaded());
    }

    // Here the library loads but the configuration does not. The transcript goes from
    // config_loaded false straight to destroy, with no result line.
    void realLibraryUnknownConfig()
    {
        const QStringList lines =
            probe(QStringLiteral("libopencc.so.1.1"), QStringLiteral("no-such-config.json"),
                  QString::fromUtf8("简体"));
        const QStringList expected = {
            QStringLiteral("isLoaded true"),
            QStringLiteral("isLoaded true"),
            QStringLiteral("log opencc_open failed"),
            QStringLiteral("config_loaded false"),
            QStringLiteral("destroy"),
            QStringLiteral("end"),
        };
        QCOMPARE(lines, expected);
    }

    // Against fake libraries: each row is the whole transcript of one process.
    void transcript_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("expected");

        // Common ending of the four rows whose library is unusable: no handle was opened, so there
        // is no fake close line.
        const QStringList notLoaded = {QStringLiteral("config_loaded false"),
                                       QStringLiteral("destroy"), QStringLiteral("end")};

        // The failure is logged once, before the first isLoaded line. The second call answers
        // false without a new log line, because the library is not tried again.
        QTest::newRow("library missing")
            << QStringLiteral("/nonexistent/libopencc.so") << QStringLiteral("s2t")
            << (QStringList{QStringLiteral("log lib openCC dll load fail"),
                            QStringLiteral("isLoaded false"), QStringLiteral("isLoaded false")}
                + notLoaded);
        QTest::newRow("no opencc_open")
            << QStringLiteral(FAKE_OPENCC_NO_OPEN) << QStringLiteral("s2t")
            << (QStringList{QStringLiteral("log dll resolve opencc_open fail"),
                            QStringLiteral("isLoaded false"), QStringLiteral("isLoaded false")}
                + notLoaded);
        // A missing opencc_close is noticed at load time, before any handle is opened that could
        // not be closed later.
        QTest::newRow("no opencc_close")
            << QStringLiteral(FAKE_OPENCC_NO_CLOSE) << QStringLiteral("s2t")
            << (QStringList{QStringLiteral("log dll resolve opencc_close fail"),
                            QStringLiteral("isLoaded false"), QStringLiteral("isLoaded false")}
                + notLoaded);
        QTest::newRow("no opencc_convert_utf8")
            << QStringLiteral(FAKE_OPENCC_NO_CONVERT) << QStringLiteral("s2t")
            << (QStringList{QStringLiteral("log dll resolve opencc_convert_utf8 fail"),
                            QStringLiteral("isLoaded false"), QStringLiteral("isLoaded false")}
                + notLoaded);
        // The same text is converted twice with one converter: one open, two conversions, one
        // close on destruction. Each returned buffer is released by the library's own function
        // before the result is printed.
        QTest::newRow("converts, released by the library")
            << QStringLiteral(FAKE_OPENCC) << QStringLiteral("s2t")
            << QStringList{QStringLiteral("isLoaded true"),
                           QStringLiteral("isLoaded true"),
                           QStringLiteral("fake open s2t"),
                           QStringLiteral("config_loaded true"),
                           QStringLiteral("log opencc_convert_utf8 start true<handle>"),
                           QStringLiteral("fake convert abc"),
                           QStringLiteral("fake free"),
                           QStringLiteral("result T:abc"),
                           QStringLiteral("config_loaded true"),
                           QStringLiteral("log opencc_convert_utf8 start true<handle>"),
                           QStringLiteral("fake convert abc"),
                           QStringLiteral("fake free"),
                           QStringLiteral("result T:abc"),
                           QStringLiteral("destroy"),
                           QStringLiteral("fake close"),
                           QStringLiteral("end")};
        // The same steps without the fake free lines: a library lacking its own release function
        // is still usable, unlike one lacking open, close or convert.
        QTest::newRow("converts, released with free")
            << QStringLiteral(FAKE_OPENCC_NO_FREE) << QStringLiteral("s2t")
            << QStringList{QStringLiteral("isLoaded true"),
                           QStringLiteral("isLoaded true"),
                           QStringLiteral("fake open s2t"),
                           QStringLiteral("config_loaded true"),
                           QStringLiteral("log opencc_convert_utf8 start true<handle>"),
                           QStringLiteral("fake convert abc"),
                           QStringLiteral("result T:abc"),
                           QStringLiteral("config_loaded true"),
                           QStringLiteral("log opencc_convert_utf8 start true<handle>"),
                           QStringLiteral("fake convert abc"),
                           QStringLiteral("result T:abc"),
                           QStringLiteral("destroy"),
                           QStringLiteral("fake close"),
                           QStringLiteral("end")};
        QTest::newRow("open fails: failed handle never closed")
            << QStringLiteral(FAKE_OPENCC) << QStringLiteral("open-fails")
            << QStringList{QStringLiteral("isLoaded true"),
                           QStringLiteral("isLoaded true"),
                           QStringLiteral("fake open open-fails"),
                           QStringLiteral("log opencc_open failed"),
                           QStringLiteral("config_loaded false"),
                           QStringLiteral("destroy"),
                           QStringLiteral("end")};
        // The handle is closed as soon as a conversion fails, before the empty result is printed.
        // The second call then gives an empty result without reaching the library, and destruction
        // has nothing left to close.
        const QStringList convertFails = {
            QStringLiteral("config_loaded true"),
            QStringLiteral("log opencc_convert_utf8 start true<handle>"),
            QStringLiteral("fake convert abc"),
            QStringLiteral("fake close"),
            QStringLiteral("result "),
            QStringLiteral("config_loaded false"),
            QStringLiteral("result "),
            QStringLiteral("destroy"),
            QStringLiteral("end")};
        QTest::newRow("convert returns null: closed once")
            << QStringLiteral(FAKE_OPENCC) << QStringLiteral("convert-null")
            << (QStringList{QStringLiteral("isLoaded true"), QStringLiteral("isLoaded true"),
                            QStringLiteral("fake open convert-null")}
                + convertFails);
        // A pointer with all bits set is not null, so a plain null test would miss it; both values
        // must lead to the same ending.
        QTest::newRow("convert returns all bits set: closed once")
            << QStringLiteral(FAKE_OPENCC) << QStringLiteral("convert-bits")
            << (QStringList{QStringLiteral("isLoaded true"), QStringLiteral("isLoaded true"),
                            QStringLiteral("fake open convert-bits")}
                + convertFails);
    }
    void transcript()
    {
        QFETCH(QString, library);
        QFETCH(QString, config);
        QFETCH(QStringList, expected);
        QCOMPARE(probe(library, config, QStringLiteral("abc")), expected);
    }

    void settingsDefaults()
    {
        // The test sandbox has no services.ini: the platform's own names apply.
        QCOMPARE(Converter::libraryName(), QStringLiteral("libopencc.so.1.1"));
        QCOMPARE(Converter::configName(), QByteArray("s2t.json"));
    }
};

VOXMIRA_TEST_MAIN(TestConverter)
#include "tst_converter.moc"
