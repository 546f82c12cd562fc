// The drawing of every kind of picture that images.txt lists.
//
// Kinds and their arguments (colours #RRGGBB, "none" for none):
//   panel <fill> [<border>] [<radius>] [<top>]  a filled, optionally framed, rounded rectangle,
//                                       starting <top> pixels down
//   shadow <left> <top> <right> <bottom>  a soft shadow around a box with these margins
//   header <colour> [<radius>] [<top>]  a title band, darker at the bottom, rounded top corners,
//                                       starting <top> pixels down
//   line <colour>                       a thin rule across the middle
//   angle <colour>                      a triangle pointing up (at the caret)
//   pill <fill> [@<width>] [<glyph> <colour> [<frame>]]  a rounded band, optionally with a glyph
//                                       in its middle and a frame; @<width> draws it over the
//                                       picture's left <width> pixels only
//   mic <colour> <bars>                 a microphone filled with 0 to 12 level bars
//   icon <glyph> <colour>               a glyph; hover and pressed get a tinted backing
//   row <glyph>                         an option-panel row: glyph at the left, shaded per state
//   check on|off                        an option-panel check row: a box, ticked when on
//   key [<symbol>]                      a keyboard key face with its symbol
//   editkey <glyph>                     a wide keyboard key with the glyph of what it does
//   cnen                                the CN/EN switch: states 0-2 light CN, 3-5 light EN
//   keyboard                            the keyboard's background with its title strip
//   switch on|off                       an on-off switch; state 1 is its hover look
//   box square|round <look>...          an option box per state, each look off, on or grey
//   flag <code>                         the flag of the country with this ISO 3166 code, from the
//                                       flags folder (public domain, Debian's iso-flags-svg)
//   badge <fill> <ink> <text>...        a rounded tile with a text; later states darker
//   sign <fill> <ink> <glyph>           a rounded tile with a glyph; later states darker
//   choice <ink> <look>,... <text>...   a button of a choice, one look per state: on (chosen,
//                                       filled in the ink), off (light, framed) or hover (between)
//   tab <glyph>                         a navigation button: unchecked, hover, checked
//   home                                the home page's picture of the mouse
//   card <fill> <ink> [<radius>] [@bottom] [@battery <colour> <percent> [@bolt]] [<words>...]
//                                       a rounded card with centred words ("_" for a blank);
//                                       hover and pressed shaded darker; "@battery" draws a
//                                       battery so charged above the words, "@bolt" on it
//   battery <colour> [<from> <to>]      a battery whose charge follows the state (animation
//                                       frames), from <from> down to <to> percent
//   disc <fill> <ink> <x> <y> <radius> [<words>...]  a round button centred at (x, y), ringed in
//                                       the ink, its words ("_" for a blank) fitted inside the rim;
//                                       hover and pressed shaded darker
//   fields <fill> <radius> <field fill> <frame> <x>,<y>,<w>,<h>...  a card with a framed box round
//                                       each entry field of the form at these rectangles
//   tile <glyph> <colour>               a see-through tile with the glyph in its upper half (a caption
//                                       under it shows through); hover and pressed tinted
// Glyphs: send chevron pencil swap arrow left right up down speaker close copy
// keyboard selectall exit undo backspace space delete enter tick minus menu home
// gear mouse update globe info lamp microphone.

#include "zh_res/gen/ImagePainter.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>

namespace {

const QString kFontFamily = QStringLiteral("WenQuanYi Micro Hei");

// Set while a test draws what lies under a picture's words: they go here.
QList<ImagePainter::Word> *gLeftOut = nullptr;

bool leaveOut(const QString &text, const QRectF &box, const QColor &ink)
{
    if (gLeftOut)
        gLeftOut->append({text, box, ink});
    return gLeftOut;
}

QPolygonF poly(std::initializer_list<QPointF> points)
{
    return QPolygonF(QVector<QPointF>(points));
}

QColor colour(const QString &text, const QColor &fallback = Qt::transparent)
{
    if (text.isEmpty() || text == QLatin1String("none"))
        return fallback;
    return QColor(text);
}

QFont font(qreal pixelSize, bool bold = true)
{
    QFont f(kFontFamily);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setBold(bold);
    return f;
}

// Text centred in box, shrunk until it fits.
void drawFittedText(QPainter &p, const QRectF &box, const QString &text, const QColor &c,
                    qreal pixelSize)
{
    if (leaveOut(text, box, c))
        return;
    QFont f = font(pixelSize);
    while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > box.width())
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(c);
    p.drawText(box, Qt::AlignCenter, text);
}

QPainterPath arrowPath(const QRectF &b, qreal angleDegrees)
{
    // A right-pointing arrow in a unit box, turned about the box centre.
    QPainterPath path;
    path.moveTo(-0.4, 0);
    path.lineTo(0.4, 0);
    path.moveTo(0.1, -0.3);
    path.lineTo(0.4, 0);
    path.lineTo(0.1, 0.3);
    QTransform t;
    t.translate(b.center().x(), b.center().y());
    t.scale(qMin(b.width(), b.height()), qMin(b.width(), b.height()));
    t.rotate(angleDegrees);
    return t.map(path);
}

