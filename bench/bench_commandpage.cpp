// The command-word page of the main window with its real controller and
// database, offscreen: the time to fill the list with 100, 1 000 and 10 000
// words beside the time with none, the time to store one edited word, and
// the refill after it (what the database's change notice starts) until its
// row is shown; medians of five. Run: bench/bench_commandpage
#include "BenchSandbox.h"
#include "CommandWordSeed.h"
#include "MainWindow1600Probe.h"
#include "Widget/MainWindow1600.h"
#include "WidgetPresenter/MainWindowPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>

#include <cstdio>

namespace {

constexpr int kRuns = 5;

double ms(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char **argv)
{
    for (const char *fake :
         {"VOXMIRA_HID", "VOXMIRA_DEVNOTIFY", "VOXMIRA_NETWORK", "VOXMIRA_PLAYER", "VOXMIRA_BLE"})
        qputenv(fake, "fake");
    qputenv("VOXMIRA_HOOK", "none");
    useBenchSandbox(BENCH_SANDBOX, "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    MainWindow1600 *window = MainWindow1600::getInstance();
    MainWindowPresenter *presenter = MainWindow1600Probe(window).presenter();
    auto *table = window->findChild<QTableWidget *>(QStringLiteral("mCustomTable"));
    DBManager *db = DBManager::getInstance();

    std::printf("bench_commandpage: medians of %d runs, offscreen; one run on this machine\n",
                kRuns);
    std::printf("%-8s %12s %14s %16s %18s\n", "words", "fill (ms)", "fill - none",
                "edit stored (ms)", "refill after (ms)");
    double none = 0;
    for (int n : {0, 100, 1000, 10000}) {
        if (!seedCommandWords(n)) {
            std::fprintf(stderr, "cannot seed %d words\n", n);
            return 1;
        }
        QList<double> fills, stores, edits;
        for (int run = 0; run < kRuns; ++run) {
            // From an empty list, as at start.
            seedCommandWords(0);
            presenter->loadUserCommand();
            seedCommandWords(n);
            QElapsedTimer clock;
            clock.start();
            presenter->loadUserCommand();
            fills << ms(clock);
            if (n == 0)
                continue;
            // One word edited as the edit page stores it: the change notice
            // refills the page.
            QList<CommandWord> words = presenter->getCommandWordList();
            CommandWord edited = words.at(words.size() / 2);
            edited.keyword += QStringLiteral(" again");
            db->open();
            clock.restart();
            {
                const QSignalBlocker quiet(db);
                db->updateCommandWord(edited);
            }
            stores << ms(clock);
            db->close();
            clock.restart();
            presenter->loadUserCommand();
            edits << ms(clock);
            const int row = words.size() / 2;
            if (table->item(row, 1)->text() != edited.keyword) {
                std::fprintf(stderr, "the edited row was not shown\n");
                return 1;
            }
        }
        const double fill = benchMedian(fills);
        if (n == 0)
            none = fill;
        const auto shown = [n](const QList<double> &times) {
            return n == 0 ? QStringLiteral("-") : QString::number(benchMedian(times), 'f', 1);
        };
        std::printf("%-8d %12.1f %14.1f %16s %18s\n", n, fill, fill - none,
                    qPrintable(shown(stores)), qPrintable(shown(edits)));
    }
    delete window;
    return 0;
}
