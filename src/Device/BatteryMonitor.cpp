/*
 * Follows the mouse battery from reported millivolts and from separate low, severe low, shutdown
 * and charger notices. The notices set flags in mBattery; later voltage readings clear them again
 * and also reveal a charge by a rise over a baseline. The flags decide which signals go out, so
 * one state can silence the notice of a milder one. The state has no lock: the reports and the
 * getters must be called on the object's own thread.
 */
#include "Device/BatteryMonitor.h"

#include <QThread>

namespace {

// The battery: the charge runs from empty to full over these millivolts.
constexpr int kBatteryEmptyMv = 3100;
// Full is therefore reached at 3100 + 1100 = 4200 mV.
constexpr int kBatteryRangeMv = 1100;
constexpr int kBatteryGoodMv = 3600;      // above it no low state lasts
constexpr int kBatteryLowMv = 3151;       // from here a severe low state is over
constexpr int kBatteryShutdownMv = 3001;  // from here a shutdown state is over
constexpr int kChargeRiseMv = 199;        // a rise above this over the baseline is a charge
constexpr int kChargeSamples = 6;         // readings between two checks of the peak
// Receiver firmware from this number on sends the charger notice.
constexpr int kChargerNoticeFirmware = 190000;

}  // namespace

BatteryMonitor::BatteryMonitor(QObject *parent) : QObject(parent) {}

void BatteryMonitor::onOwnThread(const char *what) const
{
    // qFatal ends the process, so a call from a wrong thread shows up at once instead of as a data
    // race.
    if (QThread::currentThread() != thread())
        qFatal("BatteryMonitor::%s called off the thread it belongs to", what);
}

int BatteryMonitor::batteryPercent(int millivolts)
{
    const int d = millivolts - kBatteryEmptyMv;
    if (d < 0)
        return 0;
    if (d >= kBatteryRangeMv)
        return 100;
    // Integer division rounds down: 3650 mV gives 550 * 100 / 1100 = 50.
    return d * 100 / kBatteryRangeMv;
}

bool BatteryMonitor::isDongleFirmwareTooOld(const QString &version)
{
    bool ok = false;
    // The number is read from the six characters at index 24. A shorter or non-numeric version
    // yields 0 and so counts as too old.
    const int number = version.mid(24, 6).toInt(&ok, 10);
    return (ok ? number : 0) < kChargerNoticeFirmware;
}

void BatteryMonitor::dongleFirmwareReported(const QString &version)
{
    onOwnThread("dongleFirmwareReported");
    mBattery.dongleFirmwareTooOld = isDongleFirmwareTooOld(version);
}

void BatteryMonitor::noDongleFirmware()
{
    onOwnThread("noDongleFirmware");
    // With no version to judge, charger notices are let through.
    mBattery.dongleFirmwareTooOld = false;
}

int BatteryMonitor::batteryValue() const
{
    onOwnThread("batteryValue");
    return mBattery.value;
}

QString BatteryMonitor::batteryText() const
{
    onOwnThread("batteryText");
    return mBattery.text;
}

bool BatteryMonitor::charging() const
{
    onOwnThread("charging");
    return mBattery.charging;
}

// Clears the states this voltage has overcome and tells whether a low state remains from which a
// rise can be measured. At 3151 mV or more a severe low state ends and takes the plain low one
// with it; a plain low state alone stays.
bool BatteryMonitor::lookForRise(int millivolts)
{
    Battery &b = mBattery;
    if (millivolts >= kBatteryLowMv) {
        if (b.minLowbatSeen) {
            b.minLowbatSeen = false;
            b.lowbatSeen = false;
        }
        b.shutdownSeen = false;
        return b.lowbatSeen;
    }
    // From 3001 to 3150 mV only a recorded shutdown is lifted, along with the severe low state.
    if (millivolts >= kBatteryShutdownMv && b.shutdownSeen) {
        b.shutdownSeen = false;
        b.minLowbatSeen = false;
        return b.lowbatSeen;
    }
    return b.lowbatSeen || b.minLowbatSeen;
}

