<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutUsDialog1600</name>
    <message>
        <source>About us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本号：</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppAutoRunDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation>开机自启动</translation>
    </message>
    <message>
        <source>For normal use of Voxmira, please set:</source>
        <translation>为了Voxmira正常使用，请设置：</translation>
    </message>
</context>
<context>
    <name>AppGuidanceDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarPhrasesDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeletePopupDialog1600</name>
    <message>
        <source>Delete or not?</source>
        <translation>是否删除？</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExplainDialog1600</name>
    <message>
        <source>Manual</source>
        <translation>设备说明书</translation>
    </message>
</context>
<context>
    <name>FeedbackDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>标题：</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>内容：</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Segoe UI Semibold&apos;; font-size:15px; font-weight:600; font-style:normal;&quot;&gt;
&lt;p style=&quot;-qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px; font-family:&apos;方正兰亭黑简体&apos;; font-size:14px; font-weight:400;&quot;&gt;&lt;br /&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your suggestion could not be sent. Please try again later.</source>
        <translation>您的建议未能发送，请稍后再试。</translation>
    </message>
</context>
<context>
    <name>FloatingBoxDialog</name>
    <message>
        <source>Recognizing...</source>
        <translation>正在识别...</translation>
    </message>
    <message>
        <source>Recognize error!</source>
        <translation>识别出错！</translation>
    </message>
    <message>
        <source>Translating...</source>
        <translation>正在翻译...</translation>
    </message>
    <message>
        <source>Translate error!</source>
        <translation>翻译出错！</translation>
    </message>
    <message>
        <source>Send by Enter key</source>
        <translation>Enter键发送</translation>
    </message>
    <message>
        <source>Send by Space key</source>
        <translation>空格键发送</translation>
    </message>
    <message>
        <source>Automatic sending mode</source>
        <translation>自动发送模式</translation>
    </message>
    <message>
        <source>The window the text was for is closed. The text stays in the box.</source>
        <translation>文字要发往的窗口已关闭，文字留在框中。</translation>
    </message>
    <message>
        <source>The focus moved to another window. The rest of the text stays in the box.</source>
        <translation>焦点已移到其他窗口，其余文字留在框中。</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pls speak!</source>
        <translation>请说话！</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>please speak!</source>
        <translation>请说话！</translation>
    </message>
</context>
<context>
    <name>InputDialog1600</name>
    <message>
        <source>please speak!</source>
        <translation>请说话！</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>can</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Punctuation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support for Click Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InputMenu1Dialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit voice typing</source>
        <translation>退出语音输入</translation>
    </message>
    <message>
        <source>Quick editing keyboard</source>
        <translation>快捷编辑键盘</translation>
    </message>
    <message>
        <source>Remove punctuation</source>
        <translation>去除标点符号</translation>
    </message>
    <message>
        <source>Support click mode</source>
        <translation>单击连续转字</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Select all and copy</source>
        <translation>全选并复制</translation>
    </message>
</context>
<context>
    <name>InputPresenter</name>
    <message>
        <source>The mouse device is being prepared, please wait...</source>
        <translation>鼠标设备正在准备中，请稍候...</translation>
    </message>
    <message>
        <source>The input method (%1) changes typed letters. Switch it to English or off while dictating.</source>
        <translation>输入法（%1）会改变输入的字母，听写时请切换到英文或关闭。</translation>
    </message>
    <message>
        <source>Being identified.</source>
        <translation>正在识别.</translation>
    </message>
    <message>
        <source>Being identified..</source>
        <translation>正在识别..</translation>
    </message>
    <message>
        <source>Being identified...</source>
        <translation>正在识别...</translation>
    </message>
    <message>
        <source>Being identified....</source>
        <translation>正在识别....</translation>
    </message>
    <message>
        <source>&quot;%1&quot; :I didn&apos;t understand you.</source>
        <translation>“%1”：没有听懂您的意思。</translation>
    </message>
    <message>
        <source>Opening...</source>
        <translation>正在打开...</translation>
    </message>
    <message>
        <source>Opening the %1</source>
        <translation>正在打开%1</translation>
    </message>
    <message>
        <source>Checking: tickets from %1 to %2</source>
        <translation>正在查询：%1到%2的车票</translation>
    </message>
    <message>
        <source>Searching:%1</source>
        <translation>正在搜索：%1</translation>
    </message>
    <message>
        <source>Opening the Website...</source>
        <translation>正在打开网站...</translation>
    </message>
    <message>
        <source>Drive %1 does not exist</source>
        <translation>%1盘不存在</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>无法打开%1</translation>
    </message>
    <message>
        <source>The recognition service cannot be reached</source>
        <translation>无法连接语音识别服务</translation>
    </message>
    <message>
        <source>The input method (%1) changes typed letters: the text stays in the box. Switch it to English or off to dictate.</source>
        <translation>输入法（%1）会改变输入的字母，文字已留在框中。听写时请切换到英文或关闭。</translation>
    </message>
    <message>
        <source>The input method did not pass the typed keys on: some of the text may be missing.</source>
        <translation>输入法没有把输入的按键传下去，部分文字可能缺失。</translation>
    </message>
