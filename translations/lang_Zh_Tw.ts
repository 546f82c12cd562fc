<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>AboutUsDialog1600</name>
    <message>
        <source>About us</source>
        <translation>關於我們</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本號：</translation>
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
        <translation>確定</translation>
    </message>
    <message>
        <source>Auto Start</source>
        <translation>開機自啟動</translation>
    </message>
    <message>
        <source>For normal use of Voxmira, please set:</source>
        <translation>為了Voxmira正常使用，請設定：</translation>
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
        <translation>是否刪除？</translation>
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
        <translation>滑鼠說明書</translation>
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
        <translation>標題：</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>內容：</translation>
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
        <translation>您的建議未能傳送，請稍後再試。</translation>
    </message>
</context>
<context>
    <name>FloatingBoxDialog</name>
    <message>
        <source>Recognizing...</source>
        <translation>正在辨識...</translation>
    </message>
    <message>
        <source>Recognize error!</source>
        <translation>辨識出錯！</translation>
    </message>
    <message>
        <source>Translating...</source>
        <translation>正在翻譯...</translation>
    </message>
    <message>
        <source>Translate error!</source>
        <translation>翻譯出錯！</translation>
    </message>
    <message>
        <source>Send by Enter key</source>
        <translation>Enter鍵傳送</translation>
    </message>
    <message>
        <source>Send by Space key</source>
        <translation>空格鍵傳送</translation>
    </message>
    <message>
        <source>Automatic sending mode</source>
        <translation>自動傳送模式</translation>
    </message>
    <message>
        <source>The window the text was for is closed. The text stays in the box.</source>
        <translation>文字要傳送到的視窗已關閉，文字留在框中。</translation>
    </message>
    <message>
        <source>The focus moved to another window. The rest of the text stays in the box.</source>
        <translation>焦點已移到其他視窗，其餘文字留在框中。</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pls speak!</source>
        <translation>請說話！</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>傳送</translation>
    </message>
    <message>
        <source>please speak!</source>
        <translation>請說話！</translation>
    </message>
</context>
<context>
    <name>InputDialog1600</name>
    <message>
        <source>please speak!</source>
        <translation>請說話！</translation>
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
        <translation>結束語音輸入</translation>
    </message>
    <message>
        <source>Quick editing keyboard</source>
        <translation>快捷編輯鍵盤</translation>
    </message>
    <message>
        <source>Remove punctuation</source>
        <translation>去除標點符號</translation>
    </message>
    <message>
        <source>Support click mode</source>
        <translation>單擊連續轉字</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Select all and copy</source>
        <translation>全選並複製</translation>
    </message>
