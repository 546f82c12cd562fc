#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QObject;

// Device pictures come from the application server: only a PNG or a JPEG
// picture (told by its first bytes, never by its name) of at most
// MaxSide pixels a side is decoded, so no reply can hold a thread for long.
namespace DevicePicture {

constexpr int MaxSide = 4096;

// The picture, or a null image (with *why, if given) for a file that is
// no picture a window may show or one that does not decode.
QImage read(const QString &path, QString *why = nullptr);
// read on a thread of the pool; done hears why (empty: a picture) on the
// GUI thread, unless context (an object of that thread) is gone by then.
void checkAside(const QString &path, QObject *context, std::function<void(const QString &)> done);

}  // namespace DevicePicture
