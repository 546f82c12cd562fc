/*
 * Runs the Bluetooth link to the mouse: it opens the device through the BLE library, writes
 * 20-byte commands and turns incoming packets into PCM or device events. The link comes up by
 * devExist() and then open(), which registers the callback that leads to handleMessage(). The
 * first byte of a packet decides whether it goes to handleAudio() or to the message decoder. The
 * mutex guards the link, audio and stream flags, the chunk queue and the audio file. While audio
 * is arriving, commands are dropped.
 */
#include "BLE/BLEManager.h"

#include "BLE/AudioDecoders.h"
#include "Platform/AppPaths.h"
#include "Platform/BleLibrary.h"
#include "Utils/PreferencesUtils.h"
#include "Utils/ServiceSettings.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>

#include <atomic>

namespace {

constexpr int kPcmBlock = 256;           // one SBC frame of the mouse: 128 samples
constexpr int kMaxStreamBytes = 27 * 4;  // the three-packet accumulator never holds more

// The callback has no context argument, so packets find their manager through this pointer; while
// it is null they are dropped.
std::atomic<BLEManager *> gCallbackTarget{nullptr};

void packetCallback(const char *data, int len)
{
    if (BLEManager *target = gCallbackTarget.load())
        target->handleMessage(data, len);
}

QString hexList(const uint8_t *bytes, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::asprintf("%02X,", bytes[i]);
    return text;
}

// Puts an SBC header in front of a body that travels without one: the syncword, a format byte for
// 16 blocks of 8 subbands in mono, and the bitpool. Such a frame takes 8 + 2 * bitpool bytes, so
// bitpool 0x16 (22) needs 52, which is 3 header bytes and a body of 49. Bitpool and body length
// must change together.
QByteArray sbcFrame(uint8_t bitpool, const uint8_t *body, int bodyLength)
{
    QByteArray frame;
    frame.reserve(3 + bodyLength);
    frame.append(char(0x9C)).append(char(0x31)).append(char(bitpool));
    frame.append(reinterpret_cast<const char *>(body), bodyLength);
    return frame;
}

}  // namespace

BLEManager *BLEManager::getInstance()
{
    return sharedInstance([] { return new BLEManager; });
}

BLEManager::BLEManager(QObject *parent) : DeviceMessageHandler(DeviceLink::Ble, parent)
{
    // Only Windows 8 to 10 had the BLE library; the setting stands in for the system's answer.
    const int version = ServiceSettings::getInstance()->intValue(ServiceKey::BleWindowsVersion);
    qDebug().noquote().nospace() << "QSysInfo::windowsVersion(): " << version;
    // Outside this range the constructor stops early: no library is loaded, no audio file opened
    // and no timer created.
    if (version <= 0x9F || version > 0xC0)
        return;
    mLibrary = BleLibrary::load();
    if (mLibrary) {
        qDebug().noquote().nospace() << "LibBle.dll loaded!";
        for (const char *name :
             {"initializeDevice", "initializeCharacteristic", "registerBleCallback",
              "unregisterBleCallback", "writeBleMsg", "closeBleDevice"})
            qDebug().noquote().nospace() << name << " loaded!";
    } else {
        qDebug().noquote().nospace() << "LibBle.dll loaded failed!";
    }
    // The decoder's history is shared by all calls, so sound decoded earlier would otherwise
    // colour the first block.
    SbcDecoderReset();
    initData();
}

BLEManager::~BLEManager()
{
    if (gCallbackTarget.load() == this) {
        if (mLibrary)
            mLibrary->unregisterBleCallback();
        // Cleared after unregistering and before the object goes away, so a callback that loads
        // the pointer later finds null.
        gCallbackTarget.store(nullptr);
    }
    if (mLibrary)
        mLibrary->closeBleDevice();
    QMutexLocker locker(&mMutex);
    mAudioFile.close();
}

