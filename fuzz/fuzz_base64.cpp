// Base64 texts from the settings and the database, and the UTF-8 cut at
// the first NUL of device and server bytes.
#include "FuzzSupport.h"
#include "Utils/CommonUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    decodeBase64(text);
    decodeBase64(QString::fromLatin1(bytes));
    // Whatever is encoded comes back.
    if (decodeBase64(encodeBase64(text)) != text)
        abort();
    encodeBase64Url(text);
    utf8UpToNul(bytes);
    return 0;
}