</context>
<context>
    <name>InputPresenter</name>
    <message>
        <source>The mouse device is being prepared, please wait...</source>
        <translation>滑鼠裝置正在準備中，請稍候...</translation>
    </message>
    <message>
        <source>The input method (%1) changes typed letters. Switch it to English or off while dictating.</source>
        <translation>輸入法（%1）會改變輸入的字母，聽寫時請切換到英文或關閉。</translation>
    </message>
    <message>
        <source>Being identified.</source>
        <translation>正在辨識.</translation>
    </message>
    <message>
        <source>Being identified..</source>
        <translation>正在辨識..</translation>
    </message>
    <message>
        <source>Being identified...</source>
        <translation>正在辨識...</translation>
    </message>
    <message>
        <source>Being identified....</source>
        <translation>正在辨識....</translation>
    </message>
    <message>
        <source>&quot;%1&quot; :I didn&apos;t understand you.</source>
        <translation>「%1」：沒有聽懂您的意思。</translation>
    </message>
    <message>
        <source>Opening...</source>
        <translation>正在開啟...</translation>
    </message>
    <message>
        <source>Opening the %1</source>
        <translation>正在開啟%1</translation>
    </message>
    <message>
        <source>Checking: tickets from %1 to %2</source>
        <translation>正在查詢：%1到%2的車票</translation>
    </message>
    <message>
        <source>Searching:%1</source>
        <translation>正在搜尋：%1</translation>
    </message>
    <message>
        <source>Opening the Website...</source>
        <translation>正在開啟網站...</translation>
    </message>
    <message>
        <source>Drive %1 does not exist</source>
        <translation>%1 磁碟機不存在</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>無法開啟%1</translation>
    </message>
    <message>
        <source>The recognition service cannot be reached</source>
        <translation>無法連線語音辨識服務</translation>
    </message>
    <message>
        <source>The input method (%1) changes typed letters: the text stays in the box. Switch it to English or off to dictate.</source>
        <translation>輸入法（%1）會改變輸入的字母，文字已留在框中。聽寫時請切換到英文或關閉。</translation>
    </message>
    <message>
        <source>The input method did not pass the typed keys on: some of the text may be missing.</source>
        <translation>輸入法沒有把輸入的按鍵傳下去，部分文字可能缺失。</translation>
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
        <translation>個性設定</translation>
    </message>
    <message>
        <source>App Setting</source>
        <translation>應用設定</translation>
    </message>
    <message>
        <source>Dev Manage</source>
        <translation>裝置管理</translation>
    </message>
    <message>
        <source>Voxmira</source>
        <translation>Voxmira</translation>
    </message>
    <message>
        <source>User language</source>
        <translation>使用者語言</translation>
    </message>
    <message>
        <source>Arabic(Egypt)</source>
        <translation>阿拉伯語（埃及）</translation>
    </message>
    <message>
        <source>Arabic(Iraq)</source>
        <translation>阿拉伯語（伊拉克）</translation>
    </message>
    <message>
        <source>Arabic(Israel)</source>
        <translation>阿拉伯語（以色列）</translation>
    </message>
    <message>
        <source>Arabic(Jordan)</source>
        <translation>阿拉伯語（約旦）</translation>
    </message>
    <message>
        <source>Arabic(Kuwait)</source>
        <translation>阿拉伯語（科威特）</translation>
    </message>
    <message>
        <source>Arabic(Lebanon)</source>
        <translation>阿拉伯語（黎巴嫩）</translation>
    </message>
    <message>
        <source>Arabic(Oman)</source>
        <translation>阿拉伯語（阿曼）</translation>
    </message>
    <message>
        <source>Arabic(Qatar)</source>
        <translation>阿拉伯語（卡達）</translation>
    </message>
    <message>
        <source>Arabic(Saudi Arabia)</source>
        <translation>阿拉伯語（沙烏地阿拉伯）</translation>
    </message>
    <message>
        <source>Arabic(Tunisia)</source>
        <translation>阿拉伯語（突尼西亞）</translation>
    </message>
    <message>
        <source>Arabic(United Arab Emirates)</source>
        <translation>阿拉伯語（阿拉伯聯合大公國）</translation>
    </message>
    <message>
        <source>Armenian(Armenia)</source>
        <translation>亞美尼亞語（亞美尼亞）</translation>
    </message>
    <message>
        <source>Bengali(Bangladesh)</source>
        <translation>孟加拉語（孟加拉）</translation>
    </message>
    <message>
        <source>Bulgarian(Bulgaria)</source>
        <translation>保加利亞語（保加利亞）</translation>
    </message>
    <message>
        <source>Cantonese(Simplified, HongKong)</source>
        <translation>粵語（簡體，香港）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional, HongKong)</source>
        <translation>粵語（繁體，香港）</translation>
    </message>
    <message>
        <source>Chinese(Simplified, China)</source>
        <translation>普通話(簡體，中國大陸)</translation>
    </message>
    <message>
        <source>Chinese 1(Simplified, China)</source>
        <translation>普通話 1（簡體，中國大陸）</translation>
    </message>
    <message>
        <source>Chinese(Traditional, Taiwan)</source>
        <translation>普通話（繁體，台灣）</translation>
    </message>
    <message>
        <source>Croatian(Croatia)</source>
        <translation>克羅埃西亞語（克羅埃西亞）</translation>
    </message>
    <message>
        <source>Czech(Czech Republic)</source>
        <translation>捷克語（捷克）</translation>
    </message>
    <message>
        <source>Danish(Denmark)</source>
        <translation>丹麥語（丹麥）</translation>
    </message>
    <message>
        <source>Dutch(Netherlands)</source>
        <translation>荷蘭語（荷蘭）</translation>
    </message>
    <message>
        <source>English(Australia)</source>
        <translation>英語（澳洲）</translation>
    </message>
    <message>
        <source>English(Canada)</source>
        <translation>英語（加拿大）</translation>
    </message>
    <message>
        <source>English(India)</source>
        <translation>英語（印度）</translation>
    </message>
    <message>
        <source>English(Kenya)</source>
        <translation>英語（肯亞）</translation>
    </message>
    <message>
        <source>English(Nigeria)</source>
        <translation>英語（奈及利亞）</translation>
    </message>
    <message>
        <source>English(South Africa)</source>
        <translation>英語（南非）</translation>
    </message>
    <message>
        <source>English(Tanzania)</source>
        <translation>英語（坦尚尼亞）</translation>
    </message>
    <message>
        <source>English(United Kingdom)</source>
        <translation>英語（英國）</translation>
    </message>
    <message>
        <source>English(United States)</source>
        <translation>英語（美國）</translation>
    </message>
    <message>
        <source>Filipino(Philippines)</source>
        <translation>菲律賓語（菲律賓）</translation>
    </message>
    <message>
        <source>Finnish(Finland)</source>
        <translation>芬蘭語（芬蘭）</translation>
    </message>
    <message>
        <source>French(France)</source>
        <translation>法語（法國）</translation>
    </message>
    <message>
        <source>German(Germany)</source>
        <translation>德語（德國）</translation>
    </message>
    <message>
        <source>Greek(Greece)</source>
        <translation>希臘語（希臘）</translation>
    </message>
    <message>
        <source>Hebrew(Israel)</source>
        <translation>希伯來語（以色列）</translation>
    </message>
    <message>
        <source>Hindi(India)</source>
        <translation>印地語（印度）</translation>
    </message>
    <message>
        <source>Hungarian(Hungary)</source>
        <translation>匈牙利語（匈牙利）</translation>
    </message>
    <message>
        <source>Icelandic(Iceland)</source>
        <translation>冰島語（冰島）</translation>
    </message>
    <message>
        <source>Indonesian(Indonesia)</source>
        <translation>印尼語（印尼）</translation>
    </message>
    <message>
        <source>Italian(Italy)</source>
        <translation>義大利語（義大利）</translation>
    </message>
    <message>
        <source>Japanese(Japan)</source>
        <translation>日語（日本）</translation>
    </message>
    <message>
        <source>Khmer(Cambodia)</source>
        <translation>高棉語（柬埔寨）</translation>
    </message>
    <message>
        <source>Korean(South Korea)</source>
        <translation>韓語（南韓）</translation>
    </message>
    <message>
        <source>Latvian(Latvia)</source>
        <translation>拉脫維亞語（拉脫維亞）</translation>
    </message>
    <message>
        <source>Malay(Malaysia)</source>
        <translation>馬來語（馬來西亞）</translation>
    </message>
    <message>
        <source>Nepali(Nepal)</source>
        <translation>尼泊爾語（尼泊爾）</translation>
    </message>
    <message>
        <source>Norwegian Bokmål(Norway)</source>
        <translation>書面挪威語（挪威）</translation>
    </message>
    <message>
        <source>Polish(Poland)</source>
        <translation>波蘭語（波蘭）</translation>
    </message>
    <message>
        <source>Portuguese(Brazil)</source>
        <translation>葡萄牙語（巴西）</translation>
    </message>
    <message>
        <source>Portuguese(Portugal)</source>
        <translation>葡萄牙語（葡萄牙）</translation>
    </message>
    <message>
        <source>Romanian(Romania)</source>
        <translation>羅馬尼亞語（羅馬尼亞）</translation>
    </message>
    <message>
        <source>Russian(Russia)</source>
        <translation>俄語（俄羅斯）</translation>
    </message>
    <message>
        <source>Serbian(Serbia)</source>
        <translation>塞爾維亞語（塞爾維亞）</translation>
    </message>
    <message>
        <source>Sinhala(Sri Lanka)</source>
        <translation>僧伽羅語（斯里蘭卡）</translation>
    </message>
    <message>
        <source>Slovak(Slovakia)</source>
        <translation>斯洛伐克語（斯洛伐克）</translation>
    </message>
    <message>
        <source>Slovenian(Slovenia)</source>
        <translation>斯洛維尼亞語（斯洛維尼亞）</translation>
    </message>
    <message>
        <source>Spanish(Argentina)</source>
        <translation>西班牙語（阿根廷）</translation>
    </message>
    <message>
        <source>Spanish(Bolivia)</source>
        <translation>西班牙語（玻利維亞）</translation>
    </message>
    <message>
        <source>Spanish(Chile)</source>
        <translation>西班牙語（智利）</translation>
    </message>
    <message>
        <source>Spanish(Mexico)</source>
        <translation>西班牙語（墨西哥）</translation>
    </message>
    <message>
        <source>Spanish(Peru)</source>
        <translation>西班牙語（秘魯）</translation>
    </message>
    <message>
        <source>Spanish(Spain)</source>
        <translation>西班牙語（西班牙）</translation>
    </message>
    <message>
        <source>Swahili(Kenya)</source>
        <translation>史瓦希里語（肯亞）</translation>
    </message>
    <message>
        <source>Swahili(Tanzania)</source>
        <translation>史瓦希里語（坦尚尼亞）</translation>
    </message>
    <message>
        <source>Swedish(Sweden)</source>
        <translation>瑞典語（瑞典）</translation>
    </message>
    <message>
        <source>Tamil(India)</source>
        <translation>坦米爾語（印度）</translation>
    </message>
    <message>
        <source>Tamil(Malaysia)</source>
        <translation>坦米爾語（馬來西亞）</translation>
    </message>
    <message>
        <source>Tamil(Sri Lanka)</source>
        <translation>坦米爾語（斯里蘭卡）</translation>
    </message>
    <message>
        <source>Thai(Thailand)</source>
        <translation>泰語（泰國）</translation>
    </message>
    <message>
        <source>Turkish(Turkey)</source>
        <translation>土耳其語（土耳其）</translation>
    </message>
    <message>
        <source>Ukrainian(Ukraine)</source>
        <translation>烏克蘭語（烏克蘭）</translation>
    </message>
    <message>
        <source>Vietnamese(Vietnam)</source>
        <translation>越南語（越南）</translation>
    </message>
    <message>
        <source>Voice translate typing</source>
        <translation>語音翻譯轉字</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>亞美尼亞語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>孟加拉語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亞語</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>粵語（簡體）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>粵語（繁體）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克羅埃西亞語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麥語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷蘭語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>菲律賓語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬蘭語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希臘語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>希伯來語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>印地語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>冰島語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印尼語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>義大利語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日語</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>高棉語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脫維亞語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>馬來語</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>尼泊爾語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>書面挪威語</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波蘭語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>羅馬尼亞語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞爾維亞語</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>僧伽羅語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛維尼亞語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>史瓦希里語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>坦米爾語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>烏克蘭語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南語</translation>
    </message>
    <message>
        <source>Text translate/TTS</source>
        <translation>劃詞翻譯/朗讀</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Search engine</source>
        <translation>搜尋引擎</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>網站</translation>
    </message>
    <message>
        <source>Other settings</source>
        <translation>其他設定</translation>
    </message>
    <message>
        <source>Update notice</source>
        <translation>更新提醒</translation>
    </message>
    <message>
        <source>Auto start</source>
        <translation>開機啟動</translation>
    </message>
    <message>
        <source>Preference settings</source>
        <translation>偏好設定</translation>
    </message>
    <message>
        <source>Mouse Resolution</source>
        <translation>滑鼠移動速度</translation>
    </message>
    <message>
        <source>Lighting effects</source>
        <translation>光效</translation>
    </message>
    <message>
        <source>Third party app mic permission</source>
        <translation>第三方應用麥克風許可權</translation>
    </message>
    <message>
        <source>Low Voltage</source>
        <translation>低電量提醒</translation>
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
        <translation>裝置說明書</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>偏好設定</translation>
    </message>
    <message>
        <source>Voice typing</source>
        <translation>語音轉字</translation>
    </message>
    <message>
        <source>Support click</source>
        <translation>單擊連續轉字</translation>
    </message>
    <message>
        <source>Voice tranlsate/</source>
        <translation>語音翻譯/</translation>
    </message>
    <message>
        <source>Manual send</source>
        <translation>手動傳送</translation>
    </message>
    <message>
        <source>Auto send</source>
        <translation>自動傳送</translation>
    </message>
    <message>
        <source>Enter key to send</source>
        <translation>Enter鍵傳送</translation>
    </message>
    <message>
        <source>Space key to send</source>
        <translation>空格鍵傳送</translation>
    </message>
    <message>
        <source>Speech effect</source>
        <translation>語音效果</translation>
    </message>
    <message>
        <source>Stabilization</source>
        <translation>穩定</translation>
    </message>
    <message>
        <source>Extremely fast</source>
        <translation>極速</translation>
    </message>
    <message>
        <source>Punctuation</source>
        <translation>標點符號</translation>
    </message>
    <message>
        <source>Remove punctuation</source>
        <translation>去除標點符號</translation>
    </message>
    <message>
        <source>Voice assistant</source>
        <translation>語音助手</translation>
    </message>
    <message>
        <source>Cortana(win10)</source>
        <translation>Cortana(win10)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Network proxy settings</source>
        <translation>網路代理設定</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>型別：</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>埠：</translation>
    </message>
    <message>
        <source>Area:</source>
        <translation>域：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>使用者名稱：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密碼：</translation>
    </message>
    <message>
        <source>Show Password</source>
        <translation>顯示密碼</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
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
        <translation>使用瀏覽器代理</translation>
    </message>
    <message>
        <source>Offer you quality voice service</source>
        <translation>為您提供優質的語音服務</translation>
    </message>
    <message>
        <source>No data device</source>
        <translation>無資料裝置</translation>
    </message>
    <message>
        <source>No audio device</source>
        <translation>無音訊裝置</translation>
    </message>
    <message>
        <source>No network</source>
        <translation>無網路</translation>
    </message>
    <message>
        <source>Power shortage</source>
        <translation>電量不足</translation>
    </message>
    <message>
        <source>Severe lack of electricity</source>
        <translation>電量嚴重不足</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充電中</translation>
    </message>
    <message>
        <source>Electricity:%1</source>
        <translation>電量：%1</translation>
    </message>
    <message>
        <source>Check Version</source>
        <translation>檢查版本</translation>
    </message>
    <message>
        <source>Proxy Settings</source>
        <translation>代理設定</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>關於我們</translation>
    </message>
    <message>
        <source>View Language</source>
        <translation>介面語言</translation>
    </message>
    <message>
        <source>Voice Command</source>
        <translation>命令詞</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>內容</translation>
    </message>
    <message>
        <source>Pls select command word!</source>
        <translation>請選擇命令詞！</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>Add Command</source>
        <translation>新增命令詞</translation>
    </message>
    <message>
        <source>Edit Command</source>
        <translation>編輯命令詞</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令詞</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>網頁</translation>
    </message>
    <message>
        <source>File</source>
        <translation>軟體/檔案</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>資料夾</translation>
    </message>
    <message>
        <source>ShortcutKey</source>
        <translation>快捷鍵</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>Tips: Please press the shortcut key you want to set!</source>
        <translation>Tips:請依次按下需要設定的快捷鍵！</translation>
    </message>
    <message>
        <source>Clear Shortcuts</source>
        <translation>清空快捷鍵</translation>
    </message>
    <message>
        <source>*Command length must be greater than one word!</source>
        <translation>* 命令詞長度必須要大於一個字！</translation>
    </message>
    <message>
        <source>*The content must not be empty!</source>
        <translation>* 內容不能為空！</translation>
    </message>
    <message>
        <source>* open data fail!!!</source>
        <translation>* 開啟資料失敗！！！</translation>
    </message>
    <message>
        <source>* add data fail!!!</source>
        <translation>* 新增資料失敗！！！</translation>
    </message>
    <message>
        <source>I want to search</source>
        <translation>我想搜尋</translation>
    </message>
    <message>
        <source>work</source>
        <translation>工作目錄</translation>
    </message>
    <message>
        <source>check all</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>phone number</source>
        <translation>手機號碼</translation>
    </message>
    <message>
        <source>notepad</source>
        <translation>記事本</translation>
    </message>
    <message>
        <source>*There is no such file!</source>
        <translation>*沒有這個檔案！</translation>
    </message>
    <message>
        <source>*There is no such folder!</source>
        <translation>*沒有這個資料夾！</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>連接埠須為 1 到 65535 之間的數字。</translation>
    </message>
