// Typing through the X11 backend into a line edit of another process, at the
// pacing of 10 ms per UTF-16 unit.
//
// First the figures of new characters, which the keyboard map lacks and
// which lent key codes carry: 200 Chinese characters of which no two are
// alike, and 2000 units of a dictation's mix, into a target that answers
// pings and one that answers none (lent codes then wait by the time rule):
// ms per unit at the sender beside the same number of units of keyboard-map
// characters into the same target, and the time from the start of the text
// to the last character at the target, beside the goal of 50 ms + 12 ms a
// unit (twice that where no ping is answered). Keys go only while the focus
// is in the target's window, as a dictation types them: how long each key
// held the server (median and worst) and the share of the typing time the
// other clients waited for it, beside the goals of 0.5 ms, 5 ms and 5 %.
//
// With --all, also the earlier rounds, beside `xdotool type` paced alike on
// the same text: ms per unit at the sender, the median gap between the
// changes the target saw, and whether every character arrived in order.
// Texts of 200 and 2000 units; a second round types into a target that
// stalls its event loop now and then, like a busy program, and for the long
// texts a third into one that falls behind by 2 s every 500 units, like a
// large editor or a browser loading a page (lent key codes then wait until
// it has read what they typed before). Then Chinese alone: a dictation's mix
// of new and common characters, and a new character on every unit.
// Run under an X server: xvfb-run -a -s "-screen 0 1280x800x24" bench/bench_typing [--all]
#include "BenchTarget.h"
#include "Platform/InputSynth.h"
#include "Utils/WinUtils.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kPauseMs = 10;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

QString distinctCjk(int units)
{
    QString text;
    for (int i = 0; i < units; ++i)
        text += QChar(0x5000 + i * 11);
    return text;
}

struct Result
{
    bool ran = false;
    double seconds = 0;
    TypingTarget::Report report;
    QVector<qint64> holdsNs;  // of the server, one a key
};

Result typeInto(const QStringList &targetArguments, const QString &text,
                const std::function<void(const QString &)> &type, int limitMs = 30000)
{
    Result result;
    BenchTarget target;
    if (!target.start(targetArguments))
        return result;
    const qint64 start = monotonicNs();
    type(text);
    result.seconds = (monotonicNs() - start) / 1e9;
    result.report = target.finish(text, limitMs);
    result.ran = result.report.ok;
    return result;
}

// Printable ASCII, all of it on the keyboard map.
QString keymapText(int units)
{
    QString text;
    for (int i = 0; text.size() < units; ++i)
        text += QChar(ushort(0x21 + (i * 7) % 0x5E));
    return text;
}

// From the start of the text to the last change at the target, in ms.
double finalToLastMs(const Result &r, qint64 startNs)
{
    if (r.report.changes.isEmpty())
        return 0;
    return (r.report.changes.last().ns - startNs) / 1e6;
}

Result typeTimed(const QStringList &targetArguments, const QString &text,
                 const std::function<void(const QString &)> &type, qint64 *startNs)
{
    Result result;
    BenchTarget target;
    if (!target.start(targetArguments))
        return result;
    WinUtils *win = WinUtils::getInstance();
    win->guardFocus(target.window());
    takeX11ServerHoldsNs();
    *startNs = monotonicNs();
    type(text);
    result.seconds = (monotonicNs() - *startNs) / 1e9;
    result.holdsNs = takeX11ServerHoldsNs();
    win->guardFocus(0);
    result.report = target.finish(text, 120000);
    result.ran = result.report.ok;
    return result;
}

void printHolds(const Result &r, const char *what)
{
    if (r.holdsNs.isEmpty()) {
        std::printf("    %-26s no hold of the server\n", what);
        return;
    }
    QVector<qint64> holds = r.holdsNs;
    std::sort(holds.begin(), holds.end());
    qint64 total = 0;
    for (const qint64 hold : qAsConst(holds))
        total += hold;
    const double median = holds.at(holds.size() / 2) / 1e6;
    const double worst = holds.last() / 1e6;
    const double share = 100.0 * total / (r.seconds * 1e9);
    std::printf("    %-26s server held %d times, median %.3f ms (goal 0.5), worst %.2f ms "
                "(goal 5), %.2f %% of the typing time (goal 5)\n",
                what, holds.size(), median, worst, share);
}

