#include "MainWindowDeviceRig.h"

#include "BLE/BLEManager.h"
#include "Hid/DeviceManager.h"
#include "Hid/HidManager.h"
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
    HidApi::setInstanceForTest(&mHid);
    BleLibrary::setInstanceForTest(&mBle);
    // No reports: the network state is what each test sets.
    mNet.setAvailable(false);
    NetworkState::setInstanceForTest(&mNet);
    DesktopWindows::setInstanceForTest(&mDesktop);
    DeviceManager::getInstance()->transport()->setReadTimeout(20);
}

void MainWindowDeviceRig::tearDownCase()
{
    DeviceManager::getInstance()->close();
    DesktopWindows::setInstanceForTest(nullptr);
}

void MainWindowDeviceRig::setUpTest()
{
    mReceiver = new FakeReceiver;
    mHid.plug();
    mReceiver->attach(&mHid);
    mDesktop.hasForeground = false;
    mBleWritesSeen = 0;
}

void MainWindowDeviceRig::tearDownTest()
{
    delete mP;
    mP = nullptr;
    delete mView;
    mView = nullptr;
    delete mNotifier;
    mNotifier = nullptr;
    DeviceManager::getInstance()->close();
    BLEManager::getInstance()->close();
    mBle.setDevicePresent(false);
    mBle.clearWrites();
    mHid.setWriteHandler(nullptr);
    mHid.plug();
    delete mReceiver;
    mReceiver = nullptr;
    mServer.clearRequests();
    QFile::remove(PreferencesUtils::preferencesFilePath());
}

void MainWindowDeviceRig::start(UserPreferences prefs, bool savedIds)
{
    if (savedIds) {
        prefs.saveVid = kVid;
        prefs.savePid = kPid;
    }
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

bool MainWindowDeviceRig::tickUntil(const std::function<bool()> &done, int maxTicks,
                                    const std::function<void()> &eachTick)
{
    for (int i = 0; i < maxTicks; ++i) {
        Probe::tick(mP);
        QTest::qWait(4);
        if (eachTick)
            eachTick();
        if (done())
            return true;
    }
    return done();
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
    return runChainToReady() && QTest::qWaitFor([this] { return Probe::status(mP).module; }, 5000);
}

void MainWindowDeviceRig::replug()
{
    mHid.unplug();
    QTRY_VERIFY(!DeviceManager::getInstance()->isOpen());
    mNotifier->remove(kReceiverPath);
    mHid.plug();
    mNotifier->arrive(kReceiverPath);
}

QStringList MainWindowDeviceRig::messages() const
{
    return mView->messages();
}

void MainWindowDeviceRig::pumpBle()
{
    // The BLE mouse answers through the receiver's table; its packets carry
    // the message without a report id.
    const QList<QByteArray> writes = mBle.writes();
    for (int i = mBleWritesSeen; i < writes.size(); ++i) {
        for (const QByteArray &reply : mReceiver->handleReport(QByteArray(1, '\0') + writes.at(i)))
            mBle.deliver(reply.mid(1));
    }
    mBleWritesSeen = writes.size();
}
