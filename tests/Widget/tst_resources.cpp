/*
 * Checks the pictures built into the program's resources, mainly by loading them from ":/zh_res/"
 * and looking at their pixels. The rows come from three places: paths scanned out of the Widget
 * sources, the entries of images.txt, and short tables written here. Tests that need to know where
 * the words lie have the painter draw the entry again, which gives the picture without its words
 * and a list of them, and set that against the shipped picture. Rows holding an index rely on the
 * list reading the same each time. The last test turns to the list reader itself and feeds it
 * small texts.
 */
#include "TestMain.h"
#include "Widget/SoftKeyboardKeys.h"
#include "WordContrast.h"
#include "zh_res/gen/ImageList.h"
#include "zh_res/gen/ImagePainter.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The macro has to be a string literal, since QStringLiteral builds its data at compile time. The
// sources and images.txt are read from this folder on disk while the tests run, so the source tree
// must still be there.
const QString kSourceDir = QStringLiteral(VOXMIRA_SOURCE_DIR);
const ImagePainter::Sources kSources{QStringLiteral(VOXMIRA_FLAGS_DIR)};

// Reads and parses images.txt anew on each call, which is why rows can carry a plain index: the
// second reading gives the same order. An error is only printed here; the callers notice it by
// finding no entries, as the reader returns an empty list for a text it refuses.
QList<ImageList::Entry> listedImages()
{
    QString error;
    const QList<ImageList::Entry> entries =
        ImageList::read(kSourceDir + QStringLiteral("/src/zh_res/images.txt"), &error);
    if (!error.isEmpty())
        qWarning().noquote() << error;
    return entries;
}

// Compares each pixel with the top left one and stops at the first that differs. The image must
// not be null, because pixel (0, 0) is read before any size is looked at; both callers check that
// first. A picture of one pixel counts as uniform.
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

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is no test
// of its own: it fills the table for the slot of the same name, which then runs once for each row.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void namedPathsResolve_data();
    void namedPathsResolve();
    void listedImagesAreDrawn_data();
    void listedImagesAreDrawn();
    void keyboardPicturesOfBothSymbolSets();
    void wordsOnPicturesAreReadable_data();
    void wordsOnPicturesAreReadable();
    void roundButtonWordsKeepOffTheRim_data();
    void roundButtonWordsKeepOffTheRim();
    void iconsAreSymbols_data();
    void iconsAreSymbols();
    void languageBandInTheBoxColours();
    void batteryAnimationsShowALowCharge_data();
    void batteryAnimationsShowALowCharge();
    void flagsShowTheirCountry_data();
    void flagsShowTheirCountry();
    void listReader_data();
    void listReader();
};

void TestResources::namedPathsResolve_data()
{
    // Every picture a form, a style sheet or a window names; a path that is
    // missing only shows as a blank widget at run time.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("where");
    // The path ends at a quote, bracket, space, semicolon or comma, so the same pattern serves C++
    // strings, style sheets and form files. From "url(:/zh_res/a/b.png);" it takes
    // ":/zh_res/a/b.png".
    const QRegularExpression pattern(QStringLiteral(":/zh_res/[^\"'()\\s<>;,]+"));
    // No subdirectory flag is given, so only files lying directly in src/Widget are scanned.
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
            // The file name is part of the key, so a path named twice in one file gives one row,
            // while the same path in two files gives two. The key is also the row's name, which
            // tells at once who asks for a missing picture.
            const QString key = QFileInfo(fileName).fileName() + QLatin1Char(' ') + path;
            if (seen.contains(key))
                continue;
            seen.insert(key);
            QTest::newRow(qPrintable(key)) << path << QFileInfo(fileName).fileName();
            ++count;
        }
    }
    // Guards against a scan that finds nothing and so tests nothing. Rows are counted after
    // repeats are dropped, and 101 is the smallest number that passes.
    QVERIFY2(count > 100, "the scan found too few paths; has the source folder moved?");
}

