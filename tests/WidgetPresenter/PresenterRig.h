#pragma once

#include "FakeHttpServer.h"
#include "FakeReceiver.h"
#include "FakeWebSocketServer.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Platform/GlobalInputHookFake.h"
#include "Platform/HidApiFake.h"
#include "Platform/InputSynthJournal.h"
#include "RecordingInputView.h"
#include "TestCertificate.h"
#include "Utils/UserPreferences.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QVector>

#include <functional>

class AudioSource;
class DeviceController;
class InputPresenter;

// The voice input's real neighbours on loopback fakes, shared by the
// presenter's tests: the receiver behind the fake HID backend (opened and
// past its handshake) with the device controller the presenters ask about
// it (its tick not running), the streaming recognition service, the application
// server, the desktop hook, typing into the journal, and a scripted
// desktop. The process-wide services are set up once; every test gets a
// fresh presenter and a fresh recording view.
class PresenterRig
{
public:
    PresenterRig();
    ~PresenterRig();

    // Call from initTestCase, before anything records; microphone: the
    // 16 kHz samples the microphone plays (a WAV file reached through
    // VOXMIRA_AUDIO), or none for a microphone that opens and delivers nothing.
    // extraServices: more lines of the services file.
    bool setUp(const QVector<qint16> &microphone = {},
               const QList<QPair<QString, QString>> &extraServices = {});
    // Call from init / cleanup.
    // view: a view of the test's own, which the rig takes over.
    void newPresenter(const std::function<void(UserPreferences &)> &settings = {},
                      RecordingInputView *ownView = nullptr);
    // The same without the voice input, for a presenter the test makes on
    // the view itself; dropPresenter drops the view.
    void newView(const std::function<void(UserPreferences &)> &settings = {},
                 RecordingInputView *ownView = nullptr);
    void dropPresenter();

    void setPreferences(const std::function<void(UserPreferences &)> &change);
    void pushKey(int key, int status);
    void setMouseActive(bool active);
    bool waitTyped();

    // The journal as text: typed units as they are, each Backspace as "\b".
    QString typedStream() const;
    // What an application shows after those keys (a Backspace removes one
    // character, a character outside the BMP included).
    QString screen() const;

    FakeHidApi hid;
    FakeReceiver receiver;
    FakeInputHook hook;
    JournalInputSynth journal;
    ScriptedDesktopWindows desktop;
    TestCertificate cert;
    FakeWebSocketServer *ws = nullptr;
    FakeHttpServer http;
    QScopedPointer<AudioSource> audio;
    QScopedPointer<DeviceController> controller;
    RecordingInputView *view = nullptr;
    InputPresenter *presenter = nullptr;

private:
    QObject mCounter;
    int mEngineEnds = 0;
};
