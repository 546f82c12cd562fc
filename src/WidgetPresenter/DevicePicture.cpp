#include "WidgetPresenter/DevicePicture.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace DevicePicture {

namespace {

// The format the file's first bytes announce, empty for any other.
QByteArray kindOf(QFile &file)
{
    const QByteArray head = file.peek(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (head.startsWith("\xff\xd8\xff"))
        return QByteArrayLiteral("jpeg");
    return QByteArray();
}

// Opens reader on the file in the format its bytes announce, its size read.
QString prepare(QFile &file, QImageReader &reader)
{
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    const QByteArray kind = kindOf(file);
    if (kind.isEmpty())
        return QStringLiteral("neither PNG nor JPEG");
    reader.setDevice(&file);
    reader.setFormat(kind);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("no size in its header");
    if (size.width() > MaxSide || size.height() > MaxSide)
        return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
               + QStringLiteral(" pixels, more than ") + QString::number(MaxSide)
               + QStringLiteral(" a side");
    return QString();
}

}  // namespace

QImage read(const QString &path, QString *why)
{
    QFile file(path);
    QImageReader reader;
    QString refused = prepare(file, reader);
    QImage image;
    if (refused.isEmpty()) {
        image = reader.read();
        if (image.isNull())
            refused = QStringLiteral("does not decode: ") + reader.errorString();
    }
    if (why)
        *why = refused;
    return image;
}

void checkAside(const QString &path, QObject *context, std::function<void(const QString &)> done)
{
    // The answer goes through the application object, which outlives the
    // pool's tasks; context is looked at only on its own thread.
    const QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([path, receiver, done]() {
        QString why;
        read(path, &why);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done, why]() {
                if (receiver)
                    done(why);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace DevicePicture