</context>
<context>
    <name>MainWindowPresenter</name>
    <message>
        <source>The receiver is plugged in, please switch the device to 2.4G mode</source>
        <translation>接收器已插入，請將裝置切換到2.4G模式</translation>
    </message>
    <message>
        <source>Device has switched to Bluetooth mode, please unplug the receiver or switch back to 2.4G mode</source>
        <translation>裝置已切換到藍牙模式，請拔出接收器或切換回2.4G模式</translation>
    </message>
    <message>
        <source>Device is Connected</source>
        <translation>裝置已連線</translation>
    </message>
    <message>
        <source>Device is Disconnected</source>
        <translation>裝置已中斷連線</translation>
    </message>
    <message>
        <source>The proxy port must be a number from 1 to 65535. Nothing is sent until it is corrected in the proxy settings.</source>
        <translation>代理連接埠必須是 1 到 65535 之間的數字。在代理設定中更正之前，不會傳送任何內容。</translation>
    </message>
    <message>
        <source>Please Select file</source>
        <translation>請選擇檔案</translation>
    </message>
    <message>
        <source>Please Select folder</source>
        <translation>請選擇資料夾</translation>
    </message>
    <message>
        <source>Settings could not be saved (disk full?); they will be saved later.</source>
        <translation>設定無法儲存（磁碟已滿？），稍後將自動儲存。</translation>
    </message>