void drawGlyph(QPainter &p, const QString &glyph, const QRectF &box, const QColor &c)
{
    const qreal s = qMin(box.width(), box.height());
    const QRectF b(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    const qreal w = qMax<qreal>(1.2, s / 10);
    QPen pen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto at = [&](qreal fx, qreal fy) { return QPointF(b.left() + fx * s, b.top() + fy * s); };

    if (glyph == QLatin1String("send")) {
        const QPolygonF plane = poly({at(0.1, 0.45), at(0.9, 0.12), at(0.6, 0.9), at(0.45, 0.58)});
        p.setBrush(c);
        p.drawPolygon(plane);
    } else if (glyph == QLatin1String("chevron")) {
        // A drop-down's arrow: at least 10 px across where the picture has
        // room (a small field gives it little), and drawn bold.
        const qreal across = qMin(qMin(box.width(), box.height() * 1.7), qMax(s * 0.6, 10.0));
        const qreal half = across / 2 - 0.9, rise = across / 4 - 0.45;
        const QPointF c0 = box.center();
        p.setPen(QPen(c, qMax<qreal>(1.8, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(
            poly({c0 + QPointF(-half, -rise), c0 + QPointF(0, rise), c0 + QPointF(half, -rise)}));
    } else if (glyph == QLatin1String("pencil")) {
        QPainterPath path;
        path.moveTo(at(0.2, 0.8));
        path.lineTo(at(0.25, 0.6));
        path.lineTo(at(0.7, 0.15));
        path.lineTo(at(0.85, 0.3));
        path.lineTo(at(0.4, 0.75));
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(at(0.62, 0.23), at(0.77, 0.38));
    } else if (glyph == QLatin1String("swap")) {
        const QRectF top(b.left(), b.top() + s * 0.1, s, s * 0.4);
        const QRectF bottom(b.left(), b.top() + s * 0.5, s, s * 0.4);
        p.drawPath(arrowPath(top, 0));
        p.drawPath(arrowPath(bottom, 180));
    } else if (glyph == QLatin1String("arrow") || glyph == QLatin1String("right")) {
        p.drawPath(arrowPath(b, 0));
    } else if (glyph == QLatin1String("left")) {
        p.drawPath(arrowPath(b, 180));
    } else if (glyph == QLatin1String("up")) {
        p.drawPath(arrowPath(b, -90));
    } else if (glyph == QLatin1String("down")) {
        p.drawPath(arrowPath(b, 90));
    } else if (glyph == QLatin1String("speaker")) {
        const QPolygonF cone = poly({at(0.12, 0.38), at(0.3, 0.38), at(0.5, 0.2), at(0.5, 0.8),
                                     at(0.3, 0.62), at(0.12, 0.62)});
        p.setBrush(c);
        p.drawPolygon(cone);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(at(0.45, 0.32), at(0.7, 0.68)), -60 * 16, 120 * 16);
        p.drawArc(QRectF(at(0.45, 0.18), at(0.88, 0.82)), -60 * 16, 120 * 16);
    } else if (glyph == QLatin1String("close")) {
        p.drawLine(at(0.3, 0.3), at(0.7, 0.7));
        p.drawLine(at(0.7, 0.3), at(0.3, 0.7));
    } else if (glyph == QLatin1String("copy")) {
        p.drawRoundedRect(QRectF(at(0.18, 0.32), at(0.62, 0.85)), w, w);
        p.drawRoundedRect(QRectF(at(0.38, 0.15), at(0.82, 0.68)), w, w);
    } else if (glyph == QLatin1String("keyboard")) {
        p.drawRoundedRect(QRectF(at(0.08, 0.25), at(0.92, 0.78)), w, w);
        p.setBrush(c);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 4; ++col)
                p.drawRect(
                    QRectF(at(0.2 + col * 0.17, 0.36 + row * 0.15), QSizeF(s * 0.07, s * 0.07)));
        p.drawRect(QRectF(at(0.3, 0.64), QSizeF(s * 0.4, s * 0.05)));
    } else if (glyph == QLatin1String("selectall")) {
        QPen dashed = pen;
        dashed.setStyle(Qt::DashLine);
        dashed.setWidthF(qMax<qreal>(1, w * 0.8));
        p.setPen(dashed);
        p.drawRect(QRectF(at(0.15, 0.15), at(0.85, 0.85)));
        p.setPen(pen);
        p.setBrush(c);
        p.drawRect(QRectF(at(0.35, 0.35), at(0.65, 0.65)));
    } else if (glyph == QLatin1String("exit")) {
        p.drawArc(QRectF(at(0.2, 0.22), at(0.8, 0.82)), 120 * 16, 300 * 16);
        p.drawLine(at(0.5, 0.12), at(0.5, 0.48));
    } else if (glyph == QLatin1String("undo")) {
        p.drawArc(QRectF(at(0.22, 0.3), at(0.82, 0.85)), -90 * 16, 250 * 16);
        const QPolygonF head = poly({at(0.12, 0.38), at(0.3, 0.52), at(0.34, 0.3)});
        p.setBrush(c);
        p.drawPolygon(head);
    } else if (glyph == QLatin1String("backspace")) {
        const QPolygonF body =
            poly({at(0.05, 0.5), at(0.3, 0.22), at(0.92, 0.22), at(0.92, 0.78), at(0.3, 0.78)});
        p.drawPolygon(body);
        p.drawLine(at(0.48, 0.38), at(0.72, 0.62));
        p.drawLine(at(0.72, 0.38), at(0.48, 0.62));
    } else if (glyph == QLatin1String("space")) {
        const QPolygonF bracket =
            poly({at(0.1, 0.45), at(0.1, 0.65), at(0.9, 0.65), at(0.9, 0.45)});
        p.drawPolyline(bracket);
    } else if (glyph == QLatin1String("delete")) {
        drawFittedText(p, box, QStringLiteral("Del"), c, box.height() * 0.65);
    } else if (glyph == QLatin1String("enter")) {
        p.drawPolyline(poly({at(0.85, 0.2), at(0.85, 0.6), at(0.15, 0.6)}));
        p.drawPolyline(poly({at(0.35, 0.42), at(0.15, 0.6), at(0.35, 0.78)}));
    } else if (glyph == QLatin1String("tick")) {
        p.drawPolyline(poly({at(0.2, 0.52), at(0.42, 0.74), at(0.8, 0.28)}));
    } else if (glyph == QLatin1String("minus")) {
        p.drawLine(at(0.25, 0.55), at(0.75, 0.55));
    } else if (glyph == QLatin1String("menu")) {
        for (qreal y : {0.32, 0.5, 0.68})
            p.drawLine(at(0.25, y), at(0.75, y));
    } else if (glyph == QLatin1String("home")) {
        p.drawPolyline(poly({at(0.15, 0.5), at(0.5, 0.18), at(0.85, 0.5)}));
        p.drawPolyline(poly({at(0.27, 0.42), at(0.27, 0.82), at(0.73, 0.82), at(0.73, 0.42)}));
    } else if (glyph == QLatin1String("gear")) {
        p.drawEllipse(QRectF(at(0.32, 0.32), at(0.68, 0.68)));
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(b.center().x(), b.center().y());
            t.rotate(i * 45);
            p.drawLine(t.map(QPointF(0, s * 0.22)), t.map(QPointF(0, s * 0.36)));
        }
    } else if (glyph == QLatin1String("mouse")) {
        p.drawRoundedRect(QRectF(at(0.3, 0.15), at(0.7, 0.85)), s * 0.2, s * 0.2);
        p.drawLine(at(0.5, 0.15), at(0.5, 0.4));
    } else if (glyph == QLatin1String("update")) {
        // Two turning arrows: look for a newer version.
        const QRectF ring(at(0.2, 0.2), at(0.8, 0.8));
        p.drawArc(ring, 30 * 16, 130 * 16);
        p.drawArc(ring, 210 * 16, 130 * 16);
        p.setBrush(c);
        p.drawPolygon(poly({at(0.74, 0.1), at(0.8, 0.38), at(0.55, 0.3)}));
        p.drawPolygon(poly({at(0.26, 0.9), at(0.2, 0.62), at(0.45, 0.7)}));
    } else if (glyph == QLatin1String("globe")) {
        // The network a proxy stands in.
        p.drawEllipse(QRectF(at(0.15, 0.15), at(0.85, 0.85)));
        p.drawEllipse(QRectF(at(0.36, 0.15), at(0.64, 0.85)));
        p.drawLine(at(0.15, 0.5), at(0.85, 0.5));
    } else if (glyph == QLatin1String("info")) {
        p.drawEllipse(QRectF(at(0.14, 0.14), at(0.86, 0.86)));
        p.drawLine(at(0.5, 0.45), at(0.5, 0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(
            QRectF(at(0.5, 0.31) - QPointF(w * 0.75, w * 0.75), QSizeF(w * 1.5, w * 1.5)));
    } else if (glyph == QLatin1String("lamp")) {
        // A bulb with its base.
        QPainterPath bulb;
        bulb.moveTo(at(0.4, 0.66));
        bulb.cubicTo(at(0.4, 0.52), at(0.22, 0.48), at(0.22, 0.34));
        bulb.arcTo(QRectF(at(0.22, 0.08), at(0.78, 0.6)), 180, -180);
        bulb.cubicTo(at(0.78, 0.48), at(0.6, 0.52), at(0.6, 0.66));
        bulb.closeSubpath();
        p.drawPath(bulb);
        p.drawLine(at(0.4, 0.77), at(0.6, 0.77));
        p.drawLine(at(0.44, 0.88), at(0.56, 0.88));
    } else if (glyph == QLatin1String("microphone")) {
        const QRectF capsule(at(0.36, 0.1), at(0.64, 0.6));
        p.setBrush(c);
        p.drawRoundedRect(capsule, capsule.width() / 2, capsule.width() / 2);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(at(0.24, 0.3), at(0.76, 0.72)), 180 * 16, 180 * 16);
        p.drawLine(at(0.5, 0.72), at(0.5, 0.86));
        p.drawLine(at(0.34, 0.88), at(0.66, 0.88));
    } else {
        return;
    }
}

bool knownGlyph(const QString &glyph)
{
    static const QStringList glyphs{
        QStringLiteral("send"),      QStringLiteral("chevron"),   QStringLiteral("pencil"),
        QStringLiteral("swap"),      QStringLiteral("arrow"),     QStringLiteral("left"),
        QStringLiteral("right"),     QStringLiteral("up"),        QStringLiteral("down"),
        QStringLiteral("speaker"),   QStringLiteral("close"),     QStringLiteral("copy"),
        QStringLiteral("keyboard"),  QStringLiteral("selectall"), QStringLiteral("exit"),
        QStringLiteral("undo"),      QStringLiteral("backspace"), QStringLiteral("space"),
        QStringLiteral("delete"),    QStringLiteral("enter"),     QStringLiteral("tick"),
        QStringLiteral("minus"),     QStringLiteral("menu"),      QStringLiteral("home"),
        QStringLiteral("gear"),      QStringLiteral("mouse"),     QStringLiteral("update"),
        QStringLiteral("globe"),     QStringLiteral("info"),      QStringLiteral("lamp"),
        QStringLiteral("microphone")};
    return glyphs.contains(glyph);
}

// Normal, hover and pressed shades of a key or row: each state must be told
// apart on screen.
struct Shade
{
    QColor fill, border, ink;
};

Shade keyShade(int state)
{
    switch (state) {
    case 1: return {QColor(0xE3, 0xF4, 0xFC), QColor(0x3B, 0xA4, 0xEE), QColor(0x1F, 0x6F, 0xB5)};
    case 2: return {QColor(0x1F, 0x6F, 0xB2), QColor(0x17, 0x57, 0x8D), QColor(Qt::white)};
    default: return {QColor(Qt::white), QColor(0x9C, 0xCF, 0xEA), QColor(0x33, 0x33, 0x33)};
    }
}

// An 84 x 48 battery centred at c, charged to level (0 to 1).
void drawBattery(QPainter &p, const QPointF &c, const QColor &charge, qreal level)
{
    const QRectF body(c.x() - 45, c.y() - 24, 84, 48);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 3));
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x55, 0x55));
    p.drawRect(QRectF(body.right() + 1, body.center().y() - 9, 7, 18));
    if (level <= 0)
        return;
    const QRectF inner = body.adjusted(6, 6, -6, -6);
    p.setBrush(charge);
    p.drawRoundedRect(QRectF(inner.left(), inner.top(),
                             qMax(4.0, inner.width() * (0.1 + 0.9 * level)), inner.height()),
                      3, 3);
}