void TestResources::namedPathsResolve()
{
    QFETCH(QString, path);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    // A .qm file is a compiled translation and no picture, so for it the check ends with its
    // existence.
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
    // Carried from one turn of the loop to the next: the entry of state 0 sets it and the entries
    // of states 1 and up refer back to it. This needs the states of a group to follow each other
    // in the list, first state first. For key10001, key10002 and key10003 the column holds
    // nothing, then key10001 twice.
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
    // The list names pictures relative to the resource prefix, so the prefix is put in front here
    // and for the normal state below.
    const QImage image(QStringLiteral(":/zh_res/") + path);
    QVERIFY(!image.isNull());
    // The list is the measure here: a picture drawn again at another size must have its entry
    // changed too.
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
        // A key starts with the set it has in the table. Keys that take part in the switch are
        // checked a second time with the "en" set, so a picture missing from either language shows
        // up.
        QStringList sets{key.imageSet};
        if (softKeyboardKeySwitchesSet(key))
            sets << QStringLiteral("en");
        for (const QString &set : sets) {
            for (int state = 0; state < 3; ++state) {
                const QString path = softKeyboardImage(set, key.image, state);
                // Loading is checked before the size, so a missing picture is reported with the
                // key's name and path and not as a mere difference in size.
                QVERIFY2(!QImage(path).isNull(), qPrintable(key.name + QLatin1Char(' ') + path));
                QCOMPARE(QImage(path).size(), key.virtualKey ? QSize(63, 22) : QSize(22, 22));
            }
        }
    }
}

// Draws each listed picture once just to learn whether it carries words; the image itself is
// dropped. A row holds the entry's index, and the test reads the list again to get the entry back.
void TestResources::wordsOnPicturesAreReadable_data()
{
    QTest::addColumn<int>("index");
    const QList<ImageList::Entry> entries = listedImages();
    int withWords = 0;
    for (int i = 0; i < entries.size(); ++i) {
        QString error;
        QList<ImagePainter::Word> words;
        ImagePainter::draw(entries.at(i), kSources, &error, &words);
        if (words.isEmpty())
            continue;
        QTest::newRow(qPrintable(entries.at(i).path)) << i;
        ++withWords;
    }
    // If the painter drew its words without listing them, no row would be left and nothing would
    // be measured. This floor turns that into a failure.
    QVERIFY2(withWords > 100,
             "too few pictures carry words; has the painter stopped listing them?");
}

// Every text a picture carries stands out from what the picture draws under
// it by 4.5:1 (measured on the picture of the resource tree).
void TestResources::wordsOnPicturesAreReadable()
{
    QFETCH(int, index);
    // Valid only while the list reads as it did when the rows were made, since the index is all
    // that is handed over.
    const ImageList::Entry e = listedImages().at(index);
    const QImage shipped(QStringLiteral(":/zh_res/") + e.path);
    QString error;
    QList<ImagePainter::Word> words;
    // Passing a word list makes the painter hand back the picture with its words left out. That
    // gives the measurement the true background, even at the pixels a glyph covers in the shipped
    // picture.
    const QImage under = ImagePainter::draw(e, kSources, &error, &words);
    QVERIFY2(!under.isNull(), qPrintable(error));
    // Failures are gathered and reported together after the loop, so one run names each unreadable
    // word of the picture and not just the first.
    QStringList unreadable;
    for (const ImagePainter::Word &word : qAsConst(words)) {
        // The word's box has fractional edges; toAlignedRect gives the smallest whole-pixel
        // rectangle that holds it, so no edge pixel of a glyph is cut off.
        const WordContrast::Measure m =
            WordContrast::measure(shipped, under, word.box.toAlignedRect(), word.ink);
        // Words on a see-through part are measured on the windows.
        if (m.pixels == 0 || m.ratio >= WordContrast::kReadable)
            continue;
        // The three strings go in with one call, so a percent sign in the word itself cannot be
        // taken for the place of the ink or the background.
        unreadable << QStringLiteral("\"%1\" %2 on %3 at (%4,%5): %6:1")
                          .arg(word.text, m.ink.name(), m.background.name())
                          .arg(m.at.x())
                          .arg(m.at.y())
                          .arg(m.ratio, 0, 'f', 2);
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

// Picks the button's entries by a part of their path, so each of its states in the list becomes a
// row without being named here.
void TestResources::roundButtonWordsKeepOffTheRim_data()
{
    QTest::addColumn<int>("index");
    const QList<ImageList::Entry> entries = listedImages();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).path.contains(QLatin1String("lowbat_btn_no_longer_reminded")))
            QTest::newRow(qPrintable(entries.at(i).path)) << i;
}