</context>
<context>
    <name>LowbatDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow1600</name>
    <message>
        <source>Custom Setting</source>
        <translation>个性设置</translation>
    </message>
    <message>
        <source>App Setting</source>
        <translation>应用设置</translation>
    </message>
    <message>
        <source>Dev Manage</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Voxmira</source>
        <translation>Voxmira</translation>
    </message>
    <message>
        <source>User language</source>
        <translation>用户语言</translation>
    </message>
    <message>
        <source>Arabic(Egypt)</source>
        <translation>阿拉伯语（埃及）</translation>
    </message>
    <message>
        <source>Arabic(Iraq)</source>
        <translation>阿拉伯语（伊拉克）</translation>
    </message>
    <message>
        <source>Arabic(Israel)</source>
        <translation>阿拉伯语（以色列）</translation>
    </message>
    <message>
        <source>Arabic(Jordan)</source>
        <translation>阿拉伯语（约旦）</translation>
    </message>
    <message>
        <source>Arabic(Kuwait)</source>
        <translation>阿拉伯语（科威特）</translation>
    </message>
    <message>
        <source>Arabic(Lebanon)</source>
        <translation>阿拉伯语（黎巴嫩）</translation>
    </message>
    <message>
        <source>Arabic(Oman)</source>
        <translation>阿拉伯语（阿曼）</translation>
    </message>
    <message>
        <source>Arabic(Qatar)</source>
        <translation>阿拉伯语（卡塔尔）</translation>
    </message>
    <message>
        <source>Arabic(Saudi Arabia)</source>
        <translation>阿拉伯语（沙特阿拉伯）</translation>
    </message>
    <message>
        <source>Arabic(Tunisia)</source>
        <translation>阿拉伯语（突尼斯）</translation>
    </message>
    <message>
        <source>Arabic(United Arab Emirates)</source>
        <translation>阿拉伯语（阿联酋）</translation>
    </message>
    <message>
        <source>Armenian(Armenia)</source>
        <translation>亚美尼亚语（亚美尼亚）</translation>
    </message>
    <message>
        <source>Bengali(Bangladesh)</source>
        <translation>孟加拉语（孟加拉国）</translation>
    </message>
    <message>
        <source>Bulgarian(Bulgaria)</source>
        <translation>保加利亚语（保加利亚）</translation>
    </message>
    <message>
        <source>Cantonese(Simplified, HongKong)</source>
        <translation>粤语（简体，中国香港）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional, HongKong)</source>
        <translation>粤语（繁体，中国香港）</translation>
    </message>
    <message>
        <source>Chinese(Simplified, China)</source>
        <translation>普通话(简体，中国大陆)</translation>
    </message>
    <message>
        <source>Chinese 1(Simplified, China)</source>
        <translation>普通话 1（简体，中国大陆）</translation>
    </message>
    <message>
        <source>Chinese(Traditional, Taiwan)</source>
        <translation>普通话（繁体，中国台湾）</translation>
    </message>
    <message>
        <source>Croatian(Croatia)</source>
        <translation>克罗地亚语（克罗地亚）</translation>
    </message>
    <message>
        <source>Czech(Czech Republic)</source>
        <translation>捷克语（捷克）</translation>
    </message>
    <message>
        <source>Danish(Denmark)</source>
        <translation>丹麦语（丹麦）</translation>
    </message>
    <message>
        <source>Dutch(Netherlands)</source>
        <translation>荷兰语（荷兰）</translation>
    </message>
    <message>
        <source>English(Australia)</source>
        <translation>英语（澳大利亚）</translation>
    </message>
    <message>
        <source>English(Canada)</source>
        <translation>英语（加拿大）</translation>
    </message>
    <message>
        <source>English(India)</source>
        <translation>英语（印度）</translation>
    </message>
    <message>
        <source>English(Kenya)</source>
        <translation>英语（肯尼亚）</translation>
    </message>
    <message>
        <source>English(Nigeria)</source>
        <translation>英语（尼日利亚）</translation>
    </message>
    <message>
        <source>English(South Africa)</source>
        <translation>英语（南非）</translation>
    </message>
    <message>
        <source>English(Tanzania)</source>
        <translation>英语（坦桑尼亚）</translation>
    </message>
    <message>
        <source>English(United Kingdom)</source>
        <translation>英语（英国）</translation>
    </message>
    <message>
        <source>English(United States)</source>
        <translation>英语（美国）</translation>
    </message>
    <message>
        <source>Filipino(Philippines)</source>
        <translation>菲律宾语（菲律宾）</translation>
    </message>
    <message>
        <source>Finnish(Finland)</source>
        <translation>芬兰语（芬兰）</translation>
    </message>
    <message>
        <source>French(France)</source>
        <translation>法语（法国）</translation>
    </message>
    <message>
        <source>German(Germany)</source>
        <translation>德语（德国）</translation>
    </message>
    <message>
        <source>Greek(Greece)</source>
        <translation>希腊语（希腊）</translation>
    </message>
    <message>
        <source>Hebrew(Israel)</source>
        <translation>希伯来语（以色列）</translation>
    </message>
    <message>
        <source>Hindi(India)</source>
        <translation>印地语（印度）</translation>
    </message>
    <message>
        <source>Hungarian(Hungary)</source>
        <translation>匈牙利语（匈牙利）</translation>
    </message>
    <message>
        <source>Icelandic(Iceland)</source>
        <translation>冰岛语（冰岛）</translation>
    </message>
    <message>
        <source>Indonesian(Indonesia)</source>
        <translation>印度尼西亚语（印度尼西亚）</translation>
    </message>
    <message>
        <source>Italian(Italy)</source>
        <translation>意大利语（意大利）</translation>
    </message>
    <message>
        <source>Japanese(Japan)</source>
        <translation>日语（日本）</translation>
    </message>
    <message>
        <source>Khmer(Cambodia)</source>
        <translation>高棉语（柬埔寨）</translation>
    </message>
    <message>
        <source>Korean(South Korea)</source>
        <translation>韩语（韩国）</translation>
    </message>
    <message>
        <source>Latvian(Latvia)</source>
        <translation>拉脱维亚语（拉脱维亚）</translation>
    </message>
    <message>
        <source>Malay(Malaysia)</source>
        <translation>马来语（马来西亚）</translation>
    </message>
    <message>
        <source>Nepali(Nepal)</source>
        <translation>尼泊尔语（尼泊尔）</translation>
    </message>
    <message>
        <source>Norwegian Bokmål(Norway)</source>
        <translation>书面挪威语（挪威）</translation>
    </message>
    <message>
        <source>Polish(Poland)</source>
        <translation>波兰语（波兰）</translation>
    </message>
    <message>
        <source>Portuguese(Brazil)</source>
        <translation>葡萄牙语（巴西）</translation>
    </message>
    <message>
        <source>Portuguese(Portugal)</source>
        <translation>葡萄牙语（葡萄牙）</translation>
    </message>
    <message>
        <source>Romanian(Romania)</source>
        <translation>罗马尼亚语（罗马尼亚）</translation>
    </message>
    <message>
        <source>Russian(Russia)</source>
        <translation>俄语（俄罗斯）</translation>
    </message>
    <message>
        <source>Serbian(Serbia)</source>
        <translation>塞尔维亚语（塞尔维亚）</translation>
    </message>
    <message>
        <source>Sinhala(Sri Lanka)</source>
        <translation>僧伽罗语（斯里兰卡）</translation>
    </message>
    <message>
        <source>Slovak(Slovakia)</source>
        <translation>斯洛伐克语（斯洛伐克）</translation>
    </message>
    <message>
        <source>Slovenian(Slovenia)</source>
        <translation>斯洛文尼亚语（斯洛文尼亚）</translation>
    </message>
    <message>
        <source>Spanish(Argentina)</source>
        <translation>西班牙语（阿根廷）</translation>
    </message>
    <message>
        <source>Spanish(Bolivia)</source>
        <translation>西班牙语（玻利维亚）</translation>
    </message>
    <message>
        <source>Spanish(Chile)</source>
        <translation>西班牙语（智利）</translation>
    </message>
    <message>
        <source>Spanish(Mexico)</source>
        <translation>西班牙语（墨西哥）</translation>
    </message>
    <message>
        <source>Spanish(Peru)</source>
        <translation>西班牙语（秘鲁）</translation>
    </message>
    <message>
        <source>Spanish(Spain)</source>
        <translation>西班牙语（西班牙）</translation>
    </message>
    <message>
        <source>Swahili(Kenya)</source>
        <translation>斯瓦希里语（肯尼亚）</translation>
    </message>
    <message>
        <source>Swahili(Tanzania)</source>
        <translation>斯瓦希里语（坦桑尼亚）</translation>
    </message>
    <message>
        <source>Swedish(Sweden)</source>
        <translation>瑞典语（瑞典）</translation>
    </message>
    <message>
        <source>Tamil(India)</source>
        <translation>泰米尔语（印度）</translation>
    </message>
    <message>
        <source>Tamil(Malaysia)</source>
        <translation>泰米尔语（马来西亚）</translation>
    </message>
    <message>
        <source>Tamil(Sri Lanka)</source>
        <translation>泰米尔语（斯里兰卡）</translation>
    </message>
    <message>
        <source>Thai(Thailand)</source>
        <translation>泰语（泰国）</translation>
    </message>
    <message>
        <source>Turkish(Turkey)</source>
        <translation>土耳其语（土耳其）</translation>
    </message>
    <message>
        <source>Ukrainian(Ukraine)</source>
        <translation>乌克兰语（乌克兰）</translation>
    </message>
    <message>
        <source>Vietnamese(Vietnam)</source>
        <translation>越南语（越南）</translation>
    </message>
    <message>
        <source>Voice translate typing</source>
        <translation>语音翻译转字</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>亚美尼亚语</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>孟加拉语</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亚语</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>粤语（简体）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>粤语（繁体）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>繁体中文</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克罗地亚语</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克语</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麦语</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷兰语</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>菲律宾语</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬兰语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希腊语</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>希伯来语</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>印地语</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利语</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>冰岛语</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印度尼西亚语</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>意大利语</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>高棉语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脱维亚语</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>马来语</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>尼泊尔语</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>书面挪威语</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波兰语</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙语</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>罗马尼亚语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞尔维亚语</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>僧伽罗语</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克语</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛文尼亚语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>斯瓦希里语</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典语</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>泰米尔语</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰语</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其语</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>乌克兰语</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南语</translation>
    </message>
    <message>
        <source>Text translate/TTS</source>
        <translation>划词翻译/朗读</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Search engine</source>
        <translation>搜索引擎</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>网站</translation>
    </message>
    <message>
        <source>Other settings</source>
        <translation>其他设置</translation>
    </message>
    <message>
        <source>Update notice</source>
        <translation>更新提醒</translation>
    </message>
    <message>
        <source>Auto start</source>
        <translation>开机启动</translation>
    </message>
    <message>
        <source>Preference settings</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Mouse Resolution</source>
        <translation>鼠标分辨率</translation>
    </message>
    <message>
        <source>Lighting effects</source>
        <translation>光效</translation>
    </message>
    <message>
        <source>Third party app mic permission</source>
        <translation>第三方应用麦克风权限</translation>
    </message>
    <message>
        <source>Low Voltage</source>
        <translation>低电提醒</translation>
    </message>
    <message>
        <source>震动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>声效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse manual</source>
        <translation>设备说明书</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好设置</translation>
    </message>
    <message>
        <source>Voice typing</source>
        <translation>语音转字</translation>
    </message>
    <message>
        <source>Support click</source>
        <translation>单击连续转字</translation>
    </message>
    <message>
        <source>Voice tranlsate/</source>
        <translation>语音翻译/</translation>
    </message>
    <message>
        <source>Manual send</source>
        <translation>手动发送</translation>
    </message>
    <message>
        <source>Auto send</source>
        <translation>自动发送</translation>
    </message>
    <message>
        <source>Enter key to send</source>
        <translation>Enter键发送</translation>
    </message>
    <message>
        <source>Space key to send</source>
        <translation>空格键发送</translation>
    </message>
    <message>
        <source>Speech effect</source>
        <translation>语音效果</translation>
    </message>
    <message>
        <source>Stabilization</source>
        <translation>稳定</translation>
    </message>
    <message>
        <source>Extremely fast</source>
        <translation>极速</translation>
    </message>
    <message>
        <source>Punctuation</source>
        <translation>标点符号</translation>
    </message>
    <message>
        <source>Remove punctuation</source>
        <translation>去除标点符号</translation>
    </message>
    <message>
        <source>Voice assistant</source>
        <translation>语音助手</translation>
    </message>
    <message>
        <source>Cortana(win10)</source>
        <translation>Cortana(win10)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Network proxy settings</source>
        <translation>网络代理设置</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Area:</source>
        <translation>域：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Show Password</source>
        <translation>显示密码</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Do not use a proxy</source>
        <translation>不使用代理</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTP代理</translation>
    </message>
    <message>
        <source>SOCKS5 proxy</source>
        <translation>SOCKS5代理</translation>
    </message>
    <message>
        <source>Using a browser proxy</source>
        <translation>使用浏览器代理</translation>
    </message>
    <message>
        <source>Offer you quality voice service</source>
        <translation>为您提供优质的语音服务</translation>
    </message>
    <message>
        <source>No data device</source>
        <translation>无数据设备</translation>
    </message>
    <message>
        <source>No audio device</source>
        <translation>无音频设备</translation>
    </message>
    <message>
        <source>No network</source>
        <translation>无网络</translation>
    </message>
    <message>
        <source>Power shortage</source>
        <translation>电量不足</translation>
    </message>
    <message>
        <source>Severe lack of electricity</source>
        <translation>电量严重不足</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>正在充电</translation>
    </message>
    <message>
        <source>Electricity:%1</source>
        <translation>电量：%1</translation>
    </message>
    <message>
        <source>Check Version</source>
        <translation>检查版本</translation>
    </message>
    <message>
        <source>Proxy Settings</source>
        <translation>代理设置</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>关于我们</translation>
    </message>
    <message>
        <source>View Language</source>
        <translation>界面语言</translation>
    </message>
    <message>
        <source>Voice Command</source>
        <translation>命令词</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Pls select command word!</source>
        <translation>请选择命令词！</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Add Command</source>
        <translation>添加命令词</translation>
    </message>
    <message>
        <source>Edit Command</source>
        <translation>编辑命令词</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令词</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>网页</translation>
    </message>
    <message>
        <source>File</source>
        <translation>程序/文件</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>ShortcutKey</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Tips: Please press the shortcut key you want to set!</source>
        <translation>Tips:请依次按下需要设置的快捷键！</translation>
    </message>
    <message>
        <source>Clear Shortcuts</source>
        <translation>清空快捷键</translation>
    </message>
    <message>
        <source>*Command length must be greater than one word!</source>
        <translation>* 命令词长度必须要大于一个字！</translation>
    </message>
    <message>
        <source>*The content must not be empty!</source>
        <translation>* 内容不能为空！</translation>
    </message>
    <message>
        <source>* open data fail!!!</source>
        <translation>* 打开数据失败！！！</translation>
    </message>
    <message>
        <source>* add data fail!!!</source>
        <translation>* 添加数据失败！！！</translation>
    </message>
    <message>
        <source>I want to search</source>
        <translation>我想搜索</translation>
    </message>
    <message>
        <source>work</source>
        <translation>工作目录</translation>
    </message>
    <message>
        <source>check all</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>phone number</source>
        <translation>手机号码</translation>
    </message>
    <message>
        <source>notepad</source>
        <translation>记事本</translation>
    </message>
    <message>
        <source>*There is no such file!</source>
        <translation>*没有这个文件！</translation>
    </message>
    <message>
        <source>*There is no such folder!</source>
        <translation>*没有这个文件夹！</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>端口须为 1 到 65535 之间的数字。</translation>
    </message>
