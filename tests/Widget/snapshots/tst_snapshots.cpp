#include "Snapshot.h"

#include "Platform/Compositor.h"
#include "TestMain.h"
#include "Utils/PreferencesUtils.h"
#include "Widget/AppFonts.h"

#include <QDir>
#include <QPainter>

#include <algorithm>

namespace {

// A translucent window is seen over the desktop; a neutral one keeps its
// edges and shadows visible in the picture.
const QColor kDesktop(0xC8, 0xCC, 0xD0);

}  // namespace

class TestSnapshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_data();
    void picture();

private:
    QDir mOut;
};

void TestSnapshots::initTestCase()
{
    const QString dir = qEnvironmentVariable("VOXMIRA_SNAPSHOT_DIR");
    QVERIFY2(!dir.isEmpty(), "VOXMIRA_SNAPSHOT_DIR names the folder for the pictures");
    QVERIFY(QDir().mkpath(dir));
    mOut = QDir(dir);
    // The program's own font set-up, so the pictures show the texts the way
    // they fit on a user's desktop.
    installFontSubstitutions(PreferencesUtils::getInstance()->getUserPreferences().viewLanguage);
}

void TestSnapshots::picture_data()
{
    QTest::addColumn<int>("index");
    const QList<Snapshots::Entry> entries = Snapshots::entries();
    for (int i = 0; i < entries.size(); ++i) {
        // What a display without a compositor shows is read from one:
        // tst_seenwindows_x11 takes those pictures from the screen.
        if (entries.at(i).name.contains(QLatin1String("_noCompositor")))
            continue;
        QTest::newRow(qPrintable(entries.at(i).name)) << i;
    }
}

void TestSnapshots::picture()
{
    QFETCH(int, index);
    const Snapshots::Entry entry = Snapshots::entries().at(index);
    Snapshots::Shot shot;
    QWidget *widget = Snapshots::shown(entry, shot);
    QVERIFY2(widget, qPrintable(entry.name + QStringLiteral(": not made or not exposed")));
    QCoreApplication::processEvents();
    // Without a compositor a translucent window is cut to its shape first.
    if (!Compositor::instance()->isRunning()
        && widget->property("voxmiraFollowsCompositor").toBool())
        QVERIFY(QTest::qWaitFor([widget] { return !widget->mask().isEmpty(); }, 5000));
    const QPixmap grabbed = widget->grab();
    QVERIFY(!grabbed.isNull());
    QCOMPARE(grabbed.size(), widget->size());

    QImage picture(grabbed.size(), QImage::Format_RGB32);
    picture.fill(kDesktop);
    QPainter painter(&picture);
    // What the shape leaves out shows the desktop.
    if (!widget->mask().isEmpty())
        painter.setClipRegion(widget->mask());
    painter.drawPixmap(0, 0, grabbed);
    painter.end();
    const QString file = mOut.filePath(entry.name + QStringLiteral(".png"));
    QVERIFY2(picture.save(file), qPrintable(file));

    // A window that drew nothing over the desktop is a broken picture.
    const QImage drawn = grabbed.toImage();
    bool anything = false;
    for (int y = 0; y < drawn.height() && !anything; y += 2)
        for (int x = 0; x < drawn.width() && !anything; x += 2)
            anything = qAlpha(drawn.pixel(x, y)) > 0 && drawn.pixel(x, y) != drawn.pixel(0, 0);
    QVERIFY2(anything, qPrintable(entry.name));
    widget->hide();
}

VOXMIRA_TEST_MAIN(TestSnapshots)
#include "tst_snapshots.moc"
