#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/WindowDrag.h"
#include "WidgetPresenter/AppAutoRunView.h"

#include <QDialog>

namespace Ui {
class AppAutoRunDialog1600;
}
class AppAutoRunPresenter;

// Offers auto start when the program is not set to start with the session.
class AppAutoRunDialog1600 : public QDialog,
                             public AppAutoRunView,
                             public SingleInstance<AppAutoRunDialog1600>
{
    Q_OBJECT
public:
    static AppAutoRunDialog1600 *getInstance();

    explicit AppAutoRunDialog1600(QWidget *parent = nullptr);
    ~AppAutoRunDialog1600() override;

    void setCheckAutoRun(bool on);
    bool isCheckAutoRun() const;
    void uncheckAutoRun();
    // OK: with the box checked auto start is switched on (result 1),
    // without it nothing is written (result 0).
    void onButtonSubmit();
    void setAppAutoRun(bool on);
    void retranslateUi();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Ui::AppAutoRunDialog1600 *ui;
    AppAutoRunPresenter *mPresenter;
    WindowDrag mDrag;
};
