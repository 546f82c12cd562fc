// A run of the program as far as its settings go.
//   preferences_probe store   stores changing settings until it is killed,
//                             after saying "storing" once the first is stored
//   preferences_probe start   starts the settings store, prints what it
//                             reported and ends
//   preferences_probe         ends at once, touching nothing
#include "Utils/PreferencesUtils.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode != "start" && mode != "store")
        return 2;
    PreferencesUtils *store = PreferencesUtils::getInstance();
    if (mode == "start") {
        for (const QString &line : store->takeEarlyReports())
            std::printf("%s\n", line.toLocal8Bit().constData());
        return 0;
    }
    UserPreferences preferences = store->getUserPreferences();
    for (int i = 0;; ++i) {
        preferences.dpiValue = i % 2;
        preferences.saveCustomerName = QString(1 + i % 7, QLatin1Char('n'));
        store->setUserPreferences(preferences);
        if (i == 0) {
            std::printf("storing\n");
            std::fflush(stdout);
        }
    }
}
