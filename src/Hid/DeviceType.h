#pragma once

// The kind of mouse link that is open; kept as a plain number wherever it is
// stored or passed on.
namespace DeviceType {
enum : int {
    None = 0,      // the main controller after a removal, until a link opens again
    Receiver = 1,  // the USB receiver (HID); also the value before any device opened
    BleMouse = 2,
};
}  // namespace DeviceType
