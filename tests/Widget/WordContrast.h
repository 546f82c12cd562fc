#pragma once

// How well words stand out from what lies under them: the contrast ratio of
// WCAG 2 between the words' ink and each pixel under their glyphs, measured
// from two pictures of the same place, one with and one without the words.

#include <QColor>
#include <QImage>
#include <QRect>

#include <cmath>

namespace WordContrast {

// 4.5:1, the least contrast of body text that WCAG 2 asks for (level AA).
constexpr double kReadable = 4.5;

inline double luminance(const QColor &c)
{
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

struct Measure
{
    double ratio = 0;   // the least over the glyphs; 0 when nothing was measured
    QColor ink;         // the words' colour
    QColor background;  // the colour under the glyphs where the ratio is least
    QPoint at;          // where that is
    int pixels = 0;     // glyph pixels measured
};

// The words are where the two pictures differ inside area, and their glyphs'
// bodies where they differ most (at least 60 % of the largest difference):
// edge pixels, half ink and half background, say nothing of the colours. The
// ink is the given one, or the colour of the pixel that differs most (where a
// glyph covers it whole). Only pixels with an opaque background count: what
// shows through a see-through one is measured where it is on screen.
inline Measure measure(const QImage &withWords, const QImage &under, const QRect &area,
                       QColor ink = QColor())
{
    const QImage a = withWords.convertToFormat(QImage::Format_ARGB32);
    const QImage b = under.convertToFormat(QImage::Format_ARGB32);
    const QRect box = area & a.rect() & b.rect();
    auto difference = [&](int x, int y) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        return qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                    qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))));
    };
    int largest = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            largest = qMax(largest, difference(x, y));
    Measure m;
    if (largest == 0)
        return m;
    QList<QPoint> body;
    QPoint inkiest;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const int d = difference(x, y);
            if (d * 10 < largest * 6 || qAlpha(b.pixel(x, y)) < 255)
                continue;
            if (body.isEmpty() || d > difference(inkiest.x(), inkiest.y()))
                inkiest = QPoint(x, y);
            body << QPoint(x, y);
        }
    }
    if (body.isEmpty())
        return m;
    if (!ink.isValid())
        ink = QColor::fromRgb(a.pixel(inkiest));
    m.ink = ink;
    m.pixels = body.size();
    m.ratio = 1e9;
    for (const QPoint &p : qAsConst(body)) {
        const QColor background = QColor::fromRgb(b.pixel(p));
        const double r = ratio(ink, background);
        if (r < m.ratio) {
            m.ratio = r;
            m.background = background;
            m.at = p;
        }
    }
    return m;
}

}  // namespace WordContrast
