// Every drawn picture of the resource tree, twice its size, to judge the
// placeholders at a glance: on sheets of at most kSheetHeight pixels
// (zh_res_images_01, _02, ...), since a picture taller than Qt's limit of
// 32767 pixels is left blank past it.

#include "Snapshot.h"
#include "zh_res/gen/ImageList.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int kWidth = 1400, kGap = 6, kScale = 2, kSheetHeight = 8000;

struct Placed
{
    QPoint at;
    ImageList::Entry entry;
};

// The pictures in the list's order, in rows, a new sheet where a row would
// pass the sheet's height.
QList<QList<Placed>> layOut()
{
    QString error;
    const QList<ImageList::Entry> entries =
        ImageList::read(QStringLiteral(VOXMIRA_SOURCE_DIR "/src/zh_res/images.txt"), &error);
    QList<QList<Placed>> sheets{QList<Placed>()};
    int x = kGap, y = kGap, rowHeight = 0;
    for (const ImageList::Entry &e : entries) {
        const QSize size = e.size * kScale;
        if (x + size.width() + kGap > kWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (y + size.height() + kGap > kSheetHeight && !sheets.last().isEmpty()) {
            sheets.append(QList<Placed>());
            x = kGap;
            y = kGap;
            rowHeight = 0;
        }
        sheets.last().append({QPoint(x, y), e});
        x += size.width() + kGap;
        rowHeight = qMax(rowHeight, size.height());
    }
    return sheets;
}

QWidget *drawSheet(Snapshots::Shot &shot, const QList<Placed> &placed)
{
    int height = 0;
    for (const Placed &p : placed)
        height = qMax(height, p.at.y() + p.entry.size.height() * kScale + kGap);
    QImage sheet(kWidth, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&sheet);
    for (const Placed &p : placed) {
        const QImage image =
            QImage(QStringLiteral(":/zh_res/") + p.entry.path).scaled(p.entry.size * kScale);
        painter.fillRect(QRect(p.at, image.size()), QColor(0xB0, 0xB8, 0xC0));
        painter.drawImage(p.at, image);
    }
    painter.end();
    auto *label = shot.own(new QLabel);
    label->setPixmap(QPixmap::fromImage(sheet));
    label->resize(sheet.size());
    return label;
}

const bool kSheetsAdded = [] {
    const QList<QList<Placed>> sheets = layOut();
    for (int i = 0; i < sheets.size(); ++i) {
        const QList<Placed> placed = sheets.at(i);
        Snapshots::add(QStringLiteral("zh_res_images_%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                       [placed](Snapshots::Shot &shot) { return drawSheet(shot, placed); });
    }
    return true;
}();

}  // namespace
