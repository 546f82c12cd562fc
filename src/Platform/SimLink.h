#pragma once

#include <QByteArray>

#include <cstdint>

// Frames on the receiver simulator's local socket: one type byte, a 16-bit
// little-endian length, then the payload.
namespace SimLink {

enum Type : char {
    Enumerate = 'E',       // payload: vendor id, product id (16-bit each)
    EnumerateReply = 'e',  // payload: per collection vendor, product, usage page, report length
    Open = 'O',            // payload: vendor id, product id, interface selector (1 byte)
    OpenReply = 'o',       // payload: 1 byte, 1 opened
    Write = 'W',           // payload: one output report (report id first)
    Report = 'R',          // payload: one input report (report id first)
    Watch = 'N',           // no payload: send this socket the plug notices
    DeviceChange = 'D',  // payload: 1 byte, 1 plugged in, 0 unplugged; then the device path (UTF-8)
};

QByteArray frame(char type, const QByteArray &payload);
void putU16(QByteArray &out, uint16_t v);
uint16_t getU16(const QByteArray &in, int offset);

// Blocking helpers on a connected socket descriptor.
int connectTo(const QString &path);  // -1 on failure
bool sendFrame(int fd, char type, const QByteArray &payload);
// Waits up to timeoutMs for a frame; 1 read, 0 time-out, -1 closed or failed.
int readFrame(int fd, int timeoutMs, char *type, QByteArray *payload);

}  // namespace SimLink
