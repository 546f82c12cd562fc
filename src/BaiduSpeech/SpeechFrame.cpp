/*
 * Turns messages for the speech servers into binary frames and splits a buffer of such frames back
 * into its parts. The named builders go through buildFrame, which writes the header with
 * intToBytes. In the other direction parseFrames walks the buffer with parseFrame, whose
 * nextOffset tells it where to go on or, when negative, to stop.
 */
#include "BaiduSpeech/SpeechFrame.h"

#include "Utils/CommonUtils.h"

#include <climits>

namespace SpeechFrames {

QByteArray intToBytes(int value)
{
    // Unsigned shifts keep the bits of a negative value: -1 becomes four 0xFF bytes.
    const quint32 v = static_cast<quint32>(value);
    QByteArray out(4, '\0');
    out[0] = static_cast<char>((v >> 24) & 0xFF);
    out[1] = static_cast<char>((v >> 16) & 0xFF);
    out[2] = static_cast<char>((v >> 8) & 0xFF);
    out[3] = static_cast<char>(v & 0xFF);
    return out;
}

int bytesToInt(const QByteArray &bytes)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        // Without the quint8 step a byte above 0x7F would be sign-extended into the higher bytes.
        // Missing bytes count as zero.
        const quint32 b = i < bytes.size() ? static_cast<quint8>(bytes.at(i)) : 0;
        v |= b << (24 - 8 * i);
    }
    return static_cast<int>(v);
}

QByteArray buildFrame(quint32 type, const QByteArray &payload, int length)
{
    if (length < 0)
        length = payload.size();
    QByteArray frame = intToBytes(static_cast<int>(type)) + intToBytes(length);
    frame.reserve(8 + length);
    // A longer payload is cut, so the frame always holds exactly the announced length.
    frame.append(payload.left(length));
    if (payload.size() < length)
        frame.append(QByteArray(length - payload.size(), '\0'));
    return frame;
}

QByteArray buildServerListFrame()
{
    return buildFrame(MSG_SERVER_LIST, QByteArray(), 0);
}

QByteArray buildParamsFrame(const QString &text)
{
    const QByteArray bytes = text.toLatin1();  // Qt writes "?" for what Latin-1 lacks
    return buildFrame(MSG_PARAMS, bytes, bytes.size());
}

QByteArray buildAudioFrame(const QByteArray &data, int length)
{
    return buildFrame(MSG_AUDIO, data, length);
}

QByteArray buildEndFrame()
{
    return buildFrame(MSG_END, QByteArray(), 0);
}

QByteArray buildCloseFrame()
{
    return buildFrame(MSG_CLOSE, QByteArray(), 0);
}

SpeechFrame parseFrame(const QByteArray &buffer, int offset)
{
    SpeechFrame frame;
    // The header alone takes 8 bytes; with fewer left, nextOffset stays -1.
    if (offset < 0 || buffer.size() - offset <= 7)
        return frame;
    frame.type = static_cast<quint32>(bytesToInt(buffer.mid(offset, 4)));
    const int length = bytesToInt(buffer.mid(offset + 4, 4));
    if (length < 0)
        return frame;  // a negative length would move the reader backwards: stop here
    if (length > 0) {
        frame.text = utf8UpToNul(buffer.mid(offset + 8, length));
    }
    // Summed in 64 bits because a huge length would overflow int. Offset 0 with length 5 gives 13.
    const qint64 next = qint64(offset) + 8 + length;
    frame.nextOffset = next > INT_MAX ? INT_MAX : static_cast<int>(next);
    return frame;
}

QList<SpeechFrame> parseFrames(const QByteArray &buffer)
{
    QList<SpeechFrame> frames;
    int offset = 0;
    while (offset < buffer.size()) {
        const SpeechFrame frame = parseFrame(buffer, offset);
        if (frame.nextOffset < 0)
            break;
        frames.append(frame);
        offset = frame.nextOffset;
    }
    return frames;
}

}  // namespace SpeechFrames
