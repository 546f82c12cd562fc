#pragma once

#include <QRegularExpression>
#include <QStringList>

// The pictures a style sheet names, in order, leaving out those in comments.
inline QStringList urlsIn(QString styleSheet)
{
    styleSheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                         QRegularExpression::DotMatchesEverythingOption));
    QStringList urls;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("url\\(\\s*\"?([^\")]*)\"?\\s*\\)"))
            .globalMatch(styleSheet);
    while (it.hasNext())
        urls << it.next().captured(1);
    return urls;
}
