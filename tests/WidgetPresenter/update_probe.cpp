// Runs one update to its end in a process of its own, since a verified
// installer ends the program: the version reply, the download from the
// services.ini the test wrote, the verification, the start and the quit.
// Each step is written to PROBE_JOURNAL as "<event> <milliseconds> ...".
// PROBE_WINDOWS=1 pretends the system starts Windows programs; the shell
// then records the start and answers PROBE_LAUNCHER ("record": started).
// PROBE_PARTIAL ends the run once the installer has its first bytes:
// "quit" ends the event loop as the tray's Quit does, "cancel" presses
// Cancel first; "wait" runs on until the test kills the probe.

#include "Platform/Shell.h"
#include "Records/HttpRecords.h"
#include "Utils/Intervals.h"
#include "WidgetPresenter/UpdatePresenter.h"
#include "WidgetPresenter/UpdateView.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

namespace {

QFile *journal = nullptr;

void note(const QString &event, const QString &more = QString())
{
    const QString line =
        event + QLatin1Char(' ') + QString::number(QDateTime::currentMSecsSinceEpoch())
        + (more.isEmpty() ? QString() : QLatin1Char(' ') + more) + QLatin1Char('\n');
    journal->write(line.toUtf8());
    journal->flush();
}

void notePage(int page)
{
    journal->write(QStringLiteral("page %1\n").arg(page).toUtf8());
    journal->flush();
}

class ProbeView : public UpdateView
{
public:
    void toReject() override {}
    void toAccept() override {}
    void setCurrentPage(int page) override { notePage(page); }
    void setProgressValue(int) override {}
    void setProgressMaximum(int) override {}
    void toHide() override { note(QStringLiteral("downloaded")); }
    void toClose() override {}
    void toShow() override
    {
        note(QStringLiteral("show"));
        // The program must run on: wait well past its pause before quitting,
        // then give up with code 3.
        QTimer::singleShot(Intervals::ms(UpdatePresenter::kQuitDelayMs) + 1000,
                           []() { QCoreApplication::exit(3); });
    }
    void setVersion(QString) override {}
    void setVersionDescription(QString text) override
    {
        note(QStringLiteral("notes"), text.section(QStringLiteral("\r\n"), 0, 0));
    }
    void setUpdateOffered(bool offered) override
    {
        note(QStringLiteral("offered"), offered ? QStringLiteral("1") : QStringLiteral("0"));
    }
    void hideAppAutoRunView() override {}
};

}  // namespace

class ProbeShell : public Shell
{
public:
    bool works = false;
    bool open(const QString &, const QStringList &) override { return false; }
    void openAddress(const QString &, QObject *, ResultFunc) override {}
    void openPath(const QString &path, QObject *context, ResultFunc done) override
    {
        note(QStringLiteral("open"), path);
        const Result result{works, works ? QString() : QStringLiteral("refused by the probe")};
        QTimer::singleShot(0, context, [done, result] { done(result); });
    }
};

int main(int argc, char *argv[])
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    QFile file(qEnvironmentVariable("PROBE_JOURNAL"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 2;
    journal = &file;
    // The test runs the presenter's pauses at its own scale.
    bool scaled = false;
    const double scale = qEnvironmentVariable("PROBE_INTERVAL_SCALE").toDouble(&scaled);
    if (scaled)
        Intervals::setScaleForTest(scale);

    ProbeShell shell;
    shell.works = qEnvironmentVariable("PROBE_LAUNCHER") == QLatin1String("record");
    Shell::setInstanceForTest(&shell);
    Shell::setRunsWindowsProgramsForTest(qEnvironmentVariable("PROBE_WINDOWS")
                                         == QLatin1String("1"));

    ProbeView view;
    UpdatePresenter presenter(&view);
    VersionInfo vi;
    vi.version = QStringLiteral("2.2.0.0");
    presenter.onVersion(vi);
    presenter.onButtonUpdate();
    const QString partial = qEnvironmentVariable("PROBE_PARTIAL");
    QTimer look;
    if (!partial.isEmpty()) {
        // Look interval of the wait for the first bytes on disk.
        look.setInterval(10);
        QObject::connect(&look, &QTimer::timeout, &app, [&presenter, &look, partial]() {
            if (QFileInfo(UpdatePresenter::installerPath()).size() <= 0)
                return;
            look.stop();
            note(QStringLiteral("partial"));
            if (partial == QLatin1String("cancel"))
                presenter.onButtonCancel();
            if (partial != QLatin1String("wait"))
                QCoreApplication::exit(0);
        });
        look.start();
    }
    QTimer::singleShot(20000, []() { QCoreApplication::exit(4); });
    const int code = app.exec();
    note(QStringLiteral("quit"));
    Shell::setInstanceForTest(nullptr);
    return code;
}
