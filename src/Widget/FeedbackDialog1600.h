/*
 * Declares the suggestion form as a window that is also the view of its presenter. The presenter
 * works through the overridden FeedbackView methods and needs no knowledge of the form's widgets.
 * The dialog owns the form, the message dialog and the presenter, and its destructor deletes all
 * three.
 */
#pragma once

#include "Platform/SingleInstance.h"
#include "Widget/WindowDrag.h"
#include "WidgetPresenter/FeedbackView.h"

#include <QDialog>

namespace Ui {
class FeedbackDialog1600;
}
class FeedbackPresenter;
class MessageDialog;

// Takes a titled suggestion and sends it to the application server.
class FeedbackDialog1600 : public QDialog,
                           public FeedbackView,
                           public SingleInstance<FeedbackDialog1600>
{
    Q_OBJECT
public:
    static FeedbackDialog1600 *getInstance();

    explicit FeedbackDialog1600(QWidget *parent = nullptr);
    ~FeedbackDialog1600() override;

    // Both stay owned by the dialog; callers must not delete them.
    FeedbackPresenter *presenter() const { return mPresenter; }
    MessageDialog *messageDialog() const { return mMessageDialog; }
    void retranslateUi();

    QString getTitle() override;
    QString getContent() override;
    void setTitlePlaceholder(const QString &text) override;
    void setContentPlaceholder(const QString &text) override;
    void clearText() override;
    void toHide() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void resetContent();
    void openChatGroup();

    Ui::FeedbackDialog1600 *ui;
    MessageDialog *mMessageDialog;
    FeedbackPresenter *mPresenter;
    // Carries one drag from press to release.
    WindowDrag mDrag;
};
