#include "Widget/MainWindow1600.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

MainWindow1600 *MainWindow1600::getInstance(QWidget *parent)
{
    static QMutex mutex;
    static std::atomic<MainWindow1600 *> instance{nullptr};
    if (!instance) {
        QMutexLocker locker(&mutex);
        if (!instance)
            instance = new MainWindow1600(parent);
    }
    return instance;
}

MainWindow1600::MainWindow1600(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Voxmira"));
    resize(1000, 640);
}
