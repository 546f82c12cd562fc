/*
 * Sets up and takes down the fakes around a main window presenter, so that tests can step its
 * device handling by hand. The case-level pair installs the server, network and desktop fakes
 * once, and the test-level pair plugs the receiver in and out. Between them a test calls start,
 * which builds view, presenter and notifier, and only then the helpers that tick until a state is
 * reached.
 */
#include "MainWindowDeviceRig.h"

#include "Sandbox.h"
#include "Utils/PreferencesUtils.h"

#include <QFile>
#include <QTest>

void MainWindowDeviceRig::setUpCase(const QList<QPair<QString, QString>> &extraServices)
{
    Sandbox::reset();
    QVERIFY(mServer.listen());
    Sandbox::writeServices(QList<QPair<QString, QString>>{
                               {QStringLiteral("bleWindowsVersion"), QStringLiteral("161")},
                               {QStringLiteral("appServerHost"), mServer.host()},
                               {QStringLiteral("appServerPort"), QString::number(mServer.port())}}
                           + extraServices);
    setUpLinks();
    // No reports: the network state is what each test sets.
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
    DesktopWindows::setInstanceForTest(&mDesktop);
}

void MainWindowDeviceRig::tearDownCase()
{
    tearDownLinks();
    DesktopWindows::setInstanceForTest(nullptr);
}

void MainWindowDeviceRig::setUpTest()
{
    plugReceiver();
    mDesktop.hasForeground = false;
}

void MainWindowDeviceRig::tearDownTest()
{
    // The presenter goes before the view it was built on. Its connections to the notifier end with
    // it, so the notifier can follow.
    delete mP;
    mP = nullptr;
    delete mView;
    mView = nullptr;
    delete mNotifier;
    mNotifier = nullptr;
    unplugReceiver();
    mServer.clearRequests();
    // Without the file the next test does not inherit the preferences that start stored.
    QFile::remove(PreferencesUtils::preferencesFilePath());
}

void MainWindowDeviceRig::start(UserPreferences prefs, bool savedIds)
{
    if (savedIds) {
        prefs.saveVid = kVid;
        prefs.savePid = kPid;
    }
    // Stored before the presenter is created, so that it can already find them while it starts.
    PreferencesUtils::getInstance()->setUserPreferences(prefs);
    mView = new FakeMainWindowView;
    mP = new MainWindowPresenter(mView);
    Probe::stopTick(mP);
    // The settings loop runs only where a test steps it.
    Probe::deviceMessageTimer(mP)->setInterval(3600000);
    mNotifier = new FakeDeviceNotifier;
    connect(mNotifier, &DeviceNotifier::signalDeviceArrival, mP, &MainWindowPresenter::deviceIn);
    connect(mNotifier, &DeviceNotifier::signalDeviceRemoval, mP, &MainWindowPresenter::deviceOut);
}

bool MainWindowDeviceRig::openReceiver()
{
    return tickUntil([this] { return messages().contains(QStringLiteral("Device is Connected")); });
}

bool MainWindowDeviceRig::runChainToReady(const std::function<void()> &eachTick)
{
    return tickUntil([this] { return mP->isDeviceInfoReady(); }, 300, eachTick);
}

bool MainWindowDeviceRig::readyWithLevelWanted()
{
    UserPreferences prefs = quickPrefs();
    prefs.dpiValue = 1;
    start(prefs);
    mP->setDeviceInfoList({deviceModel(QStringLiteral("3554"), QStringLiteral("F50D"))});
    // The chain's end does not yet mean that the model is matched, so the module flag is waited
    // for separately.
    return runChainToReady() && QTest::qWaitFor([this] { return Probe::status(mP).module; }, 5000);
}

QStringList MainWindowDeviceRig::messages() const
{
    return mView->messages();
}
