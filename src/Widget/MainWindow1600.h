#pragma once

#include "Platform/SingleInstance.h"
#include "WidgetPresenter/MainWindowView.h"

#include <QMainWindow>

// The main settings window. One per process, built hidden; start-up hides it
// and a later start brings it to the front.
class MainWindow1600 : public QMainWindow, public MainWindowView, public SingleInstance<MainWindow1600>
{
    Q_OBJECT
public:
    static MainWindow1600 *getInstance(QWidget *parent = nullptr);

private:
    explicit MainWindow1600(QWidget *parent = nullptr);
};
