#include "Platform/AppPaths.h"
#include "Platform/DesktopWindows.h"
#include "SingleApplication.h"
#include "Utils/LogHandler.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AppFonts.h"
#include "Widget/MainWindow1600.h"
#include "Widget/StartRefusal.h"

#include <QDebug>
#include <QFontDatabase>
#include <QLocale>
#include <QStandardPaths>

int qMain(int argc, char **argv)
{
    // Before anything else: a later start must not even read the settings
    // before it knows another instance runs.
    SingleApplication::takeInstanceLock();
    // Nothing here draws with GL; the X11 plugin's GL integration would load
    // the whole software GL stack for nothing. Read before the application
    // object exists; a value set from outside stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    SingleApplication app(argc, argv);
    if (app.isRunning())
        return 0;
    // Said on screen: a start that cannot run must not look like one that
    // found the running instance.
    if (app.refusal().kind != SingleApplication::Refusal::Allowed) {
        StartRefusal::show(app.refusal());
        return 1;
    }

    PreferencesUtils *store = PreferencesUtils::getInstance();
    bool readable = true;
    UserPreferences preferences = store->getUserPreferences(&readable);
    // Defaults that stand in for an unreadable settings file are never
    // stored over it.
    if (preferences.viewLanguage == -1 && readable) {
        preferences.viewLanguage = viewLanguageForLocale(QLocale::system());
        store->setUserPreferences(preferences);
    }

    qInstallMessageHandler(messageHandler);
    // What the settings store found before the log existed (a damaged file,
    // a store that failed) went to standard error only.
    for (const QString &report : store->takeEarlyReports() + app.takeReports())
        qWarning().noquote().nospace() << report;

    installFontSubstitutions(preferences.viewLanguage);
    QFontDatabase::addApplicationFont(AppPaths::programDir()
                                      + QStringLiteral("/res/锐字锐线俏皮简1.0.TTF"));
    app.setQuitOnLastWindowClosed(false);

    qDebug().noquote().nospace() << "DocumentsLocation path: "
                                 << QStandardPaths::writableLocation(
                                        QStandardPaths::DocumentsLocation);

    // Other programs report their caret only as their focus and caret move:
    // listen from the start.
    DesktopWindows::instance();

    MainWindow1600 *window = MainWindow1600::getInstance(nullptr);
    app.mMainWindow = window;
    window->hide();

    return app.exec();
}

int main(int argc, char **argv)
{
    return qMain(argc, argv);
}
