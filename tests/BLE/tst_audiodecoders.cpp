/*
 * Checks the ADPCM and SBC decoders against fixed sample values and against libsbc. Slots ending
 * in _data fill a table, and QTest runs the slot of the same name once for each row. The ADPCM
 * tests compare exact samples or a round trip's noise. The SBC tests let libsbc encode a test
 * signal and compare both decoders' PCM, then feed damaged frames and compare the return codes.
 * The SBC decoder keeps state between calls, so each new stream begins with SbcDecoderReset.
 */
#include "BLE/AudioDecoders.h"
#include "MouseSbcEncoder.h"
#include "TestMain.h"

#include <sbc/sbc.h>

#include <cmath>

namespace {

// A tone sweep with some noise, like speech in its spread over the bands.
QVector<qint16> testSignal(int samples, int rate, int channels)
{
    QVector<qint16> out(samples * channels);
    quint32 seed = 12345;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        seed = seed * 1103515245u + 12345u;
        const double noise = (int((seed >> 16) & 0x7FFF) - 16384) / 16384.0;
        // The peaks add up to 9000 + 3000 + 800 = 12800, so v fits a qint16 without clipping. The
        // sweep's frequency is the derivative of its phase, 200 + 3000t Hz: a quarter second
        // climbs from 200 to 950 Hz.
        const double v = 9000 * std::sin(2 * M_PI * (200 + 1500 * t) * t)
                         + 3000 * std::sin(2 * M_PI * 3100 * t) + 800 * noise;
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = qint16(c ? -v / 2 : v);
    }
    return out;
}

}  // namespace

