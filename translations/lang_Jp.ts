<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AboutUsDialog1600</name>
    <message>
        <source>About us</source>
        <translation>私達に関して</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>バージョン番号：</translation>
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
        <translation>起動する自己開始</translation>
    </message>
    <message>
        <source>For normal use of Voxmira, please set:</source>
        <translation>Voxmiraのために正常に使って、設けてください：</translation>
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
        <translation>削除しますか？</translation>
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
        <translation>マウスの指示</translation>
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
        <translation>提出する</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>役職：</translation>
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
        <translation>ご意見を送信できませんでした。しばらくしてからもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>FloatingBoxDialog</name>
    <message>
        <source>Recognizing...</source>
        <translation>認識中...</translation>
    </message>
    <message>
        <source>Recognize error!</source>
        <translation>認識エラー！</translation>
    </message>
    <message>
        <source>Translating...</source>
        <translation>翻訳中...</translation>
    </message>
    <message>
        <source>Translate error!</source>
        <translation>翻訳エラー！</translation>
    </message>
    <message>
        <source>Send by Enter key</source>
        <translation>Enterキーで送信</translation>
    </message>
    <message>
        <source>Send by Space key</source>
        <translation>スペースキーで送信</translation>
    </message>
    <message>
        <source>Automatic sending mode</source>
        <translation>自動送信モード</translation>
    </message>
    <message>
        <source>The window the text was for is closed. The text stays in the box.</source>
        <translation>送信先のウィンドウが閉じられました。テキストはボックスに残ります。</translation>
    </message>
    <message>
        <source>The focus moved to another window. The rest of the text stays in the box.</source>
        <translation>フォーカスが別のウィンドウに移りました。残りのテキストはボックスに残ります。</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pls speak!</source>
        <translation>話してください！</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>please speak!</source>
        <translation>話してください！</translation>
    </message>
</context>
<context>
    <name>InputDialog1600</name>
    <message>
        <source>please speak!</source>
        <translation>話してください！</translation>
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
        <translation>音声入力を終了</translation>
    </message>
    <message>
        <source>Quick editing keyboard</source>
        <translation>クイック編集キーボード</translation>
    </message>
    <message>
        <source>Remove punctuation</source>
        <translation>句読点を削除</translation>
    </message>
    <message>
        <source>Support click mode</source>
        <translation>クリックで連続入力</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Select all and copy</source>
        <translation>すべて選択してコピー</translation>
    </message>
