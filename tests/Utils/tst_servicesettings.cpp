#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/ServiceSettings.h"

class TestServiceSettings : public QObject
{
    Q_OBJECT
private slots:
    void init() { Sandbox::reset(); }

    void defaultsNameNoRealHost()
    {
        QCOMPARE(ServiceSettings::getInstance()->webSearchHost(), QStringLiteral("websearch.invalid"));
        QCOMPARE(ServiceSettings::getInstance()->value(QStringLiteral("nothing"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QCOMPARE(ServiceSettings::getInstance()->intValue(QStringLiteral("port"), 7), 7);
    }

    void readOnceUntilReload()
    {
        Sandbox::writeServices({{QStringLiteral("webSearchHost"), QStringLiteral("127.0.0.1:8080")},
                                {QStringLiteral("port"), QStringLiteral("9721")}});
        ServiceSettings *settings = ServiceSettings::getInstance();
        QCOMPARE(settings->webSearchHost(), QStringLiteral("127.0.0.1:8080"));
        QCOMPARE(settings->intValue(QStringLiteral("port"), 0), 9721);

        // Changing the file is not seen until the next reload.
        QSettings file(ServiceSettings::filePath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("services/webSearchHost"), QStringLiteral("other"));
        file.sync();
        QCOMPARE(settings->webSearchHost(), QStringLiteral("127.0.0.1:8080"));
        settings->reload();
        QCOMPARE(settings->webSearchHost(), QStringLiteral("other"));
    }
};

VOXMIRA_TEST_MAIN(TestServiceSettings)
#include "tst_servicesettings.moc"
