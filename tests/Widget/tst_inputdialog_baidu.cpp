// The input hub hands the bubble's translate request to the voice-input
// presenter, which asks Baidu.
#include "FakeHttpServer.h"
#include "Platform/DesktopWindowsScripted.h"
#include "Sandbox.h"
#include "TestMain.h"
#include "Utils/WinUtils.h"
#include "Widget/InputDialog1600.h"
#include "Widget/TextTranslateDialog1600.h"

// Plays the bubble by emitting its signal, then reads what arrived at a loopback HTTP server, so
// the whole chain from hub to network request runs without the real service.
class TestInputDialogBaidu : public QObject
{
    Q_OBJECT
    FakeHttpServer mServer;
    // A member, because its address is handed to DesktopWindows and it has to outlive the slot.
    ScriptedDesktopWindows mDesktop;

private slots:
    void bubbleRequestReachesBaidu()
    {
        Sandbox::reset();
        QVERIFY(mServer.listen());
        const QString port = QString::number(mServer.port());
        // Both services share one host and port, so the checks below pick out the translation
        // request by its path.
        Sandbox::writeServices({{QStringLiteral("baiduTranslateHost"), mServer.host()},
                                {QStringLiteral("baiduTranslatePort"), port},
                                {QStringLiteral("appServerHost"), mServer.host()},
                                {QStringLiteral("appServerPort"), port}});
        mServer.setDefaultReply(FakeReply::json(R"({"code":1})"));
        WinUtils::setScreenRectForTest(QRect(0, 0, 1280, 800));
        DesktopWindows::setInstanceForTest(&mDesktop);
        InputDialog1600 *hub = InputDialog1600::getInstance();
        QVERIFY(hub);
        hub->showTextTranslateView();
        const QString path = QStringLiteral("/api/trans/vip/translate");
        emit TextTranslateDialog1600::getInstance()->signalToTextTranslate(QStringLiteral("hello"));
        // The request arrives through the event loop, hence the polling compare. It also guards
        // first() below against an empty list.
        QTRY_COMPARE(mServer.requestsTo(path).size(), 1);
        QCOMPARE(mServer.requestsTo(path).first().queryValue(QStringLiteral("q")),
                 QStringLiteral("hello"));
        QCOMPARE(mServer.requestsTo(path).first().queryValue(QStringLiteral("from")),
                 QStringLiteral("auto"));
    }
};

VOXMIRA_TEST_MAIN(TestInputDialogBaidu)
#include "tst_inputdialog_baidu.moc"