// The low-battery notice's round button: every glyph of its words has at
// least 4 px of the button's own fill around it, clear of its rim.
void TestResources::roundButtonWordsKeepOffTheRim()
{
    QFETCH(int, index);
    const ImageList::Entry e = listedImages().at(index);
    // Both pictures are brought to the same pixel format, because glyphs are found further down by
    // comparing them pixel by pixel.
    const QImage shipped =
        QImage(QStringLiteral(":/zh_res/") + e.path).convertToFormat(QImage::Format_ARGB32);
    QString error;
    QList<ImagePainter::Word> words;
    const QImage under =
        ImagePainter::draw(e, kSources, &error, &words).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!under.isNull(), qPrintable(error));
    // The check below takes all differing pixels together, so it expects the button's text as a
    // single listed word.
    QCOMPARE(words.size(), 1);
    // Grows to the smallest rectangle around all pixels that are not fully transparent. Its centre
    // lies inside the round button even if the button is not in the middle of the picture.
    QRect disc;
    for (int y = 0; y < under.height(); ++y)
        for (int x = 0; x < under.width(); ++x)
            if (qAlpha(under.pixel(x, y)) > 0)
                disc |= QRect(x, y, 1, 1);
    // Read from the picture without words; in the shipped one a glyph might cover the centre and
    // give the ink instead of the fill.
    const QRgb fill = under.pixel(disc.center());
    int glyphs = 0;
    for (int y = 0; y < under.height(); ++y) {
        for (int x = 0; x < under.width(); ++x) {
            // A pixel that is the same in both pictures belongs to no glyph. What differs was
            // added by the words, soft edges included.
            if (shipped.pixel(x, y) == under.pixel(x, y))
                continue;
            ++glyphs;
            // Walks the 9 by 9 square around the glyph pixel but looks only at offsets within a
            // distance of 4: (4,0) gives 16 and counts, (3,3) gives 18 and does not. Offset (0,0)
            // counts too, so the glyph itself must stand on the fill. The else belongs to the
            // inner if, and catches offsets in the circle that fall outside the picture.
            for (int dy = -4; dy <= 4; ++dy)
                for (int dx = -4; dx <= 4; ++dx)
                    if (dx * dx + dy * dy <= 16 && under.rect().contains(x + dx, y + dy))
                        QVERIFY2(under.pixel(x + dx, y + dy) == fill,
                                 qPrintable(QStringLiteral("a glyph at (%1,%2) comes near the rim")
                                                .arg(x)
                                                .arg(y)));
                    else if (dx * dx + dy * dy <= 16)
                        QFAIL(qPrintable(QStringLiteral("a glyph at (%1,%2) runs off the picture")
                                             .arg(x)
                                             .arg(y)));
        }
    }
    // Without this a shipped picture that had lost its words would pass, as there would be no
    // glyph to check.
    QVERIFY(glyphs > 50);
}

void TestResources::iconsAreSymbols_data()
{
    QTest::addColumn<QString>("path");
    // Two of the names are split over two lines; neighbouring string literals join into one, so no
    // comma may slip in between their halves.
    for (const char *path :
         {"MainWindow/home_icon_updated.png", "MainWindow/home_icon_proxy.png",
          "MainWindow/home_icon_about_us.png",
          "MainWindow/DeviceManagement/device_management_icon_light_effect_"
          "disabled.png",
          "MainWindow/DeviceManagement/device_management_icon_light_effect_"
          "normal.png",
          "MainWindow/DeviceManagement/device_management_icon_permission0001.png",
          "MainWindow/DeviceManagement/device_management_icon_permission0002.png"})
        QTest::newRow(path) << QStringLiteral("res1600_900/") + QLatin1String(path);
}

// The menu's and the mouse page's icons draw what their item is, not a
// letter standing in for it.
void TestResources::iconsAreSymbols()
{
    QFETCH(QString, path);
    // Looks the entry up by its path. The return at the end of the loop body leaves after the
    // match, so QFAIL is reached only when the list has no such path.
    for (const ImageList::Entry &e : listedImages()) {
        if (e.path != path)
            continue;
        QString error;
        QList<ImagePainter::Word> words;
        const QImage image = ImagePainter::draw(e, kSources, &error, &words);
        QVERIFY2(!image.isNull(), qPrintable(error));
        // value(0) gives an empty Word when the list is empty, where at(0) would be out of range.
        // This matters because the message can be built even when the check passes.
        QVERIFY2(words.isEmpty(), qPrintable(words.value(0).text));
        QVERIFY(!isUniform(image));
        return;
    }
    QFAIL("not listed");
}

