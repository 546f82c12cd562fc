#include "WidgetPresenter/UpdatePresenter.h"

#include "Http/HttpManager.h"
#include "Http/HttpRequest.h"
#include "Platform/AppPaths.h"
#include "Platform/CodeSignature.h"
#include "Platform/Shell.h"
#include "Utils/AppVersion.h"
#include "Utils/Intervals.h"
#include "Utils/ServiceSettings.h"
#include "WidgetPresenter/UpdateView.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {

const QString kInstallerName = QStringLiteral("VoxmiraIntlInstaller.exe");

}  // namespace

UpdatePresenter::UpdatePresenter(UpdateView *view)
    : mView(view)
    , mHttpManager(HttpManager::getInstance())
    , mTimerStart(new QTimer(this))
    , mTimerQuit(new QTimer(this))
{
    AppPaths::makePrivateFolder(AppPaths::downloadDir());
    // A coarse timer may fire 5 % early; the installer waits the full second.
    mTimerStart->setTimerType(Qt::PreciseTimer);
    mTimerStart->setSingleShot(true);
    mTimerStart->setInterval(Intervals::ms(kStartDelayMs));
    connect(mTimerStart, &QTimer::timeout, this, &UpdatePresenter::startInstaller);
    // The pause before quitting is a timer: the GUI thread keeps running.
    mTimerQuit->setTimerType(Qt::PreciseTimer);
    mTimerQuit->setSingleShot(true);
    mTimerQuit->setInterval(Intervals::ms(kQuitDelayMs));
    connect(mTimerQuit, &QTimer::timeout, this, []() { QCoreApplication::quit(); });
    qDebug().noquote().nospace() << "Current App version: " << kAppVersion;
    removeLeftDownload();
}

void UpdatePresenter::removeLeftDownload()
{
    // What lies there before this run's first download was left by an
    // earlier run: one its end or a kill broke off, or one cancelled. No
    // offer of this run is behind it.
    removeInstaller(QStringLiteral("left by an earlier run"));
}

UpdatePresenter::~UpdatePresenter()
{
    delete mVerifiedDir;
}

QString UpdatePresenter::installerPath()
{
    return AppPaths::downloadDir() + QStringLiteral("/") + kInstallerName;
}

QString UpdatePresenter::diskFullText()
{
    return tr("The update could not be saved: the disk is full.");
}

void UpdatePresenter::onButtonOk()
{
    mView->toHide();
}

void UpdatePresenter::onButtonOnVerra()
{
    mView->toHide();
}

void UpdatePresenter::toHideView()
{
    mView->toHide();
}

void UpdatePresenter::toCloseView()
{
    mView->toClose();
}

void UpdatePresenter::toShowView()
{
    mView->toShow();
}

void UpdatePresenter::onButtonUpdate()
{
    mView->hideAppAutoRunView();
    onUpdate();
}

void UpdatePresenter::onButtonCancel()
{
    if (mCheck) {
        // The check ends with its owner and its answer never comes: nothing
        // is started.
        delete mCheck.data();
        delete mVerifiedDir;
        mVerifiedDir = nullptr;
        mVerifiedFile.clear();
        // The download itself stays, as a cancelled one does.
        mKeptVersion = mDownloadVersion;
        qDebug().noquote().nospace() << "installer check cancelled: " << installerPath();
        mView->setCurrentPage(1);
        return;
    }
    if (!mDownload)
        return;
    // Only the installer's download ends; device pictures keep loading.
    const QString url = mDownloadUrl;
    endDownload();
    onDownloadError(url, QNetworkReply::OperationCanceledError);
}

void UpdatePresenter::onVersion(VersionInfo vi)
{
    qDebug().noquote().nospace() << "UpdateDialog::onVersion:" << vi.version;
    qDebug().noquote().nospace() << "UpdatePresenter:APP_VERSION: " << kAppVersion;
    mVersionInfo = vi;
    // A cancelled download is kept while its version is on offer.
    if (!mKeptVersion.isNull() && vi.version != mKeptVersion)
        removeKeptInstaller(QStringLiteral("no longer offered"));
    if (vi.version != QLatin1String(kAppVersion)) {
        qDebug().noquote().nospace() << "1";
        mView->setCurrentPage(1);
        mView->setUpdateOffered(mWithdrawn.isEmpty());
        QString text = QStringLiteral("New Version:") + vi.version;
        for (const QString &item : vi.description.split(QLatin1Char('#')))
            text += QStringLiteral("\r\n") + item;
        mReleaseNotes = text;
        mView->setVersionDescription(
            mWithdrawn.isEmpty() ? text : mWithdrawn + QStringLiteral("\r\n\r\n") + text);
    } else {
        qDebug().noquote().nospace() << "0";
        mView->setVersion(QStringLiteral("%1").arg(QLatin1String(kAppVersion)));
        mView->setCurrentPage(0);
    }
}