void newCharacters(const std::function<void(const QString &)> &type)
{
    const struct
    {
        const char *title;
        QStringList arguments;
        int goalFactor;
    } targets[] = {
        {"into a target that answers pings", {}, 1},
        {"into a target that answers none", {QStringLiteral("--no-ping")}, 2},
    };
    const struct
    {
        const char *title;
        QString text;
    } texts[] = {
        {"200 new Chinese characters", distinctCjk(200)},
        {"2000 mixed units", TypingTarget::mixedText(2000)},
    };
    for (const auto &target : targets) {
        std::printf("%s\n", target.title);
        for (const auto &entry : texts) {
            const int units = entry.text.size();
            qint64 start = 0;
            const Result reference = typeTimed(target.arguments, keymapText(units), type, &start);
            const Result r = typeTimed(target.arguments, entry.text, type, &start);
            if (!r.ran || !reference.ran) {
                std::printf("  %-28s could not be run\n", entry.title);
                continue;
            }
            const QString disorder = r.report.firstDisorder(entry.text);
            const double last = finalToLastMs(r, start);
            const double goal = target.goalFactor * (50.0 + 12.0 * units);
            std::printf("  %-28s %6.2f ms/unit (keymap characters %5.2f), start to last "
                        "character %7.0f ms, goal %6.0f ms%s, %d map notices, %s\n",
                        entry.title, r.seconds * 1000.0 / units, reference.seconds * 1000.0 / units,
                        last, goal, last <= goal ? " met" : " missed", r.report.mappings,
                        disorder.isEmpty() ? "all arrived in order" : qPrintable(disorder));
            printHolds(r, "this text");
            printHolds(reference, "keymap characters");
            std::fflush(stdout);
        }
    }
}

void print(const char *name, const Result &r, const QString &text)
{
    if (!r.ran) {
        std::printf("  %-26s could not be run\n", name);
        return;
    }
    const int units = text.size();
    const QString disorder = r.report.firstDisorder(text);
    std::printf("  %-26s %6.2f ms/unit (%+5.2f over the pacing), median gap at the target "
                "%5.2f ms, %s\n",
                name, r.seconds * 1000.0 / units, r.seconds * 1000.0 / units - kPauseMs,
                medianGapMs(r.report),
                disorder.isEmpty() ? "all arrived in order" : qPrintable(disorder));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run under xvfb-run\n");
        return 1;
    }
    qputenv("VOXMIRA_INPUT", "x11");
    qInstallMessageHandler(quiet);
    WinUtils::setTypingPauseForTest(kPauseMs);

    WinUtils *win = WinUtils::getInstance();
    // --into-focus KIND UNITS: types a text into whatever window has the
    // focus and prints it ("typed:" and hex of UTF-8), for
    // bench/keymap-rule.sh to read back from a real program.
    const int into = app.arguments().indexOf(QStringLiteral("--into-focus"));
    if (into > 0 && into + 2 < app.arguments().size()) {
        const QString kind = app.arguments().at(into + 1);
        const int units = app.arguments().at(into + 2).toInt();
        const QString text = kind == QLatin1String("mixed") ? TypingTarget::mixedText(units)
                             : kind == QLatin1String("cjk") ? TypingTarget::cjkHeavyText(units)
                                                            : distinctCjk(units);
        const qint64 start = monotonicNs();
        win->sendUnicodeString(text);
        std::printf("ms:%.0f\n", (monotonicNs() - start) / 1e6);
        std::printf("typed:%s\n", text.toUtf8().toHex().constData());
        // The last answers and notices are read before the codes are given back.
        QTimer::singleShot(2000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const auto ours = [win](const QString &t) { win->sendUnicodeString(t); };
    // xdotool sleeps half its delay after the press and half after the
    // release: a delay of 20 ms paces it like the backend.
    const auto theirs = [&xdotool](const QString &t) {
        QProcess::execute(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"),
                                    QString::number(2 * kPauseMs), t});
    };

    std::printf("pacing %d ms per UTF-16 unit\n", kPauseMs);
    newCharacters(ours);
    if (!app.arguments().contains(QStringLiteral("--all")))
        return 0;
    const struct
    {
        const char *title;
        QStringList arguments;
        int minUnits;  // shorter texts skip the round
    } rounds[] = {
        {"idle target", {}, 0},
        {"target stalling 120 ms every 250 ms",
         {QStringLiteral("--busy"), QStringLiteral("120"), QStringLiteral("250")},
         0},
        {"target falling behind 2 s every 500 units",
         {QStringLiteral("--stall"), QStringLiteral("2000"), QStringLiteral("500")},
         1000},
    };
    const struct
    {
        const char *title;
        QString text;
    } texts[] = {
        {"mixed text", TypingTarget::mixedText(200)},
        {"mixed text", TypingTarget::mixedText(2000)},
        {"Chinese text", TypingTarget::cjkHeavyText(200)},
        {"Chinese text", TypingTarget::cjkHeavyText(2000)},
        {"new Chinese character on every unit", distinctCjk(200)},
    };
    for (const auto &entry : texts) {
        const QString &text = entry.text;
        const int units = text.size();
        for (const auto &round : rounds) {
            if (units < round.minUnits)
                continue;
            std::printf("%d units of %s, %s\n", units, entry.title, round.title);
            print("X11 backend", typeInto(round.arguments, text, ours), text);
            if (xdotool.isEmpty())
                std::printf("  %-26s not installed\n", "xdotool type --delay 20");
            else
                print("xdotool type --delay 20", typeInto(round.arguments, text, theirs, 2000),
                      text);
            std::fflush(stdout);
        }
    }
    return 0;
}