// Under the voice-translation box's "en -> fr" lies nothing darker than the
// labels' own ink: the box is light, its only dark parts are texts.
void TestResources::languageBandInTheBoxColours()
{
    const QImage band = QImage(QStringLiteral(":/zh_res/res1600_900/FocusFollow/Translate/"
                                              "voice_translation_to_word_text_speak0003.png"))
                            .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!band.isNull());
    // The labels' ink is the floor for the whole picture. The check allows a tenth below it for
    // blended edges: an ink of luminance 0.25 would let pixels down to 0.225 pass.
    const double ink = WordContrast::luminance(QColor(0x73, 0x89, 0x8C));
    // Only fully opaque pixels are judged, since the colour seen through a translucent one depends
    // on what lies behind the window.
    for (int y = 0; y < band.height(); ++y)
        for (int x = 0; x < band.width(); ++x)
            if (qAlpha(band.pixel(x, y)) == 255)
                QVERIFY2(WordContrast::luminance(QColor(band.pixel(x, y))) >= ink * 0.9,
                         qPrintable(QColor(band.pixel(x, y)).name() + QStringLiteral(" at ")
                                    + QString::number(x) + QLatin1Char(',') + QString::number(y)));
}

void TestResources::batteryAnimationsShowALowCharge_data()
{
    // The path under res1600_900 up to the four-digit frame number, without the number and the
    // extension.
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("most");  // the largest share of the battery charged
    QTest::newRow("low battery") << "Lowbat/lobat_animation/lobat_animation" << 153 << 0.3;
    QTest::newRow("power shortage")
        << "Lowbat/lowbat_power_shortage_animation/lowbat_power_shortage" << 109 << 0.2;
}

// The notice's animation tells of a low battery from its first frame on: the
// charge is low all along and runs down, never from a full battery.
void TestResources::batteryAnimationsShowALowCharge()
{
    QFETCH(QString, stem);
    QFETCH(int, frames);
    QFETCH(double, most);
    // The share of the battery's inside that the charge fills, along the
    // picture's middle row: charge is coloured, the rest white.
    auto charged = [](const QImage &image) {
        // Counts two kinds of pixels. Those that are neither clearly coloured nor nearly white,
        // such as a grey or dark outline, enter neither count and so do not shift the share.
        int charge = 0, empty = 0;
        const int y = image.height() / 2;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 255)
                continue;
            if (c.hsvSaturationF() >= 0.35 && c.valueF() >= 0.4)
                ++charge;
            else if (c.hsvSaturationF() < 0.1 && c.valueF() > 0.9)
                ++empty;
        }
        // With 30 coloured and 70 white pixels the share is 0.3. A row with neither counts as
        // full, which is above both limits in the table, so a blank frame fails instead of passing
        // as empty.
        return charge + empty ? double(charge) / (charge + empty) : 1.0;
    };
    // Starting from a full battery lets the first frame pass the comparison with the one before
    // it; its own limit still holds.
    double first = 0, previous = 1.0;
    for (int frame = 1; frame <= frames; ++frame) {
        // The number is padded to four digits, so frame 7 ends in "0007.png". Frames are numbered
        // from 1.
        const QString path = QStringLiteral(":/zh_res/res1600_900/") + stem
                             + QStringLiteral("%1.png").arg(frame, 4, 10, QLatin1Char('0'));
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        const double share = charged(image);
        QVERIFY2(
            share <= most,
            qPrintable(QStringLiteral("frame %1 charged %2").arg(frame).arg(share, 0, 'f', 2)));
        // A small rise between neighbouring frames is allowed, as the share is counted in whole
        // pixels: after 0.20 a frame with 0.21 passes and one with 0.23 fails.
        QVERIFY2(share <= previous + 0.02,
                 qPrintable(QStringLiteral("frame %1 charges up").arg(frame)));
        previous = share;
        if (frame == 1)
            first = share;
    }
    // After the loop, previous holds the last frame's share. An animation that stands still would
    // pass all the checks above and fails here.
    QVERIFY2(first > previous, "the charge does not run down");
}

