#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The request body and the reply of the ZevazoViv text translation, which
// HttpManager posts; ZevazoVivTranslate builds and reads them through these.
namespace ZevazoVivTranslateBody {

// "<zevazovivTranslate base>/api/translat".
QString url();

// The compact JSON request body, signed, with a fresh time stamp; the
// content up to its first NUL.
QByteArray params(const QString &content, const QString &sourceLang, const QString &targetLang);

// False for a reply that is not JSON (a service error must not count as a
// translation). On success *result gets "translatedText" when the reply
// carries it.
bool parseResult(const QByteArray &data, QString *result);

// Logs a reply's code and message; true when the code reports success.
bool readStatus(const QJsonObject &object);

}  // namespace ZevazoVivTranslateBody