</context>
<context>
    <name>InputPresenter</name>
    <message>
        <source>The mouse device is being prepared, please wait...</source>
        <translation>マウスデバイスを準備しています。しばらくお待ちください...</translation>
    </message>
    <message>
        <source>The input method (%1) changes typed letters. Switch it to English or off while dictating.</source>
        <translation>入力メソッド（%1）が文字を変換します。音声入力中は英語に切り替えるかオフにしてください。</translation>
    </message>
    <message>
        <source>Being identified.</source>
        <translation>認識中.</translation>
    </message>
    <message>
        <source>Being identified..</source>
        <translation>認識中..</translation>
    </message>
    <message>
        <source>Being identified...</source>
        <translation>認識中...</translation>
    </message>
    <message>
        <source>Being identified....</source>
        <translation>認識中....</translation>
    </message>
    <message>
        <source>&quot;%1&quot; :I didn&apos;t understand you.</source>
        <translation>「%1」：よく分かりませんでした。</translation>
    </message>
    <message>
        <source>Opening...</source>
        <translation>開いています...</translation>
    </message>
    <message>
        <source>Opening the %1</source>
        <translation>%1を開いています</translation>
    </message>
    <message>
        <source>Checking: tickets from %1 to %2</source>
        <translation>検索中：%1から%2までの切符</translation>
    </message>
    <message>
        <source>Searching:%1</source>
        <translation>検索中：%1</translation>
    </message>
    <message>
        <source>Opening the Website...</source>
        <translation>ウェブサイトを開いています...</translation>
    </message>
    <message>
        <source>Drive %1 does not exist</source>
        <translation>%1 ドライブはありません</translation>
    </message>
    <message>
        <source>Could not open %1</source>
        <translation>%1 を開けませんでした</translation>
    </message>
    <message>
        <source>The recognition service cannot be reached</source>
        <translation>音声認識サービスに接続できません</translation>
    </message>
    <message>
        <source>The input method (%1) changes typed letters: the text stays in the box. Switch it to English or off to dictate.</source>
        <translation>入力メソッド（%1）が文字を変換するので、テキストはボックスに残しました。英語かオフにしてください。</translation>
    </message>
    <message>
        <source>The input method did not pass the typed keys on: some of the text may be missing.</source>
        <translation>入力メソッドが入力したキーを渡しませんでした。テキストの一部が欠けている可能性があります。</translation>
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
        <translation>カスタム設定</translation>
    </message>
    <message>
        <source>App Setting</source>
        <translation>APP設定</translation>
    </message>
    <message>
        <source>Dev Manage</source>
        <translation>設備管理</translation>
    </message>
    <message>
        <source>Voxmira</source>
        <translation>Voxmira</translation>
    </message>
    <message>
        <source>User language</source>
        <translation>ユーザーの言語</translation>
    </message>
    <message>
        <source>Arabic(Egypt)</source>
        <translation>アラビア語（エジプト）</translation>
    </message>
    <message>
        <source>Arabic(Iraq)</source>
        <translation>アラビア語（イラク）</translation>
    </message>
    <message>
        <source>Arabic(Israel)</source>
        <translation>アラビア語（イスラエル）</translation>
    </message>
    <message>
        <source>Arabic(Jordan)</source>
        <translation>アラビア語（ヨルダン）</translation>
    </message>
    <message>
        <source>Arabic(Kuwait)</source>
        <translation>アラビア語（クウェート）</translation>
    </message>
    <message>
        <source>Arabic(Lebanon)</source>
        <translation>アラビア語（レバノン）</translation>
    </message>
    <message>
        <source>Arabic(Oman)</source>
        <translation>アラビア語（オマーン）</translation>
    </message>
    <message>
        <source>Arabic(Qatar)</source>
        <translation>アラビア語（カタール）</translation>
    </message>
    <message>
        <source>Arabic(Saudi Arabia)</source>
        <translation>アラビア語（サウジアラビア）</translation>
    </message>
    <message>
        <source>Arabic(Tunisia)</source>
        <translation>アラビア語（チュニジア）</translation>
    </message>
    <message>
        <source>Arabic(United Arab Emirates)</source>
        <translation>アラビア語（アラブ首長国連邦）</translation>
    </message>
    <message>
        <source>Armenian(Armenia)</source>
        <translation>アルメニア語（アルメニア）</translation>
    </message>
    <message>
        <source>Bengali(Bangladesh)</source>
        <translation>ベンガル語（バングラデシュ）</translation>
    </message>
    <message>
        <source>Bulgarian(Bulgaria)</source>
        <translation>ブルガリア語（ブルガリア）</translation>
    </message>
    <message>
        <source>Cantonese(Simplified, HongKong)</source>
        <translation>広東語（簡体字、香港）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional, HongKong)</source>
        <translation>広東語（繁体字、香港）</translation>
    </message>
    <message>
        <source>Chinese(Simplified, China)</source>
        <translation>中国語（簡体字、中国）</translation>
    </message>
    <message>
        <source>Chinese 1(Simplified, China)</source>
        <translation>中国語 1（簡体字、中国）</translation>
    </message>
    <message>
        <source>Chinese(Traditional, Taiwan)</source>
        <translation>中国語（繁体字、台湾）</translation>
    </message>
    <message>
        <source>Croatian(Croatia)</source>
        <translation>クロアチア語（クロアチア）</translation>
    </message>
    <message>
        <source>Czech(Czech Republic)</source>
        <translation>チェコ語（チェコ）</translation>
    </message>
    <message>
        <source>Danish(Denmark)</source>
        <translation>デンマーク語（デンマーク）</translation>
    </message>
    <message>
        <source>Dutch(Netherlands)</source>
        <translation>オランダ語（オランダ）</translation>
    </message>
    <message>
        <source>English(Australia)</source>
        <translation>英語（オーストラリア）</translation>
    </message>
    <message>
        <source>English(Canada)</source>
        <translation>英語（カナダ）</translation>
    </message>
    <message>
        <source>English(India)</source>
        <translation>英語（インド）</translation>
    </message>
    <message>
        <source>English(Kenya)</source>
        <translation>英語（ケニア）</translation>
    </message>
    <message>
        <source>English(Nigeria)</source>
        <translation>英語（ナイジェリア）</translation>
    </message>
    <message>
        <source>English(South Africa)</source>
        <translation>英語（南アフリカ）</translation>
    </message>
    <message>
        <source>English(Tanzania)</source>
        <translation>英語（タンザニア）</translation>
    </message>
    <message>
        <source>English(United Kingdom)</source>
        <translation>英語（イギリス）</translation>
    </message>
    <message>
        <source>English(United States)</source>
        <translation>英語（アメリカ）</translation>
    </message>
    <message>
        <source>Filipino(Philippines)</source>
        <translation>フィリピン語（フィリピン）</translation>
    </message>
    <message>
        <source>Finnish(Finland)</source>
        <translation>フィンランド語（フィンランド）</translation>
    </message>
    <message>
        <source>French(France)</source>
        <translation>フランス語（フランス）</translation>
    </message>
    <message>
        <source>German(Germany)</source>
        <translation>ドイツ語（ドイツ）</translation>
    </message>
    <message>
        <source>Greek(Greece)</source>
        <translation>ギリシャ語（ギリシャ）</translation>
    </message>
    <message>
        <source>Hebrew(Israel)</source>
        <translation>ヘブライ語（イスラエル）</translation>
    </message>
    <message>
        <source>Hindi(India)</source>
        <translation>ヒンディー語（インド）</translation>
    </message>
    <message>
        <source>Hungarian(Hungary)</source>
        <translation>ハンガリー語（ハンガリー）</translation>
    </message>
    <message>
        <source>Icelandic(Iceland)</source>
        <translation>アイスランド語（アイスランド）</translation>
    </message>
    <message>
        <source>Indonesian(Indonesia)</source>
        <translation>インドネシア語（インドネシア）</translation>
    </message>
    <message>
        <source>Italian(Italy)</source>
        <translation>イタリア語（イタリア）</translation>
    </message>
    <message>
        <source>Japanese(Japan)</source>
        <translation>日本語（日本）</translation>
    </message>
    <message>
        <source>Khmer(Cambodia)</source>
        <translation>クメール語（カンボジア）</translation>
    </message>
    <message>
        <source>Korean(South Korea)</source>
        <translation>韓国語（韓国）</translation>
    </message>
    <message>
        <source>Latvian(Latvia)</source>
        <translation>ラトビア語（ラトビア）</translation>
    </message>
    <message>
        <source>Malay(Malaysia)</source>
        <translation>マレー語（マレーシア）</translation>
    </message>
    <message>
        <source>Nepali(Nepal)</source>
        <translation>ネパール語（ネパール）</translation>
    </message>
    <message>
        <source>Norwegian Bokmål(Norway)</source>
        <translation>ノルウェー語（ブークモール、ノルウェー）</translation>
    </message>
    <message>
        <source>Polish(Poland)</source>
        <translation>ポーランド語（ポーランド）</translation>
    </message>
    <message>
        <source>Portuguese(Brazil)</source>
        <translation>ポルトガル語（ブラジル）</translation>
    </message>
    <message>
        <source>Portuguese(Portugal)</source>
        <translation>ポルトガル語（ポルトガル）</translation>
    </message>
    <message>
        <source>Romanian(Romania)</source>
        <translation>ルーマニア語（ルーマニア）</translation>
    </message>
    <message>
        <source>Russian(Russia)</source>
        <translation>ロシア語（ロシア）</translation>
    </message>
    <message>
        <source>Serbian(Serbia)</source>
        <translation>セルビア語（セルビア）</translation>
    </message>
    <message>
        <source>Sinhala(Sri Lanka)</source>
        <translation>シンハラ語（スリランカ）</translation>
    </message>
    <message>
        <source>Slovak(Slovakia)</source>
        <translation>スロバキア語（スロバキア）</translation>
    </message>
    <message>
        <source>Slovenian(Slovenia)</source>
        <translation>スロベニア語（スロベニア）</translation>
    </message>
    <message>
        <source>Spanish(Argentina)</source>
        <translation>スペイン語（アルゼンチン）</translation>
    </message>
    <message>
        <source>Spanish(Bolivia)</source>
        <translation>スペイン語（ボリビア）</translation>
    </message>
    <message>
        <source>Spanish(Chile)</source>
        <translation>スペイン語（チリ）</translation>
    </message>
    <message>
        <source>Spanish(Mexico)</source>
        <translation>スペイン語（メキシコ）</translation>
    </message>
    <message>
        <source>Spanish(Peru)</source>
        <translation>スペイン語（ペルー）</translation>
    </message>
    <message>
        <source>Spanish(Spain)</source>
        <translation>スペイン語（スペイン）</translation>
    </message>
    <message>
        <source>Swahili(Kenya)</source>
        <translation>スワヒリ語（ケニア）</translation>
    </message>
    <message>
        <source>Swahili(Tanzania)</source>
        <translation>スワヒリ語（タンザニア）</translation>
    </message>
    <message>
        <source>Swedish(Sweden)</source>
        <translation>スウェーデン語（スウェーデン）</translation>
    </message>
    <message>
        <source>Tamil(India)</source>
        <translation>タミル語（インド）</translation>
    </message>
    <message>
        <source>Tamil(Malaysia)</source>
        <translation>タミル語（マレーシア）</translation>
    </message>
    <message>
        <source>Tamil(Sri Lanka)</source>
        <translation>タミル語（スリランカ）</translation>
    </message>
    <message>
        <source>Thai(Thailand)</source>
        <translation>タイ語（タイ）</translation>
    </message>
    <message>
        <source>Turkish(Turkey)</source>
        <translation>トルコ語（トルコ）</translation>
    </message>
    <message>
        <source>Ukrainian(Ukraine)</source>
        <translation>ウクライナ語（ウクライナ）</translation>
    </message>
    <message>
        <source>Vietnamese(Vietnam)</source>
        <translation>ベトナム語（ベトナム）</translation>
    </message>
    <message>
        <source>Voice translate typing</source>
        <translation>音声翻訳</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>アラビア語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>アルメニア語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>ベンガル語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>ブルガリア語</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>広東語（簡体字）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>広東語（繁体字）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>中国語（簡体字）</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>中国語（繁体字）</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>クロアチア語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>チェコ語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>デンマーク語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>オランダ語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>フィリピン語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>フィンランド語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>フランス語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>ドイツ語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>ギリシャ語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>ヘブライ語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>ヒンディー語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>ハンガリー語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>アイスランド語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>インドネシア語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>イタリア語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>クメール語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓国語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>ラトビア語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>マレー語</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>ネパール語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>ノルウェー語（ブークモール）</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>ポーランド語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>ポルトガル語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>ルーマニア語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>セルビア語</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>シンハラ語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>スロバキア語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>スロベニア語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>スペイン語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>スワヒリ語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>スウェーデン語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>タミル語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>タイ語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>トルコ語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>ウクライナ語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>ベトナム語</translation>
    </message>
    <message>
        <source>Text translate/TTS</source>
        <translation>単語の翻訳/読み</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Search engine</source>
        <translation>検索エンジン</translation>
    </message>
    <message>
        <source>Web</source>
        <translation>ウェブサイト</translation>
    </message>
    <message>
        <source>Other settings</source>
        <translation>その他の設定</translation>
    </message>
    <message>
        <source>Update notice</source>
        <translation>お知らせを更新</translation>
    </message>
    <message>
        <source>Auto start</source>
        <translation>起動する</translation>
    </message>
    <message>
        <source>Preference settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Mouse Resolution</source>
        <translation>マウス移動速度</translation>
    </message>
    <message>
        <source>Lighting effects</source>
        <translation>ライト効果</translation>
    </message>
    <message>
        <source>Third party app mic permission</source>
        <translation>サードパーティアプリのマイクのアクセス許可</translation>
    </message>
    <message>
        <source>Low Voltage</source>
        <translation>ローバッテリーリマインダー</translation>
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
        <translation>ネズミ解説</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Voice typing</source>
        <translation>音声翻字</translation>
    </message>
    <message>
        <source>Support click</source>
        <translation>連続単語をクリック</translation>
    </message>
    <message>
        <source>Voice tranlsate/</source>
        <translation>音声翻訳/</translation>
    </message>
    <message>
        <source>Manual send</source>
        <translation>手動で送信</translation>
    </message>
    <message>
        <source>Auto send</source>
        <translation>自動送信</translation>
    </message>
    <message>
        <source>Enter key to send</source>
        <translation>送信するキーを入力してください</translation>
    </message>
    <message>
        <source>Space key to send</source>
        <translation>送るスペースバー</translation>
    </message>
    <message>
        <source>Speech effect</source>
        <translation>音声効果</translation>
    </message>
    <message>
        <source>Stabilization</source>
        <translation>安定している</translation>
    </message>
    <message>
        <source>Extremely fast</source>
        <translation>極端なスピード</translation>
    </message>
    <message>
        <source>Punctuation</source>
        <translation>句読点</translation>
    </message>
    <message>
        <source>Remove punctuation</source>
        <translation>句読点を削除</translation>
    </message>
    <message>
        <source>Voice assistant</source>
        <translation>ボイスアシスタント</translation>
    </message>
    <message>
        <source>Cortana(win10)</source>
        <translation>Cortana(win10)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>決定する</translation>
    </message>
    <message>
        <source>Network proxy settings</source>
        <translation>ネットワークプロキシ設定</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>タイプ：</translation>
    </message>
    <message>
        <source>Address:</source>
        <translation>アドレス:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>ポート:</translation>
    </message>
    <message>
        <source>Area:</source>
        <translation>ドメイン:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード：</translation>
    </message>
    <message>
        <source>Show Password</source>
        <translation>パスワードを表示</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存する</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do not use a proxy</source>
        <translation>プロキシを使用しない</translation>
    </message>
    <message>
        <source>HTTP proxy</source>
        <translation>HTTPプロキシ</translation>
    </message>
    <message>
        <source>SOCKS5 proxy</source>
        <translation>SOCKS 5エージェント</translation>
    </message>
    <message>
        <source>Using a browser proxy</source>
        <translation>ブラウザプロキシを使用する</translation>
    </message>
    <message>
        <source>Offer you quality voice service</source>
        <translation>高品質な音声サービスをお届けします</translation>
    </message>
    <message>
        <source>No data device</source>
        <translation>データデバイスがありません</translation>
    </message>
    <message>
        <source>No audio device</source>
        <translation>オーディオデバイスがありません</translation>
    </message>
    <message>
        <source>No network</source>
        <translation>ネットワークに接続されていません</translation>
    </message>
    <message>
        <source>Power shortage</source>
        <translation>バッテリー残量が少なくなっています</translation>
    </message>
    <message>
        <source>Severe lack of electricity</source>
        <translation>バッテリー残量がほとんどありません</translation>
    </message>
    <message>
        <source>Charging</source>
        <translation>充電中</translation>
    </message>
    <message>
        <source>Electricity:%1</source>
        <translation>バッテリー残量：%1</translation>
    </message>
    <message>
        <source>Check Version</source>
        <translation>バージョンを確認</translation>
    </message>
    <message>
        <source>Proxy Settings</source>
        <translation>プロキシ設定</translation>
    </message>
    <message>
        <source>About Us</source>
        <translation>私達に関して</translation>
    </message>
    <message>
        <source>View Language</source>
        <translation>表示言語</translation>
    </message>
    <message>
        <source>Voice Command</source>
        <translation>命令語</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Pls select command word!</source>
        <translation>命令語を選んでください！</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加する</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除する</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集する</translation>
    </message>
    <message>
        <source>Add Command</source>
        <translation>コマンドワードを追加する</translation>
    </message>
    <message>
        <source>Edit Command</source>
        <translation>コマンドワードを編集</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令語</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Webページ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダ</translation>
    </message>
    <message>
        <source>ShortcutKey</source>
        <translation>ショートカットキー</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Tips: Please press the shortcut key you want to set!</source>
        <translation>ヒント：設定したいショートカットキーを押してください!</translation>
    </message>
    <message>
        <source>Clear Shortcuts</source>
        <translation>空です</translation>
    </message>
    <message>
        <source>*Command length must be greater than one word!</source>
        <translation>*命令語は1語より長くなければなりません！</translation>
    </message>
    <message>
        <source>*The content must not be empty!</source>
        <translation>*コンテンツを空にすることはできません!</translation>
    </message>
    <message>
        <source>* open data fail!!!</source>
        <translation>*データを開けませんでした!</translation>
    </message>
    <message>
        <source>* add data fail!!!</source>
        <translation>*データの追加に失敗しました!</translation>
    </message>
    <message>
        <source>I want to search</source>
        <translation>検索したい</translation>
    </message>
    <message>
        <source>work</source>
        <translation>作業ディレクトリ</translation>
    </message>
    <message>
        <source>check all</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>phone number</source>
        <translation>携帯電話番号</translation>
    </message>
    <message>
        <source>notepad</source>
        <translation>メモ帳</translation>
    </message>
    <message>
        <source>*There is no such file!</source>
        <translation>*そのファイルはありません！</translation>
    </message>
    <message>
        <source>*There is no such folder!</source>
        <translation>*そのフォルダーはありません！</translation>
    </message>
    <message>
        <source>The port must be a number from 1 to 65535.</source>
        <translation>ポートには 1 から 65535 までの数字を入力してください。</translation>
    </message>
