#pragma once

#include "Http/HttpRequest.h"
#include "Records/HttpRecords.h"
#include "Utils/UserPreferences.h"

#include <QList>
#include <QObject>
#include <QString>

class DeviceController;
class QTimer;

// The program's session with the application server: the start-up request
// sequence (the application version, the device list, the delay before the
// mouse is opened, the public address, its details and their upload, the
// mouse's registration, the phrase of the day and the direct-UI list; one
// request at a time, each stage retried up to its limits), the heartbeat and
// the version checks. It knows no view and no presenter: what a window shows
// of it leaves through its signals. It reads the mouse's identity and
// readiness from the device side and hands it the device list and the
// opening delay.
//
// Threads: everything here runs on the GUI thread.
class ServerSession : public QObject
{
    Q_OBJECT

    friend class ServerSessionProbe;

public:
    explicit ServerSession(DeviceController *controller, QObject *parent = nullptr);
    ~ServerSession() override;

    // What it reads of the user's settings: the update hint, the phrase of
    // the day and the saved opening delay.
    void setPreferences(const UserPreferences &preferences);

    bool isOnline() const;
    // The connection as the caller knows it, without starting anything.
    void setInternetState(bool reachable);
    // The connection came or went: the sequence runs only while it is there.
    void onInternetStateChange(bool state);
    // Every stage is asked again (a mouse that did not open).
    void clearStageFlags();
    // The sequencer's step: issues the first stage not yet through.
    void onTimerHttpController();

    // The start-up check (stage 1 of the sequence), the user's and the periodic one.
    void getAppVersion();
    void checkNewestAppVersion();
    void onCheckVersion();
    // The periodic version check on or off.
    void setVersionChecks(bool on);
    // Online it asks the server for the delay before opening; offline, or
    // when the server gives no usable answer, the saved delay is used.
    void getDeviceOpenTime();

    // The heartbeat's timer, started once the sequence and the mouse's
    // chain are through.
    void startHeartbeat();
    void onTimerHeartbeat();

    // Every network error of a request made with the session's callbacks.
    void onHttpError(const QString &url, QNetworkReply::NetworkError error);

    // The mouse as registered: its flash ids, and its id once registered.
    Device device() const;

    // "<heading><version>" and each "#"-separated piece of the notes on a
    // line of its own.
    static QString updateText(const QString &heading, const VersionInfo &info);
    // A 32-character flash id whose second half is zeros keeps its first half.
    static QString trimFlashId(const QString &id);

signals:
    void signalAppVersion(VersionInfo vi);
    void signalLocalIpId(int id);
    void signalDirectUIsToInput(QList<DirectUI> directUIs);
    void signalStartHeartbeat();
    // The phrase of the day, while the user wants it shown.
    void signalCalendarPhrases(CalendarPhrases phrases);
    // A version to offer: the text of the update page.
    void signalUpdateOffered(QString text);
    // The user's check found the newest version running.
    void signalUpToDate();
    // The delay before opening to store: the server's, or the saved one kept
    // when the stage gave up.
    void signalOpenDelayStored(int ms);

private:
    struct HttpStage
    {
        bool sent = false;
        bool answered = false;
        int attempt = 0;  // the request now charged with the stage's errors
    };
    static constexpr int kHttpStages = 9;

    void issueStage(int stage);
    bool stageCurrent(int stage, int attempt) const;
    void stageAnswered(int stage, int attempt);
    void stageFailed(int stage, int attempt);
    void stageNetworkError(int stage, int attempt);
    HttpRequest::TimeoutFunc stageTimeout(int stage);
    HttpRequest::ErrorFunc stageError(int stage);
    void openTimeStageReply(bool ok, int attempt);
    void getDeviceList();
    void getIpAddress();
    void getIpInfo();
    void uploadIpInfo();
    void registerDevice();
    void getCalendarPhrases();
    void getDirectUIList();
    void offerUpdate(const QString &heading, const VersionInfo &info);
    bool foregroundFullScreen() const;

    // The delay before opening.
    void requestDeviceOpenTime();
    void onDeviceOpenTimeReply(bool ok, const DeviceOpenTime &openTime);
    void useSavedOpenDelay();

    DeviceController *mDeviceController;
    UserPreferences mPreferences;
    // The callbacks of requests outside the start-up sequence.
    HttpRequest::TimeoutFunc mHttpTimeoutFunc;
    HttpRequest::ErrorFunc mHttpErrorFunc;

    HttpStage mHttpStages[kHttpStages + 1];  // 1 to 9
    int mHttpStageAttempts = 0;
    int mIssuingStage = 0;  // the stage whose request is being made
    int mReplyFailures = 0;
    int mNetworkErrors = 0;
    bool mIsInternet = false;
    bool mHttpSequenceFinished = false;  // the start-up requests are through
    bool mOpenTimeRequested = false;     // an open-time request is in flight
    QString mIpAddress;
    IpInfo mIpInfo;
    Device mDevice;
    DeviceRecord mDeviceRecord;

    QTimer *mTimerHttpController = nullptr;
    QTimer *mTimerCheckVersion = nullptr;
    QTimer *mTimerHeartbeat = nullptr;
};
