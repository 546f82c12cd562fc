// The log of a long dictation through the program's own message handler:
// the day's file stays within its bound however many running results come,
// a result of a megabyte is logged cut, and a service that sends running
// results as fast as it can leaves the day's earlier lines in place.
#include "PresenterRig.h"

#include "FakeSpeechEngine.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/LogHandler.h"
#include "WidgetPresenter/InputPresenter.h"
#include "WidgetPresenter/SpeechEngines.h"

#include <QFile>
#include <QFileInfo>

class TestDictationLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // What is tested is what the presenter logs of the results.
        SpeechEngines::setForTest({{0, &mEngine}, {3, &mEngine}});
        QVERIFY(mRig.setUp());
    }
    void cleanupTestCase() { SpeechEngines::setForTest({}); }

    void logStaysWithinItsBound()
    {
        mRig.newPresenter();
        mRig.presenter->startDictation();
        QTRY_VERIFY(mEngine.running);
        emit mEngine.signalBegin();
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        // Sentences of twenty words, each word a running result.
        constexpr int kResults = 100000;
        QString sentence;
        for (int i = 0; i < kResults; ++i) {
            sentence += QStringLiteral(" word") + QString::number(i % 1000);
            if (i % 20 == 19) {
                emit mEngine.signalResult(sentence);
                sentence.clear();
            } else {
                emit mEngine.signalFlushResult(sentence);
            }
        }
        const qint64 bounded = QFileInfo(LogHandler::logFilePath()).size();
        // A result as large as the recognition socket lets through (a final:
        // running results are logged only a few a second).
        emit mEngine.signalResult(QString(1024 * 1024, QLatin1Char('m')));
        const qint64 after = QFileInfo(LogHandler::logFilePath()).size();
        qInstallMessageHandler(previous);
        mRig.dropPresenter();
        qInfo().noquote() << "log after" << kResults << "running results:" << bounded
                          << "bytes; after a megabyte more:" << after;
        QVERIFY2(bounded <= LogHandler::DayLimit, qPrintable(QString::number(bounded)));
        QVERIFY2(after - bounded < 16 * 1024, qPrintable(QString::number(after - bounded)));
    }

    void talkativeServiceKeepsTheDaysFirstLine()
    {
        // One dictation of a service that sends running results as fast as
        // it can: only a few of them a second are logged, the final always.
        QFile::remove(LogHandler::logFilePath());
        mRig.newPresenter();
        mRig.presenter->startDictation();
        QTRY_VERIFY(mEngine.running);
        emit mEngine.signalBegin();
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        const QString first = QStringLiteral("the day's first line");
        qDebug().noquote() << first;
        constexpr int kResults = 80000;
        for (int i = 0; i < kResults; ++i)
            emit mEngine.signalFlushResult(QStringLiteral("running %1").arg(i));
        emit mEngine.signalResult(QStringLiteral("the final"));
        qInstallMessageHandler(previous);
        mRig.dropPresenter();
        QFile log(LogHandler::logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        qInfo().noquote() << "log after" << kResults << "running results:" << text.size()
                          << "bytes";
        QVERIFY(text.section(QStringLiteral("\r\n"), 0, 0).endsWith(first));
        QVERIFY(!text.contains(QStringLiteral("log trimmed")));
        QVERIFY(text.contains(QStringLiteral("InputPresenter::sendOutput  word:the final")));
    }

private:
    FakeSpeechEngine mEngine;
    PresenterRig mRig;
};

VOXMIRA_TEST_MAIN(TestDictationLog)
#include "tst_dictationlog.moc"
