#pragma once

#include <QString>
#include <QTranslator>

// Answers every lookup with "[context]source", so a test sees both the
// translation context a text goes through and the text itself.
class TaggingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("[") + QString::fromUtf8(context) + QStringLiteral("]")
               + QString::fromUtf8(sourceText);
    }
    bool isEmpty() const override { return false; }
};
