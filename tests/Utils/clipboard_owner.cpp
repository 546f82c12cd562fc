// Another program owning the clipboard: offers plain text, HTML and a format
// of its own, prints "ready", and exits when a line arrives on its standard
// input.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("from another program"));
    mime->setHtml(QStringLiteral("<i>from another program</i>"));
    mime->setData(QStringLiteral("application/x-voxmira-test"), QByteArray("\x01\x02", 2));
    QGuiApplication::clipboard()->setMimeData(mime);

    QTextStream out(stdout);
    QTimer::singleShot(0, [&] { out << "ready" << Qt::endl; });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return app.exec();
}