void TestResources::flagsShowTheirCountry_data()
{
    // Where in the 30 x 19 picture a colour of the country's flag must be.
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QPointF>("at");  // fraction of the width and the height
    QTest::addColumn<QColor>("colour");
    QTest::newRow("Japan: red disc") << "Japanese" << QPointF(0.5, 0.5) << QColor(0xD3, 0x00, 0x00);
    QTest::newRow("Japan: white field") << "Japanese" << QPointF(0.15, 0.5) << QColor(Qt::white);
    QTest::newRow("China: red field") << "China" << QPointF(0.75, 0.75) << QColor(0xDE, 0x29, 0x10);
    // Taken from the right half, because the upper left of Chile's flag is the blue square and not
    // the white stripe.
    QTest::newRow("Chile: white over red")
        << "Chile" << QPointF(0.75, 0.25) << QColor(0xFD, 0xFD, 0xFD);
    QTest::newRow("Chile: red half") << "Chile" << QPointF(0.5, 0.8) << QColor(0xED, 0x28, 0x00);
    QTest::newRow("Germany: black") << "German" << QPointF(0.5, 0.2) << QColor(Qt::black);
    QTest::newRow("Germany: gold") << "German" << QPointF(0.5, 0.8) << QColor(0xFF, 0xE6, 0x00);
    // The points for India lie well to the left, away from the wheel in the middle of the flag.
    QTest::newRow("India: saffron") << "India" << QPointF(0.2, 0.2) << QColor(0xE7, 0x73, 0x00);
    QTest::newRow("India: green") << "India" << QPointF(0.2, 0.8) << QColor(0x32, 0x92, 0x03);
    QTest::newRow("Indonesia: red")
        << "Indonesia" << QPointF(0.5, 0.25) << QColor(0xE7, 0x00, 0x11);
    QTest::newRow("Indonesia: white") << "Indonesia" << QPointF(0.5, 0.75) << QColor(Qt::white);
    QTest::newRow("Armenia: red") << "Armenia" << QPointF(0.5, 0.2) << QColor(0xFF, 0x00, 0x00);
    QTest::newRow("Armenia: orange") << "Armenia" << QPointF(0.5, 0.8) << QColor(0xFF, 0xA5, 0x00);
}

// The language lists show real flags, not bands of stripes with letters.
void TestResources::flagsShowTheirCountry()
{
    QFETCH(QString, flag);
    QFETCH(QPointF, at);
    QFETCH(QColor, colour);
    const QImage image(QStringLiteral(":/zh_res/res1600_900/Flags/flags/") + flag
                       + QStringLiteral(".png"));
    // Comes first because the point below is worked out with the fixed numbers 30 and 19; in a
    // smaller picture it could lie outside.
    QCOMPARE(image.size(), QSize(30, 19));
    // The cast cuts off the fraction: (0.5, 0.5) gives pixel (15, 9), as 9.5 becomes 9. Fractions
    // must stay below 1, or the pixel would lie past the edge.
    const QColor seen = image.pixelColor(int(at.x() * 30), int(at.y() * 19));
    // The largest difference in any one channel, so two channels cannot make up for a third.
    // Against a red of 211, a seen 235 is off by 24 and passes, while 236 fails.
    const int off = qMax(qMax(qAbs(seen.red() - colour.red()), qAbs(seen.green() - colour.green())),
                         qAbs(seen.blue() - colour.blue()));
    QVERIFY2(off <= 24 && seen.alpha() >= 250,
             qPrintable(seen.name(QColor::HexArgb) + QStringLiteral(" where ") + colour.name()
                        + QStringLiteral(" belongs")));
}

void TestResources::listReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");  // "path state/states size kind args"
    QTest::addColumn<QString>("error");      // empty when the text reads

    // The comment and the blank line give no entry, and spaces around the line are dropped. What
    // follows the kind is split at spaces into arguments, shown here joined by commas.
    QTest::newRow("plain line, comments and blanks")
        << "# comment\n\n  a/b.png 10x20 panel #FFFFFF none 4  \n"
        << QStringList{"a/b.png 0/1 10x20 panel #FFFFFF,none,4"} << QString();
    // The text before the braces is put in front of each item, so "key1" and "0001" make
    // "key10001". All other fields are the same for the three states.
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
    // Removes the folder and the file in it when the test function ends, also after a failed
    // check.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("images.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    // Must come before the read: until the file is closed, the text may still sit in its write
    // buffer and the reader would find a shorter file.
    file.close();
    QString message;
    const QList<ImageList::Entry> entries = ImageList::read(file.fileName(), &message);
    if (!error.isEmpty()) {
        // The expected text is only the line number between colons, such as ":2:", so the wording
        // of the message can change freely.
        QVERIFY2(message.contains(error), qPrintable(message));
        QVERIFY(entries.isEmpty());
        return;
    }
    QCOMPARE(message, QString());
    // Writes each entry in the form the paths column uses, so that a difference shows up as
    // readable text. State and number of states stand together, as in "1/3".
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

// The .moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header; without it the class's meta-object code would be missing at link time.
VOXMIRA_TEST_MAIN(TestResources)
#include "tst_resources.moc"
