// The update presenter against a fake application server: the page a
// version reply chooses, the download with its progress, cancelling, and
// the refusal of installers that do not verify. The hand-over to a verified
// installer ends the program, so it runs in update_probe (second process).

#include "FakeHttpServer.h"
#include "FakeUpdateView.h"
#include "FastIntervals.h"
#include "FileSystemFaults.h"
#include "LogCapture.h"
#include "TestCodeSigning.h"
#include "TestMain.h"
#include "TestTiming.h"

#include "Http/HttpManager.h"
#include "Platform/AppPaths.h"
#include "Utils/Intervals.h"
#include "WidgetPresenter/UpdatePresenter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

// Serves both to install the fake replies and to count the requests, so it must match the path the
// presenter really asks for.
const QString kDownloadPath = QStringLiteral("/DravelVoxmiraV2EN/version/appDownload");

// Tests with a local variable called version must write ::version(), because the local hides this
// helper.
VersionInfo version(const QString &v, const QString &description = QString())
{
    VersionInfo vi;
    vi.version = v;
    vi.description = description;
    return vi;
}

// A file that is missing or cannot be opened reads as empty, which lets the waiting loops poll a
// file that another process has yet to create.
QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper only: after a failed open the calling test is marked as failed
// but runs on. The bytes are flushed when the local QFile is destroyed on return.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// Each test gets a new server and newly written settings from init(), while the signing material
// is made once for all. Most tests offer a version, press the update button and then wait for the
// fake view to return to page 1.
class TestUpdatePresenter : public QObject
{
    Q_OBJECT

private:
    // The pauses before the installer starts and before the program quits
    // are a tenth of their length here (and in the probe, see below).
    static constexpr double kScale = 0.1;
    // Lives as long as the test object. Waits written with Intervals::ms() follow the same scale,
    // and the probe gets kScale through its environment, so the times of both processes can be
    // compared.
    FastIntervals mFast{kScale};
    FakeHttpServer *mServer = nullptr;
    TestCodeSigning mSigning;
    bool mSigningReady = false;

    // Without pins neither the CA file nor the publisher's fingerprint is written. Pins written
    // earlier are not taken out by that, so a test that wants none must reset the sandbox first.
    void useServer(bool withPins)
    {
        QList<QPair<QString, QString>> services{
            {QStringLiteral("appServerHost"), mServer->host()},
            {QStringLiteral("appServerPort"), QString::number(mServer->port())}};
        if (withPins) {
            services.append({QStringLiteral("installerCaFile"), mSigning.caFile()});
            services.append(
                {QStringLiteral("installerPublisherSha256"), mSigning.publisherSha256()});
        }
        Sandbox::writeServices(services);
    }

private slots:
    void initTestCase()
    {
        mSigningReady = mSigning.make(QDir::tempPath() + QStringLiteral("/signing"));
        // When initTestCase() fails, Qt Test runs none of the test functions, so they can rely on
        // the signing material.
        QVERIFY(mSigningReady);
    }

    void init()
    {
        Sandbox::reset();
        mServer = new FakeHttpServer(this);
        // The server must listen before useServer() writes the settings, since these carry its
        // port.
        QVERIFY(mServer->listen());
        useServer(true);
    }

    void cleanup()
    {
        // Deleted after each test, so that its replies and its count of requests do not carry over
        // into the next one.
        delete mServer;
        mServer = nullptr;
    }

