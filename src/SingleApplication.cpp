#include "SingleApplication.h"

#include "Platform/InstanceSocket.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace {
// How long a later start waits for the instance that holds the lock to
// listen: it may have only just started itself.
constexpr int kListenWaitMs = 5000;
constexpr int kListenRetryMs = 50;

QString heldByOther(const QString &path)
{
    return QStringLiteral("single instance: ") + path
           + QStringLiteral(" is held by another user, running without it");
}

InstanceSocket::Lock instanceLock()
{
    static const InstanceSocket::Lock lock =
        InstanceSocket::takeLock(InstanceSocket::path(QStringLiteral("VoxmiraIntl.lock")));
    return lock;
}
}  // namespace

void SingleApplication::takeInstanceLock()
{
    instanceLock();
}

SingleApplication::HandOver SingleApplication::handOver(const QString &path, const QString &message,
                                                        QString *report)
{
    QLocalSocket socket;
    socket.connectToServer(path, QIODevice::ReadWrite);
    if (!socket.waitForConnected(500))
        return HandOver::NoInstance;
    // Another account's process at the name is no instance of ours: it is
    // told nothing, and this start does not end because of it.
    if (!InstanceSocket::isThisUser(socket.socketDescriptor())) {
        socket.abort();
        *report = heldByOther(path);
        return HandOver::HeldByOther;
    }
    QTextStream stream(&socket);
    stream << message;
    stream.flush();
    socket.waitForBytesWritten(30000);
    socket.close();
    return HandOver::Handed;
}

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , mMainWindow(nullptr)
    , mIsRunning(false)
    , mLocalServer(nullptr)
    , mServerName(QStringLiteral("VoxmiraIntl"))
{
    const QString path = InstanceSocket::path(mServerName);
    const QStringList args = arguments();
    const QString message = args.size() > 1 ? args.last() : QString();
    QString report;
    const InstanceSocket::Lock lock = instanceLock();
    if (lock == InstanceSocket::Lock::HeldByOther) {
        // Another instance runs: this start is handed to it once it listens,
        // and ends in any case.
        mIsRunning = true;
        QDeadlineTimer wait(kListenWaitMs);
        while (handOver(path, message, &report) == HandOver::NoInstance && !wait.hasExpired())
            QThread::msleep(kListenRetryMs);
        return;
    }
    if (lock == InstanceSocket::Lock::Unavailable) {
        mReports << QStringLiteral("single instance: ") + path
                        + QStringLiteral(".lock cannot be taken, running without it");
        qWarning().noquote().nospace() << mReports.last();
    }
    switch (handOver(path, message, &report)) {
    case HandOver::Handed: mIsRunning = true; return;
    case HandOver::HeldByOther:
        qWarning().noquote().nospace() << report;
        mReports << report;
        return;
    case HandOver::NoInstance: break;
    }

    mLocalServer = new QLocalServer(this);
    connect(mLocalServer, &QLocalServer::newConnection, this,
            &SingleApplication::newLocalConnection);
    if (!mLocalServer->listen(path)) {
        // A name left behind by an instance that did not end cleanly (the
        // lock says nobody listens there); one that is not this user's stays.
        if (mLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
            if (InstanceSocket::removeStale(path)) {
                mLocalServer->listen(path);
            } else {
                qWarning().noquote().nospace() << heldByOther(path);
                mReports << heldByOther(path);
            }
        }
    }
}

SingleApplication::~SingleApplication()
{
    if (mLocalServer)
        mLocalServer->close();
}

bool SingleApplication::isRunning()
{
    return mIsRunning;
}

QStringList SingleApplication::takeReports()
{
    return std::exchange(mReports, QStringList());
}

void SingleApplication::newLocalConnection()
{
    QLocalSocket *socket = mLocalServer->nextPendingConnection();
    if (!socket)
        return;
    if (!InstanceSocket::isThisUser(socket->socketDescriptor())) {
        qWarning().noquote().nospace()
            << "single instance: a connection from another user is refused";
        delete socket;
        return;
    }
    // What a later start sends has no effect. The window comes up once the
    // sender has written, has gone, or a second has passed; the event loop
    // runs on meanwhile.
    auto handled = std::make_shared<bool>(false);
    auto finish = [this, socket, handled] {
        if (std::exchange(*handled, true))
            return;
        socket->deleteLater();
        raiseMainWindow();
    };
    if (socket->bytesAvailable() > 0 || socket->state() != QLocalSocket::ConnectedState) {
        finish();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, socket, finish);
    connect(socket, &QLocalSocket::disconnected, socket, finish);
    QTimer::singleShot(1000, socket, finish);
}

void SingleApplication::raiseMainWindow()
{
    if (mMainWindow) {
        mMainWindow->raise();
        mMainWindow->activateWindow();
        mMainWindow->setWindowState((mMainWindow->windowState() & ~Qt::WindowMinimized)
                                    | Qt::WindowActive);
        mMainWindow->show();
    }
}

bool isOnlyInstance()
{
    // Stands in for a named system mutex: held for the rest of the process
    // when this is the first holder.
    static QLockFile *held = nullptr;
    if (held)
        return true;
    auto *lock = new QLockFile(QDir::tempPath() + QStringLiteral("/VoxmiraIntl.lock"));
    if (lock->tryLock(0)) {
        held = lock;
        return true;
    }
    delete lock;
    return false;
}

void startService()
{
    const QString serviceFilepath =
        QCoreApplication::applicationDirPath() + QStringLiteral("/service/SpeechRecService.exe");
    qDebug().noquote().nospace() << "serviceFilepath: " << serviceFilepath;
    if (QFile::exists(serviceFilepath)) {
        const bool ret = QProcess::startDetached(serviceFilepath, QStringList());
        qDebug().noquote().nospace() << "open service ret: " << (ret ? "true" : "false");
    } else {
        qDebug().noquote().nospace() << "speech service exe is no exist";
    }
}

int viewLanguageForLocale(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Chinese:
        if (locale.script() == QLocale::TraditionalChineseScript
            || locale.country() == QLocale::Taiwan || locale.country() == QLocale::HongKong
            || locale.country() == QLocale::Macau)
            return 2;
        return 1;
    case QLocale::Japanese: return 3;
    default: return 0;
    }
}
