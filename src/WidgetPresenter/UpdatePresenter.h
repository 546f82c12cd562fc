#pragma once

#include "Records/HttpRecords.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class HttpManager;
class QTemporaryDir;
class QTimer;
class UpdateView;

// Offers the server's version, downloads its installer, has it verified and
// hands over to it: the installer starts 1000 ms after a verified download
// and the program ends 2000 ms after that. A system that starts no Windows
// programs keeps the program running and says so.
class UpdatePresenter : public QObject
{
    Q_OBJECT
public:
    explicit UpdatePresenter(UpdateView *view);
    ~UpdatePresenter() override;

    // "C:/VoxmiraIntl/Download/VoxmiraIntlInstaller.exe".
    static QString installerPath();
    // Shown when the installer could not be written.
    static QString diskFullText();
    // Removes the installer download an earlier run left; the program does
    // at its start, before the update dialog is made.
    static void removeLeftDownload();

    bool isDownloading() const { return !mDownload.isNull(); }

    // What the dialog says above the release notes when a verified
    // installer cannot be started on this system.
    static QString notInstallableText();

    // Both waits of the hand-over; tests shorten neither without reason.
    static constexpr int kStartDelayMs = 1000;
    static constexpr int kQuitDelayMs = 2000;

public slots:
    void onButtonOk();
    void onButtonOnVerra();
    void onButtonUpdate();
    void onButtonCancel();
    void onVersion(VersionInfo vi);

public:
    void onUpdate();
    void toHideView();
    void toCloseView();
    void toShowView();

private:
    void onDownloadProgress(int total, int received);
    void onDownloadResult(bool success, const QString &fileName);
    void onDownloadError(const QString &url, QNetworkReply::NetworkError error);
    void endDownload();
    void verifyInstaller(const QString &fileName);
    void refuseInstaller(const QString &fileName, const QString &detail, const QString &why);
    // A verified installer this system cannot start.
    void cannotInstallHere();
    // No try of this run can end otherwise: the dialog offers closing only.
    void withdrawOffer(const QString &why);
    // Removes the download folder's installer, if any; why goes to the log.
    void removeKeptInstaller(const QString &why);
    static void removeInstaller(const QString &why);
    void dropVerifiedCopy();
    // Page 1 with text above the release notes, shown.
    void tellOnOffer(const QString &text);
    void startInstaller();

    UpdateView *mView;
    VersionInfo mVersionInfo;
    QString mReleaseNotes;
    HttpManager *mHttpManager;
    // Owner of the running installer download's callbacks; deleting it
    // aborts that download alone.
    QPointer<QObject> mDownload;
    QString mDownloadUrl;
    QString mDownloadVersion;
    // The version of the cancelled download the folder keeps; null for none.
    QString mKeptVersion;
    // Why the update is offered no more; empty while it is.
    QString mWithdrawn;
    // Private folder of the copy that is verified and then started.
    QTemporaryDir *mVerifiedDir = nullptr;
    QString mVerifiedFile;
    // Owner of the running signature check; deleting it ends the check.
    QPointer<QObject> mCheck;
    QTimer *mTimerStart;
    QTimer *mTimerQuit;
};
