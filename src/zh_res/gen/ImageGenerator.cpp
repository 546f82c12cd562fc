// Draws the pictures of the resource tree and writes the .qrc that holds them.
// Usage: voxmira_imagegen <images.txt> <output folder> <flags folder>

#include "zh_res/gen/ImageList.h"
#include "zh_res/gen/ImagePainter.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Lists each entry under its path relative to the output folder, where the .qrc lies too, so
// "res1600_900/Input/x.png" is reached as ":/zh_res/res1600_900/Input/x.png".
bool writeQrc(const QString &fileName, const QList<ImageList::Entry> &entries)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "<RCC>\n    <qresource prefix=\"/zh_res\">\n";
    for (const ImageList::Entry &e : entries)
        out << "        <file>" << e.path.toHtmlEscaped() << "</file>\n";
    out << "    </qresource>\n</RCC>\n";
    // The stream buffers its text, so it must be emptied into the file before commit(), which
    // alone puts the new file in place; a failed write leaves an earlier list as it was.
    out.flush();
    return file.commit();
}

}  // namespace

int main(int argc, char *argv[])
{
    // Drawing text with QPainter needs the font system that this object sets up.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first of the four.
    if (args.size() != 4) {
        std::fprintf(stderr,
                     "usage: voxmira_imagegen <images.txt> <output folder> <flags folder>\n");
        return 2;
    }
    QString error;
    const QList<ImageList::Entry> entries = ImageList::read(args.at(1), &error);
    // The error text decides, not the list: a file of only comments gives no entries and still
    // succeeds.
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QDir out(args.at(2));
    const ImagePainter::Sources sources{args.at(3)};
    for (const ImageList::Entry &e : entries) {
        const QImage image = ImagePainter::draw(e, sources, &error);
        if (image.isNull()) {
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(args.at(1)), e.line, qPrintable(error));
            return 1;
        }
        const QString target = out.filePath(e.path);
        if (!QDir().mkpath(QFileInfo(target).path()) || !image.save(target, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    // Written last, so a picture that fails leaves the old list standing, though pictures saved
    // before it stay.
    if (!writeQrc(out.filePath(QStringLiteral("zh_res_images.qrc")), entries)) {
        std::fprintf(stderr, "cannot write the resource list\n");
        return 1;
    }
    return 0;
}
