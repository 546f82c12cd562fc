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

// The instance lock lives in the data folder, which every start of this user
// finds whatever its runtime folder, and beside the socket in the runtime
// folder, for starts that share that folder but not the data folder.
struct InstanceLock
{
    // Taken: the data folder's lock is held, and no other process holds the
    // other; HeldByOther: another instance holds one; Unavailable: the data
    // folder's cannot be taken, so no start can keep out one whose runtime
    // folder differs (refusal says why).
    InstanceSocket::Lock state = InstanceSocket::Lock::Unavailable;
    QString dataLock;
    QStringList unavailable;
    SingleApplication::Refusal refusal;
};

const InstanceLock &instanceLock()
{
    static const InstanceLock lock = [] {
        const QString name = QStringLiteral("VoxmiraIntl.lock");
        InstanceLock taken;
        taken.dataLock = InstanceSocket::dataFolder() + QLatin1Char('/') + name;
        InstanceSocket::LockProblem problem = InstanceSocket::LockProblem::None;
        QString error;
        // Always the data folder's first, so two starts never hold one each.
        switch (InstanceSocket::takeLock(taken.dataLock, &problem, &error)) {
        case InstanceSocket::Lock::HeldByOther:
            taken.state = InstanceSocket::Lock::HeldByOther;
            return taken;
        case InstanceSocket::Lock::Taken: taken.state = InstanceSocket::Lock::Taken; break;
        case InstanceSocket::Lock::Unavailable:
            taken.refusal.kind = problem == InstanceSocket::LockProblem::NotOwnFile
                                     ? SingleApplication::Refusal::NotOwnFile
                                     : SingleApplication::Refusal::CannotMake;
            taken.refusal.path = taken.dataLock;
            taken.refusal.error = error;
            return taken;
        }
        const QString runtimeLock = InstanceSocket::path(name);
        if (runtimeLock != taken.dataLock) {
            switch (InstanceSocket::takeLock(runtimeLock)) {
            case InstanceSocket::Lock::HeldByOther:
                taken.state = InstanceSocket::Lock::HeldByOther;
                break;
            case InstanceSocket::Lock::Taken: break;
            case InstanceSocket::Lock::Unavailable: taken.unavailable << runtimeLock; break;
            }
        }
        return taken;
    }();
    return lock;
}

// The running instance's socket as its lock file notes it, then this start's own.
QStringList instancePlaces(const QString &own)
{
    QStringList places;
    const QString noted = InstanceSocket::readNote(instanceLock().dataLock);
    if (!noted.isEmpty())
        places << noted;
    if (!places.contains(own))
        places << own;
    return places;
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
    const InstanceLock &lock = instanceLock();
    if (lock.state == InstanceSocket::Lock::HeldByOther) {
        // Another instance runs: this start is handed to it once it listens,
        // and ends in any case.
        mIsRunning = true;
        QDeadlineTimer wait(kListenWaitMs);
        for (;;) {
            HandOver result = HandOver::NoInstance;
            for (const QString &place : instancePlaces(path)) {
                result = handOver(place, message, &report);
                if (result != HandOver::NoInstance)
                    break;
            }
            if (result != HandOver::NoInstance || wait.hasExpired())
                return;
            QThread::msleep(kListenRetryMs);
        }
    }
    if (lock.state == InstanceSocket::Lock::Unavailable) {
        // Without the lock every start finds, a second instance could run
        // beside this one: main tells the user, on screen.
        mRefusal = lock.refusal;
        qWarning().noquote().nospace()
            << "single instance: " << mRefusal.path
            << (mRefusal.kind == Refusal::NotOwnFile
                    ? QStringLiteral(" is not this user's own file (a link, a folder or another "
                                     "account's file)")
                    : QStringLiteral(" cannot be made (") + mRefusal.error + QLatin1Char(')'))
            << ", this start cannot keep a second instance out and ends";
        return;
    }
    for (const QString &unavailable : lock.unavailable) {
        mReports << QStringLiteral("single instance: ") + unavailable
                        + QStringLiteral(" cannot be taken, the other lock serves");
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
    // Where the runtime folder does not take the socket, the data folder does;
    // the lock file tells later starts which.
    QStringList places{path};
    const QString own = InstanceSocket::dataFolder() + QLatin1Char('/') + mServerName;
    if (own != path)
        places << own;
    for (const QString &place : qAsConst(places)) {
        if (listenAt(place)) {
            InstanceSocket::writeNote(lock.dataLock, place);
            return;
        }
    }
}

bool SingleApplication::listenAt(const QString &path)
{
    if (mLocalServer->listen(path))
        return true;
    if (mLocalServer->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // A name left behind by an instance that did not end cleanly: the lock
    // says nobody listens there. A name that is not this user's stays.
    if (!InstanceSocket::removeStale(path)) {
        qWarning().noquote().nospace() << heldByOther(path);
        mReports << heldByOther(path);
        return false;
    }
    return mLocalServer->listen(path);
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

SingleApplication::Refusal SingleApplication::refusal() const
{
    return mRefusal;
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
