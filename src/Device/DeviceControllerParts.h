#pragma once

// What the device controller's source files share: the paces and bounds of
// the tick, the chain and the loop, and the table of the mouse's switches.
// Only those files include it.

#include "Device/DeviceController.h"
#include "Hid/DeviceMessageHandler.h"

#include <QMetaObject>

#include <iterator>
#include <utility>

namespace DeviceControllerParts {

constexpr int kDeviceTickMs = 200;
constexpr int kDeviceMessageMs = 300;
constexpr int kOpenAttempts = 49;       // about ten seconds of ticks
constexpr int kMaxOpenDelayMs = 10000;  // a longer wait from the server is cut to this
constexpr int kDpiLevelTries = 5;
// Writes of one wanted DPI value the mouse does not confirm before it is left alone.
constexpr int kDpiWriteTries = 3;
// The same for a switch.
constexpr int kSwitchWriteTries = 3;
// A model the server's list does not know is asked for at the chain's pace
// this many times, then with a wait that doubles from two ticks up to this.
constexpr int kModelAsksAtPace = 5;
constexpr qint64 kModelAskMaxWaitMs = 60000;
// The microphone gain: the upkeep's period, and the range kept where the
// model report gives none.
constexpr int kVolumeUpkeepMs = 200;
constexpr int kDefaultVolumeMax = 40;
constexpr int kDefaultVolumeMin = 28;

using LinkFace = DeviceMessageHandler;
using Status = DeviceController::DeviceStatus;
using Row = DeviceController::SwitchRow;

// The switches of the mouse. A new switch is a row here (with its SwitchId
// and DeviceStatus member), its commands and reply in src/Hid/DeviceMessage,
// and its controls on the settings page.
inline const Row kSwitchRows[] = {
    {DeviceController::LowbatReport, &Status::lowbatReport, DeviceCommand::GetLowbatReport,
     DeviceCommand::SetLowbatReport, DeviceEventKind::LowbatReport, -1, true, "low-battery report",
     "onDeviceLowbatReport enable:", false},
    {DeviceController::Shake, &Status::shake, DeviceCommand::GetShake, DeviceCommand::SetShake,
     DeviceEventKind::Shake, MODEL_SHAKE, false, "shake", "onDeviceShake enable:", false},
    {DeviceController::Lamplight, &Status::lamplight, DeviceCommand::GetLamplight,
     DeviceCommand::SetLamplight, DeviceEventKind::Lamplight, MODEL_LAMPLIGHT, false, "lamplight",
     "onDeviceLamplight enable:", true},
    {DeviceController::SoundEffect, &Status::soundEffect, DeviceCommand::GetSoundEffect,
     DeviceCommand::SetSoundEffect, DeviceEventKind::SoundEffect, MODEL_SOUND_EFFECT, false,
     "sound effect", "onDeviceSoundEffect enable:", false},
};
constexpr int kSwitchCount = int(std::size(kSwitchRows));
// The settings loop's steps: the DPI, then one a switch.
constexpr int kSettingsLoopSlots = 1 + kSwitchCount;

inline const Row &rowOf(DeviceController::SwitchId id)
{
    for (const Row &row : kSwitchRows) {
        if (row.id == id)
            return row;
    }
    Q_UNREACHABLE();
}

// The feature bits the switches read; the others leave a report the same.
inline int switchFeatureMask()
{
    int mask = 0;
    for (const Row &row : kSwitchRows) {
        if (row.modelBit >= 0)
            mask |= 1 << row.modelBit;
    }
    return mask;
}

}  // namespace DeviceControllerParts

template <typename F>
void DeviceController::post(F &&effect)
{
    QMetaObject::invokeMethod(this, std::forward<F>(effect), Qt::QueuedConnection);
}