void UpdatePresenter::onUpdate()
{
    if (mDownload) {
        // Both downloads would write the same file.
        qDebug().noquote().nospace() << "update: a download is already running";
        return;
    }
    if (mVersionInfo.version.trimmed().isEmpty()) {
        qDebug().noquote().nospace() << "update: no version to download";
        return;
    }
    if (!mVerifiedFile.isEmpty() || mTimerStart->isActive() || mTimerQuit->isActive())
        return;  // a verified installer is on its way
    if (!mWithdrawn.isEmpty()) {
        // Another download would end the same way.
        qDebug().noquote().nospace() << "update: no longer offered: " << mWithdrawn;
        return;
    }

    mView->setProgressMaximum(100);
    mView->setProgressValue(0);
    mView->setCurrentPage(2);
    // The next try starts without an earlier try's reason.
    mView->setVersionDescription(mReleaseNotes);
    const QString path = installerPath();
    qDebug().noquote().nospace() << "filepath: " << path;
    mKeptVersion = QString();
    if (QFile::exists(path)) {
        QFile::remove(path);
        qDebug().noquote().nospace() << "remove the VoxmiraInstaller.exe";
    } else {
        AppPaths::makePrivateFolder(AppPaths::downloadDir());
    }
    mDownloadVersion = mVersionInfo.version;

    auto *download = new QObject(this);
    mDownload = download;
    mDownloadUrl = HttpManager::serverUrl() + QStringLiteral("version/appDownload?version=")
                   + QString::fromLatin1(QUrl::toPercentEncoding(mVersionInfo.version));
    mHttpManager->downloadApp(
        mVersionInfo.version, path, download,
        // A download that was cancelled may still report before its owner
        // is gone; only the current one counts.
        [this, download](int total, int received) {
            if (mDownload == download)
                onDownloadProgress(total, received);
        },
        [this, download](bool success, const QString &fileName) {
            if (mDownload == download)
                onDownloadResult(success, fileName);
        },
        [this, download](const QString &url, QNetworkReply::NetworkError error) {
            if (mDownload == download)
                onDownloadError(url, error);
        });
}

void UpdatePresenter::endDownload()
{
    // Deleting the owner aborts its reply; the partial file stays.
    if (mDownload)
        mDownload->deleteLater();
    mDownload.clear();
}

void UpdatePresenter::onDownloadProgress(int total, int received)
{
    mView->setProgressMaximum(total);
    mView->setProgressValue(received);
}

void UpdatePresenter::onDownloadResult(bool success, const QString &fileName)
{
    endDownload();
    if (success) {
        verifyInstaller(fileName);
        return;
    }
    // The request layer has removed what was written.
    qDebug().noquote().nospace() << "update: the installer could not be saved, disk full: "
                                 << fileName;
    tellOnOffer(diskFullText());
}

void UpdatePresenter::onDownloadError(const QString &url, QNetworkReply::NetworkError error)
{
    endDownload();
    qDebug().noquote().nospace() << "url:" << url << " download failed!"
                                 << " error:" << networkErrorName(error);
    // The request layer keeps what a cancelled download wrote, and only that.
    if (error == QNetworkReply::OperationCanceledError)
        mKeptVersion = mDownloadVersion;
    mView->setCurrentPage(1);
}