</context>
<context>
    <name>MenuDialog1600</name>
    <message>
        <source>Arabic(Egypt)</source>
        <translation>阿拉伯語（埃及）</translation>
    </message>
    <message>
        <source>Arabic(Iraq)</source>
        <translation>阿拉伯語（伊拉克）</translation>
    </message>
    <message>
        <source>Arabic(Israel)</source>
        <translation>阿拉伯語（以色列）</translation>
    </message>
    <message>
        <source>Arabic(Jordan)</source>
        <translation>阿拉伯語（約旦）</translation>
    </message>
    <message>
        <source>Arabic(Kuwait)</source>
        <translation>阿拉伯語（科威特）</translation>
    </message>
    <message>
        <source>Arabic(Lebanon)</source>
        <translation>阿拉伯語（黎巴嫩）</translation>
    </message>
    <message>
        <source>Arabic(Oman)</source>
        <translation>阿拉伯語（阿曼）</translation>
    </message>
    <message>
        <source>Arabic(Qatar)</source>
        <translation>阿拉伯語（卡達）</translation>
    </message>
    <message>
        <source>Arabic(Saudi Arabia)</source>
        <translation>阿拉伯語（沙烏地阿拉伯）</translation>
    </message>
    <message>
        <source>Arabic(Tunisia)</source>
        <translation>阿拉伯語（突尼西亞）</translation>
    </message>
    <message>
        <source>Arabic(United Arab Emirates)</source>
        <translation>阿拉伯語（阿拉伯聯合大公國）</translation>
    </message>
    <message>
        <source>Armenian(Armenia)</source>
        <translation>亞美尼亞語（亞美尼亞）</translation>
    </message>
    <message>
        <source>Bengali(Bangladesh)</source>
        <translation>孟加拉語（孟加拉）</translation>
    </message>
    <message>
        <source>Bulgarian(Bulgaria)</source>
        <translation>保加利亞語（保加利亞）</translation>
    </message>
    <message>
        <source>Cantonese(Simplified, HongKong)</source>
        <translation>粵語（簡體，香港）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional, HongKong)</source>
        <translation>粵語（繁體，香港）</translation>
    </message>
    <message>
        <source>Chinese(Simplified, China)</source>
        <translation>普通話(簡體，中國大陸)</translation>
    </message>
    <message>
        <source>Chinese 1(Simplified, China)</source>
        <translation>普通話 1（簡體，中國大陸）</translation>
    </message>
    <message>
        <source>Chinese(Traditional, Taiwan)</source>
        <translation>普通話（繁體，台灣）</translation>
    </message>
    <message>
        <source>Croatian(Croatia)</source>
        <translation>克羅埃西亞語（克羅埃西亞）</translation>
    </message>
    <message>
        <source>Czech(Czech Republic)</source>
        <translation>捷克語（捷克）</translation>
    </message>
    <message>
        <source>Danish(Denmark)</source>
        <translation>丹麥語（丹麥）</translation>
    </message>
    <message>
        <source>Dutch(Netherlands)</source>
        <translation>荷蘭語（荷蘭）</translation>
    </message>
    <message>
        <source>English(Australia)</source>
        <translation>英語（澳洲）</translation>
    </message>
    <message>
        <source>English(Canada)</source>
        <translation>英語（加拿大）</translation>
    </message>
    <message>
        <source>English(India)</source>
        <translation>英語（印度）</translation>
    </message>
    <message>
        <source>English(Kenya)</source>
        <translation>英語（肯亞）</translation>
    </message>
    <message>
        <source>English(Nigeria)</source>
        <translation>英語（奈及利亞）</translation>
    </message>
    <message>
        <source>English(South Africa)</source>
        <translation>英語（南非）</translation>
    </message>
    <message>
        <source>English(Tanzania)</source>
        <translation>英語（坦尚尼亞）</translation>
    </message>
    <message>
        <source>English(United Kingdom)</source>
        <translation>英語（英國）</translation>
    </message>
    <message>
        <source>English(United States)</source>
        <translation>英語（美國）</translation>
    </message>
    <message>
        <source>Filipino(Philippines)</source>
        <translation>菲律賓語（菲律賓）</translation>
    </message>
    <message>
        <source>Finnish(Finland)</source>
        <translation>芬蘭語（芬蘭）</translation>
    </message>
    <message>
        <source>French(France)</source>
        <translation>法語（法國）</translation>
    </message>
    <message>
        <source>German(Germany)</source>
        <translation>德語（德國）</translation>
    </message>
    <message>
        <source>Greek(Greece)</source>
        <translation>希臘語（希臘）</translation>
    </message>
    <message>
        <source>Hebrew(Israel)</source>
        <translation>希伯來語（以色列）</translation>
    </message>
    <message>
        <source>Hindi(India)</source>
        <translation>印地語（印度）</translation>
    </message>
    <message>
        <source>Hungarian(Hungary)</source>
        <translation>匈牙利語（匈牙利）</translation>
    </message>
    <message>
        <source>Icelandic(Iceland)</source>
        <translation>冰島語（冰島）</translation>
    </message>
    <message>
        <source>Indonesian(Indonesia)</source>
        <translation>印尼語（印尼）</translation>
    </message>
    <message>
        <source>Italian(Italy)</source>
        <translation>義大利語（義大利）</translation>
    </message>
    <message>
        <source>Japanese(Japan)</source>
        <translation>日語（日本）</translation>
    </message>
    <message>
        <source>Khmer(Cambodia)</source>
        <translation>高棉語（柬埔寨）</translation>
    </message>
    <message>
        <source>Korean(South Korea)</source>
        <translation>韓語（南韓）</translation>
    </message>
    <message>
        <source>Latvian(Latvia)</source>
        <translation>拉脫維亞語（拉脫維亞）</translation>
    </message>
    <message>
        <source>Malay(Malaysia)</source>
        <translation>馬來語（馬來西亞）</translation>
    </message>
    <message>
        <source>Nepali(Nepal)</source>
        <translation>尼泊爾語（尼泊爾）</translation>
    </message>
    <message>
        <source>Norwegian Bokmål(Norway)</source>
        <translation>書面挪威語（挪威）</translation>
    </message>
    <message>
        <source>Polish(Poland)</source>
        <translation>波蘭語（波蘭）</translation>
    </message>
    <message>
        <source>Portuguese(Brazil)</source>
        <translation>葡萄牙語（巴西）</translation>
    </message>
    <message>
        <source>Portuguese(Portugal)</source>
        <translation>葡萄牙語（葡萄牙）</translation>
    </message>
    <message>
        <source>Romanian(Romania)</source>
        <translation>羅馬尼亞語（羅馬尼亞）</translation>
    </message>
    <message>
        <source>Russian(Russia)</source>
        <translation>俄語（俄羅斯）</translation>
    </message>
    <message>
        <source>Serbian(Serbia)</source>
        <translation>塞爾維亞語（塞爾維亞）</translation>
    </message>
    <message>
        <source>Sinhala(Sri Lanka)</source>
        <translation>僧伽羅語（斯里蘭卡）</translation>
    </message>
    <message>
        <source>Slovak(Slovakia)</source>
        <translation>斯洛伐克語（斯洛伐克）</translation>
    </message>
    <message>
        <source>Slovenian(Slovenia)</source>
        <translation>斯洛維尼亞語（斯洛維尼亞）</translation>
    </message>
    <message>
        <source>Spanish(Argentina)</source>
        <translation>西班牙語（阿根廷）</translation>
    </message>
    <message>
        <source>Spanish(Bolivia)</source>
        <translation>西班牙語（玻利維亞）</translation>
    </message>
    <message>
        <source>Spanish(Chile)</source>
        <translation>西班牙語（智利）</translation>
    </message>
    <message>
        <source>Spanish(Mexico)</source>
        <translation>西班牙語（墨西哥）</translation>
    </message>
    <message>
        <source>Spanish(Peru)</source>
        <translation>西班牙語（秘魯）</translation>
    </message>
    <message>
        <source>Spanish(Spain)</source>
        <translation>西班牙語（西班牙）</translation>
    </message>
    <message>
        <source>Swahili(Kenya)</source>
        <translation>史瓦希里語（肯亞）</translation>
    </message>
    <message>
        <source>Swahili(Tanzania)</source>
        <translation>史瓦希里語（坦尚尼亞）</translation>
    </message>
    <message>
        <source>Swedish(Sweden)</source>
        <translation>瑞典語（瑞典）</translation>
    </message>
    <message>
        <source>Tamil(India)</source>
        <translation>坦米爾語（印度）</translation>
    </message>
    <message>
        <source>Tamil(Malaysia)</source>
        <translation>坦米爾語（馬來西亞）</translation>
    </message>
    <message>
        <source>Tamil(Sri Lanka)</source>
        <translation>坦米爾語（斯里蘭卡）</translation>
    </message>
    <message>
        <source>Thai(Thailand)</source>
        <translation>泰語（泰國）</translation>
    </message>
    <message>
        <source>Turkish(Turkey)</source>
        <translation>土耳其語（土耳其）</translation>
    </message>
    <message>
        <source>Ukrainian(Ukraine)</source>
        <translation>烏克蘭語（烏克蘭）</translation>
    </message>
    <message>
        <source>Vietnamese(Vietnam)</source>
        <translation>越南語（越南）</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>亞美尼亞語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>孟加拉語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亞語</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>粵語（簡體）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>粵語（繁體）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克羅埃西亞語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麥語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷蘭語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>菲律賓語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬蘭語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希臘語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>希伯來語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>印地語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>冰島語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印尼語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>義大利語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日語</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>高棉語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脫維亞語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>馬來語</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>尼泊爾語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>書面挪威語</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波蘭語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>羅馬尼亞語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞爾維亞語</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>僧伽羅語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛維尼亞語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>史瓦希里語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>坦米爾語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>烏克蘭語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南語</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>反饋</translation>
    </message>
    <message>
        <source>Voxmira</source>
        <translation>Voxmira</translation>
    </message>
    <message>
        <source>App setting</source>
        <translation>應用設定</translation>
    </message>
    <message>
        <source>Custom setting</source>
        <translation>個性設定</translation>
    </message>
    <message>
        <source>Mouse Website</source>
        <translation>廠家網站</translation>
    </message>
    <message>
        <source>User language</source>
        <translation>使用者語言</translation>
    </message>
    <message>
        <source>Voice transl typing</source>
        <translation>語音翻譯轉字</translation>
    </message>
    <message>
        <source>Text transl/TTS</source>
        <translation>劃詞翻譯/朗讀</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>裝置名稱：</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>語言</translation>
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
        <translation>沒有通知區域</translation>
    </message>
    <message>
        <source>Voxmira lives in the notification area (the system tray), and this desktop has none: its icon cannot show.

