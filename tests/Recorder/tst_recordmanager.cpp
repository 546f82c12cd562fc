#include "FakeAudioSource.h"
#include "Recorder/AudioRecorder.h"
#include "Recorder/RecordManager.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QDir>
#include <QSignalSpy>
#include <QThread>

class TestRecordManager : public QObject
{
    Q_OBJECT

private:
    // Every order sent so far has been handled once this returns.
    static void flush()
    {
        QObject context;
        QObject *onThread = new QObject;
        onThread->moveToThread(RecordManager::getInstance()->recordThread());
        QMetaObject::invokeMethod(
            onThread, [] {}, Qt::BlockingQueuedConnection);
        onThread->deleteLater();
    }
    void useSource(AudioSource *source)
    {
        RecordManager *rm = RecordManager::getInstance();
        rm->stopRecorder();
        rm->releaseRecorder();
        rm->setDeviceType(1);
        rm->setDeviceTypeSource(nullptr);
        flush();
        // Chunks the old capture sent before it stopped reach nobody of the next case.
        QCoreApplication::processEvents();
        AudioSource::setInstanceForTest(source);
    }
    QString mWav;
    QVector<qint16> mTone;

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        mWav = QDir(Sandbox::root()).filePath(QStringLiteral("tone.wav"));
        mTone = toneSamples(16000, 300);
        QVERIFY(writeWavFile(mWav, mTone, 16000));
    }
    void cleanupTestCase() { useSource(nullptr); }

    void choiceByName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("defaultIndex");
        QTest::addColumn<QString>("micName");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("openLink");    // what the controller says; 0: nothing handed in
        QTest::addColumn<QString>("chosen");  // empty: no capture
        const QStringList pirdenoSecond{QStringLiteral("Speakers"),
                                        QStringLiteral("USB Pirdeno Mic")};
        QTest::newRow("second has Pirdeno")
            << pirdenoSecond << 0 << QString() << 1 << 0 << pirdenoSecond.at(1);
        QTest::newRow("Ulvanta before Pirdeno")
            << QStringList{QStringLiteral("Pirdeno B"), QStringLiteral("Ulvanta A")} << 0
            << QString() << 1 << 0 << QStringLiteral("Pirdeno B");
        QTest::newRow("lower case is no match, default used")
            << QStringList{QStringLiteral("ulvanta mic"), QStringLiteral("Line in")} << 1
            << QString() << 1 << 0 << QStringLiteral("Line in");
        QTest::newRow("preferred name first")
            << QStringList{QStringLiteral("Ulvanta"), QStringLiteral("Headset X")} << 0
            << QStringLiteral("Headset") << 1 << 0 << QStringLiteral("Headset X");
        QTest::newRow("preferred name absent")
            << QStringList{QStringLiteral("Ulvanta"), QStringLiteral("Headset X")} << 1
            << QStringLiteral("Nothing") << 1 << 0 << QStringLiteral("Ulvanta");
        QTest::newRow("BLE mouse takes no default")
            << QStringList{QStringLiteral("Speakers")} << 0 << QString() << 2 << 0 << QString();
        QTest::newRow("BLE mouse with a matching device")
            << QStringList{QStringLiteral("Speakers"), QStringLiteral("Pirdeno")} << 0 << QString()
            << 2 << 0 << QStringLiteral("Pirdeno");
        QTest::newRow("no device at all")
            << QStringList() << -1 << QString() << 1 << 0 << QString();
        // The link changed since the type was stored: the controller's answer counts.
        QTest::newRow("BLE mouse opened, receiver stored")
            << QStringList{QStringLiteral("Speakers")} << 0 << QString() << 1 << 2 << QString();
        QTest::newRow("receiver opened, BLE mouse stored")
            << QStringList{QStringLiteral("Speakers")} << 0 << QString() << 2 << 1
            << QStringLiteral("Speakers");
    }
    void choiceByName()
    {
        QFETCH(QStringList, names);
        QFETCH(int, defaultIndex);
        QFETCH(QString, micName);
        QFETCH(int, deviceType);
        QFETCH(int, openLink);
        QFETCH(QString, chosen);
        FakeAudioSource source(names, defaultIndex, mWav);
        useSource(&source);
        RecordManager *rm = RecordManager::getInstance();
        QSignalSpy chunks(rm, &RecordManager::signalAudioData);
        QSignalSpy failed(rm, &RecordManager::signalRecorderFailed);
        rm->setDeviceType(deviceType);
        if (openLink != 0)
            rm->setDeviceTypeSource([openLink] { return openLink; });
        if (!micName.isEmpty())
            rm->setMicName(micName);
        rm->startRecorder();
        flush();
        QCOMPARE(source.createdOn(), chosen.isEmpty() ? QStringList() : QStringList{chosen});
        // Only the receiver's link records through here: a BLE mouse brings
        // its own audio, so no microphone there is no failure.
        const bool receiver = (openLink != 0 ? openLink : deviceType) == 1;
        if (chosen.isEmpty()) {
            // No capture: a chunk would come within three 20 ms ticks.
            QTest::qWait(TestTiming::ms(60));
            QCOMPARE(chunks.count(), 0);
        } else {
            QVERIFY(chunks.wait(2000));
        }
        QCOMPARE(failed.count(), chosen.isEmpty() && receiver ? 1 : 0);
        useSource(nullptr);
    }

    // The whole file arrives once, in order, on the GUI thread, in chunks of at most 8192 bytes.
    void fileSourceDeliversInOrder()
    {
        FileAudioSource source(mWav, 20);
        useSource(&source);
        RecordManager *rm = RecordManager::getInstance();
        QByteArray all;
        bool onGui = true;
        int largest = 0;
        QMetaObject::Connection c =
            connect(rm, &RecordManager::signalAudioData, this, [&](const QByteArray &d) {
                onGui = onGui && QThread::currentThread() == qApp->thread();
                largest = qMax(largest, d.size());
                all.append(d);
            });
        rm->startRecorder();
        QTRY_COMPARE_WITH_TIMEOUT(all.size(), mTone.size() * 2, 3000);
        disconnect(c);
        QVERIFY(onGui);
        QVERIFY(largest <= 8192);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mTone.constData()), mTone.size() * 2),
                 all);
        useSource(nullptr);
    }

    void startStopTwice()
    {
        FakeAudioSource source({QStringLiteral("Ulvanta")}, 0, mWav);
        useSource(&source);
        RecordManager *rm = RecordManager::getInstance();
        rm->stopRecorder();  // before any start: nothing exists to stop
        flush();
        QCOMPARE(source.createdOn().size(), 0);

        QSignalSpy chunks(rm, &RecordManager::signalAudioData);
        rm->startRecorder();
        rm->startRecorder();
        QVERIFY(chunks.wait(2000));
        QCOMPARE(source.starts(), 1);
        rm->stopRecorder();
        flush();
        QCoreApplication::processEvents();
        chunks.clear();
        // Stopped: a chunk would come within four 20 ms ticks.
        QTest::qWait(TestTiming::ms(80));
        QCOMPARE(chunks.count(), 0);

        rm->startRecorder();  // the stopped capture is started again, not made anew
        QVERIFY(chunks.wait(2000));
        QCOMPARE(source.starts(), 2);
        QCOMPARE(source.createdOn().size(), 1);

        rm->releaseRecorder();
        rm->startRecorder();  // after a release a new capture is made
        flush();
        QCOMPARE(source.createdOn().size(), 2);
        useSource(nullptr);
    }

    void audioRecorder_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("maker's microphone")
            << QStringList{QStringLiteral("Speakers"), QStringLiteral("Pirdeno X")}
            << QStringLiteral("Pirdeno X");
        QTest::newRow("default input")
            << QStringList{QStringLiteral("Speakers"), QStringLiteral("Line")}
            << QStringLiteral("Speakers");
    }
    // The single-thread recorder: opens, reads chunks of at most 4096 bytes, stops.
    void audioRecorder()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, chosen);
        FakeAudioSource source(names, 0, mWav);
        AudioSource::setInstanceForTest(&source);
        {
            AudioRecorder recorder;
            QSignalSpy status(&recorder, &AudioRecorder::openStatus);
            QSignalSpy chunks(&recorder, &AudioRecorder::signalReadyRead);
            recorder.start();
            QCOMPARE(status.count(), 1);
            QCOMPARE(status.first().first().toInt(), 1);
            QCOMPARE(source.createdOn(), QStringList{chosen});
            QVERIFY(recorder.isActive());
            QVERIFY(chunks.wait(2000));
            QVERIFY(chunks.first().first().toByteArray().size() <= 4096);
            recorder.stop();
            QVERIFY(!recorder.isActive());
        }
        AudioSource::setInstanceForTest(nullptr);
    }

    // A microphone without 16 kHz gets its nearest format: the chunks are then 48 kHz.
    void nearestFormat()
    {
        const QString wav48 = QDir(Sandbox::root()).filePath(QStringLiteral("tone48.wav"));
        const QVector<qint16> tone = toneSamples(48000, 100);
        QVERIFY(writeWavFile(wav48, tone, 48000));
        FakeAudioSource source({QStringLiteral("Ulvanta 48k")}, 0, wav48);
        useSource(&source);
        RecordManager *rm = RecordManager::getInstance();
        QByteArray all;
        QMetaObject::Connection c = connect(rm, &RecordManager::signalAudioData, this,
                                            [&all](const QByteArray &d) { all.append(d); });
        QTest::ignoreMessage(QtWarningMsg, "Default format not supported - trying to use nearest");
        rm->startRecorder();
        // 100 ms at 48 kHz is 9600 bytes, three times what 16 kHz would give.
        QTRY_COMPARE_WITH_TIMEOUT(all.size(), 9600, 3000);
        disconnect(c);
        useSource(nullptr);
    }

    void idleCaptureStartsAfresh_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("stop, then start") << true;
        QTest::newRow("start without a stop") << false;
    }
    // A capture whose source ran dry is idle, not running: the next dictation starts it anew.
    void idleCaptureStartsAfresh()
    {
        QFETCH(bool, stopFirst);
        FakeAudioSource source({QStringLiteral("Ulvanta")}, 0, mWav);
        useSource(&source);
        RecordManager *rm = RecordManager::getInstance();
        QByteArray all;
        QMetaObject::Connection c = connect(rm, &RecordManager::signalAudioData, this,
                                            [&all](const QByteArray &d) { all.append(d); });
        rm->startRecorder();
        QTRY_COMPARE_WITH_TIMEOUT(all.size(), mTone.size() * 2, 3000);
        QTest::qWait(80);  // the next 20 ms tick finds the file at its end

        if (stopFirst)
            rm->stopRecorder();
        rm->startRecorder();
        QTRY_COMPARE_WITH_TIMEOUT(all.size(), mTone.size() * 4, 3000);
        QCOMPARE(source.starts(), 2);
        QCOMPARE(source.createdOn().size(), 1);
        disconnect(c);
        useSource(nullptr);
    }

    // A device listed but unusable (as Qt lists one with no sound server) gives no chunks.
    void unusableDevice()
    {
        FakeAudioSource source({QString()}, 0,
                               QDir(Sandbox::root()).filePath(QStringLiteral("missing.wav")));
        useSource(&source);
        RecordManager *rm = RecordManager::getInstance();
        QSignalSpy chunks(rm, &RecordManager::signalAudioData);
        QSignalSpy failed(rm, &RecordManager::signalRecorderFailed);
        rm->startRecorder();
        rm->startRecorder();  // the error stays: the second start fails as well
        flush();
        QCOMPARE(source.createdOn().size(), 1);
        // Nothing to read from: a chunk would come within three 20 ms ticks.
        QTest::qWait(TestTiming::ms(60));
        QCOMPARE(chunks.count(), 0);
        // Each start tells that it found nothing to record from.
        QCOMPARE(failed.count(), 2);
        useSource(nullptr);
    }
};

VOXMIRA_TEST_MAIN(TestRecordManager)
#include "tst_recordmanager.moc"
