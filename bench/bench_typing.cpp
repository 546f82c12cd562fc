// Characters per second typed through the X11 backend into a line edit of
// another process, against the pacing of 10 ms per UTF-16 unit and against
// `xdotool type` paced alike on the same text, with the count of
// characters that arrived. A second round does the same into a target that
// stalls its event loop now and then, like a busy program.
// Run under an X server: xvfb-run -a -s "-screen 0 1280x800x24" bench/bench_typing [characters]
#include "Utils/WinUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QVector>

#include <X11/Xlib.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

constexpr int kPauseMs = 10;

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The target process: started, focused, and read back when done.
class Target
{
public:
    bool start(const QStringList &arguments)
    {
        mProcess.setProgram(QStringLiteral(TYPING_TARGET));
        mProcess.setArguments(arguments);
        mProcess.start();
        if (!mProcess.waitForStarted(5000))
            return false;
        QByteArray output;
        if (!waitFor(&output, "window:"))
            return false;
        const int at = output.indexOf("window:") + 7;
        const Window window = output.mid(at, output.indexOf('\n', at) - at).trimmed().toULong();
        // No window manager under Xvfb: give the focus ourselves.
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return false;
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
        return waitFor(&output, "ready");
    }

    QString finish()
    {
        QThread::msleep(200);  // let the last keys land
        mProcess.write("quit\n");
        mProcess.closeWriteChannel();
        if (!mProcess.waitForFinished(10000))
            return QString();
        const QString output = QString::fromUtf8(mProcess.readAllStandardOutput());
        const int at = output.indexOf(QLatin1String("text:"));
        return at < 0 ? QString()
                      : QString::fromUtf8(
                          QByteArray::fromHex(output.mid(at + 5).trimmed().toLatin1()));
    }

private:
    bool waitFor(QByteArray *output, const char *marker)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output->contains(marker) && clock.elapsed() < 10000) {
            mProcess.waitForReadyRead(100);
            *output += mProcess.readAllStandardOutput();
        }
        return output->contains(marker);
    }

    QProcess mProcess;
};

struct Result
{
    bool ran = false;
    double seconds = 0;
    int arrived = 0;  // characters in the target afterwards
    int intact = 0;   // of them, the longest run in the text's order
};

// Length of the longest common subsequence: the characters that arrived
// right, whatever was lost or doubled around them.
int commonLength(const QString &a, const QString &b)
{
    QVector<int> previous(b.size() + 1, 0), current(b.size() + 1, 0);
    for (int i = 1; i <= a.size(); ++i) {
        for (int j = 1; j <= b.size(); ++j)
            current[j] = a.at(i - 1) == b.at(j - 1) ? previous[j - 1] + 1
                                                    : qMax(previous[j], current[j - 1]);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

Result typeInto(const QStringList &targetArguments, const QString &text,
                const std::function<void(const QString &)> &type)
{
    Result result;
    Target target;
    if (!target.start(targetArguments))
        return result;
    QElapsedTimer clock;
    clock.start();
    type(text);
    result.seconds = clock.nsecsElapsed() / 1e9;
    const QString arrived = target.finish();
    result.ran = true;
    result.arrived = arrived.size();
    result.intact = commonLength(arrived, text);
    return result;
}

void print(const char *name, const Result &r, int units)
{
    if (!r.ran) {
        std::printf("  %-30s could not be run\n", name);
        return;
    }
    const double perUnitMs = r.seconds * 1000.0 / units;
    std::printf(
        "  %-30s %6.1f chars/s %6.2f ms/char (%+6.2f over the pacing)  arrived %d of %d, %d right\n",
        name, units / r.seconds, perUnitMs, perUnitMs - kPauseMs, r.arrived, units, r.intact);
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
    const int count = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;

    // Characters of the Basic Multilingual Plane, one UTF-16 unit each.
    const QString pieces =
        QString::fromUtf8("The quick brown fox, 你好世界, café ÄÖÜ 0123456789; ");
    QString text;
    while (text.size() < count)
        text += pieces;
    text.truncate(count);

    WinUtils *win = WinUtils::getInstance();
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const auto ours = [win](const QString &t) { win->sendUnicodeString(t); };
    // xdotool sleeps half its delay after the press and half after the
    // release: a delay of 20 ms paces it like the backend.
    const auto theirs = [&xdotool](const QString &t) {
        QProcess::execute(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"),
                                    QString::number(2 * kPauseMs), t});
    };

    std::printf("%d characters, pacing %d ms per unit: %.1f chars/s\n", count, kPauseMs,
                1000.0 / kPauseMs);
    const struct
    {
        const char *title;
        QStringList arguments;
    } rounds[] = {
        {"idle target", {}},
        {"target stalling 120 ms every 250 ms",
         {QStringLiteral("--busy"), QStringLiteral("120"), QStringLiteral("250")}},
    };
    for (const auto &round : rounds) {
        std::printf("%s\n", round.title);
        print("X11 backend", typeInto(round.arguments, text, ours), count);
        if (xdotool.isEmpty())
            std::printf("  %-30s not installed\n", "xdotool type --delay 20");
        else
            print("xdotool type --delay 20", typeInto(round.arguments, text, theirs), count);
    }
    return 0;
}
