// The system shell over real files and programs in a folder of the test,
// with the sandbox's recording stand-in as the desktop's opener.
#include "Platform/ShellSystem.h"
#include "Sandbox.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <optional>

namespace {

// Waits for the answer of one open.
class Answer : public QObject
{
public:
    // Empty until the callback has run, which keeps "no answer yet" apart from a refusal: that is
    // a Result whose opened is false.
    std::optional<Shell::Result> result;
    // The function writes through this, so the Answer has to live until the open is done. The
    // tests pass the same object as the receiver.
    Shell::ResultFunc func()
    {
        return [this](const Shell::Result &r) { result = r; };
    }
    // Runs the event loop until the result is there, for at most 10 seconds. An answer that came
    // before the call counts too, since the stored value is checked and not a signal.
    bool wait()
    {
        return QTest::qWaitFor([this] { return result.has_value(); }, 10000);
    }
};

// A failing QVERIFY leaves only this helper: the test is marked as failed, but its caller runs on.
void writeFile(const QString &path, const QByteArray &content, bool executable)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closed before anyone may start it: the content is flushed, and Linux refuses to execute a
    // file that is still open for writing.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

}  // namespace

// Each open is checked from two sides: the Answer holds what the caller is told, and Sandbox holds
// the calls that reached the opener. The folder and the shell are shared by all tests, so files
// made by one row are still there for the next.
class TestShell : public QObject
{
    Q_OBJECT
    QTemporaryDir mFolder;
    SystemShell mShell;

    QString at(const QString &name) const { return mFolder.path() + QLatin1Char('/') + name; }

private slots:
    // Runs before each test function and each data row. Without it the exact comparisons of the
    // opener's calls would see those of earlier rows, and the status set by failuresSayWhy would
    // carry over.
    void init()
    {
        Sandbox::clearOpenerCalls();
        Sandbox::setOpenerAnswer(0);
    }