</context>
<context>
    <name>MainWindowPresenter</name>
    <message>
        <source>The receiver is plugged in, please switch the device to 2.4G mode</source>
        <translation>レシーバーが接続されています。デバイスを2.4Gモードに切り替えてください</translation>
    </message>
    <message>
        <source>Device has switched to Bluetooth mode, please unplug the receiver or switch back to 2.4G mode</source>
        <translation>デバイスがBluetoothモードに切り替わりました。レシーバーを取り外すか、2.4Gモードに戻してください</translation>
    </message>
    <message>
        <source>Device is Connected</source>
        <translation>デバイスが接続されました</translation>
    </message>
    <message>
        <source>Device is Disconnected</source>
        <translation>デバイスが切断されました</translation>
    </message>
    <message>
        <source>The proxy port must be a number from 1 to 65535. Nothing is sent until it is corrected in the proxy settings.</source>
        <translation>プロキシのポートは 1 から 65535 までの数字でなければなりません。プロキシ設定で修正するまで、何も送信されません。</translation>
    </message>
    <message>
        <source>Please Select file</source>
        <translation>ファイルを選択してください</translation>
    </message>
    <message>
        <source>Please Select folder</source>
        <translation>フォルダを選択してください</translation>
    </message>
    <message>
        <source>Settings could not be saved (disk full?); they will be saved later.</source>
        <translation>設定を保存できません（ディスクがいっぱい？）。後で自動的に保存します。</translation>
    </message>
