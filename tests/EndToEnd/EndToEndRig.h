#pragma once

#include "AccessibilityBus.h"
#include "FakeHttpServer.h"
#include "FakeWebSocketServer.h"
#include "TestCertificate.h"
#include "Utils/UserPreferences.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// The whole program as a user meets it: VoxmiraIntl started as a second
// process on this test's own X display, beside a tray host, the receiver
// simulator, a text field of another program and a microphone (a private
// PulseAudio daemon fed by espeak-ng, or the WAV source where no daemon
// starts). Every outside service is a loopback fake in this process, and
// services.ini points at them. What the program does is read from its log
// file, the fakes' request logs, the text field and the settings file.
class EndToEndRig : public QObject
{
    Q_OBJECT
public:
    EndToEndRig();
    ~EndToEndRig() override;

    // Fakes, settings files, tray host, simulator, microphone and text
    // field; the program is started by startProgram().
    bool setUp();
    // Starts the program and waits until its tray icon is up.
    bool startProgram();
    // Starts the program and returns once its process runs.
    bool launchProgram();
    // Starts tools/run.sh --sim in its place (built already), on a demo root
    // whose services.ini is this rig's; its receiver is the one run.sh
    // starts, commanded through program's standard input. The log followed
    // is the demo root's.
    bool launchRunSim(const QString &demoRoot);
    // Waits until the receiver is open, its chain finished and the start-up
    // sequence reached the registration (the mouse's identifiers known).
    bool waitReady(int ms);
    // Ends the running program, changes the settings file while it is
    // down, and starts it again (the settings are read at start).
    bool restartWith(const std::function<void(UserPreferences &)> &change);
    // Ends the program (SIGTERM when it is still running) and the helpers.
    void tearDown();

    // ---- the program's log ----
    // The log text written since the program started.
    QString log();
    // Everything after the position mark() returned.
    int mark() { return log().size(); }
    QString logSince(int mark) { return log().mid(mark); }
    bool waitLog(const QString &needle, int ms, int from = 0);

    // ---- the receiver simulator ----
    QString sim(const QString &line);

    // ---- the text field of another program ----
    bool focusField();
    QString fieldText();
    bool fieldCommand(const QByteArray &line);
    // The field's cursor rectangle on the screen.
    QRect fieldCursor();

    // ---- windows on the display (no window manager runs) ----
    // The on-screen rectangle of a shown top-level window with this title
    // and size; empty when there is none.
    QRect shownWindow(const QString &title, const QSize &size) const;
    // The centre of the program's icon in the tray host; null when it is not
    // docked. Another program's icon goes by its application name.
    QPoint trayIcon(const QString &program = QStringLiteral("VoxmiraIntl")) const;
    // Clicks of one button there, in one go: a double click stays one on a
    // busy machine.
    bool click(const QPoint &at, int button = 1, int count = 1);
    bool pointAt(const QPoint &at);
    bool keys(const QStringList &names);

    // ---- observation ----
    // A picture of the whole screen in the snapshot folder as e2e_<name>.png.
    void snapshot(const QString &name);
    // What the screen shows of area now.
    QImage grabArea(const QRect &area) const;
    // Waits until area no longer shows before and has held still between
    // two looks (the program has painted what it was asked to), then takes
    // the snapshot; false when it never changed.
    bool snapshotWhenRepainted(const QString &name, const QRect &area, const QImage &before,
                               int ms = 5000);
    // Lines the fake "xdg-open" was called with (the addresses opened).
    QStringList openedAddresses() const;
    // The folder the settings give drive D.
    QString driveD() const;
    // The settings file's value of a setting; a setting at its default is
    // not written, so its default stands in.
    QString preference(const QString &key, const QString &byDefault = QStringLiteral("0")) const;
    // Paths at the application server, in the order they were asked.
    QStringList appServerPaths() const;

    // Speech made by espeak-ng played into the virtual microphone (nothing
    // without the daemon: the WAV source plays its file at every start).
    void speak(const QString &words);

    // Speech for the microphone: plays it into the virtual microphone
    // (PulseAudio) or makes it the WAV source's file (before the start).
    bool haveMicrophoneDaemon() const { return mPulse; }

    static QString appPrefix() { return QStringLiteral("/DravelVoxmiraV2EN/"); }
    void answerStartUp(FakeHttpServer &server);

    // Set before setUp: a private accessibility bus, with the program on it
    // and the text field reporting its caret there.
    bool accessibility = false;
    // Set before startProgram: more of the program's environment.
    QHash<QString, QString> environment;
    AccessibilityBus a11y;
    // Set before startProgram: the connection state comes from the fake
    // (always connected) rather than the machine's routes.
    bool fakeNetwork = true;
    // Set before setUp: false sends the program's requests for the
    // application server to a port where nothing listens.
    bool appServer = true;
    // Set before setUp: more keys of services.ini (the streaming service's
    // waits, say).
    QList<QPair<QString, QString>> moreServices;

    FakeHttpServer app;        // the maker's application server
    FakeHttpServer ip;         // the IP-geolocation service
    FakeHttpServer translate;  // Google, Baidu and ZevazoViv translation
    FakeHttpServer tts;        // speech synthesis (ZevazoViv, Baidu and its token)
    FakeWebSocketServer *ws = nullptr;
    TestCertificate cert;
    QProcess program;
    QProcess receiver;
    QProcess field;
    QProcess tray;
    QProcess player;  // paplay, feeding the virtual microphone
    QString simSocket;
    QString logPath;
    QStringList programOutput;

private:
    bool startPulse();
    void makeWavMicrophone();
    bool writeServices();
    QProcessEnvironment programEnvironment() const;
    bool readUntil(QProcess &process, const QByteArray &what, int ms, QByteArray *seen = nullptr);

    QByteArray mFieldBuffer;
    QString mFieldWindow;
    bool mPulse = false;
    QString mRuntime;
    QString mBin;
};
