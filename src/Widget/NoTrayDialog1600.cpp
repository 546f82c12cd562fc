/*
 * Builds a fixed-size, frameless notice that tells the user why the program's icon cannot show and
 * offers the settings window. The constructor lays the widgets out by hand, fills in their texts
 * through retranslateUi() and wires the buttons; a language change runs retranslateUi() again. The
 * dialog does not open the settings itself: it hides and emits signalOpenSettings() for whoever is
 * connected. Having no title bar, it hands its mouse presses, moves and releases to mDrag.
 */
#include "Widget/NoTrayDialog1600.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

const QString kFolder = QStringLiteral(":/zh_res/res1600_900/Update/");

// The update dialog's page button, with its pictures.
QString pageButtonStyle(const QString &picture)
{
    // The five strings go in with one arg() call, so a % inside an inserted value is not taken for
    // another marker. For "updated_btn_update_immediately" the normal picture is kFolder followed
    // by "updated_btn_update_immediately0001.png". The pressed rule stands last because a pressed
    // button is usually hovered too, and of equally specific rules the later one wins.
    return QStringLiteral("QPushButton{border:none;font:bold 15px \"Segoe UI Semibold\";"
                          "color:#5AB4E9;background-image:url(%1%2%3);}"
                          "QPushButton:hover{color:#5AB4E9;background-image:url(%1%2%4);}"
                          "QPushButton:pressed{color:#1E92D5;background-image:url(%1%2%5);}")
        .arg(kFolder, picture, QStringLiteral("0001.png"), QStringLiteral("0002.png"),
             QStringLiteral("0003.png"));
}

}  // namespace

NoTrayDialog1600::NoTrayDialog1600(QWidget *parent) : QDialog(parent)
{
    // The style sheet below selects the dialog by this name, which keeps the white background off
    // its child widgets.
    setObjectName(QStringLiteral("NoTrayDialog1600"));
    // Opaque: it must read right on a desktop without a compositor too.
    setFixedSize(420, 410);
    // A window of its own, not one that stands on the hidden settings window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowTitle(QStringLiteral("Voxmira"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setStyleSheet(QStringLiteral("QDialog#NoTrayDialog1600{background:#FFFFFF;}"));

    // Later siblings are drawn over earlier ones, so this strip has to be made before the title
    // and the close button, and the page picture before its text. The heights add up to the fixed
    // size: 45 for the strip, 330 for the page and 35 for the buttons make 410.
    auto *navigation = new QLabel(this);
    navigation->setObjectName(QStringLiteral("Navigation"));
    navigation->setGeometry(0, 0, 420, 45);
    navigation->setStyleSheet(QStringLiteral("border:none;background-image:url(") + kFolder
                              + QStringLiteral("updated_navigation.png);"));
    mTitle = new QLabel(this);
    mTitle->setObjectName(QStringLiteral("mNoTrayTitle"));
    mTitle->setGeometry(45, 2, 330, 41);
    mTitle->setAlignment(Qt::AlignCenter);
    mTitle->setStyleSheet(QStringLiteral(
        "background:transparent;border:none;font:bold 20px \"Segoe UI Semibold\";color:#FFFFFF;"));
    mClose = new QPushButton(this);
    mClose->setObjectName(QStringLiteral("Close"));
    mClose->setGeometry(380, 5, 35, 35);
    mClose->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background-image:url(%1updated_btn_shut_down_"
                       "normal.png);}QPushButton:hover{background-image:url(%1updated_btn_shut_"
                       "down_hover.png);}QPushButton:pressed{background-image:url(%1updated_btn_"
                       "shut_down_pressed.png);}")
            .arg(kFolder));

    auto *page = new QLabel(this);
    page->setObjectName(QStringLiteral("mNoTrayPage"));
    page->setGeometry(0, 45, 420, 330);
    // The update dialog's page picture, stretched to the longer text.
    page->setStyleSheet(QStringLiteral("border:none;border-image:url(") + kFolder
                        + QStringLiteral("updated_background2.png);"));
    mText = new QLabel(this);
    mText->setObjectName(QStringLiteral("mNoTrayText"));
    mText->setGeometry(16, 51, 388, 318);
    mText->setWordWrap(true);
    mText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The package's name is meant to be copied.
    mText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mText->setStyleSheet(QStringLiteral(
        "background:transparent;border:none;font:14px \"Segoe UI Semibold\";color:#333333;"));

    mButtonSettings = new QPushButton(this);
    mButtonSettings->setObjectName(QStringLiteral("mNoTrayButtonSettings"));
    mButtonSettings->setGeometry(0, 375, 210, 35);
    mButtonSettings->setStyleSheet(
        pageButtonStyle(QStringLiteral("updated_btn_update_immediately")));
    mButtonClose = new QPushButton(this);
    mButtonClose->setObjectName(QStringLiteral("mNoTrayButtonClose"));
    mButtonClose->setGeometry(210, 375, 210, 35);
    mButtonClose->setStyleSheet(pageButtonStyle(QStringLiteral("updated_btn_talk_about_it_later")));
    // Only now do all the labels and buttons that retranslateUi() writes to exist.
    retranslateUi();

    // Hidden before the signal, so the notice is already gone when directly connected slots run.
    connect(mButtonSettings, &QPushButton::clicked, this, [this]() {
        hide();
        emit signalOpenSettings();
    });
    connect(mButtonClose, &QPushButton::clicked, this, &QDialog::hide);
    connect(mClose, &QPushButton::clicked, this, &QDialog::hide);
}

QString NoTrayDialog1600::titleText()
{
    return tr("No notification area");
}

QString NoTrayDialog1600::messageText()
{
    return tr("Voxmira lives in the notification area (the system tray), and this desktop has "
              "none: its icon cannot show.\n\n"
              "GNOME gets one with an extension: install the package "
              "gnome-shell-extension-appindicator, log in again and switch on \"AppIndicator "
              "and KStatusNotifierItem Support\" in Extensions. Most other desktops have one "
              "in their panel.\n\n"
              "The icon appears as soon as there is one. Until then the settings window is "
              "here, and starting Voxmira again opens it too.");
}

void NoTrayDialog1600::retranslateUi()
{
    mTitle->setText(titleText());
    mText->setText(messageText());
    mButtonSettings->setText(tr("Open the settings"));
    mButtonClose->setText(tr("Close"));
}

// Changes made in the constructor, such as the locale, can arrive here while the label pointers
// are still unset; the test of the type keeps retranslateUi() away from them.
void NoTrayDialog1600::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// The strip, title and page labels leave presses unhandled, so a drag can also start on them.
void NoTrayDialog1600::mousePressEvent(QMouseEvent *event)
{
    mDrag.press(event);
}

void NoTrayDialog1600::mouseReleaseEvent(QMouseEvent *event)
{
    mDrag.release(this, event);
}

void NoTrayDialog1600::mouseMoveEvent(QMouseEvent *event)
{
    mDrag.move(this, event);
}
