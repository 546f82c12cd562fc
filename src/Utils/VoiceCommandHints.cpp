#include "Utils/LanguageTables.h"

// Example voice commands.
const std::array<VoiceCommandHint, VoiceCommandHintCount> VoiceCommandHints = {{
    {0,
     QStringLiteral(
         "您可以这样说：打开京东网，我想看CCTV6直播，去京东买冰箱，去腾讯视频搜战狼2，帮我订一张深圳飞北海飞机票。")},
    {1,
     QStringLiteral(
         "您可以这样说：百度查查红烧肉怎么做，我想看广东卫视，打开QQ音乐，去腾讯视频搜战狼2，查查去北京动车票。")},
    {2,
     QStringLiteral(
         "您可以这样说：红烧肉怎么做，查查深圳到北京的自驾路线，打开QQ，打开微信，我想看中央六套直播。")},
    {3,
     QStringLiteral(
         "您可以这样说：打开百度，去QQ音乐搜周杰伦的歌，查查去北京的路线，电动汽车为什么环保。")},
    {4, QStringLiteral(
            "您可以这样说：打开我的电脑，打开控制面板，去淘宝搜一下小米手机，查查北海的天气。")},
    {5,
     QStringLiteral(
         "您可以这样说：打开画图工具，打开腾讯视频，去阿里巴巴找电池，深圳到北海银滩的自驾路线。")},
}};
