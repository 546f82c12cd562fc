// Pictures of the main window's settings pages and of its main menu, of an
// open drop-down list and of a tool tip.

#include "Widget/MainWindow1600.h"
#include "../MainWindow1600Probe.h"
#include "Snapshot.h"
#include "SnapshotMainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolTip>

namespace {

MainWindow1600 *page(int index)
{
    MainWindow1600 *window = snapshotMainWindow();
    window->changeView(index);
    return window;
}

// A window that closes by itself, kept as the picture it drew.
QLabel *pictureOf(Snapshots::Shot &shot, QWidget *window)
{
    auto *picture = shot.own(new QLabel);
    picture->setWindowFlags(Qt::FramelessWindowHint);
    picture->setPixmap(window->grab());
    picture->resize(window->size());
    return picture;
}

}  // namespace

VOXMIRA_SNAPSHOT(MainWindow1600_page0_home)
{
    return page(0);
}
VOXMIRA_SNAPSHOT(MainWindow1600_page2_application)
{
    return page(2);
}
VOXMIRA_SNAPSHOT(MainWindow1600_page3_mouse)
{
    return page(3);
}
VOXMIRA_SNAPSHOT(MainWindow1600_page6_preferences)
{
    return snapshotPreferencesPage();
}

VOXMIRA_SNAPSHOT(MainWindow1600_page7_proxy)
{
    MainWindow1600 *window = snapshotProxyPage();
    window->setProxyType(1);
    window->setProxyIPAddress(QStringLiteral("proxy.example.invalid"));
    window->setProxyPort(QStringLiteral("8080"));
    return window;
}

// Save with a port no proxy can have: the page says why it stays.
VOXMIRA_SNAPSHOT(MainWindow1600_page7_proxy_badPort)
{
    MainWindow1600 *window = snapshotProxyPage();
    window->setProxyType(1);
    window->setProxyIPAddress(QStringLiteral("proxy.example.invalid"));
    window->setProxyPort(QStringLiteral("99999x"));
    window->findChild<QAbstractButton *>(QStringLiteral("mButtonProxySubmit"))->click();
    return window;
}

VOXMIRA_SNAPSHOT(MainWindow1600_menu)
{
    return MainWindow1600Probe(snapshotMainWindow()).menu();
}
VOXMIRA_SNAPSHOT(MainWindow1600_menu_viewLanguage)
{
    return MainWindow1600Probe(snapshotMainWindow()).languageMenu();
}

// The recognition languages' list opened, as the user picks from it.
VOXMIRA_SNAPSHOT(MainWindow1600_page2_application_openList)
{
    MainWindow1600 *window = page(2);
    window->show();
    auto *list = window->findChild<QComboBox *>(QStringLiteral("mComboDictationLanguage"));
    list->showPopup();
    QWidget *popup = list->view()->window();
    // Its scroll arrows take their places once it is shown.
    (void)QTest::qWaitForWindowExposed(popup);
    QCoreApplication::processEvents();
    // The list closes at the next activation or click: the picture keeps
    // what it drew.
    QLabel *picture = pictureOf(shot, popup);
    list->hidePopup();
    return picture;
}

// The tool tip of the recognition languages' list, as the program draws it.
VOXMIRA_SNAPSHOT(MainWindow1600_page2_application_toolTip)
{
    MainWindow1600 *window = page(2);
    window->show();
    auto *list = window->findChild<QComboBox *>(QStringLiteral("mComboDictationLanguage"));
    // As the controller names the chosen language.
    window->setDictationLanguageToolTip(list->currentText());
    // Without the fade the tip shows at once.
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QToolTip::showText(list->mapToGlobal(list->rect().center()), list->toolTip(), list, QRect(),
                       60000);
    QWidget *tip = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            tip = top;
    if (!tip)
        return nullptr;
    // The tip hides itself at the next activation or click as well.
    QLabel *picture = pictureOf(shot, tip);
    QToolTip::hideText();
    return picture;
}

// The mouse page with the optimal resolution the mouse reported, chosen.
VOXMIRA_SNAPSHOT(MainWindow1600_page3_mouse_optimal)
{
    MainWindow1600 *window = page(3);
    window->setOptimalDpiValue(1333);
    window->setOptimalDpiVisible(true);
    window->findChild<QRadioButton *>(QStringLiteral("mDeviceRadioLevel3"))->setChecked(true);
    return window;
}
