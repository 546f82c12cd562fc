/*
 * Drives the recogniser through whole sessions against a scripted C library and checks both the
 * signals it emits and the ordered log of SDK calls it makes. For each test init() writes the
 * service settings and clears the fake, create() builds a recogniser from them, and cleanup()
 * destroys it. Scripted errors, results and volumes go in through function pointers that
 * initTestCase() resolves once. The recogniser works on a thread of its own, so tests wait with
 * the QTRY macros before they read what a session left behind.
 */
#include "Sandbox.h"
#include "SpeechRec/SpeechRecognition.h"
#include "TestMain.h"

#include <QLibrary>
#include <QSignalSpy>
#include <QTextCodec>

#include <memory>

// The recogniser against a fake SDK library built beside the test.
class TestSpeechRecognition : public QObject
{
    Q_OBJECT
    QLibrary mFake{QStringLiteral(FAKE_SPEECH_SDK)};
    // Entry points of the fake that only the test uses. The signatures must match the C
    // definitions by hand, since resolving by name checks no types.
    void (*mReset)() = nullptr;
    void (*mSet)(const char *, int) = nullptr;
    void (*mSetVolume)(const char *) = nullptr;
    void (*mPushResult)(const char *) = nullptr;
    void (*mLog)(char *, int) = nullptr;
    std::unique_ptr<SpeechRecognition> mRec;

