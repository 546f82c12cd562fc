/*
 * Plays synthesized speech into a virtual PulseAudio microphone and checks what RecordManager
 * delivers: loud enough, near the 16 kHz mono byte rate, and taken from the named source.
 * initTestCase starts the daemon and makes the speech file, or skips the test where a tool or the
 * daemon is not to be had. Sound arrives by signal while the test waits, and log messages go into
 * a shared list that tells afterwards which source and format were used. cleanupTestCase lets go
 * of the recorder before it ends the daemon.
 */
#include "Platform/AudioSource.h"
#include "Recorder/RecordManager.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "TestTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtEndian>

// The recorder through Qt Multimedia, against a private PulseAudio daemon whose only
// microphone-like source carries the maker's name.
namespace {
// Guards gLog, since Qt calls a message handler on whichever thread logs.
QMutex gLogMutex;
QStringList gLog;
// Must be set whenever capture is installed, because capture calls it unconditionally.
QtMessageHandler gPrevious = nullptr;
void capture(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    {
        // Held only for the append, so the previous handler runs without the lock.
        QMutexLocker locker(&gLogMutex);
        gLog << msg;
    }
    gPrevious(type, context, msg);
}
}  // namespace

class TestRecordPulse : public QObject
{
    Q_OBJECT

    QString mRuntime;
    // Stays false after a skip, and cleanupTestCase then leaves the recorder and the pid file
    // alone.
    bool mDaemon = false;
    // A member rather than a call to run(), which would block: the speech has to play while the
    // event loop collects sound.
    QProcess mPlayer;
    QString mSpeech;

    // Blocks until the program ends. False covers a program that did not start, ran past the time
    // limit, crashed or returned a non-zero code.
    bool run(const QString &program, const QStringList &args, int timeoutMs = 5000)
    {
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit
               && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        Sandbox::reset();
        mRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
            QSKIP("pulseaudio or pactl is not installed: the real-microphone test cannot run");
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("paplay")).isEmpty())
            QSKIP(
                "espeak-ng or paplay is not installed: no speech to play into the virtual microphone");
        // -n: no default script; the daemon lives in this test's own runtime folder.
        const bool started = run(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=yes"),
             QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix"),
             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=vspk"),
             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=vmicsink"),
             QStringLiteral("-L"),
             QStringLiteral("module-remap-source source_name=Ulvanta_mic master=vmicsink.monitor"),
             QStringLiteral("-L"), QStringLiteral("module-always-sink")},
            10000);
        // A successful launch is not enough: pactl is retried until the daemon answers it.
        mDaemon = started
                  && QTest::qWaitFor(
                      [this] { return run(QStringLiteral("pactl"), {QStringLiteral("info")}); },
                      TestTiming::ms(5000));
        if (!mDaemon)
            QSKIP(
                "no PulseAudio daemon could be started here: the real-microphone test cannot run");
        // Streams that name no device go to vspk, so only what is sent to vmicsink is heard by the
        // microphone.
        run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), QStringLiteral("vspk")});
        mSpeech = QDir(Sandbox::root()).filePath(QStringLiteral("speech.wav"));
        QVERIFY(run(QStringLiteral("espeak-ng"),
                    {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-s"),
                     QStringLiteral("150"), QStringLiteral("-w"), mSpeech,
                     QStringLiteral("hello world, this is the voice mouse speaking")}));
        AudioSource::setInstanceForTest(nullptr);
    }

    void cleanupTestCase()
    {
        if (mPlayer.state() != QProcess::NotRunning) {
            mPlayer.kill();
            mPlayer.waitForFinished(2000);
        }
        if (mDaemon) {
            RecordManager::getInstance()->releaseRecorder();
            QFile pidFile(mRuntime + QStringLiteral("/pulse/pid"));
            if (pidFile.open(QIODevice::ReadOnly)) {
                const qint64 pid = pidFile.readAll().trimmed().toLongLong();
                // Empty or unreadable text converts to 0, and "kill 0" would signal the test's own
                // process group.
                if (pid > 0)
                    run(QStringLiteral("kill"), {QString::number(pid)});
            }
        }
    }

    void recordsSpeechFromTheNamedSource()
    {
        gPrevious = qInstallMessageHandler(capture);
        RecordManager *rm = RecordManager::getInstance();
        QByteArray all;
        // With this as context the lambda runs in the test's thread, so the buffer needs no lock.
        connect(rm, &RecordManager::signalAudioData, this,
                [&all](const QByteArray &d) { all.append(d); });
        rm->startRecorder();
        // First bytes come 0.2 to 2 s after the start (longer on a loaded
        // machine); the speech is played only then, so a late start cannot
        // miss it. Then two seconds of sound are taken.
        QTRY_VERIFY_WITH_TIMEOUT(!all.isEmpty(), 8000);
        mPlayer.start(QStringLiteral("paplay"), {QStringLiteral("--device=vmicsink"), mSpeech});
        // Bytes from before playback are left out of the two seconds and of the rate.
        const int startBytes = all.size();
        QElapsedTimer timer;
        timer.start();
        QTRY_VERIFY_WITH_TIMEOUT(all.size() - startBytes >= 64000, 10000);
        const qint64 ms = timer.elapsed();
        rm->stopRecorder();
        qInstallMessageHandler(gPrevious);

        int peak = 0;
        // The bound i + 1 keeps an odd last byte from being read as half a sample. Widening to int
        // first lets -32768 become 32768.
        for (int i = 0; i + 1 < all.size(); i += 2)
            peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(all.constData() + i))));
        QVERIFY2(peak > 1000,
                 qPrintable(QStringLiteral("recorded sound is silent (peak %1)").arg(peak)));
        // 16 kHz mono 16-bit is 32000 bytes a second; a 44.1 kHz stereo stream would be 5.5 times that.
        const double rate = (all.size() - startBytes) * 1000.0 / qMax<qint64>(ms, 1);
        // 64000 bytes in 2000 ms give 32000, well under the limit of 80000; 44.1 kHz stereo would
        // give 176400.
        QVERIFY2(rate < 32000 * 2.5,
                 qPrintable(QStringLiteral("byte rate %1 is not 16 kHz mono").arg(rate)));
        QMutexLocker locker(&gLogMutex);
        // The match is on the whole message, not on a part of it.
        QVERIFY(gLog.contains(QStringLiteral("Mic Name:Ulvanta_mic")));
        QVERIFY(!gLog.contains(QStringLiteral("RecordManagerWorker: use defaultInputDevice")));
        QVERIFY(
            !gLog.contains(QStringLiteral("Default format not supported - trying to use nearest")));
    }
};

VOXMIRA_TEST_MAIN(TestRecordPulse)
#include "tst_recordpulse.moc"
