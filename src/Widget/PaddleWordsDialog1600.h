#pragma once

#include "Platform/SingleInstance.h"
#include "Utils/UserPreferences.h"
#include "WidgetPresenter/ToolbarReadingView.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QAction;
class QCloseEvent;
class QFrame;
class QHideEvent;
class QMenu;
class QPushButton;
class QTimer;
class ToolbarReadingPresenter;

// The small toolbar shown at the pointer after text was selected in another
// program: translate the selection, or read it aloud (the reading button
// toggles). It neither translates nor reads itself; it emits signals for the
// voice-input presenter, and its reading presenter decides what the reading
// button and the end of a reading do.
class PaddleWordsDialog1600 : public QDialog,
                              public SingleInstance<PaddleWordsDialog1600>,
                              public ToolbarReadingView
{
    Q_OBJECT
public:
    static PaddleWordsDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit PaddleWordsDialog1600(QWidget *parent = nullptr);
    ~PaddleWordsDialog1600() override;

    void toShow();
    void toHide() override;
    // Text translation switched off: a reading stops, a shown toolbar goes.
    static void endForTextTranslateOff();
    QPoint getCursorPos() const { return mCursorPos; }
    bool isOnMouseEnter() const;
    bool isReading() const;
    void retranslateUi();

    // The gate's list: foreground window classes over which the toolbar is
    // never shown. Terminals are not among them: their selection is read
    // without the copy key, which is never pressed there.
    static bool refusesForegroundClass(const QString &className);

    // Top-left corner of the toolbar (size) for the pointer in the work area
    // of the pointer's screen.
    static QPoint placement(const QPoint &pointer, const QRect &area, const QSize &size);

    // For tests.
    QTimer *cursorTimer() const { return mTimerCheckCursor; }
    // One tick of the pointer watch.
    void checkCursorForTest() { onCheckCursor(); }
    int cursorOutCount() const { return mCursorOutCount; }
    int pronPerson() const { return mPronPerson; }
    QPushButton *readingButton() const { return ui.mButtonReading; }
    QPushButton *translateButton() const { return ui.mButtonTranslate; }
    QMenu *pronPersonMenu() const { return mPronPersonMenu; }
    // The reader entries in menu order (Lady, Man, Loby, Panggu).
    QList<QAction *> pronPersonActions() const;
    // The pointer as the watch and isOnMouseEnter see it; tests pin it.
    static void setCursorPosForTest(const QPoint *position);

signals:
    void signalTranslateButtonPress();
    void signalTranslateButtonRelease();
    void signalTranslateButtonMouseEnter();
    void signalTranslateButtonMouseLeave();
    void signalReadingButtonPress(int pronPerson);
    void signalReadingButtonRelease();
    void signalReadingButtonMouseEnter();
    void signalReadingButtonMouseLeave();
    void signalSymbolButtonPress(int x, int y);

private slots:
    void onPreferences(UserPreferences preferences);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Widgets
    {
        QFrame *shadowFrame = nullptr;
        QFrame *gridFrame = nullptr;
        QPushButton *mButtonTranslate = nullptr;
        QPushButton *mButtonReading = nullptr;
        QPushButton *mButtonSetting = nullptr;
    };

    // ToolbarReadingView
    void setReadingLook(bool reading) override;
    void restartPointerWatch() override;
    void pausePointerWatch() override;
    void resumePointerWatch() override;
    bool isViewHidden() override { return isHidden(); }

    void setListener();
    void createPronPersonMenu();
    void onCheckCursor();
    void onPronPersonChosen(QAction *chosen, int value);
    static QPoint cursorPos();

    Widgets ui;
    UserPreferences mUserPreferences;
    QTimer *mTimerCheckCursor = nullptr;
    int mCursorOutCount = 0;
    QPoint mCursorPos;
    ToolbarReadingPresenter *mReading = nullptr;
    int mPronPerson = 0;
    QMenu *mPronPersonMenu = nullptr;
    QAction *mActionLady = nullptr;
    QAction *mActionMan = nullptr;
    QAction *mActionLoby = nullptr;
    QAction *mActionPanggu = nullptr;
};
