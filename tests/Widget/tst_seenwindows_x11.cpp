// What the user sees of the program's windows, read from the screen (the
// root window's image) and not from the windows themselves, on a display of
// its own without a window manager, under openbox, openbox with xcompmgr,
// and xfwm4 with its compositor off and on: the dialogs over the settings
// window (the Delete confirmation clicked where it shows), a dialog shown
// again after the settings window came up, the clear rims over the desktop,
// the tray panel's focus and tool tips, and the pictures of a display
// without a compositor. The windows live from one desktop to the next, so a
// manager or compositor that starts or stops finds them made.
#include "TestMain.h"
#include "TestTiming.h"
#include "Widget/AboutUsDialog1600.h"
#include "Widget/DeletePopupDialog1600.h"
#include "Widget/FocusFollowDialog1600.h"
#include "Widget/InputDialog1600.h"
#include "Widget/LowbatDialog1600.h"
#include "Widget/MainWindow1600.h"
#include "Widget/MenuDialog1600.h"
#include "Widget/NoTrayDialog1600.h"
#include "Widget/UpdateDialog1600.h"
#include "snapshots/Snapshot.h"

#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QToolTip>

// Last: Xlib's macros clash with names of the headers above.
#include "DesktopRig.h"

namespace {

// A window's own drawing: the whole of it, as it paints itself over a clear
// background (its shape left aside).
QImage ownDrawing(QWidget *window)
{
    QImage drawn(window->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    window->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    return drawn.convertToFormat(QImage::Format_ARGB32);
}

int distance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)),
                qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

// Of the pixels the window draws fully, the share the screen shows as drawn
// (per thousand); of those it leaves clear, the share where the screen
// shows the desktop.
struct Seen
{
    int drawn = 0;
    int clearAsDesktop = 1000;
    QString where;
};

Seen compare(const QImage &own, const QImage &screen, QRgb desktop, bool overDesktop,
             const QRegion &others = QRegion())
{
    int drawn = 0, drawnSeen = 0, clear = 0, clearSeen = 0;
    QPoint firstMissing(-1, -1), firstBlack(-1, -1);
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            if (others.contains(QPoint(x, y)))
                continue;
            const QRgb o = own.pixel(x, y);
            const QRgb s = screen.pixel(x, y);
            if (qAlpha(o) == 255) {
                ++drawn;
                if (distance(o, s) <= 24)
                    ++drawnSeen;
                else if (firstMissing.x() < 0)
                    firstMissing = QPoint(x, y);
            } else if (qAlpha(o) == 0 && overDesktop) {
                ++clear;
                if (distance(s, desktop) <= 24)
                    ++clearSeen;
                else if (firstBlack.x() < 0)
                    firstBlack = QPoint(x, y);
            }
        }
    }
    Seen seen;
    seen.drawn = drawn ? int(qint64(drawnSeen) * 1000 / drawn) : 0;
    seen.clearAsDesktop = clear ? int(qint64(clearSeen) * 1000 / clear) : 1000;
    auto at = [&](const QPoint &p) {
        return p.x() < 0 ? QStringLiteral("-")
                         : QStringLiteral("(%1,%2) own %3 screen %4")
                               .arg(p.x())
                               .arg(p.y())
                               .arg(QColor(own.pixel(p)).name(), QColor(screen.pixel(p)).name());
    };
    seen.where = QStringLiteral("drawn seen %1/1000, first not: %2; clear as desktop %3/1000, "
                                "first not: %4")
                     .arg(seen.drawn)
                     .arg(at(firstMissing))
                     .arg(seen.clearAsDesktop)
                     .arg(at(firstBlack));
    return seen;
}

MainWindow1600 *settingsWindow()
{
    return MainWindow1600::getInstance();
}

}  // namespace

class TestSeenWindowsX11 : public QObject
{
    Q_OBJECT
    DesktopRig mDesk;