</context>
<context>
    <name>MenuDialog1600</name>
    <message>
        <source>Arabic(Egypt)</source>
        <translation>アラビア語（エジプト）</translation>
    </message>
    <message>
        <source>Arabic(Iraq)</source>
        <translation>アラビア語（イラク）</translation>
    </message>
    <message>
        <source>Arabic(Israel)</source>
        <translation>アラビア語（イスラエル）</translation>
    </message>
    <message>
        <source>Arabic(Jordan)</source>
        <translation>アラビア語（ヨルダン）</translation>
    </message>
    <message>
        <source>Arabic(Kuwait)</source>
        <translation>アラビア語（クウェート）</translation>
    </message>
    <message>
        <source>Arabic(Lebanon)</source>
        <translation>アラビア語（レバノン）</translation>
    </message>
    <message>
        <source>Arabic(Oman)</source>
        <translation>アラビア語（オマーン）</translation>
    </message>
    <message>
        <source>Arabic(Qatar)</source>
        <translation>アラビア語（カタール）</translation>
    </message>
    <message>
        <source>Arabic(Saudi Arabia)</source>
        <translation>アラビア語（サウジアラビア）</translation>
    </message>
    <message>
        <source>Arabic(Tunisia)</source>
        <translation>アラビア語（チュニジア）</translation>
    </message>
    <message>
        <source>Arabic(United Arab Emirates)</source>
        <translation>アラビア語（アラブ首長国連邦）</translation>
    </message>
    <message>
        <source>Armenian(Armenia)</source>
        <translation>アルメニア語（アルメニア）</translation>
    </message>
    <message>
        <source>Bengali(Bangladesh)</source>
        <translation>ベンガル語（バングラデシュ）</translation>
    </message>
    <message>
        <source>Bulgarian(Bulgaria)</source>
        <translation>ブルガリア語（ブルガリア）</translation>
    </message>
    <message>
        <source>Cantonese(Simplified, HongKong)</source>
        <translation>広東語（簡体字、香港）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional, HongKong)</source>
        <translation>広東語（繁体字、香港）</translation>
    </message>
    <message>
        <source>Chinese(Simplified, China)</source>
        <translation>中国語（簡体字、中国）</translation>
    </message>
    <message>
        <source>Chinese 1(Simplified, China)</source>
        <translation>中国語 1（簡体字、中国）</translation>
    </message>
    <message>
        <source>Chinese(Traditional, Taiwan)</source>
        <translation>中国語（繁体字、台湾）</translation>
    </message>
    <message>
        <source>Croatian(Croatia)</source>
        <translation>クロアチア語（クロアチア）</translation>
    </message>
    <message>
        <source>Czech(Czech Republic)</source>
        <translation>チェコ語（チェコ）</translation>
    </message>
    <message>
        <source>Danish(Denmark)</source>
        <translation>デンマーク語（デンマーク）</translation>
    </message>
    <message>
        <source>Dutch(Netherlands)</source>
        <translation>オランダ語（オランダ）</translation>
    </message>
    <message>
        <source>English(Australia)</source>
        <translation>英語（オーストラリア）</translation>
    </message>
    <message>
        <source>English(Canada)</source>
        <translation>英語（カナダ）</translation>
    </message>
    <message>
        <source>English(India)</source>
        <translation>英語（インド）</translation>
    </message>
    <message>
        <source>English(Kenya)</source>
        <translation>英語（ケニア）</translation>
    </message>
    <message>
        <source>English(Nigeria)</source>
        <translation>英語（ナイジェリア）</translation>
    </message>
    <message>
        <source>English(South Africa)</source>
        <translation>英語（南アフリカ）</translation>
    </message>
    <message>
        <source>English(Tanzania)</source>
        <translation>英語（タンザニア）</translation>
    </message>
    <message>
        <source>English(United Kingdom)</source>
        <translation>英語（イギリス）</translation>
    </message>
    <message>
        <source>English(United States)</source>
        <translation>英語（アメリカ）</translation>
    </message>
    <message>
        <source>Filipino(Philippines)</source>
        <translation>フィリピン語（フィリピン）</translation>
    </message>
    <message>
        <source>Finnish(Finland)</source>
        <translation>フィンランド語（フィンランド）</translation>
    </message>
    <message>
        <source>French(France)</source>
        <translation>フランス語（フランス）</translation>
    </message>
    <message>
        <source>German(Germany)</source>
        <translation>ドイツ語（ドイツ）</translation>
    </message>
    <message>
        <source>Greek(Greece)</source>
        <translation>ギリシャ語（ギリシャ）</translation>
    </message>
    <message>
        <source>Hebrew(Israel)</source>
        <translation>ヘブライ語（イスラエル）</translation>
    </message>
    <message>
        <source>Hindi(India)</source>
        <translation>ヒンディー語（インド）</translation>
    </message>
    <message>
        <source>Hungarian(Hungary)</source>
        <translation>ハンガリー語（ハンガリー）</translation>
    </message>
    <message>
        <source>Icelandic(Iceland)</source>
        <translation>アイスランド語（アイスランド）</translation>
    </message>
    <message>
        <source>Indonesian(Indonesia)</source>
        <translation>インドネシア語（インドネシア）</translation>
    </message>
    <message>
        <source>Italian(Italy)</source>
        <translation>イタリア語（イタリア）</translation>
    </message>
    <message>
        <source>Japanese(Japan)</source>
        <translation>日本語（日本）</translation>
    </message>
    <message>
        <source>Khmer(Cambodia)</source>
        <translation>クメール語（カンボジア）</translation>
    </message>
    <message>
        <source>Korean(South Korea)</source>
        <translation>韓国語（韓国）</translation>
    </message>
    <message>
        <source>Latvian(Latvia)</source>
        <translation>ラトビア語（ラトビア）</translation>
    </message>
    <message>
        <source>Malay(Malaysia)</source>
        <translation>マレー語（マレーシア）</translation>
    </message>
    <message>
        <source>Nepali(Nepal)</source>
        <translation>ネパール語（ネパール）</translation>
    </message>
    <message>
        <source>Norwegian Bokmål(Norway)</source>
        <translation>ノルウェー語（ブークモール、ノルウェー）</translation>
    </message>
    <message>
        <source>Polish(Poland)</source>
        <translation>ポーランド語（ポーランド）</translation>
    </message>
    <message>
        <source>Portuguese(Brazil)</source>
        <translation>ポルトガル語（ブラジル）</translation>
    </message>
    <message>
        <source>Portuguese(Portugal)</source>
        <translation>ポルトガル語（ポルトガル）</translation>
    </message>
    <message>
        <source>Romanian(Romania)</source>
        <translation>ルーマニア語（ルーマニア）</translation>
    </message>
    <message>
        <source>Russian(Russia)</source>
        <translation>ロシア語（ロシア）</translation>
    </message>
    <message>
        <source>Serbian(Serbia)</source>
        <translation>セルビア語（セルビア）</translation>
    </message>
    <message>
        <source>Sinhala(Sri Lanka)</source>
        <translation>シンハラ語（スリランカ）</translation>
    </message>
    <message>
        <source>Slovak(Slovakia)</source>
        <translation>スロバキア語（スロバキア）</translation>
    </message>
    <message>
        <source>Slovenian(Slovenia)</source>
        <translation>スロベニア語（スロベニア）</translation>
    </message>
    <message>
        <source>Spanish(Argentina)</source>
        <translation>スペイン語（アルゼンチン）</translation>
    </message>
    <message>
        <source>Spanish(Bolivia)</source>
        <translation>スペイン語（ボリビア）</translation>
    </message>
    <message>
        <source>Spanish(Chile)</source>
        <translation>スペイン語（チリ）</translation>
    </message>
    <message>
        <source>Spanish(Mexico)</source>
        <translation>スペイン語（メキシコ）</translation>
    </message>
    <message>
        <source>Spanish(Peru)</source>
        <translation>スペイン語（ペルー）</translation>
    </message>
    <message>
        <source>Spanish(Spain)</source>
        <translation>スペイン語（スペイン）</translation>
    </message>
    <message>
        <source>Swahili(Kenya)</source>
        <translation>スワヒリ語（ケニア）</translation>
    </message>
    <message>
        <source>Swahili(Tanzania)</source>
        <translation>スワヒリ語（タンザニア）</translation>
    </message>
    <message>
        <source>Swedish(Sweden)</source>
        <translation>スウェーデン語（スウェーデン）</translation>
    </message>
    <message>
        <source>Tamil(India)</source>
        <translation>タミル語（インド）</translation>
    </message>
    <message>
        <source>Tamil(Malaysia)</source>
        <translation>タミル語（マレーシア）</translation>
    </message>
    <message>
        <source>Tamil(Sri Lanka)</source>
        <translation>タミル語（スリランカ）</translation>
    </message>
    <message>
        <source>Thai(Thailand)</source>
        <translation>タイ語（タイ）</translation>
    </message>
    <message>
        <source>Turkish(Turkey)</source>
        <translation>トルコ語（トルコ）</translation>
    </message>
    <message>
        <source>Ukrainian(Ukraine)</source>
        <translation>ウクライナ語（ウクライナ）</translation>
    </message>
    <message>
        <source>Vietnamese(Vietnam)</source>
        <translation>ベトナム語（ベトナム）</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>アラビア語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>アルメニア語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>ベンガル語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>ブルガリア語</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>広東語（簡体字）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>広東語（繁体字）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>中国語（簡体字）</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>中国語（繁体字）</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>クロアチア語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>チェコ語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>デンマーク語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>オランダ語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>フィリピン語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>フィンランド語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>フランス語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>ドイツ語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>ギリシャ語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>ヘブライ語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>ヒンディー語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>ハンガリー語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>アイスランド語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>インドネシア語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>イタリア語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>クメール語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓国語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>ラトビア語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>マレー語</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>ネパール語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>ノルウェー語（ブークモール）</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>ポーランド語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>ポルトガル語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>ルーマニア語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>セルビア語</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>シンハラ語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>スロバキア語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>スロベニア語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>スペイン語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>スワヒリ語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>スウェーデン語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>タミル語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>タイ語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>トルコ語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>ウクライナ語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>ベトナム語</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Feed</source>
        <translation>ご意見</translation>
    </message>
    <message>
        <source>Voxmira</source>
        <translation>Voxmira</translation>
    </message>
    <message>
        <source>App setting</source>
        <translation>アプリ設定</translation>
    </message>
    <message>
        <source>Custom setting</source>
        <translation>カスタム設定</translation>
    </message>
    <message>
        <source>Mouse Website</source>
        <translation>ウェブサイト</translation>
    </message>
    <message>
        <source>User language</source>
        <translation>ユーザーの言語</translation>
    </message>
    <message>
        <source>Voice transl typing</source>
        <translation>音声翻訳</translation>
    </message>
    <message>
        <source>Text transl/TTS</source>
        <translation>単語の翻訳/読み</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>デバイス名：</translation>
    </message>
    <message>
        <source>Lang</source>
        <translation>言語</translation>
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
        <translation>通知領域がありません</translation>
    </message>
    <message>
        <source>Voxmira lives in the notification area (the system tray), and this desktop has none: its icon cannot show.