GNOME gets one with an extension: install the package gnome-shell-extension-appindicator, log in again and switch on &quot;AppIndicator and KStatusNotifierItem Support&quot; in Extensions. Most other desktops have one in their panel.

The icon appears as soon as there is one. Until then the settings window is here, and starting Voxmira again opens it too.</source>
        <translation>Voxmira 位於通知區域（系統匣）中，而此桌面沒有通知區域：它的圖示無法顯示。

GNOME 可透過擴充功能取得通知區域：安裝套件 gnome-shell-extension-appindicator，重新登入，然後在「擴充功能」中啟用「AppIndicator and KStatusNotifierItem Support」。其他大多數桌面的面板中都有通知區域。

一旦有了通知區域，圖示就會出現。在此之前，可以在這裡開啟設定視窗，再次啟動 Voxmira 也會開啟它。</translation>
    </message>
    <message>
        <source>Open the settings</source>
        <translation>開啟設定</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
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
        <translation>翻譯</translation>
    </message>
    <message>
        <source>Lady</source>
        <translation>女聲</translation>
    </message>
    <message>
        <source>Man</source>
        <translation>男聲</translation>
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
        <translation>確定是否退出？</translation>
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
        <translation>所選文字超過 %1 個字元：只提供前 %1 個。</translation>
    </message>
