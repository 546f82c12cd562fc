/*
 * Gives the rest of the program its desktop actions: pressing keys, typing text, finding the
 * caret, screens and foreground window, ending the session and converting Chinese text. Most
 * methods pass straight on to the InputSynth, DesktopWindows and PowerActions backends. Typed text
 * goes out unit by unit, paced by a TypingClock that reads its pause back from typingPause().
 * Screen queries all start from getScreens(), whose list tests can replace.
 */
#include "Utils/WinUtils.h"

#include "Platform/DesktopWindows.h"
#include "Platform/InputSynth.h"
#include "Platform/PowerActions.h"
#include "Platform/TerminalEmulators.h"
#include "Utils/TypingClock.h"
#include "Utils/converter.h"

#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#include <atomic>

namespace {
constexpr int kVkBack = 0x08;
constexpr int kVkReturn = 0x0D;
constexpr int kVkDelete = 0x2E;
constexpr int kVkLeftWin = 0x5B;
constexpr int kVkLeftControl = 0xA2;

// In milliseconds. TypingClock::sending() reads it for each unit, so a change takes effect in the
// middle of a text; it is atomic so that another thread may set it.
std::atomic<int> gTypingPauseMs{10};
// While this is not empty it stands in for the real screens. It has no lock, so it must not be
// changed while another thread asks for screens.
QList<WinUtils::Screen> gScreensForTest;
}  // namespace

WinUtils *WinUtils::getInstance()
{
    return sharedInstance([] { return new WinUtils; });
}

void WinUtils::setTypingPauseForTest(int milliseconds)
{
    gTypingPauseMs = milliseconds;
}

int WinUtils::typingPause()
{
    return gTypingPauseMs.load();
}

QPoint WinUtils::getGuiThreadCaretPos()
{
    QPoint point(0, 0);
    // A failed query gives (0,0), whatever the backend may have written to point. Callers take the
    // null point to mean that no caret was found.
    if (!DesktopWindows::instance()->guiThreadCaret(&point))
        return QPoint(0, 0);
    return point;
}

QPoint WinUtils::getFocusCaretPos()
{
    QPoint point(0, 0);
    if (!DesktopWindows::instance()->focusCaret(&point))
        return QPoint(0, 0);
    return point;
}

QPoint WinUtils::getCaretPos()
{
    const QPoint point = getGuiThreadCaretPos();
    // Nothing was found, so there is no position to check against the screens.
    if (point.isNull())
        return point;
    // The point is the caret's lower right corner: one past a screen's right
    // or bottom edge still lies on it. A point on no screen is not believed.
    const QList<Screen> screens = getScreens();
    // Without a screen list the point cannot be checked and is returned as it is.
    if (screens.isEmpty())
        return point;
    for (const Screen &screen : screens) {
        const QRect &g = screen.geometry;
        // QRect::right() is left + width - 1, so the sum is used to let in the edge itself: on a
        // screen 1920 wide starting at 0, x = 1920 is accepted and 1921 is not.
        if (point.x() >= g.left() && point.x() <= g.left() + g.width() && point.y() >= g.top()
            && point.y() <= g.top() + g.height())
            return point;
    }
    // The point lies on no screen, so the other caret query is tried; its answer is returned
    // unchecked and may be (0,0).
    return getFocusCaretPos();
}