GNOME gets one with an extension: install the package gnome-shell-extension-appindicator, log in again and switch on &quot;AppIndicator and KStatusNotifierItem Support&quot; in Extensions. Most other desktops have one in their panel.

The icon appears as soon as there is one. Until then the settings window is here, and starting Voxmira again opens it too.</source>
        <translation>Voxmira は通知領域（システムトレイ）に常駐しますが、このデスクトップには通知領域がないため、アイコンを表示できません。

GNOME では拡張機能で通知領域を追加できます。パッケージ gnome-shell-extension-appindicator をインストールし、ログインし直してから、「拡張機能」で「AppIndicator and KStatusNotifierItem Support」を有効にしてください。ほかの多くのデスクトップでは、パネルに通知領域があります。

通知領域ができると、すぐにアイコンが表示されます。それまでは、ここから設定ウィンドウを開けます。Voxmira をもう一度起動しても開きます。</translation>
    </message>
    <message>
        <source>Open the settings</source>
        <translation>設定を開く</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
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
        <translation>翻訳</translation>
    </message>
    <message>
        <source>Lady</source>
        <translation>女性の声</translation>
    </message>
    <message>
        <source>Man</source>
        <translation>男性の声</translation>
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
        <translation>閉じるかどうか?</translation>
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
        <translation>選択したテキストが %1 文字を超えています：最初の %1 文字だけを使います。</translation>
    </message>
