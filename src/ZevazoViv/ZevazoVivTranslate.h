#pragma once

#include "Platform/SingleInstance.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class HttpRequest;

// Builds the signed body of the ZevazoViv text translation and reads its
// reply. HttpManager posts the body; toTranslate is a blocking variant.
class ZevazoVivTranslate : public QObject, public SingleInstance<ZevazoVivTranslate>
{
    Q_OBJECT
public:
    static ZevazoVivTranslate *getInstance();

    // "<zevazovivTranslate base>/api/translat".
    static QString translateUrl();

    // Stores the three values and returns the compact JSON request body.
    QByteArray getParams(const QString &content, const QString &sourceLang,
                         const QString &targetLang);
    // The same body from the stored values (a fresh time stamp).
    QByteArray getParams();

    // False for a reply that is not JSON or whose code is not 8000 (a
    // service error must not count as a translation). On success *result
    // gets "translatedText" when the reply carries it.
    bool parseResult(const QByteArray &data, QString *result);

    // Blocking translation that only logs its result (worker threads only).
    void toTranslate(const QString &content, const QString &sourceLang, const QString &targetLang);
    void parseResult(const QByteArray &data);

private:
    ZevazoVivTranslate();

    QByteArray mContent;
    QString mSourceLang;
    QString mTargetLang;
    HttpRequest *mHttpRequest;
};