</context>
<context>
    <name>MainWindowPresenter</name>
    <message>
        <source>The receiver is plugged in, please switch the device to 2.4G mode</source>
        <translation>接收器已插入，请将设备切换到2.4G模式</translation>
    </message>
    <message>
        <source>Device has switched to Bluetooth mode, please unplug the receiver or switch back to 2.4G mode</source>
        <translation>设备已切换到蓝牙模式，请拔出接收器或切换回2.4G模式</translation>
    </message>
    <message>
        <source>Device is Connected</source>
        <translation>设备已连接</translation>
    </message>
    <message>
        <source>Device is Disconnected</source>
        <translation>设备已断开</translation>
    </message>
    <message>
        <source>The proxy port must be a number from 1 to 65535. Nothing is sent until it is corrected in the proxy settings.</source>
        <translation>代理端口必须是 1 到 65535 之间的数字。在代理设置中改正之前，不会发送任何内容。</translation>
    </message>
    <message>
        <source>Please Select file</source>
        <translation>请选择文件</translation>
    </message>
    <message>
        <source>Please Select folder</source>
        <translation>请选择文件夹</translation>
    </message>
    <message>
        <source>Settings could not be saved (disk full?); they will be saved later.</source>
        <translation>设置无法保存（磁盘已满？），稍后将自动保存。</translation>
    </message>