</context>
<context>
    <name>SoftKeyboardDialog1600</name>
    <message>
        <source>Quick editing keyboard</source>
        <translation>クイック編集キーボード</translation>
    </message>
</context>
<context>
    <name>StartRefusal</name>
    <message>
        <source>Voxmira cannot start: its lock file
%1
is a link, a folder or another account&apos;s file, so Voxmira cannot tell whether it already runs.

Remove that file, then start Voxmira again.</source>
        <translation>Voxmira を起動できません。ロックファイル
%1
がリンク、フォルダー、または別のアカウントのファイルのため、Voxmira がすでに実行中かどうか判断できません。

そのファイルを削除してから、Voxmira をもう一度起動してください。</translation>
    </message>
    <message>
        <source>Voxmira cannot start: it cannot make its lock file
%1
(%2), so it cannot tell whether it already runs.

Make the folder Voxmira keeps its data in writable, then start Voxmira again.</source>
        <translation>Voxmira を起動できません。ロックファイル
%1
を作成できません（%2）。そのため、すでに実行中かどうか判断できません。

Voxmira がデータを保存するフォルダーを書き込み可能にしてから、Voxmira をもう一度起動してください。</translation>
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
        <translation>翻訳</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>原文：</translation>
    </message>
    <message>
        <source>Translated Text:</source>
        <translation>訳文：</translation>
    </message>
    <message>
        <source>Translating...</source>
        <translation>翻訳中...</translation>
    </message>
    <message>
        <source>Translate error!</source>
        <translation>翻訳エラー！</translation>
    </message>
    <message>
        <source>Copy success!</source>
        <translation>コピーしました！</translation>
    </message>
    <message>
        <source>Select all and Copy</source>
        <translation>すべて選択してコピー</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Arabic</source>
        <translation>アラビア語</translation>
    </message>
    <message>
        <source>Armenian</source>
        <translation>アルメニア語</translation>
    </message>
    <message>
        <source>Bengali</source>
        <translation>ベンガル語</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>ブルガリア語</translation>
    </message>
    <message>
        <source>Cantonese(Simplified)</source>
        <translation>広東語（簡体字）</translation>
    </message>
    <message>
        <source>Cantonese(Traditional)</source>
        <translation>広東語（繁体字）</translation>
    </message>
    <message>
        <source>Chinese(Simplified)</source>
        <translation>中国語（簡体字）</translation>
    </message>
    <message>
        <source>Chinese(Traditional)</source>
        <translation>中国語（繁体字）</translation>
    </message>
    <message>
        <source>Croatian</source>
        <translation>クロアチア語</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>チェコ語</translation>
    </message>
    <message>
        <source>Danish</source>
        <translation>デンマーク語</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>オランダ語</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英語</translation>
    </message>
    <message>
        <source>Filipino</source>
        <translation>フィリピン語</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>フィンランド語</translation>
    </message>
    <message>
        <source>French</source>
        <translation>フランス語</translation>
    </message>
    <message>
        <source>German</source>
        <translation>ドイツ語</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>ギリシャ語</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>ヘブライ語</translation>
    </message>
    <message>
        <source>Hindi</source>
        <translation>ヒンディー語</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>ハンガリー語</translation>
    </message>
    <message>
        <source>Icelandic</source>
        <translation>アイスランド語</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>インドネシア語</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>イタリア語</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Khmer</source>
        <translation>クメール語</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韓国語</translation>
    </message>
    <message>
        <source>Latvian</source>
        <translation>ラトビア語</translation>
    </message>
    <message>
        <source>Malay</source>
        <translation>マレー語</translation>
    </message>
    <message>
        <source>Nepali</source>
        <translation>ネパール語</translation>
    </message>
    <message>
        <source>Norwegian Bokmål</source>
        <translation>ノルウェー語（ブークモール）</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>ポーランド語</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>ポルトガル語</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>ルーマニア語</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>ロシア語</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>セルビア語</translation>
    </message>
    <message>
        <source>Sinhala</source>
        <translation>シンハラ語</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>スロバキア語</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>スロベニア語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>スペイン語</translation>
    </message>
    <message>
        <source>Swahili</source>
        <translation>スワヒリ語</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>スウェーデン語</translation>
    </message>
    <message>
        <source>Tamil</source>
        <translation>タミル語</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>タイ語</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>トルコ語</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>ウクライナ語</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>ベトナム語</translation>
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
        <translation>バージョン番号：</translation>
    </message>
    <message>
        <source>Your Voxmira is already the latest version!</source>
        <translation>お使いのVoxmiraは最新バージョンです！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>updated immediately</source>
        <translation>今すぐ更新</translation>
    </message>
    <message>
        <source>talk about later</source>
        <translation>後で</translation>
    </message>
    <message>
        <source>Downloading the application...</source>
        <translation>アプリケーションをダウンロードしています...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>ダウンロードしたファイルを検証できなかったため、削除しました。</translation>
    </message>
    <message>
        <source>The download did not pass the signature check and was deleted: %1</source>
        <translation>ダウンロードしたファイルは署名の検証に失敗したため、削除しました：%1</translation>
    </message>
    <message>
        <source>No trusted publisher is set for updates: the download was deleted.</source>
        <translation>信頼する更新の発行元が設定されていないため、ダウンロードしたファイルを削除しました。</translation>
    </message>
    <message>
        <source>This update is an installer for Windows: it cannot be installed on this system.</source>
        <translation>この更新は Windows 用のインストーラーのため、このシステムにはインストールできません。</translation>
    </message>
    <message>
        <source>The update could not be saved: the disk is full.</source>
        <translation>ディスクがいっぱいのため、更新を保存できませんでした。</translation>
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
