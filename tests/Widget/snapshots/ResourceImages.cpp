// Every drawn picture of the resource tree on one sheet, twice its size, to
// judge the placeholders at a glance.

#include "Snapshot.h"
#include "zh_res/gen/ImageList.h"

#include <QLabel>
#include <QPainter>

VOXMIRA_SNAPSHOT(zh_res_images)
{
    QString error;
    const QList<ImageList::Entry> entries =
        ImageList::read(QStringLiteral(VOXMIRA_SOURCE_DIR "/src/zh_res/images.txt"), &error);
    const int width = 1400, gap = 6, scale = 2;
    int x = gap, y = gap, rowHeight = 0;
    QList<QPair<QPoint, QImage>> placed;
    for (const ImageList::Entry &e : entries) {
        const QImage image = QImage(QStringLiteral(":/zh_res/") + e.path).scaled(e.size * scale);
        if (x + image.width() + gap > width) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placed.append({QPoint(x, y), image});
        x += image.width() + gap;
        rowHeight = qMax(rowHeight, image.height());
    }
    QImage sheet(width, y + rowHeight + gap, QImage::Format_ARGB32);
    sheet.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&sheet);
    for (const auto &p : placed) {
        painter.fillRect(QRect(p.first, p.second.size()), QColor(0xB0, 0xB8, 0xC0));
        painter.drawImage(p.first, p.second);
    }
    painter.end();
    auto *label = shot.own(new QLabel);
    label->setPixmap(QPixmap::fromImage(sheet));
    label->resize(sheet.size());
    return label;
}