// A lightning bolt over the battery drawn at c.
void drawBolt(QPainter &p, const QPointF &c, const QColor &ink)
{
    QPainterPath bolt;
    bolt.moveTo(c.x() + 4, c.y() - 20);
    bolt.lineTo(c.x() - 12, c.y() + 3);
    bolt.lineTo(c.x() - 1, c.y() + 3);
    bolt.lineTo(c.x() - 6, c.y() + 20);
    bolt.lineTo(c.x() + 12, c.y() - 4);
    bolt.lineTo(c.x() + 1, c.y() - 4);
    bolt.closeSubpath();
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPath(bolt);
}

void drawKeyFace(QPainter &p, const QRectF &r, int state)
{
    const Shade shade = keyShade(state);
    p.setPen(QPen(shade.border, 1));
    p.setBrush(shade.fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void drawMic(QPainter &p, const QRectF &r, const QColor &c, int bars)
{
    const qreal w = r.width(), h = r.height();
    const QRectF capsule(r.left() + w * 0.3, r.top() + h * 0.05, w * 0.4, h * 0.58);
    const qreal radius = capsule.width() / 2;
    p.setPen(QPen(c, qMax<qreal>(1.5, w / 13), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(capsule, radius, radius);
    // Level bars fill the capsule from the bottom, twelve to a full level.
    if (bars > 0) {
        QPainterPath clip;
        clip.addRoundedRect(capsule.adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
        p.save();
        p.setClipPath(clip);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        const qreal step = capsule.height() / 12;
        for (int i = 0; i < qMin(bars, 12); ++i)
            p.drawRect(QRectF(capsule.left(), capsule.bottom() - (i + 1) * step + step * 0.2,
                              capsule.width(), step * 0.6));
        p.restore();
    }
    p.drawArc(QRectF(r.left() + w * 0.18, r.top() + h * 0.3, w * 0.64, h * 0.45), 180 * 16,
              180 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + h * 0.75),
               QPointF(r.center().x(), r.top() + h * 0.9));
    p.drawLine(QPointF(r.left() + w * 0.3, r.top() + h * 0.92),
               QPointF(r.left() + w * 0.7, r.top() + h * 0.92));
}

void drawKeyboardBackground(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(0x7F, 0xC3, 0xE8), 1));
    p.setBrush(QColor(0xE8, 0xF5, 0xFC));
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xBF, 0xE3, 0xF5));
    p.drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, 24));
    drawGlyph(p, QStringLiteral("keyboard"), QRectF(r.left() + 10, r.top() + 1, 24, 24),
              QColor(0x2A, 0x6F, 0xB0));
}

