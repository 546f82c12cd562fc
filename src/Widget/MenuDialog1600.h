#pragma once

#include "Platform/SingleInstance.h"
#include "Records/DeviceInfo.h"
#include "WidgetPresenter/MenuView.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class MenuPresenter;

namespace Ui {
class MenuDialog1600;
}

// The tray panel: the switches used most (dictation language, voice and text
// translation with their languages), the ways into the main window's pages,
// the feedback form and quitting. One per process, made hidden by the main
// window; a right click on the tray icon shows it where it was placed at
// start-up. It cannot be dragged and stays open until a tile, the feedback
// button, Escape or the input hub hides it.
class MenuDialog1600 : public QDialog, public MenuView, public SingleInstance<MenuDialog1600>
{
    Q_OBJECT

public:
    static MenuDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit MenuDialog1600(QWidget *parent = nullptr);
    ~MenuDialog1600() override;

    // Sets every text again through the translator (context "MenuDialog1600")
    // and puts the device name back; the main window calls it after each
    // change of the view language.
    void retranslateUi();

    MenuPresenter *presenter() const { return mMenuPresenter; }

    // Top-left corner of a window of this size in the bottom-right corner of
    // the work area, as measured from the screen's origin.
    static QPoint cornerPosition(const QRect &workArea, const QSize &size);
    // Top-left corner of a window of this size in the middle of the work area,
    // likewise.
    static QPoint centredPosition(const QRect &workArea, const QSize &size);

    void setDictationLanguage(int index) override;
    void setTranslateSrcLanguage(int index) override;
    void setTranslateTarLanguage(int index) override;
    void setCheckVoiceTranslateMode(bool on) override;
    void setTextTranslateLanguage(int index) override;
    void setCheckTextTranslateMode(bool on) override;
    void setReservedOption(int value) override;
    bool hideView() override;
    void showView() override;
    // Opens at the work area's corner nearest the tray icon (in desktop
    // coordinates); an invalid rectangle keeps the panel where it is.
    void showAtTrayIcon(const QRect &icon);
    void setDeviceName(QString name) override;
    void showMessage(QString text) override;
    void setWebsite(QString url) override;

signals:
    void signalIntoMainView(int);
    void signalIntoHelpView();
    void signalsSearchLanguageChangeSucc(int language);
    void signalsTranslateLanguageSucc(int src, int dst);
    void signalsTranslateMoreLanguageSucc(int src, int dst);
    void signalsToShowExplain();

public slots:
    void onGetDeviceInfo(DeviceInfo info);
    void showUpdateView1600();
    void showFeedbackView1600();

private:
    void showDeviceName();
    void initViews();
    void setListener();
    void showQuitView();
    void reinstallHooks();
    static void showCentred(QWidget *dialog);

    Ui::MenuDialog1600 *ui;
    MenuPresenter *mMenuPresenter = nullptr;
    QString mDeviceName;
    QString mHomeWebsite;
};
