#pragma once

#include <cstdint>

// The receiver and mouse handshake: the program sends a random challenge with
// a check byte; the device answers with an index into a table of sixteen
// constants and a value derived from both. Shared by every link and by the
// receiver simulator, so all sides agree on one rule.
namespace DeviceHandshake {

constexpr int kTableSize = 16;

uint32_t tableEntry(int index);

// Byte 8 of the challenge message.
uint8_t checkByte(uint32_t challenge);

// The answer a device gives for a challenge and a table index (0..15).
uint32_t expectedAnswer(uint32_t challenge, int index);

// True when index is valid and answer is what the device should give.
bool verify(uint32_t challenge, int index, uint32_t answer);

// A fresh random challenge.
uint32_t randomChallenge();

}  // namespace DeviceHandshake