    void webAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("no scheme") << "www.example.com"
                                   << "http://www.example.com";
        // Read strictly as a URL, the text before the colon would be the scheme; here it has to be
        // taken as a host with a port.
        QTest::newRow("host and port") << "example.com:8080/a"
                                       << "http://example.com:8080/a";
        QTest::newRow("name and port") << "localhost:8080"
                                       << "http://localhost:8080";
        QTest::newRow("blanks around") << "  www.example.com/x  "
                                       << "http://www.example.com/x";
        QTest::newRow("https stays") << "https://news.example/today"
                                     << "https://news.example/today";
        QTest::newRow("mailto stays") << "mailto:someone@example.com"
                                      << "mailto:someone@example.com";
        QTest::newRow("encoded as a URL") << "www.example.com/a b"
                                          << "http://www.example.com/a%20b";
        QTest::newRow("nothing") << "   " << QString();
    }
    void webAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        QCOMPARE(Shell::webAddress(address), opened);
    }

    // What reaches the desktop's opener, and what is started without it.
    void opens_data()
    {
        QTest::addColumn<QString>("name");  // made in the folder; empty: none
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("viaOpener");  // else started as a program
        // The script leaves its mark beside itself, found through $0, so the test sees the start
        // whatever working directory the program was given.
        const QByteArray script = "#!/bin/sh\necho started > \"$(dirname \"$0\")/ran\"\n";
        QTest::newRow("program without a dot") << "mytool" << script << true << false << false;
        // If the path ever went through a shell unquoted, this name would run touch and leave a
        // file called pwned, which opens() looks for at its end.
        QTest::newRow("file with blanks and shell signs")
            << "notes; $(touch pwned) & 'x' #1.txt" << QByteArray("text") << false << false << true;
        // The executable bit alone must not get a text document started as a program.
        QTest::newRow("document with the executable bit")
            << "report.txt" << QByteArray("just text") << true << false << true;
        QTest::newRow("folder") << "a folder" << QByteArray() << false << true << true;
    }
    void opens()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, folder);
        QFETCH(bool, viaOpener);
        // The prefix is the character code of the tag's first letter: "program without a dot"
        // begins with p, 112, so the file is called 112mytool.
        const QString path = at(QString::number(QTest::currentDataTag()[0]) + name);
        if (folder)
            QVERIFY(QDir().mkpath(path));
        else
            writeFile(path, content, executable);

        Answer answer;
        mShell.openPath(path, &answer, answer.func());
        QVERIFY(answer.wait());
        QVERIFY2(answer.result->opened, qPrintable(answer.result->reason));
        if (viaOpener) {
            // One call with the path unchanged: blanks and shell signs arrive as a single
            // argument.
            QCOMPARE(Sandbox::openerCalls(), QStringList{path});
        } else {
            // The answer may come before the script has written its file, so the file is waited
            // for.
            QTRY_VERIFY(QFile::exists(at(QStringLiteral("ran"))));
            QVERIFY(Sandbox::openerCalls().isEmpty());
        }
        QVERIFY(!QFile::exists(at(QStringLiteral("pwned"))));
        // A shell's touch would write to its working directory, which may be the test's own and
        // not the folder.
        QVERIFY(!QFile::exists(QDir::currentPath() + QStringLiteral("/pwned")));
    }

    void addressGoesToOpener()
    {
        Answer answer;
        mShell.openAddress(QStringLiteral("www.example.com"), &answer, answer.func());
        QVERIFY(answer.wait());
        QVERIFY(answer.result->opened);
        QCOMPARE(Sandbox::openerCalls(), QStringList{QStringLiteral("http://www.example.com")});
    }

    // What cannot be opened says why: the opener's status and its words.
    void failuresSayWhy_data()
    {
        QTest::addColumn<int>("status");  // the opener's; -1: a path that is not there
        QTest::addColumn<QString>("reason");
        // The expected reason joins the exit status and the opener's error text, without the line
        // break that the text is given below.
        QTest::newRow("opener refuses")
            << 2 << "xdg-open exit status 2: xdg-open: file 'x' does not exist";
        QTest::newRow("missing path") << -1 << "no such file or folder";
    }
    void failuresSayWhy()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        // The file exists in the opener's row, so only the opener's status can make that open
        // fail; the other row switches to a path that was never made.
        QString path = at(QStringLiteral("there.txt"));
        writeFile(path, "x", false);
        if (status < 0)
            path = at(QStringLiteral("not there"));
        else
            Sandbox::setOpenerAnswer(status, "xdg-open: file 'x' does not exist\n");
        Answer answer;
        mShell.openPath(path, &answer, answer.func());
        QVERIFY(answer.wait());
        QVERIFY(!answer.result->opened);
        QCOMPARE(answer.result->reason, reason);
        // A missing path has to be found out before the opener is called.
        if (status < 0)
            QVERIFY(Sandbox::openerCalls().isEmpty());
    }

    void noOpenerInstalled()
    {
        const QByteArray path = qgetenv("PATH");
        // With only the test's folder to search, no xdg-open can be found.
        qputenv("PATH", QFile::encodeName(mFolder.path()));
        Answer answer;
        mShell.openAddress(QStringLiteral("https://example.com"), &answer, answer.func());
        QVERIFY(answer.wait());
        // Put back ahead of the checks on the result, because a failing QVERIFY returns at once
        // and later tests need the real PATH.
        qputenv("PATH", path);
        QVERIFY(!answer.result->opened);
        QVERIFY2(answer.result->reason.startsWith(QStringLiteral("xdg-open cannot be started")),
                 qPrintable(answer.result->reason));
    }

    // The answer is bound to its receiver.
    void goneReceiverHearsNothing()
    {
        bool heard = false;
        auto *receiver = new QObject;
        mShell.openAddress(QStringLiteral("https://example.com"), receiver,
                           [&heard](const Shell::Result &) { heard = true; });
        // Deleted before the event loop runs again, so the opener's end is handled when the
        // receiver is already gone.
        delete receiver;
        // Losing the receiver drops only the answer; the open itself still goes through.
        QTRY_COMPARE(Sandbox::openerCalls().size(), 1);
        // Its end has been handled once the process is gone.
        QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty());
        QVERIFY(!heard);
    }
};

VOXMIRA_TEST_MAIN(TestShell)
#include "tst_shell.moc"
