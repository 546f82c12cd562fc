// Plug and unplug of the receiver simulator, told on its local socket.
#include "Platform/DeviceNotifier.h"
#include "Platform/HidApi.h"
#include "Platform/SimLink.h"

#include <QLocalSocket>
#include <QTimer>

namespace {

constexpr int kReconnectMs = 1000;  // the simulator may start after the program

// Holds one connection to the simulator and asks for notices with a Watch frame each time it
// connects. Bytes gather in mPending until a whole frame is there, and DeviceChange frames become
// signals. A lost or refused connection leads to another try after kReconnectMs.
class SimDeviceNotifier : public DeviceNotifier
{
public:
    explicit SimDeviceNotifier(QObject *parent) : DeviceNotifier(parent)
    {
        mReconnect.setInterval(kReconnectMs);
        mReconnect.setSingleShot(true);
        connect(&mReconnect, &QTimer::timeout, this, [this] { connectToSimulator(); });
        connect(&mSocket, &QLocalSocket::connected, this,
                [this] { mSocket.write(SimLink::frame(SimLink::Watch, QByteArray())); });
        // A refused connection and a lost one both end here.
        connect(&mSocket, &QLocalSocket::stateChanged, this,
                [this](QLocalSocket::LocalSocketState state) {
                    // The timer is single-shot, so each failed try has to start it again.
                    if (state == QLocalSocket::UnconnectedState && !mReconnect.isActive())
                        mReconnect.start();
                });
        connect(&mSocket, &QLocalSocket::readyRead, this, [this] { read(); });
    }

    ~SimDeviceNotifier() override
    {
        // The socket's last state changes must not reach a half-destroyed notifier.
        disconnect(&mSocket, nullptr, this, nullptr);
    }

    bool start() override
    {
        // Succeeds even while no simulator runs, since the retries go on. A second call during a
        // connection or a wait does nothing.
        if (mSocket.state() == QLocalSocket::UnconnectedState && !mReconnect.isActive())
            connectToSimulator();
        return true;
    }

private:
    void connectToSimulator()
    {
        // Half a frame left from the old connection would shift the frame borders of the new
        // stream.
        mPending.clear();
        mSocket.connectToServer(HidApi::simSocketPath());
    }

    void read()
    {
        mPending.append(mSocket.readAll());
        // A frame is a type byte, a two-byte length and the payload: length 5 needs 8 bytes in
        // all. A partial frame stays for the next readyRead.
        while (mPending.size() >= 3) {
            const int length = SimLink::getU16(mPending, 1);
            if (mPending.size() < 3 + length)
                return;
            const char type = mPending.at(0);
            const QByteArray payload = mPending.mid(3, length);
            // Removed before the type check, so that skipped frames are consumed too.
            mPending.remove(0, 3 + length);
            if (type != SimLink::DeviceChange || payload.isEmpty())
                continue;
            // The first payload byte is the direction, 1 for arrival and anything else for
            // removal; the rest is the path.
            const QString path = QString::fromUtf8(payload.mid(1));
            if (payload.at(0) == '\x01')
                emit signalDeviceArrival(path);
            else
                emit signalDeviceRemoval(path);
        }
    }

    QLocalSocket mSocket;
    QTimer mReconnect;
    QByteArray mPending;
};

}  // namespace

DeviceNotifier *createSimDeviceNotifier(QObject *parent)
{
    return new SimDeviceNotifier(parent);
}
