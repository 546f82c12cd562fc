// The reply parsers: every body a service answers goes through one of them.
#include "FuzzSupport.h"
#include "Utils/JsonUtils.h"

// Gives the same bytes to each parser in turn, so one input exercises them all whatever reply it
// resembles. The results are dropped: a crash or a sanitizer report is what counts as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QByteArray body = FuzzSupport::bytes(data, size);
    HttpResult result;
    JsonUtils::parseBaseMsg(body);
    JsonUtils::getHttpResult(body, &result);
    JsonUtils::envelopeCode(body);
    VersionInfo version;
    JsonUtils::getAppVersion(body, &version);
    JsonUtils::getVersionInfo(body);
    DeviceOpenTime openTime;
    JsonUtils::getDeviceOpenTime(body, &openTime);
    QList<DirectUI> directUi;
    JsonUtils::getDirectUIList(body, &directUi);
    QList<DeviceInfo> infos;
    JsonUtils::getDeviceInfoList(body, &infos);
    Device device;
    // The body builder runs only on a record the parser accepted, so it works on fields taken from
    // the input instead of on defaults.
    if (JsonUtils::getDevice(body, &device))
        JsonUtils::deviceBody(device);
    DeviceRecord record;
    if (JsonUtils::getDeviceRecord(body, &record))
        JsonUtils::deviceRecordBody(record);
    CalendarPhrases phrases;
    JsonUtils::getCalendarPhrases(body, &phrases);
    SemanticParsingResult semantic;
    JsonUtils::getSemanticParsingResult(body, &semantic);
    SemanticKeyword keyword;
    JsonUtils::getSemanticKeyword(body, &keyword);
    IpInfo ip;
    if (JsonUtils::getIpInfo(body, &ip))
        JsonUtils::ipInfoBody(ip);
    GoogleTranslateResult google;
    JsonUtils::getGoogleTranslateResult(body, &google);
    BaiduTranslateMessage baidu;
    JsonUtils::getBaiduTranslateMessage(body, &baidu);
    // This parser takes text, so invalid UTF-8 has already become replacement characters here,
    // while the calls above get raw bytes.
    JsonUtils::jsonParse(QString::fromUtf8(body));
    return 0;
}