    // The buffer is as large as the fake's whole log, so nothing is cut. Bytes are read as
    // Latin-1, one character a byte, which keeps logged GB18030 text comparable.
    QStringList log()
    {
        QByteArray buffer(65536, '\0');
        mLog(buffer.data(), buffer.size());
        return QString::fromLatin1(buffer.constData()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Drops the login and upload lines that construction logs, so the first line is the first
    // session's begin. Without a session the list is empty.
    QStringList sessionLog()
    {
        QStringList lines = log();
        while (!lines.isEmpty() && !lines.first().startsWith(QLatin1String("begin ")))
            lines.removeFirst();
        return lines;
    }
    // Encodes text the way the SDK side sees it, for pushed results as well as for expected hot
    // words.
    static QByteArray gb(const QString &text)
    {
        return QTextCodec::codecForName("GB18030")->fromUnicode(text);
    }

    SpeechRecognition *create()
    {
        mRec = std::make_unique<SpeechRecognition>();
        // Set before any session starts, so tests don't wait out the normal interval between
        // result polls.
        mRec->setResultPollInterval(1);
        return mRec.get();
    }
    // Starts a session and waits until the worker takes audio.
    void started(SpeechRecognition *rec)
    {
        rec->setLanguage(QStringLiteral("zh_cn"), QStringLiteral("mandarin"));
        rec->prepare();
        rec->begin();
        // The command turns to Data only after the session has begun on the worker. Audio appended
        // earlier would test the queueing before a session instead.
        QTRY_COMPARE(rec->getCommand(), int(SpeechRecognition::Data));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(mFake.load(), qPrintable(mFake.errorString()));
        mReset = reinterpret_cast<void (*)()>(mFake.resolve("fake_reset"));
        mSet = reinterpret_cast<void (*)(const char *, int)>(mFake.resolve("fake_set"));
        mSetVolume = reinterpret_cast<void (*)(const char *)>(mFake.resolve("fake_set_volume"));
        mPushResult = reinterpret_cast<void (*)(const char *)>(mFake.resolve("fake_push_result"));
        mLog = reinterpret_cast<void (*)(char *, int)>(mFake.resolve("fake_log"));
        // A name missing from the library resolves to null, so this stops the run before a test
        // calls through it.
        QVERIFY(mReset && mSet && mSetVolume && mPushResult && mLog);
    }
    void init()
    {
        Sandbox::reset();
        // Must come before create(), because the constructor already logs in and uploads hot words
        // from these settings.
        Sandbox::writeServices(
            {{QStringLiteral("speechSdkLibrary"), QStringLiteral(FAKE_SPEECH_SDK)},
             {QStringLiteral("speechSdkAppId"), QStringLiteral("1a2b3c4d")},
             {QStringLiteral("speechSdkHotWords"), QString::fromUtf8("Voxmira,E盘")}});
        mReset();
    }
    // Runs after a failed test too. Destroying the recogniser here puts its logout line in the old
    // log, which the next init() clears.
    void cleanup() { mRec.reset(); }

    void constructionLogsInAndUploadsHotWords()
    {
        SpeechRecognition *rec = create();
        QVERIFY(rec->isRunning());
        const QStringList lines = log();
        QCOMPARE(lines.value(0), QStringLiteral("login appid = 1a2b3c4d, work_dir = ."));
        const QByteArray words = gb(QString::fromUtf8("Voxmira,E盘"));
        // The expected line rebuilds the fake's format of byte count and lower-case hex. The words
        // take 11 bytes in GB18030, nine ASCII characters and one two-byte character, hence 22 hex
        // digits.
        QCOMPARE(lines.value(1), QStringLiteral("upload userwords [sub = uup, dtt = userword] ")
                                     + QString::number(words.size()) + QLatin1Char(' ')
                                     + QString::fromLatin1(words.toHex()));
        // Logout happens in the destructor, so the recogniser has to go before the log is read.
        mRec.reset();
        QCOMPARE(log().last(), QStringLiteral("logout"));
    }

    void failedLoginStillStartsAndUploads()
    {
        mSet("login", 10102);
        // Registered before create(), since the message is logged during construction. The test
        // fails if it never comes.
        QTest::ignoreMessage(QtDebugMsg, "初始化讯飞引擎失败!");
        SpeechRecognition *rec = create();
        QVERIFY(rec->isRunning());
        QVERIFY(log().value(1).startsWith(QLatin1String("upload userwords")));
    }

    void missingLibrary()
    {
        // Replaces the settings from init() with a path where no library exists. Construction must
        // survive that, uploads return false, and begin() reports -1 through the error signal.
        Sandbox::writeServices(
            {{QStringLiteral("speechSdkLibrary"), Sandbox::root() + QStringLiteral("/none.so")}});
        SpeechRecognition *rec = create();
        QVERIFY(!rec->updateUserWords(QStringLiteral("a")));
        QSignalSpy errors(rec, &SpeechRecognition::signalRecError);
        rec->begin();
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 3000);
        QCOMPARE(errors.first().first().toInt(), -1);
    }

    void uploadResult_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("ok");
        QTest::newRow("accepted") << 0 << true;
        QTest::newRow("refused") << 11201 << false;
    }
    void uploadResult()
    {
        QFETCH(int, error);
        QFETCH(bool, ok);
        SpeechRecognition *rec = create();
        // Set after create(), so that the upload made during construction is still accepted and
        // only the explicit one meets the error.
        mSet("upload", error);
        QCOMPARE(rec->updateUserWords(QStringLiteral("alpha,beta")), ok);
    }

