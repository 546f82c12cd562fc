#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/LogHandler.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace {
QStringList logLines()
{
    QFile file(LogHandler::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
} // namespace

class TestLogHandler : public QObject
{
    Q_OBJECT
    QtMessageHandler mPrevious = nullptr;

private slots:
    void init()
    {
        // Deliver broadcasts that earlier tests left queued.
        QCoreApplication::sendPostedEvents();
        Sandbox::reset();
        LogHandler::setClockForTest([] { return at("2026-12-15 10:11:12.345"); });
        mPrevious = qInstallMessageHandler(messageHandler);
    }
    void cleanup()
    {
        qInstallMessageHandler(mPrevious);
        LogHandler::setClockForTest(nullptr);
    }

    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withContext");
        QTest::addColumn<QString>("line");
        const char *t = "2026-12-15 10:11:12.345";
        QTest::newRow("debug") << int(QtDebugMsg) << true
                               << QString::fromLatin1(t) + " Debug: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("warning") << int(QtWarningMsg) << true
                                 << QString::fromLatin1(t) + " Warning: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("critical") << int(QtCriticalMsg) << true
                                  << QString::fromLatin1(t) + " Critical: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("fatal") << int(QtFatalMsg) << true
                               << QString::fromLatin1(t) + " Fatal: File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("info, two blanks") << int(QtInfoMsg) << true
                                          << QString::fromLatin1(t) + "  File:(src/a.cpp) Line:(42) hello %2";
        QTest::newRow("no context") << int(QtDebugMsg) << false
                                    << QString::fromLatin1(t) + " Debug: File:() Line:(0) hello %2";
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(bool, withContext);
        QFETCH(QString, line);
        const QMessageLogContext context = withContext
                                               ? QMessageLogContext("src/a.cpp", 42, "void f()", "default")
                                               : QMessageLogContext();
        QCOMPARE(LogHandler::formatLine(at("2026-12-15 10:11:12.345"), QtMsgType(type), context,
                                        QStringLiteral("hello %2")),
                 line);
    }

    void writesThroughHandler()
    {
        QVERIFY(!QFile::exists(LogHandler::logFilePath())); // folder missing too
        qDebug().noquote().nospace() << "first " << 1;
        qWarning() << "second";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("2026-12-15 10:11:12.345 Debug: File:(")));
        QVERIFY(lines[0].contains(QStringLiteral("tst_loghandler.cpp) Line:(")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" first 1")));
        QVERIFY(lines[1].contains(QStringLiteral(" Warning: ")));
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().dataLog,
                 QStringLiteral("2026-12-15"));
    }

    void secretsNeverReachTheFile()
    {
        Sandbox::writeServices({{QStringLiteral("baiduTtsClientSecret"), QStringLiteral("S3cr3tValue")},
                                {QStringLiteral("baiduTtsClientId"), QStringLiteral("Cl1entId")}});
        qDebug().noquote().nospace() << "token?client_id=Cl1entId&client_secret=S3cr3tValue&x=1";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(QStringLiteral(" token?client_id=***&client_secret=***&x=1")),
                 qPrintable(lines[0]));
    }

    void dayRollOver()
    {
        qDebug() << "yesterday";
        qDebug() << "yesterday again";
        QCOMPARE(logLines().size(), 2);
        LogHandler::setClockForTest([] { return at("2026-12-16 00:00:00.001"); });
        qDebug().noquote() << "today";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith(QStringLiteral("2026-12-16 00:00:00.001 Debug:")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" today")));
        QCOMPARE(PreferencesUtils::getInstance()->getUserPreferences().dataLog,
                 QStringLiteral("2026-12-16"));
    }

    void freshInstallationRemovesOldFile()
    {
        qInstallMessageHandler(mPrevious);
        QDir().mkpath(Sandbox::root() + QStringLiteral("/Log"));
        QFile old(LogHandler::logFilePath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old line\r\n");
        old.close();
        qInstallMessageHandler(messageHandler);
        qDebug() << "new";
        QCOMPARE(logLines().size(), 1);
        QVERIFY(!logLines().first().contains(QStringLiteral("old line")));
    }

    void broadcastReceiverMessagesAreKept()
    {
        // A receiver of the day-change broadcast logs too; its line must land
        // in the new day's file, not be lost.
        PreferencesUtils *store = PreferencesUtils::getInstance();
        int received = 0;
        const auto connection = connect(store, &PreferencesUtils::signalPreferencesChange, this,
                                        [&](UserPreferences p) {
                                            ++received;
                                            qDebug().noquote() << "from receiver " + p.dataLog;
                                        });
        qDebug().noquote() << "starts the day";
        QTRY_COMPARE(received, 1);
        disconnect(connection);
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral(" starts the day")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" from receiver 2026-12-15")));
    }

    void unwritableSettingsDoNotWipeTheDay()
    {
        // Settings that cannot be stored: the day's file is started once,
        // not again with every line.
        QDir().mkpath(PreferencesUtils::preferencesFilePath());
        qDebug().noquote() << "one";
        qDebug().noquote() << "two";
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith(QStringLiteral(" one")));
        QVERIFY(lines[1].endsWith(QStringLiteral(" two")));
    }

    void threadsNeverInterleave()
    {
        const int perThread = 150;
        auto writer = [perThread](char tag) {
            return QThread::create([perThread, tag] {
                for (int i = 0; i < perThread; ++i)
                    qDebug().noquote().nospace() << tag << "-" << i << "-" << QString(60, QLatin1Char(tag));
            });
        };
        QThread *a = writer('a');
        QThread *b = writer('b');
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
        delete a;
        delete b;
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 2 * perThread);
        const QRegularExpression shape(QStringLiteral(
            "^2026-12-15 10:11:12\\.345 Debug: File:\\(.*\\) Line:\\(\\d+\\) ([ab])-\\d+-(a{60}|b{60})$"));
        for (const QString &line : lines) {
            const auto match = shape.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QCOMPARE(match.captured(2).at(0), match.captured(1).at(0));
        }
    }
};

VOXMIRA_TEST_MAIN(TestLogHandler)
#include "tst_loghandler.moc"
