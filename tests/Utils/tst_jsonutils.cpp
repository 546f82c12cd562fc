/*
 * Checks how the JsonUtils parsers turn reply bodies into records, mostly with Qt Test tables. In
 * the largest table a row names a parser; runners() maps that name to a closure that parses the
 * body into a fresh record, and a dump() overload writes the record out as text, so one string and
 * one bool describe the result. A new record type therefore needs a dump() overload, an entry in
 * runners() and rows using the same name. Prefilled records, length bounds, log messages and the
 * two translation services have tests of their own.
 */
#include "TestMain.h"
#include "Utils/JsonUtils.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// Each parser run on a fresh record, written out as "field=value" pairs so
// one table covers every family.
using Runner = std::function<QString(const QByteArray &, bool *)>;

// The dump() overloads have to stand above the templates further down: a template's unqualified
// call finds functions of this unnamed namespace by ordinary lookup at its definition, not among
// later declarations.
QString dump(const DeviceOpenTime &r)
{
    return QStringLiteral("id=%1 time=%2").arg(r.id).arg(r.time);
}
QString dump(const VersionInfo &r)
{
    // Chained arg() calls each fill the lowest-numbered marker left, so the number goes in first.
    // The texts follow in one multi-argument call, which substitutes in a single pass: a
    // description holding "%4" is not taken for a marker.
    return QStringLiteral("id=%1 version=%2 description=%3 file=%4 date=%5 enable=%6 user=%7")
        .arg(r.id)
        .arg(r.version, r.description, r.file, r.date, r.enable, r.user);
}
QString dump(const Device &r)
{
    return QStringLiteral("id=%1 dongle=%2 remote=%3 create=%4 online=%5")
        .arg(r.id)
        .arg(r.dongleFlashID, r.remoteFlashID, r.createDate)
        .arg(r.online);
}
QString dump(const DeviceRecord &r)
{
    return QStringLiteral("id=%1 device=%2 dongle=%3 remote=%4 ip=%5 app=%6 boot=%7 shut=%8")
        .arg(r.id)
        .arg(r.device)
        .arg(r.dongleFlashID, r.remoteFlashID)
        .arg(r.ip)
        .arg(r.appVersion, r.bootTime, r.shutdownTime);
}
QString dump(const CalendarPhrases &r)
{
    return QStringLiteral("id=%1 title=%2 content=%3 link=%4 level=%5")
        .arg(r.id)
        .arg(r.title, r.content, r.link)
        .arg(r.level);
}
QString dump(const SemanticParsingResult &r)
{
    return QStringLiteral(
               "structure=%1 cat=%2 model=%3 save=%4 search=%5 enableUrl=%6 web=%7 surl=%8 word=%9")
               .arg(r.structure)
               .arg(r.serviceCategory)
               .arg(r.serviceModel)
               .arg(r.saveService)
               .arg(r.isSearch)
               .arg(r.enableUrl)
               .arg(r.website, r.searchUrl, r.searchWord)
           + QStringLiteral(" hint=") + r.hintContent;
}
QString dump(const IpInfo &r)
{
    return QStringLiteral("id=%1 ip=%2 country=%3 city=%4 isp_id=%5")
        .arg(r.id)
        .arg(r.ip, r.country, r.city, r.isp_id);
}
QString dump(const DeviceInfo &r)
{
    // Brackets mark where one list element ends and the next begins. Empty texts still leave their
    // separating spaces: id 3 with nothing else set gives "[3    0]", four spaces.
    return QStringLiteral("[%1 %2 %3 %4 %5]")
        .arg(r.id)
        .arg(r.vid, r.pid, r.customerName)
        .arg(r.enable);
}
QString dump(const DirectUI &r)
{
    return QStringLiteral("[%1 %2 %3 %4]").arg(r.id).arg(r.softwareName, r.uiName).arg(r.edit);
}
// An empty list gives an empty string, the same text whether a body was refused or merely held no
// elements; the ok column tells these apart.
template <typename T>
QString dump(const QList<T> &list)
{
    QString out;
    for (const T &item : list)
        out += dump(item);
    return out;
}

