#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Frames the client sends to the speech servers: 4-byte type, 4-byte length, payload,
// both integers big-endian.
namespace SpeechFrames {

constexpr quint32 MSG_SERVER_LIST = 0x5A5B6C03;
constexpr quint32 MSG_PARAMS = 0x5A5B6C10;
constexpr quint32 MSG_AUDIO = 0x5A5B6C11;
constexpr quint32 MSG_END = 0x5A5B6C12;
constexpr quint32 MSG_CLOSE = 0x5A5B6C13;

struct SpeechFrame
{
    quint32 type = 0;
    QString text;
    int nextOffset = -1;
};

QByteArray intToBytes(int value);
int bytesToInt(const QByteArray &bytes);
// A negative length stands for the payload's size; a short payload is padded with zeros.
QByteArray buildFrame(quint32 type, const QByteArray &payload, int length);
QByteArray buildServerListFrame();
QByteArray buildParamsFrame(const QString &text);
QByteArray buildAudioFrame(const QByteArray &data, int length);
QByteArray buildEndFrame();
QByteArray buildCloseFrame();
SpeechFrame parseFrame(const QByteArray &buffer, int offset);
QList<SpeechFrame> parseFrames(const QByteArray &buffer);

// The names the speech-server client uses for the same builders.
inline QByteArray uint32BigEndian(int value)
{
    return intToBytes(value);
}
inline QByteArray serverListRequestFrame()
{
    return buildServerListFrame();
}
inline QByteArray startFrame(const QString &text)
{
    return buildParamsFrame(text);
}
inline QByteArray audioFrame(const QByteArray &data, int length)
{
    return buildAudioFrame(data, length);
}
inline QByteArray endFrame()
{
    return buildEndFrame();
}
inline QByteArray closeFrame()
{
    return buildCloseFrame();
}

}  // namespace SpeechFrames
