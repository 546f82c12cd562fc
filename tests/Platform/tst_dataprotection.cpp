/*
 * Exercises the AES-GCM protection of stored values: sealing and opening, a new nonce for each
 * seal, the key file's size and mode, and the refusal of values or keys that do not fit. The key
 * lives in a file which protect() creates when it is missing, while unprotect() must not create
 * it. The tests share that file through the sandbox, so the sandbox is cleared before each of
 * them.
 */
#include "Platform/AppPaths.h"
#include "Platform/DataProtectionAesGcm.h"
#include "Sandbox.h"
#include "TestMain.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

class TestDataProtection : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. missingKeyIsNotCreatedByUnprotect depends on it to
    // begin without a key file.
    void init() { Sandbox::clear(); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ascii") << QByteArray("dXNlcg==");
        QTest::newRow("utf8") << QString::fromUtf8("密码 パス").toUtf8();
        // The length is given because the text starts with a zero byte; without it the array would
        // be empty.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff", 3);
        QTest::newRow("long") << QByteArray(5000, 'x');
    }
    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        AesGcmDataProtection protection;
        QByteArray sealed;
        QVERIFY(protection.protect(plain, &sealed));
        // A byte array counts as containing the empty one, so this check would fail for the empty
        // row.
        if (!plain.isEmpty())
            QVERIFY(!sealed.contains(plain));
        QByteArray opened;
        QVERIFY(protection.unprotect(sealed, &opened));
        QCOMPARE(opened, plain);
    }

    void freshNonceEveryTime()
    {
        AesGcmDataProtection protection;
        QByteArray a, b;
        QVERIFY(protection.protect("same", &a));
        QVERIFY(protection.protect("same", &b));
        QVERIFY(a != b);
    }

    void keyFileIsPrivate()
    {
        AesGcmDataProtection protection;
        QByteArray sealed;
        QVERIFY(protection.protect("x", &sealed));
        struct stat st
        {};
        QCOMPARE(::stat(QFile::encodeName(AesGcmDataProtection::keyFilePath()).constData(), &st),
                 0);
        // The mask drops the file type bits, leaving read and write for the owner alone.
        QCOMPARE(st.st_mode & 0777, 0600u);
        // 32 bytes are a 256-bit key.
        QCOMPARE(QFileInfo(AesGcmDataProtection::keyFilePath()).size(), 32);
    }

    void rejectsDamagedOrForeignValues_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("flipped cipher byte") << 0;
        QTest::newRow("flipped tag byte") << 1;
        QTest::newRow("truncated") << 2;
        QTest::newRow("other key") << 3;
        QTest::newRow("key readable by others") << 4;
    }
    void rejectsDamagedOrForeignValues()
    {
        QFETCH(int, damage);
        AesGcmDataProtection protection;
        QByteArray sealed;
        QVERIFY(protection.protect("secret value", &sealed));
        const QString keyPath = AesGcmDataProtection::keyFilePath();
        switch (damage) {
        // Flipping one bit keeps the length as it was, so the change can be noticed only by the
        // authentication.
        case 0: sealed[14] = char(sealed[14] ^ 1); break;
        case 1: sealed[sealed.size() - 1] = char(sealed[sealed.size() - 1] ^ 1); break;
        case 2: sealed.truncate(20); break;
        case 3: {
            // A value sealed under an earlier (or another user's) key.
            QVERIFY(QFile::remove(keyPath));
            QByteArray other;
            // Sealing again creates a new key file, so the value below meets a wrong key and not a
            // missing one. This needs protect() to look for the file again instead of keeping the
            // first key in memory.
            QVERIFY(protection.protect("other", &other));
            break;
        }
        case 4:
            // Value and key still match here; the mode 0604 alone must lead to the refusal.
            QVERIFY(QFile::setPermissions(keyPath,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
            break;
        }
        // A preset text shows that a failed unprotect() leaves the caller's output as it was.
        QByteArray opened("untouched");
        QVERIFY(!protection.unprotect(sealed, &opened));
        QCOMPARE(opened, QByteArray("untouched"));
    }

    void missingKeyIsNotCreatedByUnprotect()
    {
        AesGcmDataProtection protection;
        QByteArray sealed(40, 'a');
        QByteArray opened;
        QVERIFY(!protection.unprotect(sealed, &opened));
        QVERIFY(!QFile::exists(AesGcmDataProtection::keyFilePath()));
    }
};

VOXMIRA_TEST_MAIN(TestDataProtection)
#include "tst_dataprotection.moc"