// Record is deduced from the parser's pointer parameter, so one template serves single records and
// lists: for a list parser Record is the QList itself.
template <typename Record>
Runner runner(bool (*parser)(const QByteArray &, Record *))
{
    return [parser](const QByteArray &body, bool *ok) {
        // The record is dumped even if the parser returns false, so rows can check that a refused
        // body wrote nothing. The zeros expected for unset numbers need the record type to
        // initialise them, since this declaration does not.
        Record record;
        *ok = parser(body, &record);
        return dump(record);
    };
}

// Keys must match the parser column of envelopeParsers_data(). For an unknown name QHash::value()
// returns an empty std::function, and calling that throws std::bad_function_call.
QHash<QString, Runner> runners()
{
    return {
        {QStringLiteral("openTime"), runner(&JsonUtils::getDeviceOpenTime)},
        {QStringLiteral("version"), runner(&JsonUtils::getAppVersion)},
        {QStringLiteral("device"), runner(&JsonUtils::getDevice)},
        {QStringLiteral("record"), runner(&JsonUtils::getDeviceRecord)},
        {QStringLiteral("phrases"), runner(&JsonUtils::getCalendarPhrases)},
        {QStringLiteral("semantic"), runner(&JsonUtils::getSemanticParsingResult)},
        {QStringLiteral("ipinfo"), runner(&JsonUtils::getIpInfo)},
        {QStringLiteral("deviceList"), runner(&JsonUtils::getDeviceInfoList)},
        {QStringLiteral("directUI"), runner(&JsonUtils::getDirectUIList)},
    };
}

const QString kFreshOpenTime = QStringLiteral("id=0 time=0");

}  // namespace