</context>
<context>
    <name>MenuDialog1600</name>
    <message>
        <source>Arabic(Egypt)</source>
        <translation>阿拉伯语（埃及）</translation>
    </message>
    <message>
        <source>Arabic(Iraq)</source>
        <translation>阿拉伯语（伊拉克）</translation>
    </message>
    <message>
        <source>Arabic(Israel)</source>
        <translation>阿拉伯语（以色列）</translation>
    </message>
    <message>
        <source>Arabic(Jordan)</source>
        <translation>阿拉伯语（约旦）</translation>
    </message>
    <message>
        <source>Arabic(Kuwait)</source>
        <translation>阿拉伯语（科威特）</translation>
    </message>
    <message>
        <source>Arabic(Lebanon)</source>
        <translation>阿拉伯语（黎巴嫩）</translation>
    </message>
    <message>
        <source>Arabic(Oman)</source>
        <translation>阿拉伯语（阿曼）</translation>
    </message>
    <message>
        <source>Arabic(Qatar)</source>
        <translation>阿拉伯语（卡塔尔）</translation>
    </message>
    <message>
        <source>Arabic(Saudi Arabia)</source>
        <translation>阿拉伯语（沙特阿拉伯）</translation>
    </message>
    <message>
        <source>Arabic(Tunisia)</source>
        <translation>阿拉伯语（突尼斯）</translation>
    </message>
    <message>
        <source>Arabic(United Arab Emirates)</source>
        <translation>阿拉伯语（阿联酋）</translation>
    </message>
    <message>
        <source>Armenian(Armenia)</source>
        <translation>亚美尼亚语（亚美尼亚）</translation>
    </message>
    <message>
        <source>Bengali(Bangladesh)</source>
        <translation>孟加拉语（孟加拉国）</translation>
    </message>
    <message>
        <source>Bulgarian(Bulgaria)</source>
        <translation>保加利亚语（保加利亚）</translation>
    </message>
    <message>
        <source>Cantonese(Simplified, HongKong)</source>
        <translation>粤语（简体，中国香港）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional, HongKong)</source>
        <translation>粤语（繁体，中国香港）</translation>
    </message>
    <message>
        <source>Chinese(Simplified, China)</source>
        <translation>普通话(简体，中国大陆)</translation>
    </message>
    <message>
        <source>Chinese 1(Simplified, China)</source>
        <translation>普通话 1（简体，中国大陆）</translation>
    </message>
    <message>
        <source>Chinese(Traditional, Taiwan)</source>
        <translation>普通话（繁体，中国台湾）</translation>
    </message>
    <message>
        <source>Croatian(Croatia)</source>
        <translation>克罗地亚语（克罗地亚）</translation>
    </message>
    <message>
        <source>Czech(Czech Republic)</source>
        <translation>捷克语（捷克）</translation>
    </message>
    <message>
        <source>Danish(Denmark)</source>
        <translation>丹麦语（丹麦）</translation>
    </message>
    <message>
        <source>Dutch(Netherlands)</source>
        <translation>荷兰语（荷兰）</translation>
    </message>
    <message>
        <source>English(Australia)</source>
        <translation>英语（澳大利亚）</translation>
    </message>
    <message>
        <source>English(Canada)</source>
        <translation>英语（加拿大）</translation>
    </message>
    <message>
        <source>English(India)</source>
        <translation>英语（印度）</translation>
    </message>
    <message>
        <source>English(Kenya)</source>
        <translation>英语（肯尼亚）</translation>
    </message>
    <message>
        <source>English(Nigeria)</source>
        <translation>英语（尼日利亚）</translation>
    </message>
    <message>
        <source>English(South Africa)</source>
        <translation>英语（南非）</translation>
    </message>
    <message>
        <source>English(Tanzania)</source>
        <translation>英语（坦桑尼亚）</translation>
    </message>
    <message>
        <source>English(United Kingdom)</source>
        <translation>英语（英国）</translation>
    </message>
    <message>
        <source>English(United States)</source>
        <translation>英语（美国）</translation>
    </message>
    <message>
        <source>Filipino(Philippines)</source>
        <translation>菲律宾语（菲律宾）</translation>
    </message>
    <message>
        <source>Finnish(Finland)</source>
        <translation>芬兰语（芬兰）</translation>
    </message>
    <message>
        <source>French(France)</source>
        <translation>法语（法国）</translation>
    </message>
    <message>
        <source>German(Germany)</source>
        <translation>德语（德国）</translation>
    </message>
    <message>
        <source>Greek(Greece)</source>
        <translation>希腊语（希腊）</translation>
    </message>
    <message>
        <source>Hebrew(Israel)</source>
        <translation>希伯来语（以色列）</translation>
    </message>
    <message>
        <source>Hindi(India)</source>
        <translation>印地语（印度）</translation>
    </message>
    <message>
        <source>Hungarian(Hungary)</source>
        <translation>匈牙利语（匈牙利）</translation>
    </message>
    <message>
        <source>Icelandic(Iceland)</source>
        <translation>冰岛语（冰岛）</translation>
    </message>
    <message>
        <source>Indonesian(Indonesia)</source>
        <translation>印度尼西亚语（印度尼西亚）</translation>
    </message>
    <message>
        <source>Italian(Italy)</source>
        <translation>意大利语（意大利）</translation>
    </message>
    <message>
        <source>Japanese(Japan)</source>
        <translation>日语（日本）</translation>
    </message>
    <message>
        <source>Khmer(Cambodia)</source>
        <translation>高棉语（柬埔寨）</translation>
    </message>
    <message>
        <source>Korean(South Korea)</source>
        <translation>韩语（韩国）</translation>
    </message>
    <message>
        <source>Latvian(Latvia)</source>
        <translation>拉脱维亚语（拉脱维亚）</translation>
    </message>
    <message>
        <source>Malay(Malaysia)</source>
        <translation>马来语（马来西亚）</translation>
    </message>
    <message>
        <source>Nepali(Nepal)</source>
        <translation>尼泊尔语（尼泊尔）</translation>
    </message>
    <message>
        <source>Norwegian Bokmål(Norway)</source>
        <translation>书面挪威语（挪威）</translation>
    </message>
    <message>
        <source>Polish(Poland)</source>
        <translation>波兰语（波兰）</translation>
    </message>
    <message>
        <source>Portuguese(Brazil)</source>
        <translation>葡萄牙语（巴西）</translation>
    </message>
    <message>
        <source>Portuguese(Portugal)</source>
        <translation>葡萄牙语（葡萄牙）</translation>
    </message>
    <message>
        <source>Romanian(Romania)</source>
        <translation>罗马尼亚语（罗马尼亚）</translation>
    </message>
    <message>
        <source>Russian(Russia)</source>
        <translation>俄语（俄罗斯）</translation>
    </message>
    <message>
        <source>Serbian(Serbia)</source>
        <translation>塞尔维亚语（塞尔维亚）</translation>
    </message>
    <message>
        <source>Sinhala(Sri Lanka)</source>
        <translation>僧伽罗语（斯里兰卡）</translation>
    </message>
    <message>
        <source>Slovak(Slovakia)</source>
        <translation>斯洛伐克语（斯洛伐克）</translation>
    </message>
    <message>
        <source>Slovenian(Slovenia)</source>
        <translation>斯洛文尼亚语（斯洛文尼亚）</translation>
    </message>
    <message>
        <source>Spanish(Argentina)</source>
        <translation>西班牙语（阿根廷）</translation>
    </message>
    <message>
        <source>Spanish(Bolivia)</source>
        <translation>西班牙语（玻利维亚）</translation>
    </message>
    <message>
        <source>Spanish(Chile)</source>
        <translation>西班牙语（智利）</translation>
    </message>
    <message>
        <source>Spanish(Mexico)</source>
        <translation>西班牙语（墨西哥）</translation>
    </message>
    <message>
        <source>Spanish(Peru)</source>
        <translation>西班牙语（秘鲁）</translation>
    </message>
    <message>
        <source>Spanish(Spain)</source>
        <translation>西班牙语（西班牙）</translation>
    </message>
    <message>
        <source>Swahili(Kenya)</source>
        <translation>斯瓦希里语（肯尼亚）</translation>
    </message>
    <message>
        <source>Swahili(Tanzania)</source>
        <translation>斯瓦希里语（坦桑尼亚）</translation>
    </message>
    <message>
        <source>Swedish(Sweden)</source>
        <translation>瑞典语（瑞典）</translation>
    </message>
    <message>
        <source>Tamil(India)</source>
        <translation>泰米尔语（印度）</translation>
    </message>
    <message>
        <source>Tamil(Malaysia)</source>
        <translation>泰米尔语（马来西亚）</translation>
    </message>
    <message>
        <source>Tamil(Sri Lanka)</source>
        <translation>泰米尔语（斯里兰卡）</translation>
    </message>
    <message>
        <source>Thai(Thailand)</source>
        <translation>泰语（泰国）</translation>
    </message>
    <message>
        <source>Turkish(Turkey)</source>
        <translation>土耳其语（土耳其）</translation>
    </message>
    <message>
        <source>Ukrainian(Ukraine)</source>
        <translation>乌克兰语（乌克兰）</translation>
    </message>
    <message>
        <source>Vietnamese(Vietnam)</source>
        <translation>越南语（越南）</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>亚美尼亚语</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>孟加拉语</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亚语</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>粤语（简体）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>粤语（繁体）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>繁体中文</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克罗地亚语</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克语</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麦语</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷兰语</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>菲律宾语</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬兰语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希腊语</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>希伯来语</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>印地语</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利语</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>冰岛语</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印度尼西亚语</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>意大利语</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>高棉语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脱维亚语</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>马来语</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>尼泊尔语</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>书面挪威语</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波兰语</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙语</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>罗马尼亚语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞尔维亚语</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>僧伽罗语</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克语</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛文尼亚语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>斯瓦希里语</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典语</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>泰米尔语</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰语</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其语</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>乌克兰语</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南语</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>反馈</translation>
    </message>
    <message>
        <source>Voxmira</source>
        <translation>Voxmira</translation>
    </message>
    <message>
        <source>App setting</source>
        <translation>应用设置</translation>
    </message>
    <message>
        <source>Custom setting</source>
        <translation>个性设置</translation>
    </message>
    <message>
        <source>Mouse Website</source>
        <translation>厂家网站</translation>
    </message>
    <message>
        <source>User language</source>
        <translation>用户语言</translation>
    </message>
    <message>
        <source>Voice transl typing</source>
        <translation>语音翻译转字</translation>
    </message>
    <message>
        <source>Text transl/TTS</source>
        <translation>划词翻译/朗读</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VOXMIRA</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NoTrayDialog1600</name>
    <message>
        <source>No notification area</source>
        <translation>没有通知区域</translation>
    </message>
    <message>
        <source>Voxmira lives in the notification area (the system tray), and this desktop has none: its icon cannot show.

