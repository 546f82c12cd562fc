#pragma once

#include <QObject>
#include <QString>

// The mouse's battery and charger: the charge text from the battery voltage,
// the low, severe low and shutdown states, charging from the charger notice
// or from a voltage rise, and the receiver firmware whose charger notices are
// not believed. It decides and tells through its signals; the owner reads the
// charge text and the charging state it shows from the getters.
//
// Threads: it belongs to the thread it was made on (the GUI thread) and to no
// other: every call checks it, and one from elsewhere stops the program. The
// links' reports reach it queued, and its signals are emitted on that thread.
class BatteryMonitor : public QObject
{
    Q_OBJECT

    friend class MainWindowPresenterProbe;

public:
    explicit BatteryMonitor(QObject *parent = nullptr);

    // Millivolts to the charge in percent: 3100 mV is empty, 4200 mV full.
    static int batteryPercent(int millivolts);
    // Receiver firmware from before the charger notice.
    static bool isDongleFirmwareTooOld(const QString &version);

    // The receiver's firmware decides whether its charger notices are believed;
    // a BLE mouse has no receiver to hold them back.
    void dongleFirmwareReported(const QString &version);
    void noDongleFirmware();
    void batteryReported(int millivolts);
    void lowbatReported();
    void minLowbatReported();
    void shutdownReported();
    void powerPlugInReported(bool pluggedIn);
    int batteryValue() const;
    // "..." until the first reading.
    QString batteryText() const;
    bool charging() const;

signals:
    // Each is emitted once the state it tells of is set.
    // A reading above the low levels: low, severe low, shutdown and charging are over.
    void signalBatteryGood();
    // A voltage rise after a low-battery notice: the mouse charges.
    void signalChargeDetected();
    // The last step of every reading: the charge text and charging state to show.
    void signalBatteryChanged();
    // A low notice that counts: not while the mouse charges, shuts down or is severely low.
    void signalLowBattery();
    // A severe low notice that counts: not while the mouse charges or shuts down.
    void signalMinLowBattery();
    // The first shutdown notice until the battery recovers.
    void signalMouseShutdown();
    // The mouse is back after a shutdown: a reading or a charge ends it.
    void signalShutdownOver();
    // The charger plugged in or pulled, unless the receiver's firmware predates the notice.
    void signalPowerPlugIn(bool pluggedIn);

private:
    // Stops the program when called off the monitor's thread.
    void onOwnThread(const char *what) const;
    // Whether a reading at this voltage looks for a rise, after clearing what it clears.
    bool lookForRise(int millivolts);

    // What the battery reports have told.
    struct Battery
    {
        int value = 0;  // millivolts
        QString text = QStringLiteral("...");
        bool charging = false;
        bool lowbatSeen = false;
        bool minLowbatSeen = false;
        bool shutdownSeen = false;
        bool baselineSet = false;
        int baseline = 0;  // the voltage a rise is measured against
        int peak = 0;      // the highest voltage seen while charging
        int samples = 0;   // readings since the last peak check
        bool dongleFirmwareTooOld = false;
    };
    Battery mBattery;
};
