/*
 * Plays a generated tone through the file-backed audio source and checks that it acts like a live
 * microphone: sound arrives in timed pieces, the capture then goes idle, and it stops when told.
 * The first test uses the shared AudioSource::instance(), so the WAV has to be on disk before a
 * capture starts. The second feeds unusable bytes to readWavFile and to a FileAudioSource of its
 * own, tying a failed parse to a capture that does not start.
 */
#include "FakeAudioSource.h"
#include "Platform/AudioSourceFile.h"
#include "Sandbox.h"
#include "TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

// VOXMIRA_AUDIO names a WAV file in the sandbox (see CMakeLists.txt).
class TestAudioSource : public QObject
{
    Q_OBJECT
private slots:
    void fileSourceFromEnvironment()
    {
        // The first five characters of the variable are a prefix and not part of the path; the
        // rest must show up in the device name below.
        const QString path = qEnvironmentVariable("VOXMIRA_AUDIO").mid(5);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QVector<qint16> tone = toneSamples(16000, 400);
        QVERIFY(writeWavFile(path, tone, 16000));

        AudioSource *source = AudioSource::instance();
        QCOMPARE(source->inputDevices().size(), 1);
        const AudioInputDevice device = source->defaultInputDevice();
        QVERIFY(device.name.contains(path));
        QAudioFormat format;
        format.setSampleRate(16000);
        format.setChannelCount(1);
        format.setSampleSize(16);
        format.setSampleType(QAudioFormat::SignedInt);
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setCodec(QStringLiteral("audio/pcm"));
        QVERIFY(source->isFormatSupported(device, format));

        QScopedPointer<AudioCapture> capture(source->createCapture(device, format));
        QVERIFY(capture);
        QIODevice *io = capture->start();
        QVERIFY(io);
        QCOMPARE(capture->state(), QAudio::ActiveState);
        QByteArray all;
        int reads = 0;
        connect(io, &QIODevice::readyRead, this, [&] {
            all += io->read(capture->bytesReady());
            ++reads;
        });
        QElapsedTimer clock;
        clock.start();
        // Two bytes per 16-bit sample: 400 ms at 16000 Hz is 6400 samples, so 12800 bytes are
        // awaited.
        QTRY_COMPARE_WITH_TIMEOUT(all.size(), tone.size() * 2, 3000);
        // Real time: 400 ms of sound takes about that long, in 40 ms pieces.
        QVERIFY(clock.elapsed() >= 300);
        // 400 ms in 40 ms pieces makes 10 reads; asking for 8 leaves room for pieces that arrive
        // merged on a busy machine.
        QVERIFY(reads >= 8);
        QCOMPARE(all,
                 QByteArray(reinterpret_cast<const char *>(tone.constData()), tone.size() * 2));
        // Running out of sound makes the capture idle, as opposed to stopped, which is the state
        // after stop().
        QTRY_COMPARE(capture->state(), QAudio::IdleState);
        capture->stop();
        QCOMPARE(capture->state(), QAudio::StoppedState);
    }

    void wavReader_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("not RIFF") << QByteArray("hello world, no wave here") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QByteArray floatWav =
            QByteArray::fromHex("52494646240000005741564566")
            + QByteArray::fromHex(
                "6d7420100000000300010080bb000000ee02000400200064617461000000000000");
        QTest::newRow("float samples") << floatWav << false;
    }
    void wavReader()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        const QString path = QDir(Sandbox::root()).filePath(QStringLiteral("x.wav"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QAudioFormat format;
        QByteArray data;
        QCOMPARE(readWavFile(path, &format, &data), ok);
        // A file that is no PCM WAV gives a capture that fails to start, as a broken microphone.
        FileAudioSource source(path);
        QScopedPointer<AudioCapture> capture(
            source.createCapture(source.defaultInputDevice(), format));
        // This holds for each row because all of them expect ok to be false; a row with a valid
        // WAV would need these last two checks made conditional. createCapture must still return
        // an object, since the failure is reported by start() and error().
        QVERIFY(!capture->start());
        QCOMPARE(capture->error(), QAudio::OpenError);
    }
};

VOXMIRA_TEST_MAIN(TestAudioSource)
#include "tst_audiosource.moc"