GNOME gets one with an extension: install the package gnome-shell-extension-appindicator, log in again and switch on &quot;AppIndicator and KStatusNotifierItem Support&quot; in Extensions. Most other desktops have one in their panel.

The icon appears as soon as there is one. Until then the settings window is here, and starting Voxmira again opens it too.</source>
        <translation>Voxmira 位于通知区域（系统托盘）中，而此桌面没有通知区域：它的图标无法显示。

GNOME 可通过扩展获得通知区域：安装软件包 gnome-shell-extension-appindicator，重新登录，然后在“扩展”中启用“AppIndicator and KStatusNotifierItem Support”。其他大多数桌面的面板中都带有通知区域。

一旦有了通知区域，图标就会出现。在此之前，可以在这里打开设置窗口，再次启动 Voxmira 也会打开它。</translation>
    </message>
    <message>
        <source>Open the settings</source>
        <translation>打开设置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>PaddleWordsDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>翻译</translation>
    </message>
    <message>
        <source>Lady</source>
        <translation>女声</translation>
    </message>
    <message>
        <source>Man</source>
        <translation>男声</translation>
    </message>
    <message>
        <source>Loby</source>
        <translation>Loby</translation>
    </message>
    <message>
        <source>Panggu</source>
        <translation>Panggu</translation>
    </message>