</context>
<context>
    <name>SoftKeyboardDialog1600</name>
    <message>
        <source>Quick editing keyboard</source>
        <translation>快捷編輯鍵盤</translation>
    </message>
</context>
<context>
    <name>StartRefusal</name>
    <message>
        <source>Voxmira cannot start: its lock file
%1
is a link, a folder or another account&apos;s file, so Voxmira cannot tell whether it already runs.

Remove that file, then start Voxmira again.</source>
        <translation>Voxmira 無法啟動：它的鎖定檔
%1
是一個連結、一個資料夾或其他帳戶的檔案，因此 Voxmira 無法判斷自己是否已在執行。

請刪除該檔案，然後重新啟動 Voxmira。</translation>
    </message>
    <message>
        <source>Voxmira cannot start: it cannot make its lock file
%1
(%2), so it cannot tell whether it already runs.

Make the folder Voxmira keeps its data in writable, then start Voxmira again.</source>
        <translation>Voxmira 無法啟動：它無法建立鎖定檔
%1
（%2），因此無法判斷自己是否已在執行。

請讓 Voxmira 存放資料的資料夾可寫入，然後重新啟動 Voxmira。</translation>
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
        <translation>翻譯</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>原文：</translation>
    </message>
    <message>
        <source>Translated Text:</source>
        <translation>譯文：</translation>
    </message>
    <message>
        <source>Translating...</source>
        <translation>正在翻譯...</translation>
    </message>
    <message>
        <source>Translate error!</source>
        <translation>翻譯出錯！</translation>
    </message>
    <message>
        <source>Copy success!</source>
        <translation>複製成功！</translation>
    </message>
    <message>
        <source>Select all and Copy</source>
        <translation>全選並複製</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>亞美尼亞語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>孟加拉語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亞語</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>粵語（簡體）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>粵語（繁體）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>克羅埃西亞語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>丹麥語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷蘭語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>菲律賓語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬蘭語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希臘語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>希伯來語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>印地語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>冰島語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>印尼語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>義大利語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日語</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>高棉語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>拉脫維亞語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>馬來語</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>尼泊爾語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>書面挪威語</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波蘭語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>葡萄牙語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>羅馬尼亞語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞爾維亞語</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>僧伽羅語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛維尼亞語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>史瓦希里語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>坦米爾語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>烏克蘭語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南語</translation>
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
        <translation>版本號：</translation>
    </message>
    <message>
        <source>Your Voxmira is already the latest version!</source>
        <translation>您的Voxmira已是最新版本！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>updated immediately</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>talk about later</source>
        <translation>以後再說</translation>
    </message>
    <message>
        <source>Downloading the application...</source>
        <translation>正在下載應用程式...</translation>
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
        <translation>下載的檔案無法校驗，已刪除。</translation>
    </message>
    <message>
        <source>The download did not pass the signature check and was deleted: %1</source>
        <translation>下載的檔案未通過簽章校驗，已刪除：%1</translation>
    </message>
    <message>
        <source>No trusted publisher is set for updates: the download was deleted.</source>
        <translation>未設定可信的更新發行者，下載的檔案已刪除。</translation>
    </message>
    <message>
        <source>This update is an installer for Windows: it cannot be installed on this system.</source>
        <translation>此更新是 Windows 安裝程式，無法在本系統上安裝。</translation>
    </message>
    <message>
        <source>The update could not be saved: the disk is full.</source>
        <translation>磁碟已滿，無法儲存更新。</translation>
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
