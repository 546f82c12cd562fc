#pragma once

// Reader of images.txt, the one list of the pictures in the resource tree.
// The image generator draws from it and the tests check the tree against it.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace ImageList {

struct Entry
{
    QString path;  // below ":/zh_res/", e.g. "res1600_900/Input/x.png"
    QSize size;
    QString kind;  // how the generator draws it
    QStringList args;
    int state = 0;   // position inside the path's {a,b,c} group
    int states = 1;  // number of alternatives in that group
    int line = 0;
};

// One line is "<path> <width>x<height> <kind> [<argument>...]"; blank lines and
// lines starting with '#' are skipped. A path may hold one {a,b,c} group: it
// stands for one image per alternative, and the alternative's position is the
// image's state (0 normal, 1 hover, 2 pressed, ...).
inline QList<Entry> read(const QString &fileName, QString *error)
{
    QList<Entry> entries;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = fileName + QStringLiteral(": cannot open");
        return entries;
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    const QRegularExpression sizePattern(QStringLiteral("^(\\d+)x(\\d+)$"));
    const QRegularExpression groupPattern(QStringLiteral("\\{([^{}]*)\\}"));
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QRegularExpressionMatch size = sizePattern.match(fields.value(1));
        if (fields.size() < 3 || !size.hasMatch()) {
            *error = fileName + QStringLiteral(":") + QString::number(lineNumber)
                     + QStringLiteral(": expected <path> <width>x<height> <kind> [arguments]");
            return {};
        }
        const QString path = fields.at(0);
        QStringList alternatives{QString()};
        const QRegularExpressionMatch group = groupPattern.match(path);
        if (group.hasMatch())
            alternatives = group.captured(1).split(QLatin1Char(','));
        for (int i = 0; i < alternatives.size(); ++i) {
            Entry entry;
            entry.path = group.hasMatch() ? QString(path).replace(
                             group.capturedStart(), group.capturedLength(), alternatives.at(i))
                                          : path;
            entry.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
            entry.kind = fields.at(2);
            entry.args = fields.mid(3);
            entry.state = i;
            entry.states = alternatives.size();
            entry.line = lineNumber;
            if (entry.path.contains(QLatin1Char('{')) || entry.path.contains(QLatin1Char('}'))
                || entry.path.startsWith(QLatin1Char('/'))
                || entry.path.contains(QStringLiteral(".."))) {
                *error = fileName + QStringLiteral(":") + QString::number(lineNumber)
                         + QStringLiteral(
                             ": a path holds at most one {a,b,c} group and stays below the tree");
                return {};
            }
            entries.append(entry);
        }
    }
    return entries;
}

}  // namespace ImageList