</context>
<context>
    <name>QuitDialog1600</name>
    <message>
        <source>Confirm whether to exit?</source>
        <translation>确定是否退出？</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RestDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectionPresenter</name>
    <message>
        <source>The selection is longer than %1 characters: only the first %1 are offered.</source>
        <translation>所选文字超过 %1 个字符：只提供前 %1 个。</translation>
    </message>
</context>
<context>
    <name>SoftKeyboardDialog1600</name>
    <message>
        <source>Quick editing keyboard</source>
        <translation>快捷编辑键盘</translation>
    </message>
</context>
<context>
    <name>StartRefusal</name>
    <message>
        <source>Voxmira cannot start: its lock file
%1
is a link, a folder or another account&apos;s file, so Voxmira cannot tell whether it already runs.

Remove that file, then start Voxmira again.</source>
        <translation>Voxmira 无法启动：它的锁文件
%1
是一个链接、一个文件夹或其他账户的文件，因此 Voxmira 无法判断自己是否已在运行。

请删除该文件，然后重新启动 Voxmira。</translation>
    </message>
    <message>
        <source>Voxmira cannot start: it cannot make its lock file
%1
(%2), so it cannot tell whether it already runs.

Make the folder Voxmira keeps its data in writable, then start Voxmira again.</source>
        <translation>Voxmira 无法启动：它无法创建锁文件
