#pragma once

#include "Platform/SingleInstance.h"
#include "WidgetPresenter/TextTranslateView.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>

class FocusLoan;
class QTimer;
class TextTranslatePresenter;

namespace Ui {
class TextTranslateDialog1600;
}

// The translation bubble: the text selected in another program above its
// translation, with the target language, copy, edit and read-aloud. Its
// presenter translates and decides the reading aloud; the bubble copies,
// edits and hides.
class TextTranslateDialog1600 : public QDialog,
                                public TextTranslateView,
                                public SingleInstance<TextTranslateDialog1600>
{
    Q_OBJECT
public:
    static TextTranslateDialog1600 *getInstance(QWidget *parent = nullptr);

    explicit TextTranslateDialog1600(QWidget *parent = nullptr);
    ~TextTranslateDialog1600() override;

    // TextTranslateView
    QString getSourceText() override;
    void setSourceReadOnly(bool on) override;
    void setSourceText(const QString &text) override;
    void setTargetText(const QString &text) override;
    void setTextTranslateLanguage(int row) override;
    int getTextTranslateLanguage() override;
    void setHintText(const QString &text) override;
    void showHint(int code) override;
    bool isViewHidden() override;
    void toShow() override;
    void setLocalIpId(int id) override;
    void setReadingLook(bool reading) override;

    void toHide();
    bool isFollowSpeak() const;
    void retranslateUi();

    void setDefaultLayout();
    void moveToSelection();
    // Calls moveToSelection while the bubble is hidden.
    void toMoveToSelection();

    // The bubble's top-left corner for the toolbar's point in the work area
    // of that point's screen.
    static QPoint placement(const QPoint &toolbarPoint, const QRect &area, const QSize &bubble);
    // The panes' new heights for documents s and t px high, false for no change.
    static bool paneHeights(int s, int t, int *sourceHeight, int *targetHeight);
    // Animates the panes to these heights; answers the duration in ms.
    int resizePanes(int sourceHeight, int targetHeight);

    // For tests.
    Ui::TextTranslateDialog1600 *form() const { return ui; }
    TextTranslatePresenter *presenter() const { return mPresenter; }

signals:
    void signalToTextTranslate(QString text);

public slots:
    void onSelectAll();
    void onCopy();
    void onButtonEdit();
    void onButtonCopy();
    void onCloseLabel();
    void onTextChange();
    void onRightMenu(QPoint point);
    void onChangeLanguage(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setListener();
    void restartCloseLabel();
    void onClose();
    void startGeometryAnimation(const QList<QPair<QWidget *, QRect>> &targets, int duration);

    Ui::TextTranslateDialog1600 *ui;
    TextTranslatePresenter *mPresenter = nullptr;
    QTimer *mTimerCloseLabel = nullptr;
    int mCloseLabelCount = 2;
    bool mIsEditFocus = false;
    QPoint mDragPosition;
    bool mIsDragging = false;
    // The focus while the user edits in the bubble or copies from it.
    FocusLoan *mLoan = nullptr;
};
