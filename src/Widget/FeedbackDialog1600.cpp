/*
 * Shows a frameless form with a title and a body and lends it to a FeedbackPresenter through the
 * FeedbackView methods. A click on submit goes straight to the presenter, which can read both
 * fields, set placeholders, clear the form or hide it; cancel only closes the window.
 * Retranslating puts the body back to its empty document.
 */
#include "Widget/FeedbackDialog1600.h"

#include "Utils/ServiceSettings.h"
#include "Widget/CompositorFallback.h"
#include "Widget/MadeWindows.h"
#include "Widget/MessageDialog.h"
#include "Widget/PlaceholderColour.h"
#include "WidgetPresenter/FeedbackPresenter.h"
#include "ui_FeedbackDialog1600.h"

#include <QDesktopServices>
#include <QUrl>

FeedbackDialog1600 *FeedbackDialog1600::getInstance()
{
    return sharedInstance([] { return MadeWindows::made(new FeedbackDialog1600); });
}

FeedbackDialog1600::FeedbackDialog1600(QWidget *parent)
    : QDialog(parent), ui(new Ui::FeedbackDialog1600), mMessageDialog(new MessageDialog)
{
    ui->setupUi(this);
    lightenPlaceholders(this);
    resetContent();
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setAttribute(Qt::WA_TranslucentBackground);
    followCompositor(this);
    // The presenter is given this view and the message dialog, so both exist before it, and the
    // submit button is connected after it.
    mPresenter = new FeedbackPresenter(this, mMessageDialog);
    connect(ui->mFeedbackButtonSubmit, &QPushButton::clicked, mPresenter,
            &FeedbackPresenter::onSubmit);
    connect(ui->mFeedbackCancel, &QPushButton::clicked, this, [this]() { close(); });
    connect(ui->mButtonJoin, &QPushButton::clicked, this, &FeedbackDialog1600::openChatGroup);
    ui->mButtonJoin->setToolTip(QStringLiteral("Click on us!"));
    ui->mButtonJoin->hide();
}

FeedbackDialog1600::~FeedbackDialog1600()
{
    // The presenter goes first because it was handed mMessageDialog, which was made without a
    // parent and so is not freed with the widget tree.
    delete mPresenter;
    delete mMessageDialog;
    delete ui;
}

void FeedbackDialog1600::resetContent()
{
    // One empty paragraph that carries its own font. setHtml() replaces the whole document,
    // including what was typed.
    ui->mFeedbackEditContent->setHtml(QCoreApplication::translate(
        "FeedbackDialog1600",
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
        "<html><head><meta name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\n"
        "p, li { white-space: pre-wrap; }\n"
        "</style></head><body style=\" font-family:'Segoe UI Semibold'; font-size:15px; font-weight:600; font-style:normal;\">\n"
        "<p style=\"-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:'方正兰亭黑简体'; font-size:14px; font-weight:400;\"><br /></p></body></html>"));
}

void FeedbackDialog1600::retranslateUi()
{
    ui->retranslateUi(this);
    // Runs after the form's own pass, so this document is the one that stays.
    resetContent();
    ui->mFeedbackEditContent->setPlaceholderText(QString());
    setWindowTitle(QStringLiteral("Voxmira"));
}

void FeedbackDialog1600::openChatGroup()
{
    // Read at each click, so a changed setting counts at once; an empty address opens nothing.
    const QString address = ServiceSettings::getInstance()->value(ServiceKey::FeedbackGroupUrl);
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

QString FeedbackDialog1600::getTitle()
{
    return ui->mFeedbackEditTitle->text();
}

QString FeedbackDialog1600::getContent()
{
    // Formatting pasted into the rich-text field is dropped here.
    return ui->mFeedbackEditContent->toPlainText();
}

void FeedbackDialog1600::setTitlePlaceholder(const QString &text)
{
    ui->mFeedbackEditTitle->setPlaceholderText(text);
}

void FeedbackDialog1600::setContentPlaceholder(const QString &text)
{
    ui->mFeedbackEditContent->setPlaceholderText(text);
}

void FeedbackDialog1600::clearText()
{
    ui->mFeedbackEditTitle->clear();
    ui->mFeedbackEditContent->clear();
}

void FeedbackDialog1600::toHide()
{
    hide();
}

void FeedbackDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void FeedbackDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}

void FeedbackDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}
