#include "TestMain.h"
#include "Widget/SoftKeyboardKeys.h"
#include "zh_res/gen/ImageList.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

const QString kSourceDir = QStringLiteral(VOXMIRA_SOURCE_DIR);

QList<ImageList::Entry> listedImages()
{
    QString error;
    const QList<ImageList::Entry> entries =
        ImageList::read(kSourceDir + QStringLiteral("/src/zh_res/images.txt"), &error);
    if (!error.isEmpty())
        qWarning().noquote() << error;
    return entries;
}

bool isUniform(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

}  // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void namedPathsResolve_data();
    void namedPathsResolve();
    void listedImagesAreDrawn_data();
    void listedImagesAreDrawn();
    void keyboardPicturesOfBothSymbolSets();
    void listReader_data();
    void listReader();
};

void TestResources::namedPathsResolve_data()
{
    // Every picture a form, a style sheet or a window names; a path that is
    // missing only shows as a blank widget at run time.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("where");
    const QRegularExpression pattern(QStringLiteral(":/zh_res/[^\"'()\\s<>;,]+"));
    QDirIterator files(kSourceDir + QStringLiteral("/src/Widget"), {"*.ui", "*.cpp", "*.h"},
                       QDir::Files);
    QSet<QString> seen;
    int count = 0;
    while (files.hasNext()) {
        const QString fileName = files.next();
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QRegularExpressionMatchIterator it = pattern.globalMatch(text);
        while (it.hasNext()) {
            const QString path = it.next().captured(0);
            // A path without an extension is the start of one built at run
            // time; its own test covers it.
            if (!path.contains(QRegularExpression(QStringLiteral("\\.(png|svg|jpg|gif|ico|qm)$"))))
                continue;
            const QString key = QFileInfo(fileName).fileName() + QLatin1Char(' ') + path;
            if (seen.contains(key))
                continue;
            seen.insert(key);
            QTest::newRow(qPrintable(key)) << path << QFileInfo(fileName).fileName();
            ++count;
        }
    }
    QVERIFY2(count > 100, "the scan found too few paths; has the source folder moved?");
}

void TestResources::namedPathsResolve()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    if (!path.endsWith(QLatin1String(".qm")))
        QVERIFY(!QImage(path).isNull());
}

void TestResources::listedImagesAreDrawn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("normal");  // the group's first state, empty for the first itself
    const QList<ImageList::Entry> entries = listedImages();
    QVERIFY(!entries.isEmpty());
    QString first;
    for (const ImageList::Entry &e : entries) {
        if (e.state == 0)
            first = e.path;
        QTest::newRow(qPrintable(e.path)) << e.path << e.size << (e.state == 0 ? QString() : first);
    }
}

void TestResources::listedImagesAreDrawn()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QFETCH(QString, normal);
    const QImage image(QStringLiteral(":/zh_res/") + path);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    QVERIFY2(!isUniform(image), "a placeholder must show something");
    // Hover and pressed must be told apart from the normal state.
    if (!normal.isEmpty())
        QVERIFY(image != QImage(QStringLiteral(":/zh_res/") + normal));
}

void TestResources::keyboardPicturesOfBothSymbolSets()
{
    // The CN/EN switch restyles keys 1 to 28 at run time with paths it builds.
    for (const SoftKeyboardKey &key : SoftKeyboardKeys) {
        QStringList sets{key.imageSet};
        if (softKeyboardKeySwitchesSet(key))
            sets << QStringLiteral("en");
        for (const QString &set : sets) {
            for (int state = 0; state < 3; ++state) {
                const QString path = softKeyboardImage(set, key.image, state);
                QVERIFY2(!QImage(path).isNull(), qPrintable(key.name + QLatin1Char(' ') + path));
                QCOMPARE(QImage(path).size(), key.virtualKey ? QSize(63, 22) : QSize(22, 22));
            }
        }
    }
}

void TestResources::listReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");  // "path state/states size kind args"
    QTest::addColumn<QString>("error");      // empty when the text reads

    QTest::newRow("plain line, comments and blanks")
        << "# comment\n\n  a/b.png 10x20 panel #FFFFFF none 4  \n"
        << QStringList{"a/b.png 0/1 10x20 panel #FFFFFF,none,4"} << QString();
    QTest::newRow("one group gives one picture per state")
        << "k/key1{0001,0002,0003}.png 22x22 key #\n"
        << QStringList{"k/key10001.png 0/3 22x22 key #", "k/key10002.png 1/3 22x22 key #",
                       "k/key10003.png 2/3 22x22 key #"}
        << QString();
    QTest::newRow("braces in an argument are no group")
        << "k/key15.png 22x22 key {\n"
        << QStringList{"k/key15.png 0/1 22x22 key {"} << QString();
    QTest::newRow("size missing") << "ok.png 1x1 line #000000\nbad.png panel\n"
                                  << QStringList{} << ":2:";
    QTest::newRow("two groups") << "a{1,2}/b{3,4}.png 1x1 line #000000\n" << QStringList{} << ":1:";
    QTest::newRow("path leaves the tree") << "../x.png 1x1 line #000000\n"
                                          << QStringList{} << ":1:";
}

void TestResources::listReader()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("images.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    QString message;
    const QList<ImageList::Entry> entries = ImageList::read(file.fileName(), &message);
    if (!error.isEmpty()) {
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(entries.isEmpty());
        return;
    }
    QCOMPARE(message, QString());
    QStringList actual;
    for (const ImageList::Entry &e : entries)
        actual << QStringLiteral("%1 %2/%3 %4x%5 %6 %7")
                      .arg(e.path)
                      .arg(e.state)
                      .arg(e.states)
                      .arg(e.size.width())
                      .arg(e.size.height())
                      .arg(e.kind, e.args.join(QLatin1Char(',')));
    QCOMPARE(actual, paths);
}

VOXMIRA_TEST_MAIN(TestResources)
#include "tst_resources.moc"
