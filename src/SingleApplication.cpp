#include "SingleApplication.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QTextStream>
#include <QWidget>

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , mMainWindow(nullptr)
    , mIsRunning(false)
    , mLocalServer(nullptr)
    , mServerName(QStringLiteral("VoxmiraIntl"))
{
    QLocalSocket socket;
    socket.connectToServer(mServerName, QIODevice::ReadWrite);
    if (socket.waitForConnected(500)) {
        mIsRunning = true;
        QTextStream stream(&socket);
        const QStringList args = arguments();
        if (args.size() > 1)
            stream << args.last();
        stream.flush();
        socket.waitForBytesWritten(30000);
        socket.close();
        return;
    }

    mLocalServer = new QLocalServer(this);
    connect(mLocalServer, &QLocalServer::newConnection, this,
            &SingleApplication::newLocalConnection);
    if (!mLocalServer->listen(mServerName)) {
        // A name left behind by an instance that did not end cleanly.
        if (mLocalServer->serverError() == QAbstractSocket::AddressInUseError) {
            QLocalServer::removeServer(mServerName);
            mLocalServer->listen(mServerName);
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

void SingleApplication::newLocalConnection()
{
    QLocalSocket *socket = mLocalServer->nextPendingConnection();
    if (!socket)
        return;
    // What a later start sends has no effect; wait for it only so the
    // sender can finish writing.
    socket->waitForReadyRead(1000);
    delete socket;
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