class TestAudioDecoders : public QObject
{
    Q_OBJECT
private slots:
    // A block holds the start value in two bytes, low byte first, then a byte with the step index,
    // then the codes, low nibble first.
    void adpcm_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QList<int>>("samples");
        QTest::newRow("zero codes") << QByteArray::fromHex("00000000") << QList<int>{0, 0};
        // Code 7 adds step/8 + step + step/2 + step/4, each rounded down. Step 7 gives 0 + 7 + 3 +
        // 1 = 11; the index then rises by 8 to step 16, which adds 2 + 16 + 8 + 4 = 30 and gives
        // 41.
        QTest::newRow("0x77") << QByteArray::fromHex("00000077") << QList<int>{11, 41};
        QTest::newRow("0x77 0x77")
            << QByteArray::fromHex("0000007777") << QList<int>{11, 41, 104, 240};
        // The start value 0x7FF0, 32752, meets step index 88, the top one, so the first code
        // overshoots and has to saturate, not wrap. The row below stops at -32767, not -32768.
        QTest::newRow("top limit") << QByteArray::fromHex("f07f5877") << QList<int>{32767, 32767};
        QTest::newRow("bottom limit")
            << QByteArray::fromHex("108058ff") << QList<int>{-32767, -32767};
        // Index 255 counts as 88, step 32767: code 1 gives 4095 + 8191 = 12286. The index then
        // falls to 87, step 29794, where code 0 still adds an eighth, 3724, and gives 16010.
        QTest::newRow("index above 88 limited")
            << QByteArray::fromHex("0000ff01") << QList<int>{12286, 16010};
    }
    void adpcm()
    {
        QFETCH(QByteArray, block);
        QFETCH(QList<int>, samples);
        QVector<short> out(samples.size());
        AdpcmDecoder(reinterpret_cast<const unsigned char *>(block.constData()), out.data(),
                     out.size());
        QList<int> got;
        for (short s : out)
            got << s;
        QCOMPARE(got, samples);
    }

    void adpcmStreamRoundTrip()
    {
        const QVector<qint16> in = testSignal(800, 16000, 1);
        // Two 4-bit codes fit a byte, so 800 samples take 400 bytes. The stream has no header:
        // both sides have to start from predictor 0 and index 0.
        QByteArray packed(400, '\0');
        int p = 0, idx = 0;
        AdpcmEncodeStream(in.constData(), in.size(),
                          reinterpret_cast<unsigned char *>(packed.data()), &p, &idx);
        QVector<short> out(in.size());
        int q = 0, jdx = 0;
        AdpcmDecodeStream(reinterpret_cast<const unsigned char *>(packed.constData()), in.size(),
                          out.data(), &q, &jdx);
        // The encoder tracks what a decoder will rebuild, so both predictors have to end equal; a
        // difference means they drifted apart.
        QCOMPARE(q, p);
        double err = 0, sig = 0;
        // The first 100 samples don't count, as the step starts at its smallest and needs time to
        // grow to the signal.
        for (int i = 100; i < in.size(); ++i) {
            err += double(in[i] - out[i]) * (in[i] - out[i]);
            sig += double(in[i]) * in[i];
        }
        QVERIFY2(10 * std::log10(sig / err) > 20, "ADPCM round trip too noisy");
    }

    void sbcAgainstLibsbc_data()
    {
        QTest::addColumn<int>("frequency");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("allocation");
        QTest::addColumn<int>("subbands");
        QTest::addColumn<int>("bitpool");
        // The mouse: 16 kHz, 16 blocks, mono, loudness, 8 subbands, at each of its bitpools.
        for (int bp : {6, 11, 15, 22})
            QTest::addRow("mouse bitpool %d", bp) << SBC_FREQ_16000 << SBC_BLK_16 << SBC_MODE_MONO
                                                  << SBC_AM_LOUDNESS << SBC_SB_8 << bp;
        QTest::newRow("snr 4 subbands 32k")
            << SBC_FREQ_32000 << SBC_BLK_8 << SBC_MODE_MONO << SBC_AM_SNR << SBC_SB_4 << 20;
        QTest::newRow("joint stereo 44.1k") << SBC_FREQ_44100 << SBC_BLK_16 << SBC_MODE_JOINT_STEREO
                                            << SBC_AM_LOUDNESS << SBC_SB_8 << 35;
        QTest::newRow("dual channel 48k") << SBC_FREQ_48000 << SBC_BLK_12 << SBC_MODE_DUAL_CHANNEL
                                          << SBC_AM_SNR << SBC_SB_8 << 20;
    }
    // Frames from libsbc's encoder, decoded by ours and by libsbc: the PCM must agree within 60 dB SNR.
    void sbcAgainstLibsbc()
    {
        QFETCH(int, frequency);
        QFETCH(int, blocks);
        QFETCH(int, mode);
        QFETCH(int, allocation);
        QFETCH(int, subbands);
        QFETCH(int, bitpool);
        sbc_t enc;
        QCOMPARE(sbc_init(&enc, 0), 0);
        enc.frequency = uint8_t(frequency);
        enc.blocks = uint8_t(blocks);
        enc.mode = uint8_t(mode);
        enc.allocation = uint8_t(allocation);
        enc.subbands = uint8_t(subbands);
        enc.bitpool = uint8_t(bitpool);
        enc.endian = SBC_LE;
        const int channels = mode == SBC_MODE_MONO ? 1 : 2;
        // libsbc numbers its frequency constants 0 to 3 in this order, so the constant serves as
        // the index.
        const int rates[] = {16000, 32000, 44100, 48000};
        const QVector<qint16> pcm = testSignal(rates[frequency] / 4, rates[frequency], channels);
        const size_t codesize = sbc_get_codesize(&enc);
        const size_t frameLength = sbc_get_frame_length(&enc);

        sbc_t dec;
        QCOMPARE(sbc_init(&dec, 0), 0);
        // Reset once, outside the loop: the synthesis filter carries samples over from frame to
        // frame, in both decoders.
        SbcDecoderReset();
        double signal = 0, noise = 0;
        int frames = 0;
        const char *in = reinterpret_cast<const char *>(pcm.constData());
        const size_t total = size_t(pcm.size()) * 2;
        for (size_t off = 0; off + codesize <= total; off += codesize) {
            QByteArray frame(int(frameLength), '\0');
            ssize_t written = 0;
            QVERIFY(sbc_encode(&enc, in + off, codesize, frame.data(), frame.size(), &written) > 0);
            QByteArray ref(int(codesize), '\0');
            size_t refLen = 0;
            QVERIFY(sbc_decode(&dec, frame.constData(), size_t(written), ref.data(), ref.size(),
                               &refLen)
                    > 0);
            QByteArray ours(int(codesize), '\0');
            // The size goes in as the buffer's capacity and comes back as the bytes written.
            int oursLen = ours.size();
            const int read =
                SbcDecoder(reinterpret_cast<const unsigned char *>(frame.constData()), int(written),
                           reinterpret_cast<unsigned char *>(ours.data()), &oursLen);
            QCOMPARE(read, int(frameLength));
            QCOMPARE(size_t(oursLen), refLen);
            const qint16 *a = reinterpret_cast<const qint16 *>(ref.constData());
            const qint16 *b = reinterpret_cast<const qint16 *>(ours.constData());
            for (int i = 0; i < oursLen / 2; ++i) {
                signal += double(a[i]) * a[i];
                noise += double(a[i] - b[i]) * (a[i] - b[i]);
            }
            ++frames;
        }
        sbc_finish(&enc);
        sbc_finish(&dec);
        QVERIFY(frames > 10);
        QVERIFY(signal > 0);
        // Equal output would divide by zero, so it counts as 200 dB. Two silent decoders would get
        // that value too, which is why the signal is checked first.
        const double snr = noise == 0 ? 200 : 10 * std::log10(signal / noise);
        qDebug().noquote().nospace()
            << "SNR against libsbc: " << snr << " dB over " << frames << " frames";
        QVERIFY2(snr > 60, qPrintable(QStringLiteral("SNR %1 dB").arg(snr)));
    }

    void sbcErrors_data()
    {
        QTest::addColumn<int>("change");  // 0 none, 1 short, 2 sync, 3 crc, 4 bitpool
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("sizeAfter");
        QTest::newRow("whole") << 0 << 256 << 20 << 256;
        // The size comes back as the room needed: 16 blocks x 8 subbands x 2 bytes = 256.
        QTest::newRow("output too small") << 0 << 255 << -2 << 256;
        QTest::newRow("19 bytes") << 1 << 256 << -1 << 256;
        QTest::newRow("no syncword") << 2 << 256 << -3 << 0;
        QTest::newRow("wrong crc") << 3 << 256 << -4 << 0;
        // Mono with 8 subbands carries at most 128; the frame is long enough for 129.
        QTest::newRow("bitpool beyond the subbands") << 4 << 256 << -5 << 256;
    }
    void sbcErrors()
    {
        QFETCH(int, change);
        QFETCH(int, capacity);
        QFETCH(int, result);
        QFETCH(int, sizeAfter);
        // A frame of the mouse's short packets (header 9C 31 06), made by libsbc.
        QByteArray frame = encodeMouseSbc(6, testSignal(128, 16000, 1)).first();
        // The changes below rest on this layout: byte 0 is the syncword, byte 2 the bitpool and
        // byte 3 the CRC.
        QCOMPARE(int(frame.size()), 20);
        QCOMPARE(frame.left(3).toHex(), QByteArray("9c3106"));
        // In case 4, bitpool 129 needs 4 + 4 + 16 x 129 / 8 = 266 bytes and 320 are there, so the
        // length check can't fire first. The new bitpool also spoils the checksum, so a result of
        // -5 rather than -4 shows that the bitpool is checked before the CRC.
        if (change == 1)
            frame.chop(1);
        else if (change == 2)
            frame[0] = char(0x9D);
        else if (change == 3)
            frame[3] = char(frame[3] ^ 0x5A);
        else if (change == 4)
            frame = frame.left(2) + char(129) + frame.mid(3) + QByteArray(300, '\x55');
        QByteArray out(256, '\0');
        int size = capacity;
        SbcDecoderReset();
        QCOMPARE(SbcDecoder(reinterpret_cast<const unsigned char *>(frame.constData()),
                            frame.size(), reinterpret_cast<unsigned char *>(out.data()), &size),
                 result);
        QCOMPARE(size, sizeAfter);
    }
};

VOXMIRA_TEST_MAIN(TestAudioDecoders)
#include "tst_audiodecoders.moc"
