/*
 * Loads OpenCC on first need and keeps its entry points in file-wide variables shared by all
 * Converter objects, while each object holds one conversion handle of its own. Constructing a
 * Converter runs the load if it has not been tried, then opens the configuration, and convert
 * works only while that handle is good. A failure at any of these steps leaves the object usable,
 * but convert then answers with an empty string.
 */
#include "Utils/converter.h"

#include "Utils/ServiceSettings.h"

#include <QDebug>
#include <QLibrary>

#include <cstdint>
#include <cstdlib>

namespace {

using OpenFn = void *(*)(const char *);
using CloseFn = int (*)(void *);
using ConvertFn = char *(*)(void *, const char *, size_t);
using FreeFn = void (*)(char *);

// OpenCC reports failure with all bits set; 1.1 returns a null pointer from
// the conversion instead, so both count as failure.
void *const kFailedHandle = reinterpret_cast<void *>(UINTPTR_MAX);
char *const kFailedText = reinterpret_cast<char *>(UINTPTR_MAX);

bool sInitialized = false;
// True only once open, close and convert have all been resolved, so code that has tested it calls
// them without a null check.
bool sLoaded = false;
OpenFn sOpen = nullptr;
CloseFn sClose = nullptr;
ConvertFn sConvert = nullptr;
FreeFn sFree = nullptr;  // optional: releases with the library's own allocator
// Never unloaded: the entry points stay valid until the process ends.
QLibrary *sLibrary = nullptr;

// Rejects both the null of an object that never opened anything and the failure value.
bool isOpenHandle(void *handle)
{
    return handle != nullptr && handle != kFailedHandle;
}

}  // namespace

QString Converter::libraryName()
{
    return ServiceSettings::getInstance()->value(ServiceKey::OpenccLibrary);
}

QByteArray Converter::configName()
{
    return ServiceSettings::getInstance()->value(ServiceKey::OpenccConfig).toUtf8();
}

void Converter::initialize()
{
    // Set before the attempt, so a failed load is not repeated by the next Converter.
    sInitialized = true;

    auto *library = new QLibrary(libraryName());
    if (!library->load()) {
        qDebug().noquote().nospace() << "lib openCC dll load fail";
        delete library;
        return;
    }
    sLibrary = library;
    sOpen = reinterpret_cast<OpenFn>(library->resolve("opencc_open"));
    if (!sOpen) {
        qDebug().noquote().nospace() << "dll resolve opencc_open fail";
        return;
    }
    sClose = reinterpret_cast<CloseFn>(library->resolve("opencc_close"));
    if (!sClose) {
        qDebug().noquote().nospace() << "dll resolve opencc_close fail";
        return;
    }
    sConvert = reinterpret_cast<ConvertFn>(library->resolve("opencc_convert_utf8"));
    if (!sConvert) {
        qDebug().noquote().nospace() << "dll resolve opencc_convert_utf8 fail";
        return;
    }
    sFree = reinterpret_cast<FreeFn>(library->resolve("opencc_convert_utf8_free"));
    sLoaded = true;
}

bool Converter::isLoaded()
{
    if (!sInitialized)
        initialize();
    return sLoaded;
}

Converter::Converter(const char *config)
{
    if (!sInitialized)
        initialize();
    setConfig(config);
}

Converter::~Converter()
{
    if (sLoaded && isOpenHandle(mHandle))
        sClose(mHandle);
}

void Converter::setConfig(const char *config)
{
    if (!sLoaded)
        return;
    // The old handle goes first: if the new configuration fails to open, the object has none, not
    // the previous one.
    if (isOpenHandle(mHandle))
        sClose(mHandle);
    mHandle = sOpen(config);
    if (!isOpenHandle(mHandle)) {
        // Keep the failure value: a failed handle is never closed.
        mHandle = kFailedHandle;
        qDebug().noquote().nospace() << "opencc_open failed";
        mConfigLoaded = false;
    } else {
        mConfigLoaded = true;
    }
}

bool Converter::config_loaded()
{
    return mConfigLoaded;
}

QString Converter::convert(QString &text)
{
    if (!mConfigLoaded)
        return QString();

    const QByteArray input = text.toUtf8();  // QByteArray keeps a terminating NUL
    qDebug().noquote().nospace() << "opencc_convert_utf8 start " << (sConvert ? "true" : "false")
                                 << mHandle;
    // The length -1 tells OpenCC to read up to the terminating NUL, so text after an embedded NUL
    // is not converted.
    char *output = sConvert(mHandle, input.constData(), static_cast<size_t>(-1));
    if (output == nullptr || output == kFailedText) {
        // After a failed conversion the handle is given up, and later calls return an empty string
        // until setConfig succeeds.
        sClose(mHandle);
        mHandle = kFailedHandle;
        mConfigLoaded = false;
        return QString();
    }
    // Copies the text, which must happen before the buffer is released below.
    const QString result = QString::fromUtf8(output);
    if (sFree)
        sFree(output);
    else
        std::free(output);
    return result;
}