%1
（%2），因此无法判断自己是否已在运行。

请让 Voxmira 存放数据的文件夹可写，然后重新启动 Voxmira。</translation>
    </message>
</context>
<context>
    <name>TextTranslateDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Translate</source>
        <translation>翻译</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>原文：</translation>
    </message>
    <message>
        <source>Translated Text:</source>
        <translation>译文：</translation>
    </message>
    <message>
        <source>Translating...</source>
        <translation>正在翻译...</translation>
    </message>
    <message>
        <source>Translate error!</source>
        <translation>翻译出错！</translation>
    </message>
    <message>
        <source>Copy success!</source>
        <translation>复制成功！</translation>
    </message>
    <message>
        <source>Select all and Copy</source>
        <translation>全选并复制</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>亚美尼亚语</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>孟加拉语</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亚语</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>粤语（简体）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>粤语（繁体）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>繁体中文</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克罗地亚语</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克语</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麦语</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷兰语</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>菲律宾语</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬兰语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希腊语</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>希伯来语</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>印地语</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利语</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>冰岛语</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印度尼西亚语</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>意大利语</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>高棉语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脱维亚语</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>马来语</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>尼泊尔语</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>书面挪威语</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波兰语</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙语</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>罗马尼亚语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞尔维亚语</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>僧伽罗语</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克语</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛文尼亚语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>斯瓦希里语</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典语</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>泰米尔语</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰语</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其语</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>乌克兰语</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南语</translation>
    </message>
</context>
<context>
    <name>UpdateDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本号：</translation>
    </message>
    <message>
        <source>Your Voxmira is already the latest version!</source>
        <translation>您的Voxmira已是最新版本！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>updated immediately</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>talk about later</source>
        <translation>以后再说</translation>
    </message>
    <message>
        <source>Downloading the application...</source>
        <translation>正在下载应用程序...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>UpdatePresenter</name>
    <message>
        <source>The download could not be checked and was deleted.</source>
        <translation>下载的文件无法校验，已删除。</translation>
    </message>
    <message>
        <source>The download did not pass the signature check and was deleted: %1</source>
        <translation>下载的文件未通过签名校验，已删除：%1</translation>
    </message>
    <message>
        <source>No trusted publisher is set for updates: the download was deleted.</source>
        <translation>未设置可信的更新发布者，下载的文件已删除。</translation>
    </message>
    <message>
        <source>This update is an installer for Windows: it cannot be installed on this system.</source>
        <translation>此更新是 Windows 安装程序，无法在本系统上安装。</translation>
    </message>
    <message>
        <source>The update could not be saved: the disk is full.</source>
        <translation>磁盘已满，无法保存更新。</translation>
    </message>
</context>
<context>
    <name>VoxmiraMessageDialog1600</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
