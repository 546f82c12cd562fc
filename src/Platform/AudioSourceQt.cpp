// The microphones of Qt Multimedia.
#include "Platform/AudioSource.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QList>

namespace {

// Forwards the recorder's calls to a QAudioInput, which is a child of this object and is deleted
// with it.
class QtAudioCapture : public AudioCapture
{
public:
    QtAudioCapture(const QAudioDeviceInfo &device, const QAudioFormat &format)
        : mInput(new QAudioInput(device, format, this))
    {
    }
    QIODevice *start() override { return mInput->start(); }
    void stop() override { mInput->stop(); }
    QAudio::State state() const override { return mInput->state(); }
    QAudio::Error error() const override { return mInput->error(); }
    int bytesReady() const override { return mInput->bytesReady(); }
    QAudioFormat format() const override { return mInput->format(); }

private:
    QAudioInput *mInput;
};

// Keeps the Qt device infos, because an AudioInputDevice carries only a name and a position in
// mDevices. The other calls look the device up by that position, so a device must come from this
// object's own listing or default query.
class QtAudioSource : public AudioSource
{
public:
    QVector<AudioInputDevice> inputDevices() override
    {
        // The list is replaced, so indexes handed out earlier may now mean another device or none.
        mDevices = QAudioDeviceInfo::availableDevices(QAudio::AudioInput);
        QVector<AudioInputDevice> result;
        for (int i = 0; i < mDevices.size(); ++i)
            result.append({mDevices.at(i).deviceName(), i});
        return result;
    }
    AudioInputDevice defaultInputDevice() override
    {
        const QAudioDeviceInfo info = QAudioDeviceInfo::defaultInputDevice();
        if (info.isNull())
            return {};
        // Appending gives the default device an index without shifting those already handed out:
        // after a listing of three it becomes 3.
        mDevices.append(info);
        return {info.deviceName(), mDevices.size() - 1};
    }
    bool isFormatSupported(const AudioInputDevice &device, const QAudioFormat &format) override
    {
        return valid(device) && mDevices.at(device.index).isFormatSupported(format);
    }
    QAudioFormat nearestFormat(const AudioInputDevice &device, const QAudioFormat &format) override
    {
        // An unknown device has nothing to compare with, so the request comes back unchanged.
        return valid(device) ? mDevices.at(device.index).nearestFormat(format) : format;
    }
    AudioCapture *createCapture(const AudioInputDevice &device, const QAudioFormat &format) override
    {
        if (!valid(device))
            return nullptr;
        return new QtAudioCapture(mDevices.at(device.index), format);
    }

private:
    // Rejects the null device's -1 and positions past the end.
    bool valid(const AudioInputDevice &device) const
    {
        return device.index >= 0 && device.index < mDevices.size();
    }
    QList<QAudioDeviceInfo> mDevices;
};

}  // namespace

AudioSource *createQtAudioSource()
{
    return new QtAudioSource;
}
