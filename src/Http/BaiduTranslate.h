#pragma once

#include "Platform/SingleInstance.h"

#include <QObject>
#include <QString>

// Builds the signed URL of Baidu's text translation. The application id and
// signing key are settings; the key only enters the signature.
class BaiduTranslate : public QObject, public SingleInstance<BaiduTranslate>
{
    Q_OBJECT
public:
    static BaiduTranslate *getInstance();

    // A fresh salt on every call, so equal arguments give different URLs.
    QString getTranslateUrl(const QString &from, const QString &to, const QString &text);

private:
    BaiduTranslate() = default;
};