QList<WinUtils::Screen> WinUtils::getScreens()
{
    if (!gScreensForTest.isEmpty())
        return gScreensForTest;
    QList<Screen> screens;
    QScreen *primary = QGuiApplication::primaryScreen();
    // The primary screen must come first, because getScreenRect() without a point takes the first
    // entry. The loop below then skips it to avoid a duplicate.
    if (primary)
        screens.append({primary->geometry(), primary->availableGeometry()});
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.append({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

QRect WinUtils::getScreenRect()
{
    const QList<Screen> screens = getScreens();
    return screens.isEmpty() ? QRect() : screens.constFirst().workArea;
}

QRect WinUtils::getScreenRect(const QPoint &point)
{
    // How far point lies outside rect (0 inside), squared.
    const auto distance = [&point](const QRect &rect) {
        // On a screen 1920 wide at 0, right() is 1919, so x = 1930 gives dx = 11. The squares are
        // computed in 64 bits, as far-off points could overflow an int.
        const qint64 dx = qMax(0, qMax(rect.left() - point.x(), point.x() - rect.right()));
        const qint64 dy = qMax(0, qMax(rect.top() - point.y(), point.y() - rect.bottom()));
        return dx * dx + dy * dy;
    };
    const QList<Screen> screens = getScreens();
    const Screen *nearest = nullptr;
    qint64 best = 0;
    for (const Screen &screen : screens) {
        // Distance is measured to the whole screen but the work area is returned, so a point over
        // a taskbar still finds its own screen. On a tie the earlier screen wins, which favours
        // the primary one.
        const qint64 d = distance(screen.geometry);
        if (!nearest || d < best) {
            nearest = &screen;
            best = d;
        }
    }
    return nearest ? nearest->workArea : QRect();
}

void WinUtils::setScreenRectForTest(const QRect &rect)
{
    // A null rect only clears the list, which brings the real screens back.
    gScreensForTest.clear();
    if (!rect.isNull())
        gScreensForTest.append({rect, rect});
}

void WinUtils::setScreensForTest(const QList<Screen> &screens)
{
    gScreensForTest = screens;
}

void WinUtils::pressChord(int modifier, int key)
{
    InputSynth::instance()->keyChord({modifier, key});
}

void WinUtils::pressKey(int key)
{
    // A chord of one: the backend sends press and release together, with
    // none of the modifiers the user holds.
    InputSynth::instance()->keyChord({key});
}

void WinUtils::pressWinD()
{
#ifdef Q_OS_WIN
    pressChord(kVkLeftWin, 0x44);
#else
    // The window manager is asked; where none answers, the chord would
    // only type a "d" into the focused program.
    if (!DesktopWindows::instance()->showDesktop())
        qDebug().noquote().nospace() << "show the desktop: no window manager offers it";
#endif
}
void WinUtils::pressWinC()
{
    pressChord(kVkLeftWin, 0x43);
}
void WinUtils::pressCtrlA()
{
    pressChord(kVkLeftControl, 0x41);
}
void WinUtils::pressCtrlC()
{
    pressChord(kVkLeftControl, 0x43);
}
void WinUtils::pressCtrlX()
{
    pressChord(kVkLeftControl, 0x58);
}
void WinUtils::pressCtrlV()
{
    pressChord(kVkLeftControl, 0x56);
}
void WinUtils::pressBackspace()
{
    pressKey(kVkBack);
}
void WinUtils::pressEnter()
{
    pressKey(kVkReturn);
}
void WinUtils::pressDelete()
{
    pressKey(kVkDelete);
}

void WinUtils::sendUnicode(wchar_t unit)
{
    // The cast keeps 16 bits, which is enough because callers pass UTF-16 units; a character
    // outside the basic plane takes two calls. A result of 0 is only logged, so the caller does
    // not learn of it.
    const int sent = InputSynth::instance()->sendUnicode(ushort(unit));
    qDebug().noquote().nospace() << "WinUtils SendInput: " << sent;
    if (sent == 0)
        qDebug().noquote().nospace() << "WinUtils SendInput blocked by another input";
}

void WinUtils::expectUnicode(const QString &upcoming)
{
    InputSynth::instance()->expectUnicode(upcoming);
}

int WinUtils::unicodeDelayMs(wchar_t unit)
{
    return InputSynth::instance()->unicodeDelayMs(ushort(unit));
}

void WinUtils::guardFocus(quint64 topWindow)
{
    InputSynth::instance()->guardFocus(topWindow);
}

bool WinUtils::focusRefused() const
{
    return InputSynth::instance()->focusRefused();
}

bool WinUtils::takeKeysNotBack()
{
    return InputSynth::instance()->takeKeysNotBack();
}

// Blocks the calling thread until the whole text has been sent, and stops at the first null
// character.
void WinUtils::sendUnicodeString(const QString &text)
{
    // Paced by the clock: the time sendUnicode takes comes out of the pause.
    TypingClock clock;
    const auto waitFor = [](qint64 ns) {
        // Rounded up to whole microseconds, so that the sleep does not end before the unit is due:
        // 1500 ns becomes 2 µs.
        if (ns > 0)
            QThread::usleep(ulong((ns + 999) / 1000));
    };
    // Announces just the part that will be typed. Without a null character indexOf() gives -1, and
    // left(-1) returns the whole text.
    expectUnicode(text.left(text.indexOf(QChar())));
    for (const QChar unit : text) {
        if (unit.isNull())
            break;
        // Waits for the longer of the remaining typing pause and the delay the backend wants for
        // this unit.
        waitFor(TypingClock::atLeast(clock.remainingNs(), unicodeDelayMs(wchar_t(unit.unicode()))));
        clock.sending();
        sendUnicode(wchar_t(unit.unicode()));
    }
    // Gives the last unit its pause too, so that whatever the caller sends next does not follow
    // too closely. For empty text nothing is due and this returns at once.
    waitFor(clock.remainingNs());
}

bool WinUtils::isForegroundTerminal()
{
    DesktopWindows::Window window;
    // The order matters: window is filled in by the first call and may be read only if that
    // succeeded.
    return DesktopWindows::instance()->foregroundWindow(&window)
           && TerminalEmulators::isTerminal(window.className, window.pid);
}

QString WinUtils::getForegroundClassName()
{
    DesktopWindows::Window window;
    if (!DesktopWindows::instance()->foregroundWindow(&window))
        return QString();
    return window.className;
}

quint64 WinUtils::getForegroundWindowId()
{
    return DesktopWindows::instance()->focusWindow();
}

bool WinUtils::isForegroundFullScreen()
{
    DesktopWindows *desktop = DesktopWindows::instance();
    DesktopWindows::Window window;
    // The desktop and shell windows can cover the screen themselves without any program being full
    // screen.
    if (!desktop->foregroundWindow(&window) || window.isDesktopOrShell)
        return false;
    const QRect w = window.rect;
    const QRect d = desktop->desktopRect();
    // The window has to cover the desktop, not match it exactly, so one reaching past the edges
    // counts as well.
    return w.left() <= d.left() && w.top() <= d.top() && w.right() >= d.right()
           && w.bottom() >= d.bottom();
}

bool WinUtils::isWindows10()
{
    return QSysInfo::productType() == QLatin1String("windows")
           && QSysInfo::productVersion().startsWith(QLatin1String("10"));
}

bool WinUtils::fileExists(const QString &name)
{
    // Looks in the current working directory, which need not be the folder of the program.
    return QFileInfo::exists(QStringLiteral("./") + name);
}

bool WinUtils::exitWindows(unsigned flags, bool force)
{
    PowerActions::Action action;
    // The value is compared as a whole, so a combination of flags that equals none of these
    // constants is refused with false. Shutdown and power-off lead to the same action.
    switch (flags) {
    case ExitLogOff: action = PowerActions::Action::LogOff; break;
    case ExitShutdown:
    case ExitPowerOff: action = PowerActions::Action::PowerOff; break;
    case ExitReboot: action = PowerActions::Action::Reboot; break;
    default: return false;
    }
    return PowerActions::instance()->request(action, force);
}

bool WinUtils::enableShutdownPrivilege()
{
    return PowerActions::instance()->enablePrivilege();
}

bool WinUtils::logOff()
{
    // The result is not checked: the request is made in either case, and its own result is what
    // the caller gets. The other power methods below do the same.
    enableShutdownPrivilege();
    return exitWindows(ExitLogOff, false);
}

bool WinUtils::reboot()
{
    enableShutdownPrivilege();
    return exitWindows(ExitReboot, true);
}

bool WinUtils::shutDown()
{
    enableShutdownPrivilege();
    return exitWindows(ExitShutdown, true);
}

bool WinUtils::hibernate()
{
    enableShutdownPrivilege();
    return PowerActions::instance()->request(PowerActions::Action::Hibernate, true);
}

bool WinUtils::lockScreen()
{
    enableShutdownPrivilege();
    return PowerActions::instance()->request(PowerActions::Action::Lock, false);
}

// Both conversions go through OpenCC and Unicode text throughout: an 8-bit
// code page in between would lose every character it cannot hold.
QString WinUtils::Simp2Trad(const QString &text)
{
    // A null string means that the library or its configuration could not be loaded. The input is
    // not handed back, so the caller has to deal with the empty result.
    if (!Converter::isLoaded())
        return QString();
    Converter converter(Converter::configName().constData());
    if (!converter.config_loaded())
        return QString();
    QString copy = text;
    return converter.convert(copy);
}

// Does the same conversion as Simp2Trad() and logs each stage. Despite the name the result is
// Unicode text, not Big5 bytes.
QString WinUtils::Simp2TradBIG5(const QString &text)
{
    if (!Converter::isLoaded()) {
        qDebug().noquote().nospace() << "Converter loaded fail";
        return QString();
    }
    qDebug().noquote().nospace() << "Converter loaded succ";
    Converter converter(Converter::configName().constData());
    if (!converter.config_loaded()) {
        qDebug().noquote().nospace() << "!conv.config_loaded()";
        return QString();
    }
    qDebug().noquote().nospace() << "conv.config_loaded()";
    QString copy = text;
    return converter.convert(copy);
}