    void versionChoosesPage_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("page");
        QTest::newRow("own version") << QStringLiteral("2.1.3.0") << 0;
        QTest::newRow("higher") << QStringLiteral("2.1.3.1") << 1;
        QTest::newRow("lower") << QStringLiteral("2.1.2.0") << 1;
        QTest::newRow("own version and a blank") << QStringLiteral("2.1.3.0 ") << 1;
        QTest::newRow("empty") << QString() << 1;
    }
    void versionChoosesPage()
    {
        QFETCH(QString, version);
        QFETCH(int, page);
        FakeUpdateView view;
        // Put there beforehand to show that the "up to date" page leaves the description as it
        // was.
        view.description = QStringLiteral("earlier notes");
        UpdatePresenter presenter(&view);
        presenter.onVersion(::version(version, QStringLiteral("x")));
        QCOMPARE(view.page, page);
        // A version reply only prepares the pages; whether the dialog is visible is not its
        // business.
        QVERIFY(!view.calls.contains(QStringLiteral("toShow")));
        QVERIFY(!view.calls.contains(QStringLiteral("toHide")));
        if (page == 0) {
            QCOMPARE(view.version, QStringLiteral("2.1.3.0"));
            QCOMPARE(view.description, QStringLiteral("earlier notes"));
        } else {
            QVERIFY(view.version.isEmpty());
            QCOMPARE(view.description,
                     QStringLiteral("New Version:") + version + QStringLiteral("\r\nx"));
        }
    }

    void releaseNotes_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("notes");
        // Each "#" in the server's description becomes one line break, so "a#b" gives two lines
        // below the version.
        QTest::newRow("two items")
            << QStringLiteral("a#b") << QStringLiteral("New Version:2.2.0.0\r\na\r\nb");
        // The empty item between the two "#" keeps its line, so two breaks stand between a and b.
        QTest::newRow("empty item kept")
            << QStringLiteral("a##b") << QStringLiteral("New Version:2.2.0.0\r\na\r\n\r\nb");
        QTest::newRow("no description") << QString() << QStringLiteral("New Version:2.2.0.0\r\n");
    }
    void releaseNotes()
    {
        QFETCH(QString, description);
        QFETCH(QString, notes);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0"), description));
        QCOMPARE(view.description, notes);
    }

    void downloadReportsProgressAndReplacesEarlierFile()
    {
        FakeReply reply;
        // 64 KiB in pieces of 8 KiB make eight pieces, 5 ms apart, so the download does not arrive
        // in one go.
        reply.body = QByteArray(64 * 1024, 'x');
        reply.chunkSize = 8 * 1024;
        reply.chunkIntervalMs = 5;
        mServer->setReply(kDownloadPath, reply);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        // The offer comes first because the download asks for the version it names, as the query
        // checked at the end shows.
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        // As an earlier, cancelled try of this run leaves it.
        writeFile(UpdatePresenter::installerPath(),
                  "an earlier installer, much longer than the new one");
        LogCapture log;
        // The calls made for the version reply are dropped, so that the first four entries below
        // belong to the button.
        view.calls.clear();
        presenter.onButtonUpdate();
        // The bar is set back to 0 of 100 before page 2 comes up, so a value left by an earlier
        // download is not shown.
        QCOMPARE(view.calls.mid(0, 4), (QStringList{QStringLiteral("hideAppAutoRunView"),
                                                    QStringLiteral("setProgressMaximum(100)"),
                                                    QStringLiteral("setProgressValue(0)"),
                                                    QStringLiteral("setCurrentPage(2)")}));
        QVERIFY(log.lines().contains(QStringLiteral("remove the VoxmiraInstaller.exe")));
        // The unsigned body is refused in the end; until then the bar follows the bytes.
        QTRY_COMPARE_WITH_TIMEOUT(view.page, 1, 10000);
        // The maximum has changed from the provisional 100 to the size in bytes, 65536, and the
        // value has reached it.
        QCOMPARE(view.progressMaximum, reply.body.size());
        QCOMPARE(view.progressValue, reply.body.size());
        QCOMPARE(mServer->requestsTo(kDownloadPath).size(), 1);
        QCOMPARE(mServer->requestsTo(kDownloadPath).first().queryValue(QStringLiteral("version")),
                 QStringLiteral("2.2.0.0"));
    }

    void unknownLengthPassedOn()
    {
        FakeReply reply;
        reply.body = QByteArray(4096, 'y');
        // Without a Content-Length, QNetworkReply reports a total of -1, which the presenter hands
        // to the view unchanged.
        reply.noContentLength = true;
        // 4096 bytes in pieces of 256 make 16 pieces, 30 ms apart: close to half a second in which
        // progress can be reported before the end.
        reply.chunkSize = 256;
        reply.chunkIntervalMs = 30;
        mServer->setReply(kDownloadPath, reply);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        presenter.onButtonUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(view.page, 1, 10000);
        QVERIFY(view.calls.contains(QStringLiteral("setProgressMaximum(-1)")));
    }

    void blankVersionIsNeverDownloaded_data()
    {
        QTest::addColumn<QString>("version");
        // An empty version still leads to page 1, so the button can be pressed; the press itself
        // has to refuse.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  ");
    }
    void blankVersionIsNeverDownloaded()
    {
        QFETCH(QString, version);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(::version(version));
        presenter.onButtonUpdate();
        // A download would have been asked by now.
        QTest::qWait(TestTiming::ms(200));
        QVERIFY(mServer->requestsTo(kDownloadPath).isEmpty());
        // The press must not have switched to the progress page, as there would be no download to
        // lead back from it.
        QCOMPARE(view.page, 1);
        QVERIFY(!presenter.isDownloading());
    }

    void secondUpdateDuringDownloadIgnored()
    {
        FakeReply reply;
        reply.body = QByteArray(1024, 'z');
        // The delay keeps the first download open while the second press is made.
        reply.delayMs = 500;
        mServer->setReply(kDownloadPath, reply);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        presenter.onButtonUpdate();
        // Once the first request has reached the server, a further one can only come from the
        // second press.
        QTRY_COMPARE(mServer->requestsTo(kDownloadPath).size(), 1);
        // A reply meanwhile brings page 1 back; its button must not start a second download.
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        presenter.onButtonUpdate();
        // The ignored press does not touch the view either: page 2 was set once, by the first
        // press.
        QCOMPARE(view.calls.filter(QStringLiteral("setCurrentPage(2)")).size(), 1);
        // The count is taken only after the download has ended, so that a second one merely put
        // off until then would be seen too.
        QTRY_VERIFY_WITH_TIMEOUT(!presenter.isDownloading(), 10000);
        QCOMPARE(mServer->requestsTo(kDownloadPath).size(), 1);
    }

    // An installer that does not fit on the disk: nothing of it stays, and
    // the log and the dialog say the disk is full, until the next try.
    void diskFull_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("file size limit") << int(ScopedFailingWrites::FileSizeLimit);
        QTest::newRow("full download folder") << int(ScopedFailingWrites::FullFilesystem);
    }
    void diskFull()
    {
        QFETCH(int, kind);
        FakeReply reply;
        // 64 MiB are far more than the restricted folder takes, so the writing fails midway and
        // not at the very end.
        reply.generatedBytes = 64 * 1024 * 1024;
        mServer->setReply(kDownloadPath, reply);
        // The folder must exist before the failing writes are set up on it.
        QVERIFY(QDir().mkpath(AppPaths::downloadDir()));
        // Held in an optional so that the restriction can be lifted in the middle of the test
        // while the presenter lives on.
        std::optional<ScopedFailingWrites> failing;
        failing.emplace(ScopedFailingWrites::Kind(kind), AppPaths::downloadDir(), 512);
        // Not every system lets a test limit its writes in this way; there the row is skipped
        // rather than failed.
        if (!failing->isActive())
            QSKIP(qPrintable(failing->reason()));
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        LogCapture log;
        presenter.onButtonUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(view.page, 1, TestTiming::ms(10000));
        QVERIFY(!presenter.isDownloading());
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));
        // The reason stands at the very top of the description, ahead of the release notes.
        QVERIFY2(view.description.startsWith(UpdatePresenter::diskFullText()),
                 qPrintable(view.description));
        QCOMPARE(log.lines().filter(QStringLiteral("disk full: ")).size(), 2);
        // The transfer is broken off when the disk is full; the rest is not fetched just to be
        // thrown away.
        QVERIFY(mServer->bytesServed() < reply.generatedBytes);

        // The next try starts without the old reason.
        failing.reset();
        // This body is refused as well, but for a reason other than the disk.
        mServer->setReply(kDownloadPath, FakeReply::json("not an installer"));
        presenter.onButtonUpdate();
        // Checked before the event loop runs again: the press itself puts the plain notes back,
        // without waiting for a reply.
        QCOMPARE(view.description, QStringLiteral("New Version:2.2.0.0\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(view.page, 1, TestTiming::ms(10000));
        // By now the refusal of the new file may have put its own reason there, so only the
        // absence of the old one is checked.
        QVERIFY2(!view.description.contains(UpdatePresenter::diskFullText()),
                 qPrintable(view.description));
    }

    void cancelEndsOnlyTheInstallerDownload()
    {
        FakeReply slow;
        // 200 KiB in pieces of 1 KiB, 20 ms apart, take about four seconds, which leaves ample
        // time to cancel midway.
        slow.body = QByteArray(200 * 1024, 's');
        slow.chunkSize = 1024;
        slow.chunkIntervalMs = 20;
        mServer->setReply(kDownloadPath, slow);
        FakeReply picture;
        picture.body = QByteArray(2048, 'p');
        // The picture's reply is held back so that the cancelling can come while this other
        // download is still open.
        picture.delayMs = 400;
        mServer->setReply(QStringLiteral("/DravelVoxmiraV2EN/deviceInfo/download"), picture);

        QObject pictureOwner;
        // Declared ahead of the request because the callback writes to it by reference.
        bool pictureDone = false;
        const QString picturePath = AppPaths::programDir() + QStringLiteral("/picture.png");
        HttpManager::getInstance()->downloadImage(
            QStringLiteral("home.png"), picturePath, &pictureOwner,
            [&pictureDone](bool ok, const QString &) { pictureDone = ok; },
            [](const QString &, QNetworkReply::NetworkError) {});

        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        presenter.onButtonUpdate();
        // Waiting for the first bytes makes sure that there is something to cancel and a partial
        // file to look at afterwards.
        QTRY_VERIFY(view.progressValue > 0);
        LogCapture log;
        // The effects are checked without running the event loop in between: page, state and log
        // line must all be there when the call returns.
        presenter.onButtonCancel();
        QCOMPARE(view.page, 1);
        QVERIFY(!presenter.isDownloading());
        QVERIFY(log.lines()
                    .filter(QStringLiteral(" download failed! error:OperationCanceledError"))
                    .size()
                == 1);
        // The picture must still arrive whole, so the cancelling may not reach every request that
        // HttpManager has open.
        QTRY_VERIFY_WITH_TIMEOUT(pictureDone, 10000);
        QCOMPARE(readAll(picturePath), picture.body);
        // The partial file stays until the next attempt removes it.
        const qint64 partial = QFileInfo(UpdatePresenter::installerPath()).size();
        QVERIFY(partial > 0 && partial < slow.body.size());
        const int calls = view.calls.size();
        QTest::qWait(TestTiming::ms(200));
        QCOMPARE(view.calls.size(), calls);  // nothing of the cancelled download arrives
    }

    // A cancelled download stays while its version is offered; a reply
    // that offers none, or another, takes it away.
    void cancelledDownloadGoesWithItsOffer_data()
    {
        QTest::addColumn<QString>("next");  // the version of the next reply
        QTest::addColumn<bool>("kept");
        QTest::newRow("same offer") << QStringLiteral("2.2.0.0") << true;
        QTest::newRow("up to date") << QStringLiteral("2.1.3.0") << false;
        QTest::newRow("another offer") << QStringLiteral("2.3.0.0") << false;
    }
    void cancelledDownloadGoesWithItsOffer()
    {
        QFETCH(QString, next);
        QFETCH(bool, kept);
        FakeReply slow;
        slow.body = QByteArray(200 * 1024, 's');
        slow.chunkSize = 1024;
        slow.chunkIntervalMs = 20;
        mServer->setReply(kDownloadPath, slow);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        presenter.onButtonUpdate();
        // The wait is for bytes on the disk and not for progress in the view, as the file is what
        // this test is about.
        QTRY_VERIFY(QFileInfo(UpdatePresenter::installerPath()).size() > 0);
        presenter.onButtonCancel();
        QVERIFY(QFile::exists(UpdatePresenter::installerPath()));
        // Captured from here on, so that only a removal caused by the next version reply is
        // counted.
        LogCapture log;
        presenter.onVersion(version(next));
        QCOMPARE(QFile::exists(UpdatePresenter::installerPath()), kept);
        QCOMPARE(log.lines().filter(QStringLiteral("removed the installer download")).size(),
                 kept ? 0 : 1);
    }

    // A download that the program's end broke off, however it ended, is
    // gone once the program starts again.
    void partialDownloadRemovedAtNextStart_data()
    {
        // For "kill" and "term" this test ends the probe from outside; "quit" and "cancel" are
        // handed to the probe, which ends by itself.
        QTest::addColumn<QString>("end");
        QTest::newRow("killed") << QStringLiteral("kill");
        QTest::newRow("terminated") << QStringLiteral("term");
        QTest::newRow("quit") << QStringLiteral("quit");
        QTest::newRow("cancelled, then quit") << QStringLiteral("cancel");
    }
    void partialDownloadRemovedAtNextStart()
    {
        QFETCH(QString, end);
        FakeReply slow;
        // 2048 pieces of 1 KiB, 20 ms apart, take about 41 seconds. That is longer than the two
        // waits of 20 seconds together, so the download cannot complete before the probe ends.
        slow.body = QByteArray(2 * 1024 * 1024, 's');
        slow.chunkSize = 1024;
        slow.chunkIntervalMs = 20;
        mServer->setReply(kDownloadPath, slow);
        QTemporaryDir work;
        const QString journal = work.filePath(QStringLiteral("journal.txt"));
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_JOURNAL"), journal);
        // In both of these rows the probe is told to wait, so that it is still downloading when
        // the signal comes.
        const bool killed = end == QLatin1String("kill") || end == QLatin1String("term");
        env.insert(QStringLiteral("PROBE_PARTIAL"), killed ? QStringLiteral("wait") : end);
        probe.setProcessEnvironment(env);
        // The probe's error output appears among this test's own, which helps when a row fails.
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(UPDATE_PROBE), QStringList());
        QVERIFY(probe.waitForStarted());
        // The fake server lives in this process: wait with the event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(readAll(journal).contains("\npartial "), 20000);
        // On Unix kill() sends SIGKILL, which leaves the probe no chance to tidy up, while
        // terminate() sends SIGTERM, which a program can handle.
        if (end == QLatin1String("kill"))
            probe.kill();
        else if (end == QLatin1String("term"))
            probe.terminate();
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 20000);
        // The partial file must really be there, or the removal checked below would prove nothing.
        // A missing file has size 0 and fails here.
        const qint64 left = QFileInfo(UpdatePresenter::installerPath()).size();
        QVERIFY2(left > 0 && left < slow.body.size(), qPrintable(QString::number(left)));

        LogCapture log;
        FakeUpdateView view;
        // Constructing the presenter is all it takes: the file is gone before any version reply or
        // turn of the event loop.
        UpdatePresenter presenter(&view);
        QVERIFY(!QFile::exists(UpdatePresenter::installerPath()));
        QCOMPARE(log.lines()
                     .filter(QStringLiteral("removed the installer download, left by an "
                                            "earlier run: ")
                             + UpdatePresenter::installerPath())
                     .size(),
                 1);
    }

    // A script named like the signature tool is put first in PATH. It notes its process id and
    // then sleeps, which gives the test time to cancel and a process to watch.
    void cancelDuringTheSignatureCheck()
    {
        // A check that takes its time and would pass in the end.
        QTemporaryDir bin;
        const QString pidFile = bin.filePath(QStringLiteral("check.pid"));
        // Because of exec the sleep takes over the shell's process, so the id noted before it is
        // also the id of the sleeping check.
        writeFile(bin.filePath(QStringLiteral("osslsigncode")),
                  "#!/bin/sh\necho $$ > \"$VOXMIRA_CHECK_PID\"\nexec sleep 2\n");
        QFile::setPermissions(bin.filePath(QStringLiteral("osslsigncode")),
                              QFile::ReadOwner | QFile::ExeOwner);
        // The old PATH is kept to be restored later, and also appended below, since the script
        // itself needs to find sleep.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit() + ':' + path);
        qputenv("VOXMIRA_CHECK_PID", pidFile.toLocal8Bit());
        FakeReply reply;
        reply.body = QByteArray(1024, 'c');
        mServer->setReply(kDownloadPath, reply);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        presenter.onButtonUpdate();
        // The size is what counts, not that the file exists: the shell creates it empty before
        // echo writes the id.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile).size() > 0, 10000);
        // The script is running by now and no longer needs the changed PATH, whereas later tests
        // need the real tool.
        qputenv("PATH", path);
        const QString pid = QString::fromLatin1(readAll(pidFile).trimmed());
        LogCapture log;
        presenter.onButtonCancel();
        QCOMPARE(view.page, 1);
        QCOMPARE(log.lines().filter(QStringLiteral("installer check cancelled")).size(), 1);
        // The check ends at once and nothing of it arrives.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/") + pid), 5000);
        // Its answer would have been read by now.
        QTest::qWait(TestTiming::ms(200));
        // The sleep would have ended with success, so an answer that still got through would show
        // up as a verified installer.
        QVERIFY(log.lines().filter(QStringLiteral("installer verified")).isEmpty());
        QVERIFY(!view.calls.contains(QStringLiteral("toHide")));
        // Waits beyond the pause before an installer starts, so that a start already scheduled
        // would be noticed.
        QTest::qWait(Intervals::ms(UpdatePresenter::kStartDelayMs) + 200);
        QVERIFY(log.lines().filter(QStringLiteral("installer started")).isEmpty());
        QVERIFY(view.calls.filter(QStringLiteral("setCurrentPage(2)")).size() == 1);
    }

    void installersThatDoNotVerifyAreRefused_data()
    {
        QTest::addColumn<int>("body");  // 0 unsigned, 1 look-alike publisher, 2 trusted
        QTest::addColumn<bool>("pins");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("why");  // what the dialog says above the release notes
        // Whether another try may end otherwise: the next download may be
        // another file, while the trusted publishers stay as they were read.
        QTest::addColumn<bool>("offered");
        // Three rows share this text: the dialog does not tell an unsigned file from one signed by
        // the wrong publisher.
        const QString failed = QStringLiteral("did not pass the signature check");
        QTest::newRow("unsigned") << 0 << true << QString() << failed << true;
        QTest::newRow("look-alike publisher") << 1 << true << QString() << failed << true;
        QTest::newRow("trusted, nothing configured")
            << 2 << false << QString() << QStringLiteral("No trusted publisher is set") << false;
        // 64 hex digits are the length of a SHA-256 value, so this fingerprint is refused because
        // it differs and not because of its form.
        QTest::newRow("trusted, other fingerprint")
            << 2 << true << QString(64, QLatin1Char('A')) << failed << true;
    }
    void installersThatDoNotVerifyAreRefused()
    {
        QFETCH(int, body);
        QFETCH(bool, pins);
        QFETCH(QString, fingerprint);
        QFETCH(QString, why);
        QFETCH(bool, offered);
        Sandbox::reset();  // the settings file is merged into, not replaced
        useServer(pins);
        // Written after useServer(), so that this fingerprint takes the place of the right one
        // while the CA file stays the same.
        if (!fingerprint.isEmpty())
            Sandbox::writeServices(
                {{QStringLiteral("appServerHost"), mServer->host()},
                 {QStringLiteral("appServerPort"), QString::number(mServer->port())},
                 {QStringLiteral("installerCaFile"), mSigning.caFile()},
                 {QStringLiteral("installerPublisherSha256"), fingerprint}});
        // Body 1 calls signedProgram(false), the look-alike, and body 2 signedProgram(true), the
        // publisher's own.
        const QByteArray bytes =
            body == 0 ? TestCodeSigning::unsignedProgram() : mSigning.signedProgram(body == 2);
        // If signing failed, the empty body would be refused too, and the row would pass for the
        // wrong reason.
        QVERIFY(!bytes.isEmpty());
        FakeReply reply;
        reply.body = bytes;
        mServer->setReply(kDownloadPath, reply);
        FakeUpdateView view;
        UpdatePresenter presenter(&view);
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        LogCapture log;
        presenter.onButtonUpdate();
        // The page was already 1 after the version reply. The wait only works because the press
        // has switched to page 2 before it returns.
        QTRY_COMPARE_WITH_TIMEOUT(view.page, 1, 15000);
        QVERIFY2(!QFile::exists(UpdatePresenter::installerPath()),
                 qPrintable(log.lines().join(QLatin1Char('\n'))));
        QCOMPARE(log.lines().filter(QStringLiteral("installer refused: ")).size(), 1);
        // Hiding the dialog belongs to a successful hand-over, so it must not happen for a refused
        // file.
        QVERIFY(!view.calls.contains(QStringLiteral("toHide")));
        // The dialog says why, above the offer's release notes, and shows it.
        QVERIFY2(view.description.contains(why), qPrintable(view.description));
        QVERIFY(view.description.endsWith(QStringLiteral("New Version:2.2.0.0\r\n")));
        QVERIFY(view.calls.contains(QStringLiteral("toShow")));
        // The refusal must also hold beyond the pause after which an accepted installer would be
        // started.
        QTest::qWait(Intervals::ms(UpdatePresenter::kStartDelayMs) + 200);
        QVERIFY(log.lines().filter(QStringLiteral("installer started")).isEmpty());

        // The dialog offers another try only where one may end otherwise,
        // also when the next version reply comes.
        QCOMPARE(view.updateOffered, offered);
        // The same offer comes again: it must neither bring back a button that was taken away nor
        // remove one that was left.
        presenter.onVersion(version(QStringLiteral("2.2.0.0")));
        QCOMPARE(view.updateOffered, offered);
        presenter.onButtonUpdate();
        if (offered) {
            // The second request shows that the button really works again. The wait after it lets
            // this download end before the view and the presenter are destroyed.
            QTRY_COMPARE(mServer->requestsTo(kDownloadPath).size(), 2);
            QTRY_COMPARE_WITH_TIMEOUT(view.page, 1, 15000);
        } else {
            // A download would have been asked by now.
            QTest::qWait(TestTiming::ms(200));
            QCOMPARE(mServer->requestsTo(kDownloadPath).size(), 1);
            QVERIFY(view.page == 1 && !presenter.isDownloading());
            // The ignored press leaves the reason in place, so the user still sees why there is no
            // installation.
            QVERIFY2(view.description.contains(why), qPrintable(view.description));
        }
    }

    // The probe runs the whole road and records what its shell was given.
    void verifiedInstallerRoad_data()
    {
        QTest::addColumn<bool>("windows");  // the system starts Windows programs
        QTest::addColumn<bool>("launcherWorks");
        // On a system that does not start Windows programs nothing is opened at all, so the
        // launcher's column does not matter in this row.
        QTest::newRow("this system") << false << true;
        QTest::newRow("started") << true << true;
        QTest::newRow("cannot be started") << true << false;
    }
    void verifiedInstallerRoad()
    {
        QFETCH(bool, windows);
        QFETCH(bool, launcherWorks);
        const QByteArray bytes = mSigning.signedProgram(true);
        QVERIFY(!bytes.isEmpty());
        FakeReply reply;
        reply.body = bytes;
        mServer->setReply(kDownloadPath, reply);

        QTemporaryDir work;
        const QString journal = work.filePath(QStringLiteral("journal.txt"));
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_JOURNAL"), journal);
        // The probe shortens its pauses by the same factor, otherwise the times compared at the
        // end would not fit Intervals::ms() here.
        env.insert(QStringLiteral("PROBE_INTERVAL_SCALE"), QString::number(kScale));
        env.insert(QStringLiteral("PROBE_WINDOWS"), windows ? QStringLiteral("1") : QString());
        env.insert(QStringLiteral("PROBE_LAUNCHER"),
                   launcherWorks ? QStringLiteral("record") : QStringLiteral("none"));
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(UPDATE_PROBE), QStringList());
        QVERIFY(probe.waitForStarted());
        // The fake server lives in this process: wait with the event loop running.
        QTRY_VERIFY_WITH_TIMEOUT(probe.state() == QProcess::NotRunning, 30000);
        // Checked first because an exit code means nothing after a crash.
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);

        // The first word of a journal line is the key and the rest its value: "open 1200 /tmp/a"
        // is filed under "open" as "1200 /tmp/a". Lines with the same key keep their order, while
        // the order between different keys is lost.
        QMap<QString, QStringList> events;
        for (const QByteArray &line : readAll(journal).split('\n')) {
            const QString text = QString::fromUtf8(line);
            // The line break at the journal's end leaves an empty last piece, which is no event.
            if (!text.isEmpty())
                events[text.section(QLatin1Char(' '), 0, 0)].append(
                    text.section(QLatin1Char(' '), 1));
        }
        // Collected before the rows part ways: where nothing was started, no folder with a private
        // copy may be left behind.
        const QStringList leftFolders = QDir(QDir::tempPath())
                                            .entryList({QStringLiteral("voxmira-installer-*")},
                                                       QDir::Dirs | QDir::NoDotAndDotDot);
        if (!windows) {
            // The program runs on and tells why nothing was installed; the
            // verified copy's folder is gone.
            QCOMPARE(probe.exitCode(), 3);
            // The check for the system comes before the launcher: neither a start nor the step
            // before it is recorded.
            QVERIFY(events.value(QStringLiteral("open")).isEmpty());
            QVERIFY(events.value(QStringLiteral("downloaded")).isEmpty());
            QCOMPARE(events.value(QStringLiteral("page")).last(), QStringLiteral("1"));
            QVERIFY(events.contains(QStringLiteral("show")));
            QVERIFY2(events.value(QStringLiteral("notes"))
                         .last()
                         .contains(QStringLiteral("cannot be installed on this system")),
                     qPrintable(events.value(QStringLiteral("notes")).join(QLatin1Char('|'))));
            // A new download would fail the same way: closing is all it offers.
            QVERIFY(events.value(QStringLiteral("offered")).last().endsWith(QLatin1String(" 0")));
            QVERIFY2(leftFolders.isEmpty(), qPrintable(leftFolders.join(QLatin1Char(' '))));
            return;
        }
        QCOMPARE(events.value(QStringLiteral("downloaded")).size(), 1);
        const qint64 downloaded = events.value(QStringLiteral("downloaded")).first().toLongLong();
        const QStringList opens = events.value(QStringLiteral("open"));
        // One attempt only, also when the launcher fails: the start is not repeated by itself.
        QCOMPARE(opens.size(), 1);
        if (!launcherWorks) {
            QCOMPARE(probe.exitCode(), 3);  // still running when the probe gave up waiting
            QCOMPARE(events.value(QStringLiteral("page")).last(), QStringLiteral("1"));
            QVERIFY(events.contains(QStringLiteral("show")));
            // A launcher that fails now may start the next one.
            QVERIFY(events.value(QStringLiteral("offered")).last().endsWith(QLatin1String(" 1")));
            QVERIFY2(leftFolders.isEmpty(), qPrintable(leftFolders.join(QLatin1Char(' '))));
            return;
        }
        QCOMPARE(probe.exitCode(), 0);
        // An "open" value holds the time in milliseconds and then the path. The path is everything
        // after the first blank, so blanks within it survive.
        const qint64 opened = opens.first().section(QLatin1Char(' '), 0, 0).toLongLong();
        const QString started = opens.first().section(QLatin1Char(' '), 1);
        // The pause before the start must have run its full scaled length.
        QVERIFY2(opened - downloaded >= Intervals::ms(UpdatePresenter::kStartDelayMs),
                 qPrintable(QString::number(opened - downloaded)));
        // Without a "quit" line value(0) is an empty string and the time 0, so the difference
        // below turns negative and the check fails instead of the test crashing.
        const qint64 quit = events.value(QStringLiteral("quit")).value(0).toLongLong();
        const int quitDelay = Intervals::ms(UpdatePresenter::kQuitDelayMs);
        // The quit may come 50 ms early, for the tolerance of timers, and up to 2.5 seconds late,
        // for a busy machine.
        QVERIFY2(quit - opened >= quitDelay - 50 && quit - opened < quitDelay + 2500,
                 qPrintable(QString::number(quit - opened)));
        // What was started is the verified private copy, not the download folder's file.
        QVERIFY(QFileInfo(started).isAbsolute());
        QVERIFY(!started.startsWith(AppPaths::downloadDir()));
        // The copy must match what the server sent byte for byte.
        QCOMPARE(readAll(started), bytes);
        // None of the three write permissions may be set on the started copy, its owner's
        // included.
        QVERIFY(!(QFileInfo(started).permissions()
                  & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
        // The started copy outlives the probe, so the test removes its folder. Otherwise the
        // "cannot be started" row, which runs next, would find it among the folders left behind
        // and fail.
        QDir(QFileInfo(started).path()).removeRecursively();
    }
};

VOXMIRA_TEST_MAIN(TestUpdatePresenter)
#include "tst_updatepresenter.moc"
