#pragma once

#include "WidgetPresenter/MainWindowView.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>
#include <QVariant>

#include <functional>

class QThread;

// A main window that records every operation the controller calls, in order, with its arguments.
class FakeMainWindowView : public MainWindowView
{
public:
    struct Call
    {
        QString name;
        QVariantList args;
    };

    FakeMainWindowView();
    virtual ~FakeMainWindowView() = default;

    QList<Call> calls() const;
    QStringList names() const;
    int count(const QString &name) const;
    QList<QVariantList> argsOf(const QString &name) const;
    // The arguments of the last call of that name; empty when there was none.
    QVariantList lastArgs(const QString &name) const;
    // The texts of every showMessage so far, in order.
    QStringList messages() const;
    void clear();
    // Calls that came from a thread other than the one that made the fake.
    int offThreadCalls() const;
    // What an operation that returns a value gives back (default: 0, false, empty).
    void setAnswer(const QString &name, const QVariant &value);
    // The table rows of the items getSelectedCommandItems hands out, one
    // entry per item (a row of three columns gives three entries). The items
    // are opaque handles that only getCommandItemRow reads.
    void setSelectedCommandRows(const QList<int> &rowOfEachItem);
    // The keys the shortcut fields hold: checkAdd/EditCommandShortcut hand
    // them to the sink (the controller's setShortcutKeys) and answer whether
    // there is one; without a sink they answer setAnswer's value.
    void setShortcutKeys(const QList<int> &keys, std::function<void(QList<int>)> sink);

    // Recorded under the name of the view's operation for that control
    // ("setCheckShakeStatus", with the value), or as "setSwitch" with the
    // switch, the control and the value where the view has none.
    void setSwitch(DeviceController::SwitchId id, SwitchControl control, bool on) override;
    // The last value a switch's control was given, whatever its name; -1 for none.
    int switchState(DeviceController::SwitchId id, SwitchControl control) const;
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
    void clearCommandTable() override;
    void setCommandTableRowCount(int rows) override;
    void scrollCommandTableToBottom() override;
    QList<QTableWidgetItem *> getSelectedCommandItems() override;
    int getCommandItemRow(QTableWidgetItem *item) override;
    int getCommandTableCurrentRow() override;
    int getCommandTableMinRowCount() override;
    void showInScreenCenter() override;
    void activateView() override;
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
    void onIntoHttpHome() override;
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
    int getAddCommandType() override;
    int getEditCommandType() override;
    QString getAddCommandKeyword() override;
    QString getEditCommandKeyword() override;
    QString getAddCommandContent() override;
    QString getEditCommandContent() override;
    void showAddCommandWarning(QString key) override;
    void showEditCommandWarning(QString key) override;
    void clearCommandWarning() override;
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

private:
    void record(const QString &name, const QVariantList &args);
    QVariant answer(const QString &name) const;

    mutable QMutex mMutex;
    QThread *mThread;
    QList<Call> mCalls;
    QHash<QString, QVariant> mAnswers;
    int mOffThread = 0;
    QHash<QPair<int, int>, bool> mSwitches;
    QList<int> mSelectedRows;
    QList<int> mShortcutKeys;
    std::function<void(QList<int>)> mShortcutSink;
};
