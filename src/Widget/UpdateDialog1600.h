#pragma once

#include "Platform/SingleInstance.h"
#include "Records/HttpRecords.h"
#include "Widget/WindowDrag.h"
#include "WidgetPresenter/UpdateView.h"

#include <QDialog>

#include <functional>

namespace Ui {
class UpdateDialog1600;
}
class UpdatePresenter;

// Offers a new version with its release notes and downloads its installer
// (pages 0 up to date, 1 new version, 2 downloading). It never shows itself:
// the main window shows it after a version reply has chosen the page.
class UpdateDialog1600 : public QDialog, public UpdateView, public SingleInstance<UpdateDialog1600>
{
    Q_OBJECT
public:
    static UpdateDialog1600 *getInstance();
    // Run on the dialog as getInstance makes it, whoever asks first.
    static void setWiring(std::function<void(UpdateDialog1600 *)> wire);

    explicit UpdateDialog1600(QWidget *parent = nullptr);
    ~UpdateDialog1600() override;

    UpdatePresenter *presenter() const { return mPresenter; }
    int currentPage() const;
    void retranslateUi();
    int execDialog() { return exec(); }

    void toReject() override;
    void toAccept() override;
    void setCurrentPage(int page) override;
    void setProgressValue(int value) override;
    void setProgressMaximum(int maximum) override;
    void toHide() override;
    void toClose() override;
    void toShow() override;
    void setVersion(QString version) override;
    void setVersionDescription(QString text) override;
    void setUpdateOffered(bool offered) override;
    void hideAppAutoRunView() override;

signals:
    void signalNoUpdate();

public slots:
    void onVersion(VersionInfo vi);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setListener();
    void showOfferButtons();
    static std::function<void(UpdateDialog1600 *)> &wiring();

    Ui::UpdateDialog1600 *ui;
    UpdatePresenter *mPresenter;
    WindowDrag mDrag;
    bool mUpdateOffered = true;
    QString mLaterLook;
};
