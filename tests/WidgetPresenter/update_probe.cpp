// Runs one update to its end in a process of its own, since a verified
// installer ends the program: the version reply, the download from the
// services.ini the test wrote, the verification, the start and the quit.
// Each step is written to PROBE_JOURNAL as "<event> <milliseconds> ...".

#include "Http/HttpRecords.h"
#include "Utils/Intervals.h"
#include "WidgetPresenter/UpdatePresenter.h"
#include "WidgetPresenter/UpdateView.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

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
    void setVersionDescription(QString) override {}
    void hideAppAutoRunView() override {}
    void setDownloadError(QString) override {}
};

}  // namespace

class Launcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl &url) { note(QStringLiteral("open"), url.toString()); }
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

    Launcher launcher;
    if (qEnvironmentVariable("PROBE_LAUNCHER") == QLatin1String("record"))
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &launcher, "open");

    ProbeView view;
    UpdatePresenter presenter(&view);
    VersionInfo vi;
    vi.version = QStringLiteral("2.2.0.0");
    presenter.onVersion(vi);
    presenter.onButtonUpdate();
    QTimer::singleShot(20000, []() { QCoreApplication::exit(4); });
    const int code = app.exec();
    note(QStringLiteral("quit"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    return code;
}

#include "update_probe.moc"
