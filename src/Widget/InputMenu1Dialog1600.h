#pragma once

#include "Platform/SingleInstance.h"
#include "Utils/UserPreferences.h"

#include <QDialog>

class QCheckBox;
class QTimer;

namespace Ui {
class InputMenu1Dialog1600;
}

// The option panel of voice typing, opened by a right click on a floating
// box: page 0 with four rows, page 1 (on a text pane) adding the two copy
// rows. Its two check boxes store their settings at once; every other row
// hides the panel and reports itself with a signal. It hides itself once the
// pointer has stayed outside for 20 checks, 100 ms apart.
class InputMenu1Dialog1600 : public QDialog, public SingleInstance<InputMenu1Dialog1600>
{
    Q_OBJECT
public:
    static InputMenu1Dialog1600 *getInstance(QWidget *parent = nullptr);

    explicit InputMenu1Dialog1600(QWidget *parent = nullptr);
    ~InputMenu1Dialog1600() override;

    void showMenu1();
    void showMenu2();
    void hideMenu();
    void retranslateUi();

signals:
    void signalsInputMenuQuit();
    void signalsInputMenuSoftKeyboard();
    void signalsInputMenuDeleteSign();
    void signalsInputMenuSetClickMode();
    void signalsInputMenuCopy();
    void signalsInputMenuSelectAndCopy();

private:
    void initDatas();
    void setListener();
    void checkCursor();
    void applyPreferences(const UserPreferences &preferences);
    void onDeleteSignClicked(QCheckBox *twin, bool checked);
    void onClickModeClicked(QCheckBox *twin, bool checked);
    void showPage(int page);
    void setDeleteSignLabelStyle(int state);
    void setClickModeLabelStyle(int state);

    Ui::InputMenu1Dialog1600 *ui;
    UserPreferences mUserPreferences;
    QTimer *mTimerCheckCursor = nullptr;
    int mCursorOutCount = 0;
};