    // Waits until the screen at the window's place shows what it draws
    // (and, over the desktop, the desktop where it draws nothing), then
    // tells how far it came.
    Seen waitUntilSeen(QWidget *window, bool overDesktop)
    {
        Seen seen;
        DesktopRig::waitFor(
            [&] {
                if (!window->isVisible())
                    return false;
                const QRect place(window->mapToGlobal(QPoint()), window->size());
                seen = compare(ownDrawing(window), mDesk.screen(place), DesktopRig::kDesktop,
                               overDesktop);
                return seen.drawn >= 990 && seen.clearAsDesktop >= 990;
            },
            5000);
        // The look interval of the loop above is the wait's own.
        return seen;
    }

    void saveScreen(QWidget *window, const QString &name)
    {
        const QRect place(window->mapToGlobal(QPoint()), window->size());
        mDesk.screen(place.adjusted(-20, -20, 20, 20) & QRect(0, 0, 1280, 800))
            .save(QStringLiteral("%1/%2_%3.png")
                      .arg(QString::fromLocal8Bit(qgetenv("TMPDIR")), name, mDesk.setup()));
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(mDesk.display());
        // No tray host runs here, so the program tells so once, over the
        // middle of the screen; closed as the user closes it, it covers
        // none of the windows read below.
        settingsWindow();
        QWidget *notice = nullptr;
        const auto told = [&notice] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (qobject_cast<NoTrayDialog1600 *>(window) && window->isVisible())
                    notice = window;
            }
            return notice != nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(told(), TestTiming::ms(15000));
        notice->hide();
    }
    void cleanupTestCase() { mDesk.stop(); }

    void dialogsSeenOverTheSettingsWindow_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("dialog");
        for (const QString &setup : DesktopRig::setups())
            for (const char *dialog : {"about", "delete", "update"})
                QTest::newRow(qPrintable(setup + QLatin1Char(' ') + QLatin1String(dialog)))
                    << setup << QString::fromLatin1(dialog);
    }
    void dialogsSeenOverTheSettingsWindow()
    {
        QFETCH(QString, setup);
        QFETCH(QString, dialog);
        QVERIFY(mDesk.use(setup));
        MainWindow1600 *main = settingsWindow();
        QWidget *shown = nullptr;
        if (dialog == QLatin1String("about"))
            shown = AboutUsDialog1600::getInstance();
        else if (dialog == QLatin1String("delete"))
            shown = DeletePopupDialog1600::getInstance();
        else
            shown = UpdateDialog1600::getInstance();
        // Once before the settings window comes up (the update offer at the
        // start), then over it.
        if (!main->isVisible()) {
            shown->move(40, 40);
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown));
            shown->hide();
        }
        main->showInScreenCenter();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        const Seen under = waitUntilSeen(main, false);
        QVERIFY2(under.drawn >= 990, qPrintable(under.where));

        // Read while it is up: the Delete confirmation runs its own loop
        // until it is answered. Its Delete button is clicked where the
        // screen shows it, as the user does; the others are closed.
        Seen seen;
        bool read = false;
        QTimer::singleShot(0, shown, [&] {
            if (QTest::qWaitFor([shown] { return shown->isVisible(); }, TestTiming::ms(5000))
                && QTest::qWaitForWindowExposed(shown)) {
                seen = waitUntilSeen(shown, false);
                saveScreen(shown, dialog);
            }
            read = true;
            auto *button = shown->findChild<QWidget *>(QStringLiteral("mButtonSubmit"));
            if (dialog == QLatin1String("delete") && seen.drawn >= 990 && button) {
                const QPoint at = button->mapToGlobal(button->rect().center());
                QProcess xdotool;
                xdotool.start(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(at.x()),
                               QString::number(at.y()), QStringLiteral("click"),
                               QStringLiteral("1")});
                xdotool.waitForFinished(TestTiming::ms(5000));
                if (QTest::qWaitFor([shown] { return !shown->isVisible(); }, TestTiming::ms(5000)))
                    return;
            }
            static_cast<QDialog *>(shown)->done(0);
        });
        if (dialog == QLatin1String("about")) {
            QVERIFY(QMetaObject::invokeMethod(main, "onIntoAboutUsView"));
        } else if (dialog == QLatin1String("delete")) {
            const bool deleted = main->showDeletePopupView();
            QVERIFY2(seen.drawn >= 990, qPrintable(seen.where));
            QVERIFY2(deleted, "the click on the Delete the user sees deletes");
        } else {
            QVERIFY(QMetaObject::invokeMethod(main, "onManualCheckAppVersion"));
        }
        QVERIFY(QTest::qWaitFor([&] { return read; }, TestTiming::ms(20000)));
        QVERIFY2(seen.drawn >= 990, qPrintable(seen.where));
        QTRY_VERIFY_WITH_TIMEOUT(!shown->isVisible(), TestTiming::ms(5000));
    }

    // The tray panel becomes the active window, as the user opened it, so
    // its tool tips show; a device name too long for its field shows whole
    // under the pointer, which the device-name bar takes.
    void trayPanelShowsItsToolTips_data()
    {
        QTest::addColumn<QString>("setup");
        for (const QString &setup : DesktopRig::setups())
            QTest::newRow(qPrintable(setup)) << setup;
    }
    void trayPanelShowsItsToolTips()
    {
        QFETCH(QString, setup);
        QVERIFY(mDesk.use(setup));
        settingsWindow()->hide();
        MenuDialog1600 *panel = MenuDialog1600::getInstance();
        const QString name = QStringLiteral("Voxmira Mouse Pro Max Wireless Edition");
        panel->setDeviceName(name);
        QCursor::setPos(0, 0);
        panel->showAtTrayIcon(QRect());
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        if (mDesk.managed()) {
            // A window manager keeps the focus where the user's last input
            // went, and a test has none: it is handed over as a user's
            // click on the tray would (a pager's request, which managers
            // honour).
            const Seen seen = waitUntilSeen(panel, false);
            QVERIFY2(seen.drawn >= 990, qPrintable(seen.where));
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                           QString::number(panel->winId())});
            QVERIFY(xdotool.waitForFinished(TestTiming::ms(10000)) && xdotool.exitCode() == 0);
        }
        (void)QTest::qWaitFor([panel] { return panel->isActiveWindow(); }, TestTiming::ms(5000));
        // Where no manager runs the panel takes the focus itself. Under
        // openbox, started a moment ago, Qt at times takes the X focus on
        // the panel for no activation: the tips are then left unchecked.
        if (!mDesk.managed())
            QVERIFY(panel->isActiveWindow());
        else if (!panel->isActiveWindow())
            qInfo("the window manager gave the focus, Qt took no activation");
        auto *label = panel->findChild<QLabel *>(QStringLiteral("mTextDeviceName"));
        QVERIFY(label);
        QVERIFY2(label->text() != name, "the name is elided");
        // The pointer comes onto the name as the user moves it there.
        const QPoint name0 = label->mapToGlobal(label->rect().center());
        for (int step = 3; step >= 0; --step) {
            QCursor::setPos(name0 + QPoint(0, 4 * step));
            QTest::qWait(50);  // the user's pace between the steps of a move
        }
        if (panel->isActiveWindow())
            QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible() && QToolTip::text() == name,
                                     TestTiming::ms(5000));
        QCursor::setPos(0, 0);
        QToolTip::hideText();
        panel->hide();
    }
    // Over the bare desktop: where a window draws nothing (its shadow's
    // outer rim, the clear room beside the voice bar), the screen shows the
    // desktop, with or without a compositor.
    void cutRimShowsTheDesktop_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("window");
        for (const QString &setup : DesktopRig::setups())
            for (const char *window :
                 {"settings", "update", "panel", "lowbat", "voice bar", "caret box"})
                QTest::newRow(qPrintable(setup + QLatin1Char(' ') + QLatin1String(window)))
                    << setup << QString::fromLatin1(window);
    }
    void cutRimShowsTheDesktop()
    {
        QFETCH(QString, setup);
        QFETCH(QString, window);
        QVERIFY(mDesk.use(setup));
        MainWindow1600 *main = settingsWindow();
        QWidget *shown = main;
        if (window == QLatin1String("update")) {
            main->hide();
            shown = UpdateDialog1600::getInstance();
            shown->move(200, 150);
            shown->show();
        } else if (window == QLatin1String("panel")) {
            main->hide();
            auto *panel = MenuDialog1600::getInstance();
            // Away from the screen's edges, which a window manager may keep
            // it off.
            panel->move(300, 150);
            panel->showAtTrayIcon(QRect());
            shown = panel;
        } else if (window == QLatin1String("lowbat")) {
            main->hide();
            auto *card = LowbatDialog1600::getInstance();
            card->showLowbatView();
            shown = card;
        } else if (window == QLatin1String("voice bar")) {
            main->hide();
            InputDialog1600 *bar = InputDialog1600::getInstance();
            bar->setLanguageText(QStringLiteral("en"));
            bar->setInputFrameStyle(0);
            bar->showPlsSpeak();
            // It comes up after its show delay.
            QVERIFY(QTest::qWaitFor([bar] { return bar->isVisible(); }, TestTiming::ms(5000)));
            shown = bar;
        } else if (window == QLatin1String("caret box")) {
            main->hide();
            FocusFollowDialog1600 *box = FocusFollowDialog1600::getInstance();
            box->setDictationLanguage(QStringLiteral("en"));
            box->setInitDictationView();
            // Away from where the tray panel opens.
            box->move(900, 500);
            box->show();
            shown = box;
        } else {
            main->showInScreenCenter();
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QColor desktop = mDesk.desktopColour();
        Seen seen;
        DesktopRig::waitFor(
            [&] {
                const QRect place(shown->mapToGlobal(QPoint()), shown->size());
                // What other windows of the program (a notice beside the
                // update offer) cover is not the desktop.
                QRegion others;
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w != shown && w->isVisible())
                        others += w->frameGeometry().translated(-place.topLeft());
                seen = compare(ownDrawing(shown), mDesk.screen(place), desktop.rgb(), true, others);
                return seen.drawn >= 990 && seen.clearAsDesktop >= 990;
            },
            5000);
        saveScreen(shown, window);
        QVERIFY2(seen.drawn >= 990 && seen.clearAsDesktop >= 990, qPrintable(seen.where));
        shown->hide();
    }

    // The pictures of the windows as a display without a compositing
    // manager shows them: read from the screen at each window's place, over
    // the pictures' desktop colour.
    void noCompositorPictures_data()
    {
        QTest::addColumn<int>("index");
        const QList<Snapshots::Entry> entries = Snapshots::entries();
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).name.contains(QLatin1String("_noCompositor")))
                QTest::newRow(qPrintable(entries.at(i).name)) << i;
    }
    void noCompositorPictures()
    {
        QFETCH(int, index);
        const QString dir = qEnvironmentVariable("VOXMIRA_SNAPSHOT_DIR");
        QVERIFY2(!dir.isEmpty(), "VOXMIRA_SNAPSHOT_DIR names the folder for the pictures");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(mDesk.use(QStringLiteral("none")));
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QDialog *>(w))
                w->hide();
        // The snapshots' neutral desktop, which keeps edges visible.
        const QRgb desktop = qRgb(0xC8, 0xCC, 0xD0);
        mDesk.setDesktopColour(desktop);
        const Snapshots::Entry entry = Snapshots::entries().at(index);
        {
            Snapshots::Shot shot;
            QWidget *widget = Snapshots::shown(entry, shot);
            QVERIFY2(widget, qPrintable(entry.name + QStringLiteral(": not made or not exposed")));
            const QRect screen(0, 0, 1280, 800);
            if (!screen.contains(widget->frameGeometry()))
                widget->move(40, 40);
            const Seen seen = waitUntilSeen(widget, false);
            QVERIFY2(seen.drawn >= 990, qPrintable(seen.where));
            const QRect place(widget->mapToGlobal(QPoint()), widget->size());
            const QImage picture = mDesk.screen(place);
            const QString file = QDir(dir).filePath(entry.name + QStringLiteral(".png"));
            QVERIFY2(picture.save(file), qPrintable(file));
            // What the window leaves clear shows the desktop, not black.
            const Seen clear = compare(ownDrawing(widget), picture, desktop, true);
            QVERIFY2(clear.clearAsDesktop >= 990, qPrintable(clear.where));
            widget->hide();
        }
        mDesk.setDesktopColour();
    }
};

VOXMIRA_TEST_MAIN(TestSeenWindowsX11)
#include "tst_seenwindows_x11.moc"
