/*
 * Declares the settings window as the view side of a presenter: the MainWindowView overrides let
 * the presenter fill and read the form, and the window's own handlers pass the user's actions
 * back. On the command-word pages a save ends in a presenter call whose result decides whether the
 * page closes. The add and edit pages have separate fields but share the four shortcut key codes,
 * so the Add and Edit buttons clear them before a page shows. The form and the presenter have to
 * exist before the init methods connect signals to them.
 */
#pragma once

#include "Platform/SingleInstance.h"
#include "WidgetPresenter/MainWindowView.h"

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QVector>

class DeviceNotifier;
class InputDialog1600;
class LineEdit;
class LowbatDialog1600;
class MainWindowPresenter;
class MenuDialog1600;
class NoTrayDialog1600;
class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace Ui {
class MainWindow1600;
}

// The main settings window. One per process, built hidden; start-up hides it
// and a later start brings it to the front, as does a click on the tray icon,
// which the window owns together with the main menu. It creates the main
// controller and hands it the USB arrival and removal notices. Closing it only
// hides it.
class MainWindow1600 : public QMainWindow,
                       public MainWindowView,
                       public SingleInstance<MainWindow1600>
{
    Q_OBJECT

    friend class MainWindow1600Probe;

public:
    // The constructor is private, so code outside the class and its friend gets the window here
    // instead of building one.
    static MainWindow1600 *getInstance(QWidget *parent = nullptr);
    ~MainWindow1600() override;

    int getDeviceType();
    bool isDeviceInfoReady();
    void deleteSysTrayIcon();
    // Sets every visible text again through the translator.
    void retranslateUi();
    virtual void setSysTrayIcon(bool normal);

    void setSwitch(DeviceController::SwitchId id, SwitchControl control, bool on) override;
    void changeView(int index) override;
    void setCheckVoiceTranslateOnOff(bool on) override;
    void setCheckTextTranslateOnOff(bool on) override;
    void setCheckAutoRunOnOff(bool on) override;
    void setReservedOption1(int value) override;
    void setDictationLanguage(int index) override;
    void setTranslateSrcLanguage(int index) override;
    void setTranslateTarLanguage(int index) override;
    void setTextTranslateLanguage(int index) override;
    void setSearchEngine(int index) override;
    void setCheckCalendarPhrasesOnOff(bool on) override;
    void setCheckUpdateHintOnOff(bool on) override;
    void setReservedOption2(int value) override;
    void setCheckAudioOnOffStatus(bool on) override;
    void showAudioOnOff(bool show) override;
    void resetAudioOnOff(bool hideHint) override;
    void setRadioDpiLevel0(bool on) override;
    void setRadioDpiLevel1(bool on) override;
    void setRadioDpiLevel2(bool on) override;
    void setRadioDpiLevel3(bool on) override;
    void setRadioBleShortDataSize(bool on) override;
    void setRadioBleLongDataSize(bool on) override;
    void setBleDataSizeEnabled(bool enabled) override;
    void setDictationLanguageToolTip(QString text) override;
    void setTranslateSrcLanguageToolTip(QString text) override;
    void setTranslateTarLanguageToolTip(QString text) override;
    void setTextTranslateLanguageToolTip(QString text) override;
    // Empties the cells but keeps the rows, and forgets the measured widths along with them.
    void clearCommandTable() override;
    // Goes before setCommandTableItem, which can only fill a row the table already has.
    void setCommandTableRowCount(int rows) override;
    void scrollCommandTableToBottom() override;
    // Gives one item per selected cell that holds one, so the same row can turn up more than once.
    // An empty selection also shows the hint on the list page.
    QList<QTableWidgetItem *> getSelectedCommandItems() override;
    int getCommandItemRow(QTableWidgetItem *item) override;
    // Returns -1 without a current cell. The row can also lie past the last word, because the
    // table may hold empty rows, so compare it with the word count before using it as an index.
    int getCommandTableCurrentRow() override;
    int getCommandTableMinRowCount() override;
    void showInScreenCenter() override;
    void activateView() override;
    // Replaces the row's keyword and content cells, then fits the columns, the heading and the
    // scroll bar to the new texts.
    void setCommandTableItem(int row, CommandWord word) override;
    void showUpdateView() override;
    bool showDeletePopupView() override;
    void setKeyEvent(int key, int status) override;
    void setHomeImage(QString path) override;
    void setDefaultHomeImage() override;
    void showExplainButton(bool show) override;
    void setExplainImage(QString path) override;
    void setBatteryEnough(bool enough) override;
    void setBleDataSize(int size) override;
    void showConnectType(bool isBle) override;
    void setSysTrayIconFrame(int frame) override;
    void setSysTrayToolTip(QString text) override;
    void showLowbatView(int type) override;
    void hideLowbatView() override;
    void setCalendarPhrases(CalendarPhrases phrases) override;
    void setSysTrayStatus(int status, QString battery) override;
    void showMessage(QString text) override;
    WId getWinId() override;
    void setMenuDeviceName(QString name) override;
    void setMenuWebsite(QString url) override;
    void setRestTime(int index) override;
    void setOptimalDpiVisible(bool visible) override;
    void setOptimalDpiValue(int cpi) override;
    void showUpdateViewPage(int page) override;
    void setUpdateContent(QString text) override;
    void setClickModeEnabled(bool enabled) override;
    int getAudioVolume() override;
    int getCurrentPage() override;
    void setAddCommandContent(QString text) override;
    void setEditCommandContent(QString text) override;
    // The combo box index doubles as the CommandWord type, so its entries have to keep the order
    // of those values.
    int getAddCommandType() override;
    int getEditCommandType() override;
    QString getAddCommandKeyword() override;
    QString getEditCommandKeyword() override;
    QString getAddCommandContent() override;
    QString getEditCommandContent() override;
    // Takes a fixed key, not a text to display. A key without a warning text leaves the present
    // warning as it is.
    void showAddCommandWarning(QString key) override;
    void showEditCommandWarning(QString key) override;
    // Touches the warning of the page that is current at the time of the call, and does nothing on
    // the other pages.
    void clearCommandWarning() override;
    // More than a test: it also hands the entered keys to the presenter, and returns false when
    // all four fields are empty.
    bool checkAddCommandShortcut() override;
    bool checkEditCommandShortcut() override;
    void setCheckClickMode(bool on) override;
    void setRadioClickSend(bool on) override;
    void setRadioAutoSend(bool on) override;
    void setCheckEnterKeySend(bool on) override;
    void setCheckSpaceKeySend(bool on) override;
    void setCheckDelAllSign(bool on) override;
    void setRadioSearchCortana(bool on) override;
    void setRadioSearchBuiltIn(bool on) override;
    void setProxyType(int type) override;
    void setProxyIPAddress(QString text) override;
    void setProxyPort(QString text) override;
    void setProxyUserName(QString text) override;
    void setProxyPassword(QString text) override;
    void setProxyRealm(QString text) override;
    void changeViewLanguage(int index) override;

signals:
    void signalsMouseEnter();
    void signalsMouseLeave();

public slots:
    void onShowMainView(int index);
    void onCurrentProxyTypeChange(int index);
    void onChangeViewLanguage();

private slots:
    void onShowExplainView();
    // Overrides a base method but is private in this class, so outside code cannot call it through
    // a MainWindow1600 pointer.
    void onIntoHttpHome() override;
    void onIntoAboutUsView();
    void onManualCheckAppVersion();
    void onProxySetting();
    void onChangeRestTime(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    explicit MainWindow1600(QWidget *parent = nullptr);
    void registerNative();
    void initDialogs();
    void initInputDialog();
    void initViews();
    void checkAppAutoRun();
    LowbatDialog1600 *lowbatDialog();
    void showExplainFromTray();
    void placeOverWindow(QWidget *dialog) const;
    void initSysTrayIcon();
    // Without a notification area: looks for one to appear, and tells the
    // user when none did after a moment.
    void awaitTray();
    void onTrayLook();
    void onSysTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void setTrayPicture(const QString &path);
    void createMenu();
    void initSettingView();
    void initPreferenceView();
    // The pointer type admits only presenter methods that take one bool and return nothing.
    void connectClick(QAbstractButton *button, void (MainWindowPresenter::*presenterSlot)(bool));
    // A switch's on/off and status check boxes; none for a switch without
    // controls (MainWindow1600Settings.cpp).
    QPair<QAbstractButton *, QAbstractButton *> switchControls(DeviceController::SwitchId id) const;
    void connectSwitches();
    void hideUnshownSwitches();
    void onButtonClose();
    void onCheckTextTranslate(bool checked);
    void onCheckAudioOnOff(bool checked);
    void applyProxyFieldState(int type);
    void onProxySubmit();
    void returnToNavigationPage();
    // The tray panel's side (MainWindow1600Panel.cpp).
    void initMenuDialog();
    void showMenuView();
    void onMenuShowExplain();
    void retranslateViews();

    // Has no initial value here, unlike the pointers below, so the constructor has to set it
    // before anything uses the form.
    Ui::MainWindow1600 *ui;
    // The init methods of the command-word pages connect buttons to it, so it has to be set before
    // they run.
    MainWindowPresenter *mPresenter = nullptr;
    DeviceNotifier *mDeviceNotifier = nullptr;
    QSystemTrayIcon *mSystemTrayIcon = nullptr;
    QTimer *mTrayLook = nullptr;  // runs while there is no notification area
    int mTrayLooks = 0;
    bool mTrayAppeared = false;  // seen by the last look, the icon not yet docked
    NoTrayDialog1600 *mNoTrayDialog = nullptr;
    LowbatDialog1600 *mLowbatDialog = nullptr;
    InputDialog1600 *mInputDialog = nullptr;
    MenuDialog1600 *mMenuDialog = nullptr;
    QPoint mLastMousePosition;
    bool mMousePressed = false;
    QTranslator mTranslator;
    QMenu *mMenu = nullptr;
    QAction *mActionCheckVersion = nullptr;
    QAction *mActionProxySetting = nullptr;
    QAction *mActionAboutUs = nullptr;
    QAction *mActionViewLanguage = nullptr;
    QMenu *mMenuViewLanguage = nullptr;
    QList<QAction *> mViewLanguageActions;

    // Command-word pages (MainWindow1600Commands.cpp).
private slots:
    // Also empties the keyword and content, which its edit counterpart must not do.
    void onAddCommandChangeType(int index);
    void onEditCommandChangeType(int index);

private:
    // Sets up the list page as well: its table, its three buttons and the timer that
    // showCommandHint starts.
    void initAddCommandView();
    void initEditCommandView();
    void retranslateCommandPages();
    void retranslateProxyHint();
    void showProxyPortFault(bool shown);
    // Here and in the methods below, edit chooses the page: true for the edit page, false for the
    // add page.
    void layoutCommandPage(bool edit, int type);
    // Meant to run once per page: a second call would connect the handlers again, and each key
    // would be handled twice.
    void connectShortcutChain(bool edit);
    // Entry i belongs to entry i of shortcutKeyCodes; the two lists have to keep the same order
    // and length.
    QList<LineEdit *> shortcutFields(bool edit) const;
    // Points at the members themselves, so writing through an entry changes the kept code. Both
    // pages get the same four.
    QList<int *> shortcutKeyCodes();
    void clearShortcutFields(bool edit);
    // Goes by the text of the fields, not by the codes, to tell which keys count.
    bool collectShortcutKeys(bool edit);
    // Leaves the kept key codes alone; clearShortcutFields is the one that zeroes them.
    void resetCommandPage(bool edit);
    void saveCommandPage(bool edit);
    // Shows the hint instead of the page when the current row holds no word.
    void openEditCommandPage();
    void showCommandHint();
    // Accepts whatever carries URLs; whether the drop suits the page and its type is settled in
    // dropEvent.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    // The codes of the keys in the four shortcut fields, 0 where none is kept. They serve the add
    // and the edit page alike, so they mean something only for the page now open.
    int mShortcutKey1 = 0;
    int mShortcutKey2 = 0;
    int mShortcutKey3 = 0;
    int mShortcutKey4 = 0;
    // Single-shot: hides the hint on the list page once its time is up.
    QTimer *mTimerCommandHint = nullptr;
    QLabel *mLabelProxyHint = nullptr;
    // The widths the keyword and content of each row need, and the widest.
    QVector<QPair<int, int>> mCommandWidths;
    // The two halves are separate maxima and can come from different rows: rows of {150, 100} and
    // {80, 400} give {150, 400}.
    QPair<int, int> mWidestCommand{0, 0};
};