void drawCnEn(QPainter &p, const QRectF &r, int state)
{
    const bool englishLit = state >= 3;
    const int shade = state % 3;
    const QColor lit = shade == 0   ? QColor(0x1F, 0x6F, 0xB2)
                       : shade == 1 ? QColor(0x2A, 0x78, 0xBA)
                                    : QColor(0x17, 0x57, 0x8D);
    const QColor unlit(0x6B, 0x70, 0x75);
    p.setPen(QPen(QColor(0x9C, 0xCF, 0xEA), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRectF top(r.left() + 3, r.top() + 3, r.width() - 6, r.height() / 2 - 4);
    const QRectF bottom(r.left() + 3, r.center().y() + 1, r.width() - 6, r.height() / 2 - 4);
    p.setPen(Qt::NoPen);
    p.setBrush(lit);
    p.drawRoundedRect(englishLit ? bottom : top, 3, 3);
    drawFittedText(p, top, QStringLiteral("CN"), englishLit ? unlit : QColor(Qt::white), 15);
    drawFittedText(p, bottom, QStringLiteral("EN"), englishLit ? QColor(Qt::white) : unlit, 15);
}

// Draws one entry; false with a message for a kind or argument it does not know.
bool draw(QPainter &p, const ImageList::Entry &e, const ImagePainter::Sources &sources,
          QString *error)
{
    const QRectF r(0, 0, e.size.width(), e.size.height());
    const QString kind = e.kind;
    const QStringList a = e.args;
    auto arg = [&](int i) { return a.value(i); };

    if (kind == QLatin1String("panel")) {
        const QColor border = colour(arg(1));
        p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
        p.setBrush(colour(arg(0)));
        const qreal radius = arg(2).toDouble();
        p.drawRoundedRect(r.adjusted(0.5, 0.5 + arg(3).toInt(), -0.5, -0.5), radius, radius);
    } else if (kind == QLatin1String("shadow")) {
        // Margins between the picture's edge and the box it lies under.
        const QMarginsF margins(arg(0).toDouble(), arg(1).toDouble(), arg(2).toDouble(),
                                arg(3).toDouble());
        const QRectF box = r.marginsRemoved(margins);
        const int spread =
            int(qMin(qMin(margins.left(), margins.top()), qMin(margins.right(), margins.bottom())));
        p.setBrush(Qt::NoBrush);
        for (int i = spread; i > 0; --i) {
            p.setPen(QPen(QColor(0x20, 0x50, 0x80, 10 + 60 / i), 1));
            p.drawRoundedRect(box.adjusted(-i + 0.5, -i + 0.5, i - 0.5, i - 0.5), 6 + i, 6 + i);
        }
    } else if (kind == QLatin1String("header")) {
        // Rounded at the top, square where the body joins it; a top inset
        // leaves room for the arrow that points out of the box.
        const QColor c = colour(arg(0));
        const qreal radius = arg(1).toDouble();
        const QRectF band = r.adjusted(0, arg(2).toInt(), 0, 0);
        QLinearGradient g(band.topLeft(), band.bottomLeft());
        g.setColorAt(0, c);
        g.setColorAt(1, c.darker(112));
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(band, radius, radius);
        path.addRect(QRectF(band.left(), band.center().y(), band.width(), band.height() / 2));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(path.simplified());
    } else if (kind == QLatin1String("line")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour(arg(0)));
        p.drawRect(QRectF(0, r.height() / 2 - 1, r.width(), 2));
    } else if (kind == QLatin1String("angle")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour(arg(0)));
        p.drawPolygon(poly(
            {QPointF(0, r.bottom()), QPointF(r.center().x(), 0), QPointF(r.right(), r.bottom())}));
    } else if (kind == QLatin1String("pill")) {
        // "@<width>" first draws the band over the picture's left part only,
        // for a window narrower than its picture.
        QStringList rest = a.mid(1);
        QRectF band = r;
        if (!rest.isEmpty() && rest.first().startsWith(QLatin1Char('@')))
            band.setWidth(qMin(r.width(), rest.takeFirst().mid(1).toDouble()));
        const QColor frame = rest.size() > 2 ? colour(rest.at(2)) : QColor(Qt::transparent);
        p.setPen(frame.alpha() ? QPen(frame, 1) : Qt::NoPen);
        p.setBrush(colour(arg(0)));
        const QRectF shape = frame.alpha() ? band.adjusted(0.5, 0.5, -0.5, -0.5) : band;
        p.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
        if (!rest.value(0).isEmpty()) {
            if (!knownGlyph(rest.at(0))) {
                *error = QStringLiteral("unknown glyph ") + rest.at(0);
                return false;
            }
            drawGlyph(
                p, rest.at(0),
                QRectF(band.center().x() - band.height() / 2, 0, band.height(), band.height()),
                colour(rest.value(1)));
        }
    } else if (kind == QLatin1String("mic")) {
        drawMic(p, r, colour(arg(0)), arg(1).toInt());
    } else if (kind == QLatin1String("icon")) {
        if (!knownGlyph(arg(0))) {
            *error = QStringLiteral("unknown glyph ") + arg(0);
            return false;
        }
        QColor c = colour(arg(1));
        if (e.state > 0) {
            QColor backing = c;
            backing.setAlpha(e.state == 1 ? 60 : 110);
            p.setPen(Qt::NoPen);
            p.setBrush(backing);
            p.drawRoundedRect(r, 3, 3);
        }
        if (e.state == 2)
            c = c.darker(115);
        drawGlyph(p, arg(0), r.adjusted(1, 1, -1, -1), c);
    } else if (kind == QLatin1String("row")) {
        if (!knownGlyph(arg(0))) {
            *error = QStringLiteral("unknown glyph ") + arg(0);
            return false;
        }
        if (e.state > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(e.state == 1 ? QColor(0xE6, 0xF2, 0xFC) : QColor(0xC8, 0xE1, 0xF8));
            p.drawRect(r);
        }
        drawGlyph(p, arg(0), QRectF(6, (r.height() - 18) / 2, 18, 18), QColor(0x3D, 0x8C, 0xDC));
    } else if (kind == QLatin1String("check")) {
        const bool on = arg(0) == QLatin1String("on");
        if (!on && arg(0) != QLatin1String("off")) {
            *error = QStringLiteral("check takes on or off");
            return false;
        }
        // The row's label lies under the check box, so the wash stays see-through.
        if (e.state > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x3D, 0x8C, 0xDC, e.state == 1 ? 28 : 60));
            p.drawRect(r);
        }
        const QRectF box(10, (r.height() - 14) / 2, 14, 14);
        p.setPen(QPen(on ? QColor(0x3D, 0x8C, 0xDC) : QColor(0x99, 0x99, 0x99), 1));
        p.setBrush(on ? QColor(0x3D, 0x8C, 0xDC) : QColor(Qt::white));
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        if (on)
            drawGlyph(p, QStringLiteral("tick"), box, Qt::white);
    } else if (kind == QLatin1String("key")) {
        drawKeyFace(p, r, e.state);
        if (!a.isEmpty())
            drawFittedText(p, r.adjusted(2, 1, -2, -1), a.join(QLatin1Char(' ')),
                           keyShade(e.state).ink, r.height() * 0.68);
    } else if (kind == QLatin1String("editkey")) {
        if (!knownGlyph(arg(0))) {
            *error = QStringLiteral("unknown glyph ") + arg(0);
            return false;
        }
        drawKeyFace(p, r, e.state);
        drawGlyph(p, arg(0), QRectF(r.center().x() - 11, 1, 22, r.height() - 2),
                  keyShade(e.state).ink);
    } else if (kind == QLatin1String("cnen")) {
        drawCnEn(p, r, e.state);
    } else if (kind == QLatin1String("keyboard")) {
        drawKeyboardBackground(p, r);
    } else if (kind == QLatin1String("switch")) {
        const bool on = arg(0) == QLatin1String("on");
        if (!on && arg(0) != QLatin1String("off")) {
            *error = QStringLiteral("switch takes on or off");
            return false;
        }
        // The on track stands out from the off one by more than 3:1; under the
        // pointer an off switch leans towards on, an on one stays as dark.
        const QColor onTrack(0x1F, 0x6F, 0xB2), offTrack(0xC9, 0xCF, 0xD4);
        QColor track = on ? onTrack : offTrack;
        if (e.state == 1)
            track = on ? onTrack.darker(112)
                       : QColor::fromRgbF(offTrack.redF() * 0.75 + onTrack.redF() * 0.25,
                                          offTrack.greenF() * 0.75 + onTrack.greenF() * 0.25,
                                          offTrack.blueF() * 0.75 + onTrack.blueF() * 0.25);
        const QRectF body = r.adjusted(1, 3, -1, -3);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
        const qreal d = body.height() - 4;
        const QRectF knob(on ? body.right() - d - 2 : body.left() + 2, body.top() + 2, d, d);
        p.setBrush(Qt::white);
        p.drawEllipse(knob);
        if (e.state == 1) {
            p.setPen(QPen(track.darker(130), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(knob);
        }
    } else if (kind == QLatin1String("box")) {
        const bool round = arg(0) == QLatin1String("round");
        if (!round && arg(0) != QLatin1String("square")) {
            *error = QStringLiteral("box takes square or round");
            return false;
        }
        const QString look = arg(1 + e.state);
        if (look != QLatin1String("on") && look != QLatin1String("off")
            && look != QLatin1String("grey")) {
            *error = QStringLiteral("box needs a look of on, off or grey per state");
            return false;
        }
        const QColor accent =
            look == QLatin1String("grey") ? QColor(0xB8, 0xBC, 0xC0) : QColor(0x3D, 0x8C, 0xDC);
        const QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(look == QLatin1String("off") ? QColor(0x99, 0x99, 0x99) : accent, 1.2));
        p.setBrush(look == QLatin1String("grey") ? QColor(0xE6, 0xE6, 0xE6) : QColor(Qt::white));
        round ? p.drawEllipse(box) : p.drawRoundedRect(box, 2, 2);
        if (look == QLatin1String("on")) {
            if (round) {
                p.setPen(Qt::NoPen);
                p.setBrush(accent);
                p.drawEllipse(box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4,
                                           -box.height() / 4));
            } else {
                p.setBrush(accent);
                p.drawRoundedRect(box, 2, 2);
                drawGlyph(p, QStringLiteral("tick"), box, Qt::white);
            }
        } else if (look == QLatin1String("grey")) {
            p.drawLine(box.topLeft() + QPointF(3, 3), box.bottomRight() - QPointF(3, 3));
        }
    } else if (kind == QLatin1String("flag")) {
        // The country's flag, scaled to fill the picture without stretching;
        // what runs over is cut off evenly on both sides.
        QSvgRenderer svg(QDir(sources.flagsDir).filePath(arg(0) + QStringLiteral(".svg")));
        if (!svg.isValid()) {
            *error =
                QStringLiteral("no flag ") + arg(0) + QStringLiteral(" in ") + sources.flagsDir;
            return false;
        }
        // The document's own size, into which its view box is stretched (one
        // flag's view box is a sliver of it).
        const QSizeF native =
            svg.defaultSize().isEmpty() ? svg.viewBoxF().size() : QSizeF(svg.defaultSize());
        const qreal scale = qMax(r.width() / native.width(), r.height() / native.height());
        QRectF target(QPointF(), native * scale);
        target.moveCenter(r.center());
        p.save();
        p.setClipRect(r);
        svg.render(&p, target);
        p.restore();
        // A faint edge keeps a flag's white field apart from a white list.
        p.setPen(QPen(QColor(0, 0, 0, 48), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else if (kind == QLatin1String("badge") || kind == QLatin1String("sign")) {
        // Hover and pressed go darker: the words on a dark tile stay readable,
        // and the ink of a light one is dark enough for its darkest look.
        if (kind == QLatin1String("sign") && !knownGlyph(arg(2))) {
            *error = QStringLiteral("unknown glyph ") + arg(2);
            return false;
        }
        QColor fill = colour(arg(0));
        if (e.state == 1)
            fill = fill.darker(108);
        else if (e.state >= 2)
            fill = fill.darker(118);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const qreal radius = qMin(r.width(), r.height()) / 5;
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        const QString text = a.mid(2).join(QLatin1Char(' '));
        if (kind == QLatin1String("sign"))
            drawGlyph(p, arg(2), r.adjusted(1.5, 1.5, -1.5, -1.5), colour(arg(1)));
        else if (!text.isEmpty())
            drawFittedText(p, r.adjusted(3, 2, -3, -2), text, colour(arg(1)),
                           qMin(r.height() * 0.45, 22.0));
    } else if (kind == QLatin1String("choice")) {
        // One of several buttons of which one is chosen: the chosen look is
        // filled dark, the others light and framed, and the pointer's look
        // over an unchosen one lies between, so a choice shows at a glance.
        const QStringList looks = arg(1).split(QLatin1Char(','));
        const QString look = looks.value(e.state);
        const QColor ink = colour(arg(0));
        QColor fill, frame = ink, words = ink;
        if (look == QLatin1String("on")) {
            fill = ink;
            words = Qt::white;
        } else if (look == QLatin1String("off")) {
            fill = QColor::fromHsvF(ink.hsvHueF(), 0.08, 0.98);
        } else if (look == QLatin1String("hover")) {
            fill = QColor::fromHsvF(ink.hsvHueF(), 0.2, 0.93);
        } else {
            *error = QStringLiteral("choice needs a look of off, on or hover per state");
            return false;
        }
        p.setPen(QPen(frame, 1.5));
        p.setBrush(fill);
        const qreal radius = qMin(r.width(), r.height()) / 5;
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
        const QString text = a.mid(2).join(QLatin1Char(' '));
        if (!text.isEmpty())
            drawFittedText(p, r.adjusted(3, 2, -3, -2), text, words, qMin(r.height() * 0.45, 22.0));
    } else if (kind == QLatin1String("tab")) {
        if (!knownGlyph(arg(0))) {
            *error = QStringLiteral("unknown glyph ") + arg(0);
            return false;
        }
        // The captions over the tabs are light blue, so the tabs are dark: the
        // hover and checked looks darker still, the checked one marked on top.
        p.setPen(Qt::NoPen);
        p.setBrush(e.state == 0 ? QColor(0x0D, 0x24, 0x38) : QColor(0x07, 0x15, 0x21));
        p.drawRect(r);
        if (e.state == 2) {
            p.setBrush(QColor(0x5A, 0xB4, 0xE9));
            p.drawRect(QRectF(0, 0, r.width(), 3));
        }
        const QColor ink = e.state == 2 ? QColor(0x5A, 0xB4, 0xE9) : QColor(0x7F, 0xA8, 0xC4);
        drawGlyph(p, arg(0), QRectF(r.center().x() - 16, 6, 32, 32), ink);
    } else if (kind == QLatin1String("home")) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xF4, 0xFA, 0xFE));
        g.setColorAt(1, QColor(0xD6, 0xEC, 0xF9));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRect(r);
        const QRectF body(r.center().x() - 70, r.height() * 0.18, 140, 230);
        p.setBrush(QColor(0x3B, 0x4A, 0x5A));
        p.drawRoundedRect(body, 70, 80);
        p.setPen(QPen(QColor(0x8F, 0xA3, 0xB5), 3));
        p.drawLine(QPointF(body.center().x(), body.top() + 6),
                   QPointF(body.center().x(), body.top() + 80));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5A, 0xB4, 0xE9));
        p.drawEllipse(QRectF(body.center().x() - 9, body.top() + 110, 18, 18));
        drawFittedText(p, QRectF(0, body.bottom() + 20, r.width(), 40), QStringLiteral("Voxmira"),
                       QColor(0x1C, 0x64, 0xA2), 28);
    } else if (kind == QLatin1String("card")) {
        const QColor fill = colour(arg(0));
        p.setPen(Qt::NoPen);
        p.setBrush(e.state == 0 ? fill : fill.darker(e.state == 1 ? 108 : 118));
        const qreal radius = arg(2).toDouble();
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        QStringList rest = a.mid(3);
        // "@bottom" first puts the words into the lowest fifth (under an animation).
        const bool bottom = !rest.isEmpty() && rest.first() == QLatin1String("@bottom");
        if (bottom)
            rest.removeFirst();
        // "@battery" puts the words under the battery, into the lower third.
        const bool battery = rest.size() >= 3 && rest.first() == QLatin1String("@battery");
        if (battery) {
            const QPointF centre(r.center().x(), r.height() * 0.4);
            drawBattery(p, centre, colour(rest.at(1)), rest.at(2).toDouble() / 100);
            rest = rest.mid(3);
            if (!rest.isEmpty() && rest.first() == QLatin1String("@bolt")) {
                drawBolt(p, centre, colour(arg(1), Qt::black));
                rest.removeFirst();
            }
        }
        const QString words =
            rest.join(QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
        const QRectF box =
            bottom    ? QRectF(6, r.height() * 0.8, r.width() - 12, r.height() * 0.2 - 4)
            : battery ? QRectF(6, r.height() * 0.62, r.width() - 12, r.height() * 0.34)
                      : r.adjusted(6, 4, -6, -4);
        const QColor ink = colour(arg(1), Qt::black);
        if (!words.isEmpty() && !leaveOut(words, box, ink)) {
            QFont f = font(qMin(r.height() * 0.3, 22.0));
            p.setFont(f);
            p.setPen(ink);
            p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, words);
        }
    } else if (kind == QLatin1String("battery")) {
        // Charge runs down over the frames from <from> to <to> percent (all
        // of it without them) and starts again, blinking once a tenth is left.
        const QColor c = colour(arg(0));
        const qreal from = a.size() > 2 ? arg(1).toDouble() / 100 : 1.0;
        const qreal to = a.size() > 2 ? arg(2).toDouble() / 100 : 0.0;
        const qreal level =
            e.states > 1 ? from + (to - from) * qreal(e.state) / (e.states - 1) : from;
        drawBattery(p, r.center(), e.state % 12 < 6 || level > 0.1 ? c : c.lighter(150),
                    qMax(level, 0.001));
    } else if (kind == QLatin1String("tile")) {
        if (!knownGlyph(arg(0))) {
            *error = QStringLiteral("unknown glyph ") + arg(0);
            return false;
        }
        const QColor c = colour(arg(1));
        QColor tint = c;
        tint.setAlpha(e.state == 0 ? 0 : e.state == 1 ? 36 : 72);
        QColor edge = c;
        edge.setAlpha(e.state == 0 ? 70 : 140);
        p.setPen(QPen(edge, 1));
        p.setBrush(tint);
        p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
        const qreal s = qMin(r.width(), r.height()) * 0.42;
        drawGlyph(p, arg(0), QRectF(r.center().x() - s / 2, r.height() * 0.08, s, s),
                  e.state == 2 ? c.darker(120) : c);
    } else if (kind == QLatin1String("disc")) {
        // A round button placed inside its picture (the picture may run past
        // the card it lies on), ringed in its ink, its words kept off the rim.
        QColor fill = colour(arg(0));
        if (e.state > 0)
            fill = fill.darker(e.state == 1 ? 108 : 118);
        const QColor ink = colour(arg(1));
        const QPointF centre(arg(2).toDouble(), arg(3).toDouble());
        const qreal radius = arg(4).toDouble();
        if (radius <= 0) {
            *error = QStringLiteral("disc takes <fill> <ink> <x> <y> <radius> [<words>...]");
            return false;
        }
        p.setPen(QPen(ink, 1.5));
        p.setBrush(fill);
        p.drawEllipse(centre, radius - 0.75, radius - 0.75);
        const QString words =
            a.mid(5).join(QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
        // The largest size whose wrapped lines stay 5 px inside the rim.
        const qreal room = radius - 5;
        for (int size = 15; !words.isEmpty() && size >= 7; --size) {
            const QFont f = font(size);
            const QRectF box(centre.x() - room, centre.y() - room, 2 * room, 2 * room);
            QRectF lines =
                QFontMetricsF(f).boundingRect(box.adjusted(room * 0.3, 0, -room * 0.3, 0),
                                              Qt::AlignCenter | Qt::TextWordWrap, words);
            lines.moveCenter(centre);
            const QPointF corner = lines.topLeft() - centre;
            if (size > 7 && std::hypot(corner.x(), corner.y()) > room)
                continue;
            if (!leaveOut(words, lines, ink)) {
                p.setFont(f);
                p.setPen(ink);
                p.drawText(lines, Qt::AlignCenter | Qt::TextWordWrap, words);
            }
            break;
        }
    } else if (kind == QLatin1String("fields")) {
        // The form's entry fields have no frame of their own: the card draws
        // one round each, a little outside the field so its text has room.
        const qreal radius = arg(1).toDouble();
        p.setPen(Qt::NoPen);
        p.setBrush(colour(arg(0)));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        p.setPen(QPen(colour(arg(3)), 1));
        p.setBrush(colour(arg(2)));
        for (const QString &field : a.mid(4)) {
            const QStringList v = field.split(QLatin1Char(','));
            if (v.size() != 4) {
                *error = QStringLiteral("fields takes <fill> <radius> <field fill> <frame> "
                                        "<x>,<y>,<w>,<h>...");
                return false;
            }
            const QRectF box(v.at(0).toDouble(), v.at(1).toDouble(), v.at(2).toDouble(),
                             v.at(3).toDouble());
            p.drawRoundedRect(box.adjusted(-3.5, -3.5, 3.5, 3.5), 4, 4);
        }
    } else {
        *error = QStringLiteral("unknown kind ") + kind;
        return false;
    }
    return true;
}

}  // namespace

QImage ImagePainter::draw(const ImageList::Entry &entry, const Sources &sources, QString *error,
                          QList<Word> *leftOut)
{
    QImage image(entry.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    gLeftOut = leftOut;
    const bool drawn = ::draw(painter, entry, sources, error);
    gLeftOut = nullptr;
    painter.end();
    return drawn ? image : QImage();
}
