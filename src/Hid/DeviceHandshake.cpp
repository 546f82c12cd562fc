/*
 * Computes the challenge, its check byte and the answer a device should give, and compares that
 * answer with the one received. It does not remember a challenge, so the caller must keep it until
 * the answer arrives.
 */
#include "Hid/DeviceHandshake.h"

#include <QRandomGenerator>

namespace DeviceHandshake {

namespace {

constexpr uint32_t kTable[kTableSize] = {
    0x3A7C91E5u, 0x5D2F0B84u, 0x9E61C3A7u, 0x14B8F62Du, 0xC7053E9Bu, 0x6FA2D148u,
    0x28E97C06u, 0xB3104FE1u, 0x7B5AE23Cu, 0xE4C6185Fu, 0x0D93B7A2u, 0x91F4625Eu,
    0x4A287DC9u, 0xF06B9314u, 0x85DE0A73u, 0x2C3F56B8u,
};

uint32_t rotl(uint32_t v, unsigned n)
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate case for 0.
    n &= 31u;
    return n == 0 ? v : (v << n) | (v >> (32u - n));
}

}  // namespace

uint32_t tableEntry(int index)
{
    return (index >= 0 && index < kTableSize) ? kTable[index] : 0;
}

uint8_t checkByte(uint32_t challenge)
{
    // XOR of the four challenge bytes, salted so an all-zero challenge does
    // not give a zero check byte.
    return static_cast<uint8_t>(
        (challenge ^ (challenge >> 8) ^ (challenge >> 16) ^ (challenge >> 24)) ^ 0xA5u);
}

uint32_t expectedAnswer(uint32_t challenge, int index)
{
    const uint32_t k = tableEntry(index);
    // Index 2 rotates by 13 and adds entry 9; index 15 rotates by 78, which is 14 after the mask,
    // and adds entry 6.
    const uint32_t mixed = rotl(challenge ^ k, static_cast<unsigned>(index * 5 + 3));
    return mixed + tableEntry((index + 7) % kTableSize);
}

bool verify(uint32_t challenge, int index, uint32_t answer)
{
    return index >= 0 && index < kTableSize && expectedAnswer(challenge, index) == answer;
}

uint32_t randomChallenge()
{
    return QRandomGenerator::global()->generate();
}

}  // namespace DeviceHandshake