void BatteryMonitor::batteryReported(int millivolts)
{
    onOwnThread("batteryReported");
    Battery &b = mBattery;
    // Remembered before any flag is cleared, so that signalShutdownOver goes out only on the
    // change from shut down to recovered.
    const bool wasShutdown = b.shutdownSeen;
    b.value = millivolts;
    b.text = QString::number(batteryPercent(millivolts)) + QLatin1Char('%');

    if (millivolts > kBatteryGoodMv) {
        b.shutdownSeen = false;
        b.lowbatSeen = false;
        b.minLowbatSeen = false;
        b.charging = false;
        if (wasShutdown)
            emit signalShutdownOver();
        emit signalBatteryGood();
        emit signalBatteryChanged();
        return;
    }

    bool charge = false;
    // lookForRise must stay the left operand: it also clears flags, and behind !b.baselineSet it
    // would be skipped once a baseline exists. With a baseline of 3120, a reading of 3319 is a
    // rise of 199 and not enough; 3320 counts as a charge.
    if (lookForRise(millivolts) && !b.baselineSet) {
        b.baseline = millivolts;
        b.baselineSet = true;
    } else if (b.baselineSet && millivolts - b.baseline > kChargeRiseMv) {
        charge = true;
    }
    if (charge) {
        b.baselineSet = false;
        b.peak = millivolts;
        b.samples = 0;
        b.lowbatSeen = false;
        b.minLowbatSeen = false;
        b.shutdownSeen = false;
        b.charging = true;
    }
    // Sent after the flags are settled, so a slot calling the getters sees the new state.
    if (wasShutdown && !b.shutdownSeen)
        emit signalShutdownOver();
    if (charge)
        emit signalChargeDetected();
    // A charge seen only in the voltage ends when the readings stop rising.
    if (b.charging && ++b.samples >= kChargeSamples) {
        // The reading that detected the charge is itself counted, so the first check comes five
        // readings later. A reading equal to the peak keeps the charge going.
        if (millivolts >= b.peak)
            b.peak = millivolts;
        else
            b.charging = false;
        b.samples = 0;
    }
    emit signalBatteryChanged();
}

void BatteryMonitor::lowbatReported()
{
    onOwnThread("lowbatReported");
    // Recorded even when the signal is held back, because lookForRise needs it to start a
    // baseline.
    mBattery.lowbatSeen = true;
    if (mBattery.shutdownSeen || mBattery.minLowbatSeen || mBattery.charging)
        return;
    emit signalLowBattery();
}

void BatteryMonitor::minLowbatReported()
{
    onOwnThread("minLowbatReported");
    mBattery.minLowbatSeen = true;
    // A plain low state does not silence this more severe notice.
    if (mBattery.shutdownSeen || mBattery.charging)
        return;
    emit signalMinLowBattery();
}

void BatteryMonitor::shutdownReported()
{
    onOwnThread("shutdownReported");
    if (mBattery.shutdownSeen)
        return;  // only the first notice until the battery recovers
    mBattery.shutdownSeen = true;
    emit signalMouseShutdown();
}

void BatteryMonitor::powerPlugInReported(bool pluggedIn)
{
    onOwnThread("powerPlugInReported");
    // For such firmware a charge is recognised from the voltage alone.
    if (mBattery.dongleFirmwareTooOld)
        return;
    const bool wasShutdown = mBattery.shutdownSeen;
    mBattery.charging = pluggedIn;
    // Unplugging leaves the low and shutdown flags as they are; only plugging in clears them.
    if (pluggedIn) {
        mBattery.lowbatSeen = false;
        mBattery.minLowbatSeen = false;
        mBattery.shutdownSeen = false;
    }
    if (wasShutdown && !mBattery.shutdownSeen)
        emit signalShutdownOver();
    emit signalPowerPlugIn(pluggedIn);
}