    void uploadReadsTheFile()
    {
        const QString path = Sandbox::programDir() + QStringLiteral("/userwords.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds UTF-8, while the upload is expected in GB18030, so this covers the
        // conversion as well as the reading.
        file.write(QString::fromUtf8("鼠标,语音").toUtf8());
        file.close();
        SpeechRecognition *rec = create();
        QVERIFY(rec->updateUserWordsFromFile(path));
        QVERIFY(
            log().last().endsWith(QString::fromLatin1(gb(QString::fromUtf8("鼠标,语音")).toHex())));
        QVERIFY(!rec->updateUserWordsFromFile(path + QStringLiteral(".missing")));
    }

    // Follows one session from start to end. The first chunk goes out with status 1, the next with
    // status 2, and an empty write with status 4 closes the audio. Each data write is followed by
    // a volume query and one result fetch; after the closing write results are fetched until the
    // fake answers status 5.
    void sessionFromPrepareToFinish()
    {
        SpeechRecognition *rec = create();
        QSignalSpy results(rec, &SpeechRecognition::signalRecResult);
        QSignalSpy volumes(rec, &SpeechRecognition::signalVolume);
        QSignalSpy finished(rec, &SpeechRecognition::signalRecFinish);
        // Pushed before the session begins, which works because the fake's QISRSessionBegin leaves
        // its result queue alone.
        mPushResult(gb(QString::fromUtf8("你")).constData());
        mPushResult(gb(QString::fromUtf8("你好")).constData());
        rec->setLanguage(QStringLiteral("zh_cn"), QStringLiteral("mandarin"));
        rec->prepare();
        rec->appendAudio("aa");  // queued, the worker is not woken for it
        rec->begin();
        QTRY_COMPARE(rec->getCommand(), int(SpeechRecognition::Data));
        rec->appendAudio("bb");
        rec->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 3000);
        QCOMPARE(
            sessionLog(),
            (QStringList{
                "begin sub = iat, domain = iat, language = zh_cn, accent = mandarin, sample_rate = 16000, "
                "result_type = plain, result_encoding = gb2312, vad_bos = 10000, vad_eos = 20000",
                "write aa status 1", "param volume 32",
                QString::fromUtf8("result ") + QString::fromLatin1(gb(QString::fromUtf8("你")))
                    + " status 0",
                "write bb status 2", "param volume 32",
                QString::fromUtf8("result ") + QString::fromLatin1(gb(QString::fromUtf8("你好")))
                    + " status 0",
                "write  status 4", "result (none) status 5", "end normal end"}));
        // Three fetches were logged but only two signals came: the null result at the end is not
        // passed on.
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(1).first().toString(), QString::fromUtf8("你好"));
        QCOMPARE(volumes.size(), 2);
        QCOMPARE(volumes.first().first().toInt(), 7);
        QCOMPARE(finished.size(), 1);
    }

    void droppedChunks_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("none") << int(SpeechRecognition::None);
        QTest::newRow("stop") << int(SpeechRecognition::Stop);
        QTest::newRow("cancel") << int(SpeechRecognition::Cancel);
    }
    // A chunk that arrives while the command is None, Stop or Cancel must be thrown away, not kept
    // for later. The command is set back to Data so that a second chunk can show what the worker
    // sends.
    void droppedChunks()
    {
        QFETCH(int, command);
        SpeechRecognition *rec = create();
        started(rec);
        rec->setCommand(command);
        rec->appendAudio("zz");
        rec->setCommand(SpeechRecognition::Data);
        rec->appendAudio("yy");
        // Status 1 marks the first chunk of a session, so "yy" carrying it shows that "zz" didn't
        // go before it. Waiting for "yy" also gives a wrongly queued "zz" time to appear.
        QTRY_VERIFY(sessionLog().contains(QStringLiteral("write yy status 1")));
        QVERIFY(!sessionLog().join(QLatin1Char('\n')).contains(QLatin1String("zz")));
    }

    void speakerDoneEndsAtOnce()
    {
        // The fake reports the speaker done on the first data write. The test never calls stop(),
        // so the session has to end by itself.
        mSet("endpointAtWrite", 1);
        SpeechRecognition *rec = create();
        QSignalSpy finished(rec, &SpeechRecognition::signalRecFinish);
        started(rec);
        rec->appendAudio("aa");
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 3000);
        // One result is still fetched before the closing write. It has status 0 because the fake
        // gives 5 only after that write, and nothing is fetched afterwards.
        QCOMPARE(sessionLog().mid(1),
                 (QStringList{"write aa status 1", "param volume 32", "result (none) status 0",
                              "write  status 4", "end normal end"}));
    }

    void volumeThatIsNoNumber()
    {
        mSetVolume("loud");
        SpeechRecognition *rec = create();
        QSignalSpy volumes(rec, &SpeechRecognition::signalVolume);
        started(rec);
        rec->appendAudio("aa");
        QTRY_VERIFY_WITH_TIMEOUT(!volumes.isEmpty(), 3000);
        // Text that doesn't parse still produces a signal, with volume 0.
        QCOMPARE(volumes.first().first().toInt(), 0);
    }

    // One row for each SDK call that can fail during a session. An empty message means that no
    // debug line is expected, as for a failed begin.
    void sdkErrors_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("begin") << QByteArray("begin") << 10108 << QString();
        QTest::newRow("write") << QByteArray("write") << 10109
                               << "handleData QISRAudioWrite ERROR!";
        QTest::newRow("param") << QByteArray("param") << 10110 << "handleData QISRGetParam ERROR!";
        QTest::newRow("result") << QByteArray("result") << 10111
                                << "handleData QISRGetResult ERROR!";
    }
    void sdkErrors()
    {
        QFETCH(QByteArray, entry);
        QFETCH(int, code);
        QFETCH(QString, message);
        SpeechRecognition *rec = create();
        QSignalSpy errors(rec, &SpeechRecognition::signalRecError);
        mSet(entry.constData(), code);
        if (!message.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, message.toUtf8().constData());
        rec->prepare();
        rec->begin();
        // A failed begin never reaches Data, so waiting for it would time out. The other calls are
        // made only once there is audio to send.
        if (entry != "begin") {
            QTRY_COMPARE(rec->getCommand(), int(SpeechRecognition::Data));
            rec->appendAudio("aa");
        }
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 3000);
        QCOMPARE(errors.first().first().toInt(), code);
        // Compared without waiting: the command must already be back to None when the error signal
        // is seen.
        QCOMPARE(rec->getCommand(), int(SpeechRecognition::None));
        // The session is closed after an error in the middle of it; a failed begin gave no session
        // to close.
        if (entry != "begin")
            QCOMPARE(sessionLog().last(), QStringLiteral("end normal end"));
        ThreadedLog::flush();  // the worker logged the ignored message before its error
    }

    // Cancels while stop() is still sending queued audio. At 20 ms a write, 50 chunks need about
    // 1000 ms, which leaves time for the cancel to land in the middle.
    void cancelDuringStop()
    {
        mSet("writeDelayMs", 20);  // the drain takes about a second
        SpeechRecognition *rec = create();
        QSignalSpy finished(rec, &SpeechRecognition::signalRecFinish);
        started(rec);
        QTest::qWait(20);  // the wake-up left over from prepare() finds nothing to do
        // Queue without waking the worker, so the whole queue drains under the stop.
        rec->setCommand(SpeechRecognition::Prepare);
        for (int i = 0; i < 50; ++i)
            rec->appendAudio("cc");
        rec->stop();
        // The first chunk has status 1, so a line with status 2 shows that the drain is under way
        // and past its first write.
        QTRY_VERIFY(sessionLog().count(QStringLiteral("write cc status 2")) >= 1);
        rec->cancel();
        QTRY_COMPARE(rec->getCommand(), int(SpeechRecognition::None));
        // Exactly one end line: stop and cancel together must not close the session twice.
        QTRY_COMPARE(sessionLog().count(QStringLiteral("end normal end")), 1);
        QCOMPARE(finished.size(), 0);
        const QStringList lines = sessionLog();
        // The queue was emptied, the last write went out, and nothing was fetched after it.
        QVERIFY(lines.filter(QStringLiteral("write cc")).size() < 49);
        // Index 0 is the begin line and a missing line gives -1, so a valid position is above 0.
        const int last = lines.indexOf(QStringLiteral("write  status 4"));
        QVERIFY(last > 0);
        QCOMPARE(lines.mid(last + 1), QStringList{QStringLiteral("end normal end")});
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
VOXMIRA_TEST_MAIN(TestSpeechRecognition)
#include "tst_speechrecognition.moc"