void BLEManager::initData()
{
    qDebug().noquote().nospace() << "BLEManager::initData";
    mAudioFile.setFileName(AppPaths::programDir() + QStringLiteral("/audio.pcm"));
    // A failure is only logged; appendToFile() checks for an open file and skips the write.
    if (!mAudioFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qDebug().noquote().nospace() << "BLEManager: cannot open " << mAudioFile.fileName();
    mKeepAliveTimer = new QTimer(this);
    mKeepAliveTimer->setInterval(2000);
    connect(mKeepAliveTimer, &QTimer::timeout, this, [this] {
        if (streamWanted())
            setAudioEnable(true);
    });
    // Queued, so the slot runs in this object's event loop whichever thread emits the signal; a
    // QTimer may only be stopped from its own thread.
    connect(
        this, &BLEManager::signalAudioEnable, this,
        [this](bool enable) {
            if (!enable && !streamWanted())
                mKeepAliveTimer->stop();
        },
        Qt::QueuedConnection);
}

// Forgets the device state and empties the audio file, since reopening it truncates. The library
// is not closed here, so writeMessage() does that first.
void BLEManager::reset()
{
    QMutexLocker locker(&mMutex);
    mVolumeRange = VolumeRange();
    mVolumeRangeLogged = false;
    mChallenge = 0;
    mAuth = false;
    mDevExist = false;
    mLinkOpen = false;
    mReceivingAudio = false;
    mAudioFile.close();
    mAudioFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void BLEManager::log(const QString &text)
{
    qDebug().noquote().nospace() << text;
}

// Answers from the cached flag when it is set and asks the library otherwise. The lock is not held
// during initializeDevice(), so a slow call there does not block packet handling.
bool BLEManager::devExist()
{
    qDebug().noquote().nospace() << "BLEManager::devExist()";
    {
        QMutexLocker locker(&mMutex);
        if (mDevExist)
            return true;
    }
    if (mLibrary) {
        const bool exists = mLibrary->initializeDevice();
        QMutexLocker locker(&mMutex);
        mDevExist = exists;
        if (exists)
            return true;
    }
    qDebug().noquote().nospace() << "BLE设备初始化失败!";
    // The flag is read again because another thread may have set it since the lock was released.
    QMutexLocker locker(&mMutex);
    return mDevExist;
}

// Needs an earlier devExist() that found the device, and fails without one. On a link that is
// already open it returns true without registering the callback twice.
bool BLEManager::open()
{
    qDebug().noquote().nospace() << "BLEManager::open()11";
    {
        QMutexLocker locker(&mMutex);
        if (!mDevExist)
            return false;
        if (mLinkOpen)
            return true;
    }
    if (!mLibrary)
        return false;
    const bool linked = mLibrary->initializeCharacteristic();
    {
        QMutexLocker locker(&mMutex);
        mLinkOpen = linked;
    }
    if (linked) {
        // Set before registering, so the very first packet already finds its manager.
        gCallbackTarget.store(this);
        mLibrary->registerBleCallback(&packetCallback);
        qDebug().noquote().nospace() << "registerBleCallback 注册成功!";
        return true;
    }
    qDebug().noquote().nospace() << "registerBleCallback 注册失败!";
    return false;
}

void BLEManager::close()
{
    qDebug().noquote().nospace() << "BLEManager::open()22";
    if (!mLibrary)
        return;
    mLibrary->unregisterBleCallback();
    qDebug().noquote().nospace() << "BLEManager unregisterBleCallback";
    mLibrary->closeBleDevice();
    // The flags fall after the library has let go of the device. With mDevExist cleared, open()
    // fails until devExist() has found the device again.
    QMutexLocker locker(&mMutex);
    mAuth = false;
    mDevExist = false;
    mLinkOpen = false;
}

bool BLEManager::isOpen()
{
    QMutexLocker locker(&mMutex);
    if (mDevExist && mLinkOpen)
        return true;
    // Asking has a side effect: when the link is down the authentication is forgotten too, so it
    // cannot carry over to the next connection.
    mAuth = false;
    return false;
}

bool BLEManager::streamWanted() const
{
    QMutexLocker locker(&mMutex);
    return mStreamWanted;
}

bool BLEManager::receivingAudio() const
{
    QMutexLocker locker(&mMutex);
    return mReceivingAudio;
}

// ---- commands ------------------------------------------------------------------------------

void BLEManager::sendMessage(const ST_SMALL_BASE_COM_MSG &msg)
{
    ST_SMALL_BASE_COM_MSG copy = msg;
    writeMessage(&copy, kDeviceMessageSize);
}

// The size argument is ignored, so msg must point at 20 or more readable bytes.
void BLEManager::writeMessage(void *msg, int)
{
    // A command sent during audio is dropped, not queued. The flag falls when a non-audio packet
    // arrives or on reset().
    if (receivingAudio()) {
        qDebug().noquote().nospace() << "recv audio ing";
        return;
    }
    // Only the first 20 bytes of the message travel over BLE.
    const uint8_t *bytes = static_cast<const uint8_t *>(msg);
    qDebug().noquote().nospace() << "writeBleMsg:" << hexList(bytes, 20);
    if (!mLibrary)
        return;
    // A failed write is treated as a lost link: after the close and reset, isOpen() returns false
    // and the device must be looked up and opened again.
    if (!mLibrary->writeBleMsg(bytes, 20)) {
        qDebug().noquote().nospace() << "发送失败...";
        mLibrary->closeBleDevice();
        reset();
    }
    qDebug().noquote().nospace() << "writeBleMsg end";
}

bool BLEManager::isAuth()
{
    qDebug().noquote().nospace() << "BLEManager::isAuth";
    QMutexLocker locker(&mMutex);
    return mAuth;
}

void BLEManager::setBleDataSize(int size)
{
    send(DeviceCommand::SetBleDataSize, size);
}
void BLEManager::setAudioEnable(bool enable)
{
    send(DeviceCommand::SetBleAudioEnable, enable);
}

void BLEManager::setAudioEnableKeepAlive(bool enable)
{
    {
        QMutexLocker locker(&mMutex);
        // Chunks left from earlier sound would otherwise be joined in front of the new sound.
        mAudioChunks.clear();
        if (enable)
            mStreamWanted = true;
    }
    // Sent after the lock is released, because writeMessage() takes the same mutex.
    if (enable)
        setAudioEnable(true);
}

// ---- packets -------------------------------------------------------------------------------

BLEManager::Form BLEManager::formOf(uint8_t b)
{
    // The mask ignores bit 3, so this accepts 0x07 and 0x0F.
    if ((b & 0xF7) == 0x07)
        return Form::Long;
    if (b == 0x26)
        return Form::Short;
    // Bits 5 and 6 are free here, giving 0x12, 0x32, 0x52 and 0x72; handleAudio() uses bit 5 to
    // tell the second half from the first.
    if ((b & 0x9F) == 0x12)
        return Form::TwoPacket;
    // Accepts 0x0E, 0x2E and 0x4E. The top three bits are then 0, 1 or 2, and handleAudio() cuts a
    // frame only when they are not 0.
    if (b == 0x4E || (b & 0xDF) == 0x0E)
        return Form::ThreePacket;
    return Form::None;
}

void BLEManager::handleMessage(const char *data, int len)
{
    if (!data || len <= 0)
        return;
    const uint8_t *p = reinterpret_cast<const uint8_t *>(data);
    qDebug().noquote().nospace() << "handleMessage len: " << len;
    qDebug().noquote().nospace() << "msg[0]: " << QString::asprintf("%02X", p[0]);
    emit signalMouseOnline();
    const Form form = formOf(p[0]);
    if (form != Form::None) {
        handleAudio(form, p, len);
        return;
    }
    qDebug().noquote().nospace() << "start";
    {
        QMutexLocker locker(&mMutex);
        // Cleared before the events are handled, since a handler may send a command, as
        // authReported() does, and writeMessage() would drop it while the flag is set.
        mReceivingAudio = false;
    }
    const ST_SMALL_BASE_COM_MSG msg = deviceMessageFromBytes(data, len);
    for (const QString &name : deviceMessageNames(msg))
        qDebug().noquote().nospace() << "BLEManager::" << name;
    if ((msg.msgClass & 0x1F) == MSG_CLASS_INTERACTIVE && msg.noticeType == TYPE_USB_PLUG_IN_MSG)
        qDebug().noquote().nospace() << "TYPE_USB_PLUG_IN_MSG:" << int(msg.byte(7));
    for (const DeviceEvent &event : decodeDeviceMessage(msg, DeviceLink::Ble))
        handleEvent(event);
    qDebug().noquote().nospace() << "end";
}

// Returns a block of 256 bytes even when decoding fails, so the sound keeps its timing. A caller
// that would rather skip a failed frame has to pass ok and check it.
QByteArray BLEManager::decodeSbc(const QByteArray &frame, bool *ok)
{
    QByteArray block(kPcmBlock, '\0');
    int size = kPcmBlock;
    const int res =
        SbcDecoder(reinterpret_cast<const unsigned char *>(frame.constData()), frame.size(),
                   reinterpret_cast<unsigned char *>(block.data()), &size);
    qDebug().noquote().nospace() << "res:" << res;
    if (res <= 0)
        block.fill('\0');  // a failed frame is silence
    if (ok)
        *ok = res > 0;
    return block;
}

void BLEManager::appendToFile(const QByteArray &pcm)
{
    QMutexLocker locker(&mMutex);
    if (mAudioFile.isOpen())
        mAudioFile.write(pcm);
}

// Collects small blocks and hands them on joined, five at a time: five SBC blocks make 5 * 256 =
// 1280 bytes. Fewer than five wait for later packets. The result goes back through ready so that
// the caller can emit it without the lock.
void BLEManager::queueFive(const QByteArray &pcm, QList<QByteArray> *ready)
{
    QMutexLocker locker(&mMutex);
    mAudioChunks.append(pcm);
    if (mAudioChunks.size() >= 5) {
        QByteArray joined;
        for (const QByteArray &c : qAsConst(mAudioChunks))
            joined.append(c);
        mAudioChunks.clear();
        ready->append(joined);
    }
}

void BLEManager::handleAudio(Form form, const uint8_t *p, int len)
{
    {
        QMutexLocker locker(&mMutex);
        // Set before the length check, so even a packet that is then dropped holds back commands.
        mReceivingAudio = true;
    }
    // Each form reads fixed offsets; a packet too short for its form is dropped.
    int needed = 0;
    switch (form) {
    // The lengths are the end of the last byte read: 51 + 49 = 100 for two SBC bodies. The ADPCM
    // variant needs 2 leading bytes, 3 header bytes and one code byte, which makes 6.
    case Form::Long: needed = len >= 100 ? 100 : 6; break;
    case Form::Short: needed = 19; break;
    case Form::TwoPacket: needed = (p[0] & 0x20) ? 19 : 20; break;
    case Form::ThreePacket: needed = 20; break;
    case Form::None: return;
    }
    if (len < needed) {
        qDebug().noquote().nospace()
            << "short audio packet dropped, len: " << len << ", needed: " << needed;
        return;
    }
    // The accumulator belongs to one form at a time.
    if ((form == Form::TwoPacket || form == Form::ThreePacket) && form != mAccumulatorForm) {
        // The two forms cut frames of different sizes from this buffer, so leftovers of one would
        // be decoded as part of the other's sound.
        mAccumulator.clear();
        mAccumulatorForm = form;
    }

    QList<QByteArray> emitted;
    bool wantStream = false;
    switch (form) {
    case Form::Long:
        if (len >= 100) {
            qDebug().noquote().nospace() << "long packet >= 100: " << len;
            // The two bodies lie at bytes 2 to 50 and 51 to 99. A frame that fails is left out
            // here, while the other SBC forms pass on silence.
            for (int offset : {2, 51}) {
                bool ok = false;
                const QByteArray block = decodeSbc(sbcFrame(0x16, p + offset, 49), &ok);
                if (ok) {
                    appendToFile(block);
                    emitted.append(block);
                }
            }
            wantStream = true;
        } else {
            qDebug().noquote().nospace() << "long packet < 100";
            // Two samples for each code byte after the first five bytes: a packet of 20 bytes
            // gives 2 * 15 = 30 samples, or 60 bytes of PCM.
            const int count = len * 2 - 10;
            QByteArray pcm(count * 2, '\0');
            AdpcmDecoder(p + 2, reinterpret_cast<short *>(pcm.data()), count);
            appendToFile(pcm);
            queueFive(pcm, &emitted);
        }
        break;
    case Form::Short: {
        qDebug().noquote().nospace() << "short packet...";
        const QByteArray block = decodeSbc(sbcFrame(0x06, p + 2, 17));
        appendToFile(block);
        queueFive(block, &emitted);
        break;
    }
    case Form::TwoPacket:
        qDebug().noquote().nospace() << "else packet 000";
        if (!(p[0] & 0x20)) {
            // A first half always begins a frame; an unfinished one before it is lost.
            mAccumulator = sbcFrame(0x0F, p + 2, 18);
        } else {
            // Header, first half and second half make 3 + 18 + 17 = 38 bytes, the size of a frame
            // with bitpool 0x0F. A second half that comes alone has no header in front, so it
            // normally fails to decode and becomes silence.
            mAccumulator.append(reinterpret_cast<const char *>(p + 2), 17);
            emitted.append(decodeSbc(mAccumulator));
            wantStream = true;
            mAccumulator.clear();
        }
        break;
    case Form::ThreePacket:
        qDebug().noquote().nospace() << "else packet 111";
        // Three packets of 18 bytes carry two bodies of 27. In the order 0x0E, 0x2E, 0x4E the
        // buffer holds 18, then 36, of which 9 remain after a frame, then 27, which the second
        // frame uses up.
        mAccumulator.append(reinterpret_cast<const char *>(p + 2), 18);
        // A long run of 0x0E packets cuts no frame, so the oldest bytes go first: the seventh
        // brings 126 and 18 are removed.
        if (mAccumulator.size() > kMaxStreamBytes)
            mAccumulator.remove(0, mAccumulator.size() - kMaxStreamBytes);
        if ((p[0] >> 5) != 0 && mAccumulator.size() > 26) {
            const QByteArray frame =
                sbcFrame(0x0B, reinterpret_cast<const uint8_t *>(mAccumulator.constData()), 27);
            qDebug().noquote().nospace()
                << "strAudio:" << hexList(reinterpret_cast<const uint8_t *>(frame.constData()), 30);
            emitted.append(decodeSbc(frame));
            wantStream = true;
            mAccumulator.remove(0, 27);
        }
        break;
    case Form::None: break;
    }
    if (wantStream) {
        QMutexLocker locker(&mMutex);
        mStreamWanted = true;
    }
    // Emitted last and without the lock, so a directly connected slot can call methods here that
    // take the mutex.
    for (const QByteArray &pcm : qAsConst(emitted))
        emit signalAudioData(pcm);
}

// ---- messages ------------------------------------------------------------------------------

void BLEManager::traceEvent(const DeviceEvent &e)
{
    const int v0 = static_cast<int>(e.v[0]);
    switch (e.kind) {
    case DeviceEventKind::AudioVolume: qDebug().noquote().nospace() << "volume:" << v0; break;
    case DeviceEventKind::AuthAnswer: qDebug().noquote().nospace() << "index:" << v0; break;
    case DeviceEventKind::KeyPassthrough:
        qDebug().noquote().nospace() << "key:" << v0 << ", status:" << static_cast<int>(e.v[1]);
        break;
    default: break;
    }
}

void BLEManager::handleLinkOnlyEvent(const DeviceEvent &e)
{
    // The dongle's version is not read over BLE.
    if (e.kind != DeviceEventKind::BLEAudioMode)
        return;
    const int type = static_cast<int>(e.v[0]);
    qDebug().noquote().nospace() << "MIC DATA TYPE: " << type;
    emit signalBLEAudioMode(type);
}

void BLEManager::authVerified(bool success)
{
    qDebug().noquote().nospace()
        << (success ? "#####################################localCode == remoteCode"
                    : "#####################################localCode != remoteCode");
}

void BLEManager::authReported(bool success)
{
    // The data size from the user's preferences goes out only after the device reports success,
    // and is lost if audio is arriving at that moment.
    if (success)
        setBleDataSize(PreferencesUtils::getInstance()->getUserPreferences().bleDataSize);
}
