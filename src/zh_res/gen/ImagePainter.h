#pragma once

// Draws the pictures of images.txt; the generator writes them into the
// resource tree, and the tests draw them again to measure what they show.

#include "zh_res/gen/ImageList.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace ImagePainter {

// What the pictures are drawn from besides the list itself.
struct Sources
{
    QString flagsDir;  // one SVG flag per ISO 3166 code, "<code>.svg"
};

// A text a picture carries, where it is laid out and in which colour.
struct Word
{
    QString text;
    QRectF box;
    QColor ink;
};

// The picture of one entry at its size, or a null image and a message for a
// kind or an argument that cannot be drawn. Given a list, every text of the
// picture is left out and listed there instead, so that only what lies under
// the words is drawn.
QImage draw(const ImageList::Entry &entry, const Sources &sources, QString *error,
            QList<Word> *leftOut = nullptr);

}  // namespace ImagePainter
