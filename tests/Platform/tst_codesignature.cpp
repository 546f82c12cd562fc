// The installer check against a CA and publishers made for the test: only
// a file signed by the pinned publisher under the trusted CA passes; with
// either pin missing nothing does.

#include "TestCodeSigning.h"
#include "TestMain.h"
#include "TestTiming.h"

#include "Platform/CodeSignature.h"

#include <QDir>
#include <QFile>

// initTestCase fills the two members once, and the tests then share them: mSigning holds the CA,
// the publisher and the signing, mDir the folder the programs are written to. Tests go through
// check() when they need a verdict, and call CodeSignature::verify directly when the context's
// lifetime is the point.
class TestCodeSignature : public QObject
{
    Q_OBJECT

private:
    TestCodeSigning mSigning;
    QString mDir;

    // Turns the callback of CodeSignature::verify into a return value by running the event loop
    // until the answer is in. The callback writes to locals of this function, which is why the
    // context is a local too: when it goes, a late answer is dropped instead of writing to a dead
    // stack frame.
    CodeSignature::Result check(const QString &file, const QString &ca, const QString &pin)
    {
        QObject context;
        bool done = false;
        CodeSignature::Result result;
        CodeSignature::verify(file, ca, pin, &context, [&](const CodeSignature::Result &r) {
            result = r;
            done = true;
        });
        // The QTRY macro leaves its function with a plain return, which does not compile in one
        // that returns a Result, so it gets a lambda of its own. After 30 seconds the test is
        // marked failed and the default result is returned.
        [&]() { QTRY_VERIFY_WITH_TIMEOUT(done, 30000); }();
        return result;
    }

    // An existing file of that name is replaced. The QFile closes when it goes out of scope, so
    // the bytes are written out before the caller uses the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = mDir + QLatin1Char('/') + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        mDir = QDir::tempPath() + QStringLiteral("/files");
        QDir().mkpath(mDir);
        QVERIFY(mSigning.make(QDir::tempPath() + QStringLiteral("/signing")));
    }

    void fingerprintForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        const QString hex =
            QStringLiteral("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");
        QTest::newRow("plain") << hex << hex;
        QTest::newRow("colons, lower case") << QStringLiteral(
            "00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff:00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff")
                                            << hex;
        // A SHA-256 fingerprint has 64 hex digits; 62 is one byte short and gives an empty string.
        QTest::newRow("too short") << hex.left(62) << QString();
        QTest::newRow("not hex") << QString(hex).replace(0, 1, QStringLiteral("g")) << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void fingerprintForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalised);
        QCOMPARE(CodeSignature::normalisedFingerprint(text), normalised);
    }

    void verdicts_data()
    {
        QTest::addColumn<int>("file");  // 0 unsigned, 1 look-alike, 2 trusted publisher, 3 missing
        QTest::addColumn<bool>("withCa");
        QTest::addColumn<int>(
            "pin");  // 0 none, 1 the publisher's, 2 another, 3 the publisher's in colon form
        QTest::addColumn<bool>("trusted");
        QTest::newRow("trusted publisher") << 2 << true << 1 << true;
        QTest::newRow("trusted publisher, colon form pin") << 2 << true << 3 << true;
        QTest::newRow("unsigned") << 0 << true << 1 << false;
        QTest::newRow("look-alike under another CA") << 1 << true << 1 << false;
        QTest::newRow("another publisher pinned") << 2 << true << 2 << false;
        QTest::newRow("no CA configured") << 2 << false << 1 << false;
        QTest::newRow("no pin configured") << 2 << true << 0 << false;
        QTest::newRow("no file") << 3 << true << 1 << false;
    }
    void verdicts()
    {
        QFETCH(int, file);
        QFETCH(bool, withCa);
        QFETCH(int, pin);
        QFETCH(bool, trusted);
        // Kind 3 keeps this path, which is not written by any row. The trusted program has blanks
        // in its name, so the check must also cope with such paths.
        QString path = mDir + QStringLiteral("/missing.exe");
        if (file == 0)
            path = write(QStringLiteral("unsigned.exe"), TestCodeSigning::unsignedProgram());
        else if (file == 1)
            path = write(QStringLiteral("lookalike.exe"), mSigning.signedProgram(false));
        else if (file == 2)
            path =
                write(QStringLiteral("signed file with blanks.exe"), mSigning.signedProgram(true));
        // Pin 2 is 64 sevens, a well-formed fingerprint, so the refusal comes from the mismatch
        // and not from the format. Pin 3 is built from pairs of digits: i = 0 adds "ab", i = 2
        // adds ":cd", and so on to 32 pairs with 31 colons between them, 95 characters in lower
        // case.
        QString fingerprint;
        if (pin == 1)
            fingerprint = mSigning.publisherSha256();
        else if (pin == 2)
            fingerprint = QString(64, QLatin1Char('7'));
        else if (pin == 3)
            for (int i = 0; i < 64; i += 2)
                fingerprint += (i ? QStringLiteral(":") : QString())
                               + mSigning.publisherSha256().mid(i, 2).toLower();
        const CodeSignature::Result result =
            check(path, withCa ? mSigning.caFile() : QString(), fingerprint);
        QVERIFY2(result.trusted == trusted, qPrintable(result.detail));
        // A detail text is required with a pass as well as with a refusal.
        QVERIFY(!result.detail.isEmpty());
    }

    void contextGoneDropsTheAnswer()
    {
        const QString path = write(QStringLiteral("late.exe"), mSigning.signedProgram(true));
        bool called = false;
        auto *context = new QObject;
        CodeSignature::verify(path, mSigning.caFile(), mSigning.publisherSha256(), context,
                              [&](const CodeSignature::Result &) { called = true; });
        // No event loop runs between verify() and this line, so the context is gone before a
        // queued answer could be delivered.
        delete context;
        // Longer than a check takes: the answer would have come.
        QTest::qWait(TestTiming::ms(1500));
        QVERIFY(!called);
    }
};

VOXMIRA_TEST_MAIN(TestCodeSignature)
#include "tst_codesignature.moc"
