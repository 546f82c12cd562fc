#include "Widget/MainWindow1600.h"

MainWindow1600 *MainWindow1600::getInstance(QWidget *parent)
{
    return sharedInstance([&] { return new MainWindow1600(parent); });
}

MainWindow1600::MainWindow1600(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Voxmira"));
    resize(1000, 640);
}