void UpdatePresenter::verifyInstaller(const QString &fileName)
{
    // The copy in a folder only this user can enter is what is checked and
    // started, so the file cannot be swapped between the two.
    delete mVerifiedDir;
    mVerifiedDir =
        new QTemporaryDir(QDir::tempPath() + QStringLiteral("/voxmira-installer-XXXXXX"));
    mVerifiedFile.clear();
    const QString copy = mVerifiedDir->filePath(QFileInfo(fileName).fileName());
    if (!mVerifiedDir->isValid() || !QFile::copy(fileName, copy)) {
        refuseInstaller(fileName, QStringLiteral("no private copy could be made"),
                        tr("The download could not be checked and was deleted."));
        return;
    }
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    ServiceSettings *settings = ServiceSettings::getInstance();
    auto *check = new QObject(this);
    mCheck = check;
    CodeSignature::verify(copy, settings->value(ServiceKey::InstallerCaFile),
                          settings->value(ServiceKey::InstallerPublisherSha256), check,
                          [this, check, fileName, copy](const CodeSignature::Result &result) {
                              check->deleteLater();
                              mCheck.clear();
                              if (!result.trusted) {
                                  const QString why =
                                      result.configured
                                          ? tr("The download did not pass the signature check "
                                               "and was deleted: %1")
                                                .arg(result.detail)
                                          : tr("No trusted publisher is set for updates: the "
                                               "download was deleted.");
                                  refuseInstaller(fileName, result.detail, why);
                                  // The trusted publishers are read once: no
                                  // later download of this run can pass.
                                  if (!result.configured)
                                      withdrawOffer(why);
                                  return;
                              }
                              qDebug().noquote().nospace()
                                  << "installer verified: " << fileName << " " << result.detail;
                              mVerifiedFile = copy;
                              if (!Shell::runsWindowsPrograms()) {
                                  cannotInstallHere();
                                  return;
                              }
                              mView->toHide();
                              mView->hideAppAutoRunView();
                              mTimerStart->start();
                          });
}

void UpdatePresenter::refuseInstaller(const QString &fileName, const QString &detail,
                                      const QString &why)
{
    QFile::remove(fileName);
    dropVerifiedCopy();
    qDebug().noquote().nospace() << "installer refused: " << fileName << " " << detail;
    tellOnOffer(why);
}

void UpdatePresenter::cannotInstallHere()
{
    qDebug().noquote().nospace() << "installer not started, this system runs no Windows programs: "
                                 << mVerifiedFile;
    dropVerifiedCopy();
    tellOnOffer(notInstallableText());
    withdrawOffer(notInstallableText());
}

void UpdatePresenter::withdrawOffer(const QString &why)
{
    mWithdrawn = why;
    mView->setUpdateOffered(false);
    // The download served the withdrawn offer alone.
    if (QFile::exists(installerPath()))
        removeKeptInstaller(QStringLiteral("the update is no longer offered"));
}

void UpdatePresenter::removeKeptInstaller(const QString &why)
{
    mKeptVersion = QString();
    removeInstaller(why);
}

void UpdatePresenter::removeInstaller(const QString &why)
{
    const QString path = installerPath();
    if (!QFile::exists(path))
        return;
    if (QFile::remove(path))
        qDebug().noquote().nospace() << "removed the installer download, " << why << ": " << path;
    else
        qDebug().noquote().nospace()
            << "could not remove the installer download, " << why << ": " << path;
}

QString UpdatePresenter::notInstallableText()
{
    return tr("This update is an installer for Windows: it cannot be installed on this system.");
}

void UpdatePresenter::dropVerifiedCopy()
{
    delete mVerifiedDir;  // the folder goes with it
    mVerifiedDir = nullptr;
    mVerifiedFile.clear();
}

void UpdatePresenter::tellOnOffer(const QString &text)
{
    mView->setCurrentPage(1);
    mView->setVersionDescription(text + QStringLiteral("\r\n\r\n") + mReleaseNotes);
    mView->toShow();
}

void UpdatePresenter::startInstaller()
{
    const QString file = mVerifiedFile;
    Shell::instance()->openPath(file, this, [this, file](const Shell::Result &result) {
        if (file != mVerifiedFile)
            return;  // cancelled meanwhile
        if (!result.opened) {
            // Quitting now would leave the user with neither program.
            qDebug().noquote().nospace()
                << "installer could not be started: " << file << " " << result.reason;
            dropVerifiedCopy();
            mView->setCurrentPage(1);
            mView->toShow();
            return;
        }
        qDebug().noquote().nospace() << "installer started: " << file;
        mVerifiedDir->setAutoRemove(false);  // the installer runs on from there
        mTimerQuit->start();
    });
}