// Qt Test finds the private slots through the meta-object and calls a slot once per row of its
// _data partner. Because the Q_OBJECT class is defined in a .cpp, the generated .moc has to be
// included after it.
class TestJsonUtils : public QObject
{
    Q_OBJECT
private slots:
    // The parser families treat odd envelopes differently, and the rows pin this. With code 1 but
    // no data, openTime and deviceList succeed with nothing filled, while device, record, phrases
    // and semantic refuse. A bare JSON array passes for openTime, version, ipinfo and directUI but
    // fails for device, phrases and deviceList. A change to shared envelope handling has to keep
    // these apart.
    void envelopeParsers_data()
    {
        QTest::addColumn<QString>("parser");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("record");

        QTest::newRow("openTime filled")
            << "openTime" << QByteArray(R"({"code":1,"data":{"id":7,"time":3000}})") << true
            << "id=7 time=3000";
        QTest::newRow("openTime no data")
            << "openTime" << QByteArray(R"({"code":1})") << true << kFreshOpenTime;
        QTest::newRow("openTime code 0")
            << "openTime" << QByteArray(R"({"code":0,"data":{"id":7}})") << false << kFreshOpenTime;
        QTest::newRow("openTime no code")
            << "openTime" << QByteArray(R"({"data":{"id":7}})") << false << kFreshOpenTime;
        // An array has no code member either, yet it is accepted with nothing filled, whereas the
        // object without a code above is refused.
        QTest::newRow("openTime array")
            << "openTime" << QByteArray("[1,2]") << true << kFreshOpenTime;
        QTest::newRow("openTime not json")
            << "openTime" << QByteArray("<html>") << false << kFreshOpenTime;
        QTest::newRow("openTime empty body")
            << "openTime" << QByteArray() << false << kFreshOpenTime;
        QTest::newRow("openTime deep nesting")
            << "openTime" << (QByteArray(2000, '[') + QByteArray(2000, ']')) << false
            << kFreshOpenTime;
        // Neither value is converted: digits inside a string are not a number, and 1.5 is not
        // truncated to 1. The call still succeeds.
        QTest::newRow("openTime string digits")
            << "openTime" << QByteArray(R"({"code":1,"data":{"id":"7","time":1.5}})") << true
            << kFreshOpenTime;
        // 2147483648 is one more than a 32-bit int can hold, so id keeps 0; -2147483648 is the
        // smallest int and is stored.
        QTest::newRow("openTime out of range")
            << "openTime" << QByteArray(R"({"code":1,"data":{"id":2147483648,"time":-2147483648}})")
            << true << "id=0 time=-2147483648";
        QTest::newRow("openTime bool null")
            << "openTime" << QByteArray(R"({"code":1,"data":{"id":true,"time":null}})") << true
            << kFreshOpenTime;
        QTest::newRow("openTime exponent")
            << "openTime" << QByteArray(R"({"code":1,"data":{"time":3e3}})") << true
            << "id=0 time=3000";
        QTest::newRow("openTime code as text")
            << "openTime" << QByteArray(R"({"code":"1","data":{"id":7}})") << false
            << kFreshOpenTime;
        QTest::newRow("openTime data not object")
            << "openTime" << QByteArray(R"({"code":1,"data":[{"id":7}]})") << true
            << kFreshOpenTime;
        QTest::newRow("openTime keys case")
            << "openTime" << QByteArray(R"({"code":1,"data":{"ID":7,"Time":3}})") << true
            << kFreshOpenTime;

        // The literals break after \x23, the '#' character, because a hex escape takes in the hex
        // digits that follow and 'b' is one. The split yields the text a#b instead of one longer
        // escape.
        QTest::newRow("version all")
            << "version"
            << QByteArray(
                   "{\"code\":1,\"data\":{\"id\":3,\"version\":\"2.1.4.0\",\"description\":\"a\x23"
                   "b\",\"file\":\"f.exe\",\"date\":\"d\",\"enable\":\"1\",\"user\":\"u\"}}")
            << true
            << "id=3 version=2.1.4.0 description=a\x23"
               "b file=f.exe date=d enable=1 user=u";
        QTest::newRow("version wrong types")
            << "version" << QByteArray(R"({"code":1,"data":{"id":3,"version":2,"enable":1}})")
            << true << "id=3 version= description= file= date= enable= user=";
        QTest::newRow("version array") << "version" << QByteArray("[]") << true
                                       << "id=0 version= description= file= date= enable= user=";

        const QString freshDevice = QStringLiteral("id=0 dongle= remote= create= online=0");
        // The body carries createDate and online too, yet both are expected at their defaults:
        // getDevice() takes id, dongleFlashID and remoteFlashID from it and leaves those two
        // alone.
        QTest::newRow("device filled")
            << "device"
            << QByteArray(
                   R"({"code":1,"data":{"id":9,"dongleFlashID":"D","remoteFlashID":"R","createDate":"x","online":1}})")
            << true << "id=9 dongle=D remote=R create= online=0";
        QTest::newRow("device no data")
            << "device" << QByteArray(R"({"code":1,"msg":"no"})") << false << freshDevice;
        QTest::newRow("device array") << "device" << QByteArray("[]") << false << freshDevice;
        QTest::newRow("record no data") << "record" << QByteArray(R"({"code":1})") << false
                                        << "id=0 device=0 dongle= remote= ip=0 app= boot= shut=";
        QTest::newRow("record filled")
            << "record"
            << QByteArray(
                   R"({"code":1,"data":{"id":4,"device":9,"ip":5,"appVersion":"v","bootTime":"b","shutdownTime":"s"}})")
            << true << "id=4 device=9 dongle= remote= ip=0 app=v boot=b shut=s";
        QTest::newRow("phrases no data") << "phrases" << QByteArray(R"({"code":1})") << false
                                         << "id=0 title= content= link= level=0";
        QTest::newRow("phrases title number")
            << "phrases"
            << QByteArray(R"({"code":1,"data":{"id":1,"title":5,"content":"c","level":2}})") << true
            << "id=1 title= content=c link= level=2";
        QTest::newRow("phrases array")
            << "phrases" << QByteArray("[]") << false << "id=0 title= content= link= level=0";
        QTest::newRow("semantic no data")
            << "semantic" << QByteArray(R"({"code":1})") << false
            << "structure= cat=0 model=0 save=0 search=0 enableUrl=0 web= surl= word= hint=";
        QTest::newRow("semantic filled")
            << "semantic"
            << QByteArray(
                   R"({"code":1,"data":{"structure":"s","serviceCategory":18,"serviceModel":2,"saveService":1,"isSearch":1,"enableUrl":0,"website":"w","searchUrl":"u","searchWord":"q","hintContent":"h"}})")
            << true
            << "structure=s cat=18 model=2 save=1 search=1 enableUrl=0 web=w surl=u word=q hint=h";
        QTest::newRow("semantic code 2")
            << "semantic" << QByteArray(R"({"code":2,"data":{"structure":"s"}})") << false
            << "structure= cat=0 model=0 save=0 search=0 enableUrl=0 web= surl= word= hint=";

        // getIpInfo() fills its record at code 0, which openTime and deviceList refuse, and the
        // next row shows it accepting code 1 with just an id. It cannot be narrowed to a single
        // success code.
        QTest::newRow("ipinfo code 0 fills")
            << "ipinfo"
            << QByteArray(
                   R"({"code":0,"data":{"ip":"1.2.3.4","country":"X","city":"Y","isp_id":"9"}})")
            << true << "id=0 ip=1.2.3.4 country=X city=Y isp_id=9";
        QTest::newRow("ipinfo upload id")
            << "ipinfo" << QByteArray(R"({"code":1,"data":{"id":12}})") << true
            << "id=12 ip= country= city= isp_id=";
        QTest::newRow("ipinfo array")
            << "ipinfo" << QByteArray("[]") << true << "id=0 ip= country= city= isp_id=";
        QTest::newRow("ipinfo not json")
            << "ipinfo" << QByteArray("{") << false << "id=0 ip= country= city= isp_id=";

        // Each element starts from defaults: the second shows id 0 and enable 0, not the 1s of the
        // first. The plain number 5 yields a default element instead of being skipped, so list
        // positions match the reply.
        QTest::newRow("list fresh elements")
            << "deviceList"
            << QByteArray(
                   R"({"code":1,"data":[{"id":1,"vid":"a","pid":"b","customerName":"c","enable":1},{"vid":"x"},{"id":3},5]})")
            << true << "[1 a b c 1][0 x   0][3    0][0    0]";
        QTest::newRow("list no data") << "deviceList" << QByteArray(R"({"code":1})") << true << "";
        QTest::newRow("list data object")
            << "deviceList" << QByteArray(R"({"code":1,"data":{"id":1}})") << true << "";
        QTest::newRow("list array") << "deviceList" << QByteArray("[]") << false << "";
        QTest::newRow("list code 0")
            << "deviceList" << QByteArray(R"({"code":0,"data":[{"id":1}]})") << false << "";
        QTest::newRow("directUI")
            << "directUI"
            << QByteArray(
                   R"({"code":1,"data":[{"id":2,"softwareName":"W","uiName":"Cls","edit":1}]})")
            << true << "[2 W Cls 1]";
        QTest::newRow("directUI array") << "directUI" << QByteArray("[{}]") << true << "";
    }
    void envelopeParsers()
    {
        QFETCH(QString, parser);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, record);
        // Starts as the wrong answer, so a parser result that never reached verdict would fail the
        // last comparison.
        bool verdict = !ok;
        QCOMPARE(runners().value(parser)(body, &verdict), record);
        QCOMPARE(verdict, ok);
    }

    // Members absent from the reply leave the caller's values in place: id keeps 5 while time goes
    // from 9 to 1. A reused record therefore shows old values, not zeros.
    void missingMembersKeepCallerValues()
    {
        DeviceOpenTime time;
        time.id = 5;
        time.time = 9;
        QVERIFY(JsonUtils::getDeviceOpenTime(R"({"code":1,"data":{"time":1}})", &time));
        QCOMPARE(time.id, 5);
        QCOMPARE(time.time, 1);
        // One element is present beforehand so that appending gives 2 where replacing would give
        // 1.
        QList<DirectUI> list{DirectUI()};
        QVERIFY(JsonUtils::getDirectUIList(R"({"code":1,"data":[{}]})", &list));
        QCOMPARE(list.size(), 2);  // appended, not replaced
    }

    // A version reply's texts reach windows, log lines and an address: a
    // version past the bound refuses the record, leaving it as it was, and
    // notes past theirs are cut (never between the halves of a character).
    void versionReplyBounds_data()
    {
        QTest::addColumn<int>("versionChars");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("notesKept");
        QTest::addColumn<QString>("logged");
        const QString million(1000000, QLatin1Char('n'));
        QTest::newRow("version at the bound")
            << 64 << QStringLiteral("a#b") << true << 3 << QString();
        QTest::newRow("version one past") << 65 << QStringLiteral("a#b") << false << 0
                                          << "version reply refused: a version of 65 characters, "
                                             "at most 64";
        QTest::newRow("version and notes of a million")
            << 1000000 << million << false << 0
            << "version reply refused: a version of 1000000 characters, at most 64";
        QTest::newRow("notes at the bound")
            << 7 << QString(65536, QLatin1Char('n')) << true << 65536 << QString();
        QTest::newRow("notes of a million in one line")
            << 7 << million << true << 65536 << "release notes cut to 65536 of 1000000 characters";
        // Each emoji takes two UTF-16 units, so the notes are 65535 + 4 = 65539 long. A cut at
        // 65536 would split the first emoji, so one unit less is kept; the message still quotes
        // the bound, not the 65535 kept.
        QTest::newRow("cut inside a pair")
            << 7 << QString(65535, QLatin1Char('n')) + QString::fromUtf8("😀😀") << true << 65535
            << "release notes cut to 65536 of 65539 characters";
    }
    void versionReplyBounds()
    {
        QFETCH(int, versionChars);
        QFETCH(QString, notes);
        QFETCH(bool, ok);
        QFETCH(int, notesKept);
        QFETCH(QString, logged);
        QJsonObject data{{QStringLiteral("version"), QString(versionChars, QLatin1Char('9'))},
                         {QStringLiteral("description"), notes}};
        const QByteArray body =
            QJsonDocument(QJsonObject{{QStringLiteral("code"), 1}, {QStringLiteral("data"), data}})
                .toJson(QJsonDocument::Compact);
        VersionInfo info;
        info.version = QStringLiteral("before");
        // Has to be registered before the parser runs. Qt Test fails the function if an announced
        // message never arrives, so this checks the log line as well as hiding it.
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, qPrintable(logged));
        QCOMPARE(JsonUtils::getAppVersion(body, &info), ok);
        if (!ok) {
            QCOMPARE(info.version, QStringLiteral("before"));
            QVERIFY(info.description.isEmpty());
            return;
        }
        QCOMPARE(info.version.size(), versionChars);
        QCOMPARE(info.description, notes.left(notesKept));
    }

    // With data missing, getDevice() logs the reply's own msg after "error:" and fails, so the
    // text announced here has to match the msg in the body.
    void deviceMissingDataLogsMessage()
    {
        Device device;
        QTest::ignoreMessage(QtDebugMsg, "error:no device");
        QVERIFY(!JsonUtils::getDevice(R"({"code":1,"msg":"no device"})", &device));
    }

    void baseMsg_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::newRow("ok") << QByteArray(R"({"code":1,"msg":"fine"})") << 1 << "fine";
        QTest::newRow("empty") << QByteArray() << 0 << "";
        QTest::newRow("array") << QByteArray("[1]") << 0 << "";
        QTest::newRow("types") << QByteArray(R"({"code":"1","msg":2})") << 0 << "";
    }
    void baseMsg()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, msg);
        const HttpResult result = JsonUtils::parseBaseMsg(body);
        QCOMPARE(result.code, code);
        QCOMPARE(result.msg, msg);
        HttpResult other;
        // The first character can stand in for the expected verdict only because no row holds a
        // broken object; a body such as "{" would need its own ok column.
        QCOMPARE(JsonUtils::getHttpResult(body, &other), body.startsWith('{'));
    }

    void google_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        // The first item of the outer array lists the segments, and the first item of each segment
        // is the text taken, so "Hello " and "world" are joined and "Hallo" is ignored.
        QTest::newRow("two segments")
            << QByteArray(R"([[["Hello ","Hallo",null],["world","Welt"]],null,"de"])") << true
            << "Hello world";
        QTest::newRow("string first") << QByteArray(R"([["abc"]])") << true << "keep";
        QTest::newRow("nested too deep") << QByteArray(R"([[[["x"]]]])") << true << "keep";
        // The number adds nothing, but the next segment does, and the result replaces the preset
        // text: "b", not "keepb".
        QTest::newRow("non-string piece") << QByteArray(R"([[[1],["b"]]])") << true << "b";
        QTest::newRow("object") << QByteArray(R"({"a":1})") << true << "keep";
        QTest::newRow("not json") << QByteArray("nope") << false << "keep";
        QTest::newRow("empty") << QByteArray() << false << "keep";
    }
    void google()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        GoogleTranslateResult result;
        result.text = QStringLiteral("keep");
        if (!ok)
            QTest::ignoreMessage(QtDebugMsg, "parse json error");
        QCOMPARE(JsonUtils::getGoogleTranslateResult(body, &result), ok);
        QCOMPARE(result.text, text);
    }

    void baidu_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("isError");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("dst");
        // The 3 between the two objects is skipped, so unlike in getDeviceInfoList() a non-object
        // adds no entry here.
        QTest::newRow("segments") << QByteArray(
            R"({"from":"en","to":"zh","trans_result":[{"src":"a","dst":"甲"},3,{"src":"b","dst":"乙"}]})")
                                  << 0 << ""
                                  << "en"
                                  << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        QTest::newRow("error strings")
            << QByteArray(R"({"error_code":"54001","error_msg":"Invalid Sign"})") << 1 << "54001"
            << "" << QStringList();
        // A textual error_code marks the reply as an error, as in the row above; a numeric one
        // leaves isError at 0 and the code empty.
        QTest::newRow("error number") << QByteArray(R"({"error_code":54001})") << 0 << ""
                                      << "" << QStringList();
        QTest::newRow("dst not string")
            << QByteArray(R"({"trans_result":[{"src":"a","dst":5}]})") << 0 << ""
            << "" << QStringList{QString()};
        QTest::newRow("not json") << QByteArray("x") << 0 << ""
                                  << "" << QStringList();
        QTest::newRow("array") << QByteArray("[]") << 0 << ""
                               << "" << QStringList();
    }
    void baidu()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, isError);
        QFETCH(QString, code);
        QFETCH(QString, from);
        QFETCH(QStringList, dst);
        BaiduTranslateMessage a;
        // Succeeds on each row, even for the body "x" that is not JSON, so a caller has to look at
        // isError and the segments, not at the return value.
        QVERIFY(JsonUtils::getBaiduTranslateMessage(body, &a));
        // One function takes bytes and the other text; running both against the same expectations
        // keeps the two entry points in step.
        const BaiduTranslateMessage b = JsonUtils::jsonParse(QString::fromUtf8(body));
        for (const BaiduTranslateMessage &m : {a, b}) {
            QCOMPARE(m.isError, isError);
            QCOMPARE(m.error_code, code);
            QCOMPARE(m.from, from);
            QStringList got;
            for (const TransResult &t : m.trans_result)
                got.append(t.dst);
            QCOMPARE(got, dst);
        }
    }
};

VOXMIRA_TEST_MAIN(TestJsonUtils)
#include "tst_jsonutils.moc"
