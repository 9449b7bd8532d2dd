<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AboutDialog</name>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>Caution: US Federal law restricts this device to sale by or on the order of a physician or clinician.</source>
        <translation>注意：米国連邦法により、本機器の販売は医師もしくは臨床医による販売、またはその指示による販売に限られています。</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>製造業者</translation>
    </message>
    <message>
        <source>Date of
manufacture</source>
        <translation>製造日</translation>
    </message>
    <message>
        <source>Consult
instruction
for use</source>
        <translation>取扱説明書
を参照</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>Authentication Required</source>
        <translation>認証が必要です</translation>
    </message>
    <message>
        <source>The server %1 requires a username and password.</source>
        <translation>サーバー %1 にはユーザー名とパスワードが必要です。</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>パスワード:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>ログイン</translation>
    </message>
</context>
<context>
    <name>AuthorizationWidget</name>
    <message>
        <source>Please log in with your myVANTOREL account</source>
        <translation>myVANTOREL アカウントでログインしてください</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>ユーザー名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>パスワード</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>パスワードをお忘れですか？</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Authorizing...</source>
        <translation>認証しています...</translation>
    </message>
</context>
<context>
    <name>ChangeImplantDialog</name>
    <message>
        <source>Change Implant</source>
        <translation>インプラントの変更</translation>
    </message>
    <message>
        <source>Product line:</source>
        <translation>製品ライン:</translation>
    </message>
    <message>
        <source>Implant model</source>
        <translation>インプラントモデル</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>When you replace an implant, the VANTOREL Guide design will be deleted because it will no longer fit your planning.</source>
        <translation>インプラントを置き換えると、プランニングに合わなくなるため VANTOREL Guide のデザインは削除されます。</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>読み込んでいます...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>インプラントを変更</translation>
    </message>
</context>
<context>
    <name>Core::PathProvider</name>
    <message>
        <source>The folder %1 belongs to another user.</source>
        <translation>フォルダー %1 は別のユーザーのものです。</translation>
    </message>
    <message>
        <source>%1 is not a folder.</source>
        <translation>%1 はフォルダーではありません。</translation>
    </message>
    <message>
        <source>The folder %1 cannot be used: %2.</source>
        <translation>フォルダー %1 を使用できません: %2。</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link of another user.</source>
        <translation>フォルダー %1 は別のユーザーのシンボリックリンクです。</translation>
    </message>
    <message>
        <source>The folder %1 is a symbolic link to a folder of another user.</source>
        <translation>フォルダー %1 は別のユーザーのフォルダーへのシンボリックリンクです。</translation>
    </message>
    <message>
        <source>The folder %1 belongs to the user %2.</source>
        <translation>フォルダー %1 はユーザー %2 のものです。</translation>
    </message>
</context>
<context>
    <name>Core::SingleInstanceController</name>
    <message>
        <source>No runtime folder is set (the variable XDG_RUNTIME_DIR is empty).</source>
        <translation>ランタイムフォルダーが設定されていません (変数 XDG_RUNTIME_DIR が空です)。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>フォルダー %1 は存在しません。</translation>
    </message>
    <message>
        <source>Other users may reach the folder %1: its mode is %2.</source>
        <translation>他のユーザーがフォルダー %1 にアクセスできます (モードは %2 です)。</translation>
    </message>
    <message>
        <source>The folder %1 has the mode %2 instead of 0700.</source>
        <translation>フォルダー %1 のモードが 0700 ではなく %2 です。</translation>
    </message>
    <message>
        <source>The folder %1 lies too deep: the channel&apos;s path in it would be longer than the system allows.</source>
        <translation>フォルダー %1 の階層が深すぎます。その中のチャネルのパスがシステムの上限を超えてしまいます。</translation>
    </message>
    <message>
        <source>The channel could not be opened in the folder %1.</source>
        <translation>フォルダー %1 でチャネルを開けませんでした。</translation>
    </message>
    <message>
        <source>The runtime folder %1 is not an absolute path (the variable XDG_RUNTIME_DIR), so it is not used.</source>
        <translation>ランタイムフォルダー %1 は絶対パスではないため (変数 XDG_RUNTIME_DIR)、使用しません。</translation>
    </message>
</context>
<context>
    <name>EditorApp</name>
    <message>
        <source>The running %1 did not answer, so this request was not handed to it.

It may be busy: wait a moment and try again. If it does not respond at all, close it and start %1 again.</source>
        <translation>実行中の %1 が応答しなかったため、この要求は渡されませんでした。

処理中の可能性があります。しばらく待ってからもう一度お試しください。まったく応答しない場合は、閉じてから %1 をもう一度起動してください。</translation>
    </message>
    <message>
        <source>The arguments are too long to hand to the running %1.</source>
        <translation>引数が長すぎるため、実行中の %1 に渡せません。</translation>
    </message>
    <message>
        <source>%1 cannot start</source>
        <translation>%1 を起動できません</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>%1 cannot start: it cannot keep its files in folders of its own.</source>
        <translation>%1 を起動できません。専用のフォルダーにファイルを保存できません。</translation>
    </message>
    <message>
        <source>%1 does not use a folder that another user made, nor a link that another user made or that leads to another user&apos;s folder: that user could read what %1 keeps there, or replace it.</source>
        <translation>%1 は、他のユーザーが作成したフォルダーや、他のユーザーが作成したリンク、他のユーザーのフォルダーを指すリンクを使用しません。そのユーザーが、%1 がそこに保存する内容を読み取ったり置き換えたりできるためです。</translation>
    </message>
    <message>
        <source>Remove or rename each entry named above, for example by adding &quot;.old&quot; to its name, then start %1 again: it makes its folders anew, for you alone.</source>
        <translation>上に挙げた各項目を削除するか、名前の末尾に「.old」を付けるなどして名前を変更してから、%1 をもう一度起動してください。フォルダーはあなた専用に新しく作成されます。</translation>
    </message>
    <message>
        <source>%1 cannot start: its log cannot be written: %2.

Check that you may write to your data folder and that it has room, then start %1 again.</source>
        <translation>%1 を起動できません。ログを書き込めません: %2。

データフォルダーに書き込めることと空き容量があることを確認してから、%1 をもう一度起動してください。</translation>
    </message>
    <message>
        <source>%1 was started by another user than the one these folders belong to, with that user&apos;s home, as sudo -E or su without &quot;-&quot; do. It makes nothing there, since that user could not use it afterwards. Start %1 as the user named above.</source>
        <translation>%1 は、これらのフォルダーの所有者とは別のユーザーによって、そのユーザーのホームフォルダーを使って起動されました (sudo -E や「-」を付けない su で起動した場合)。そのユーザーが後で使用できなくなるため、そこには何も作成しません。上に挙げたユーザーとして %1 を起動してください。</translation>
    </message>
    <message>
        <source>%1 cannot start: it found no folder of your own for the channel through which a running %1 takes the requests of a second start:

%2</source>
        <translation>%1 を起動できません。実行中の %1 が 2 回目の起動からの要求を受け取る通信チャネルに使える、ユーザー専用のフォルダーが見つかりませんでした:

%2</translation>
    </message>
    <message>
        <source>Give a folder that is open to others or has another mode than 0700 the mode 0700 (in a terminal: chmod 700 and the folder).</source>
        <translation>他のユーザーに開かれているフォルダーや、モードが 0700 ではないフォルダーは、モードを 0700 にしてください (端末で chmod 700 とフォルダーを指定)。</translation>
    </message>
    <message>
        <source>Remove or rename what another user made and what stands in a folder&apos;s place.</source>
        <translation>他のユーザーが作成したものや、フォルダーの場所にあるものは、削除するか名前を変更してください。</translation>
    </message>
    <message>
        <source>Make each folder named above that does not exist.</source>
        <translation>上に挙げたフォルダーのうち、存在しないものを作成してください。</translation>
    </message>
    <message>
        <source>Then start %1 again.</source>
        <translation>その後、%1 をもう一度起動してください。</translation>
    </message>
</context>
<context>
    <name>ImplantCatalog::ChangeImplantController</name>
    <message>
        <source>Loading implants...</source>
        <translation>インプラントを読み込んでいます...</translation>
    </message>
    <message>
        <source>Loading implant model...</source>
        <translation>インプラントモデルを読み込んでいます...</translation>
    </message>
    <message>
        <source>No Implants library service is configured, so no connection was attempted.</source>
        <translation>インプラントライブラリのサービスが設定されていないため、接続は試行されませんでした。</translation>
    </message>
</context>
<context>
    <name>ImplantTile</name>
    <message>
        <source>no preview</source>
        <translation>プレビューなし</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Approve and upload changes in planning to myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;プランニングの変更を承認して myVANTOREL にアップロードします&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Approve &amp;&amp; Upload</source>
        <translation>承認 &amp;&amp; アップロード</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;body&gt;Revert ALL local changes in planning and open version from myVANTOREL&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;body&gt;プランニングのローカルの変更をすべて破棄し、myVANTOREL のバージョンを開きます&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Revert Changes</source>
        <translation>変更を破棄</translation>
    </message>
    <message>
        <source>Save locally for later review</source>
        <translation>後で確認できるようにローカルに保存します</translation>
    </message>
    <message>
        <source>Save Locally</source>
        <translation>ローカルに保存</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直す</translation>
    </message>
    <message>
        <source>Change view layout</source>
        <translation>ビューのレイアウトを変更</translation>
    </message>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Select tool</source>
        <translation>選択ツール</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Zoom tool</source>
        <translation>ズームツール</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>ズーム</translation>
    </message>
    <message>
        <source>Pan tool</source>
        <translation>移動ツール</translation>
    </message>
    <message>
        <source>Pan</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Rotate tool</source>
        <translation>回転ツール</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Measure distance</source>
        <translation>距離を計測</translation>
    </message>
    <message>
        <source>Measure</source>
        <translation>計測</translation>
    </message>
    <message>
        <source>User account</source>
        <translation>ユーザーアカウント</translation>
    </message>
    <message>
        <source>Log in</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Show help information</source>
        <translation>ヘルプを表示</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Welcome to VANTOREL Editor!</source>
        <translation>VANTOREL Editor へようこそ！</translation>
    </message>
    <message>
        <source>This is a desktop application to review, edit and approve a planning proposal prepared by our VANTOREL technicians.</source>
        <translation>VANTOREL の技術者が作成したプランニング案を確認、編集、承認するためのデスクトップアプリケーションです。</translation>
    </message>
    <message>
        <source>Go to the %1 website, choose the planning proposal you would like to review and it will be opened automatically in VANTOREL Editor.</source>
        <translation>%1 のウェブサイトで確認したいプランニング案を選ぶと、VANTOREL Editor で自動的に開きます。</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 を開く</translation>
    </message>
    <message>
        <source>Browse your computer to open a previously archived planning.</source>
        <translation>コンピューター内を参照して、以前にアーカイブしたプランニングを開きます。</translation>
    </message>
    <message>
        <source>Open archived planning</source>
        <translation>アーカイブ済みプランニングを開く</translation>
    </message>
    <message>
        <source>Continue planning review for order &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt;</source>
        <translation>オーダー &lt;font color=&quot;#233f7a&quot;&gt;%1&lt;/font&gt; のプランニングの確認を続ける</translation>
    </message>
    <message>
        <source>Open recent planning</source>
        <translation>最近のプランニングを開く</translation>
    </message>
    <message>
        <source>* Planning saved with your local changes.</source>
        <translation>* ローカルの変更を含めて保存されたプランニングです。</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>プランニングを開いています...</translation>
    </message>
    <message>
        <source>Loading objects...</source>
        <translation>オブジェクトを読み込んでいます...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Switch to view preset Implants</source>
        <translation>表示プリセット「インプラント」に切り替え</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>インプラント</translation>
    </message>
    <message>
        <source>Switch to view preset Esthetics</source>
        <translation>表示プリセット「審美」に切り替え</translation>
    </message>
    <message>
        <source>Esthetics</source>
        <translation>審美</translation>
    </message>
    <message>
        <source>Switch to view preset VANTOREL Guide</source>
        <translation>表示プリセット「VANTOREL Guide」に切り替え</translation>
    </message>
    <message>
        <source>VANTOREL Guide</source>
        <translation>VANTOREL Guide</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by axial slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;アキシャル断面でクリップした 3D ビューに切り替え&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Axial</source>
        <translation>アキシャル</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Switch to 3D view clipped by cross-sectional slice&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;クロスセクション断面でクリップした 3D ビューに切り替え&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Cross-sectional</source>
        <translation>クロスセクション</translation>
    </message>
    <message>
        <source>Brightness Tool</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast Tool</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Instructions for Use</source>
        <translation>取扱説明書</translation>
    </message>
    <message>
        <source>Contact Technical Support</source>
        <translation>テクニカルサポートに問い合わせる</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>3D + Cross-sectional</source>
        <translation>3D + クロスセクション</translation>
    </message>
    <message>
        <source>3D + Axial</source>
        <translation>3D + アキシャル</translation>
    </message>
    <message>
        <source>Axial + Cross-sectional</source>
        <translation>アキシャル + クロスセクション</translation>
    </message>
    <message>
        <source>3D model</source>
        <translation>3D モデル</translation>
    </message>
    <message>
        <source>Panoramic</source>
        <translation>パノラマ</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement2dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>計測「%1」を追加</translation>
    </message>
</context>
<context>
    <name>MeasureTools::Measurement3dCreationTool</name>
    <message>
        <source>adding measurement &quot;%1&quot;</source>
        <translation>計測「%1」を追加</translation>
    </message>
</context>
<context>
    <name>Network::ChunkedUploadRequestHandler</name>
    <message>
        <source>No device to upload</source>
        <translation>アップロードするデータがありません</translation>
    </message>
</context>
<context>
    <name>Network::FileRequestHandler</name>
    <message>
        <source>Cannot %1 the local file &quot;%2&quot;: %3</source>
        <translation>ローカルファイル「%2」で %1 を実行できません: %3</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>シンボリックリンクです</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>別のユーザーのものです</translation>
    </message>
</context>
<context>
    <name>Network::RequestHandler</name>
    <message>
        <source>A request of this handler is already running</source>
        <translation>このハンドラーのリクエストは既に実行中です</translation>
    </message>
    <message>
        <source>Operation canceled</source>
        <translation>操作はキャンセルされました</translation>
    </message>
    <message>
        <source>Only https may be used for host &quot;%1&quot;</source>
        <translation>ホスト「%1」には https のみ使用できます</translation>
    </message>
    <message>
        <source>Unknown request method</source>
        <translation>不明なリクエストメソッドです</translation>
    </message>
    <message>
        <source>The reply&apos;s content type &quot;%1&quot; is not &quot;%2&quot;</source>
        <translation>応答のコンテンツタイプ「%1」が「%2」ではありません</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, and this request follows no redirects</source>
        <translation>応答は「%1」へリダイレクトしていますが、このリクエストはリダイレクトに従いません</translation>
    </message>
    <message>
        <source>The reply redirects to an invalid address</source>
        <translation>応答のリダイレクト先のアドレスが無効です</translation>
    </message>
    <message>
        <source>Too many redirects</source>
        <translation>リダイレクトが多すぎます</translation>
    </message>
    <message>
        <source>The redirect to host &quot;%1&quot; over &quot;%2&quot; is not allowed</source>
        <translation>「%2」経由でのホスト「%1」へのリダイレクトは許可されていません</translation>
    </message>
    <message>
        <source>The reply redirects to &quot;%1&quot;, where the request&apos;s body cannot be sent again</source>
        <translation>応答は「%1」へリダイレクトしていますが、そこへはリクエストの本文を再送信できません</translation>
    </message>
    <message>
        <source>Cannot take the reply</source>
        <translation>応答を受け取れません</translation>
    </message>
    <message>
        <source>The reply is a redirect (HTTP %1) that was not followed</source>
        <translation>応答はリダイレクト (HTTP %1) ですが、リダイレクトに従いませんでした</translation>
    </message>
    <message>
        <source>The transfer timed out: no data for %1 s</source>
        <translation>転送がタイムアウトしました: %1 秒間データがありません</translation>
    </message>
    <message>
        <source>Cannot end the request</source>
        <translation>リクエストを終了できません</translation>
    </message>
</context>
<context>
    <name>NotificationWidget</name>
    <message>
        <source>Backgound operation...</source>
        <translation>バックグラウンド処理中...</translation>
    </message>
</context>
<context>
    <name>OrderApprovedDialog</name>
    <message>
        <source>The planning has been successfully approved.</source>
        <translation>プランニングは正常に承認されました。</translation>
    </message>
    <message>
        <source>  Go to myVANTOREL  </source>
        <translation>  myVANTOREL へ移動  </translation>
    </message>
    <message>
        <source>You will receive an e-mail about the status of your order.</source>
        <translation>オーダーの状況についてはメールでお知らせします。</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Ordering::OrdersManager</name>
    <message>
        <source>Retrieving information about the planning...</source>
        <translation>プランニングの情報を取得しています...</translation>
    </message>
    <message>
        <source>Downloading the planning...</source>
        <translation>プランニングをダウンロードしています...</translation>
    </message>
    <message>
        <source>Uploading the planning...</source>
        <translation>プランニングをアップロードしています...</translation>
    </message>
    <message>
        <source>Approving the planning...</source>
        <translation>プランニングを承認しています...</translation>
    </message>
    <message>
        <source>Synchronizing data with the server...</source>
        <translation>サーバーとデータを同期しています...</translation>
    </message>
</context>
<context>
    <name>ProductInformation</name>
    <message>
        <source>The instructions for use are available in electronic form at &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt;.</source>
        <translation>取扱説明書は電子版を &lt;a href=&apos;https://www.example.com/ifu&apos;&gt;www.example.com/ifu&lt;/a&gt; でご覧いただけます。</translation>
    </message>
    <message>
        <source>Copyright Vantorel Software. All rights reserved.</source>
        <translation>Copyright Vantorel Software. 無断複製・転載を禁じます。</translation>
    </message>
    <message>
        <source>A guided treatment needs the surgical instruments that match the planned implants and the guide: drills, drill stops and the implant drivers of each implant system.</source>
        <translation>ガイド下での治療には、計画したインプラントとガイドに適合する外科用器具（ドリル、ドリルストップ、各インプラントシステムのインプラントドライバー）が必要です。</translation>
    </message>
    <message>
        <source>Please go to myVANTOREL to choose the instruments for this case.</source>
        <translation>myVANTOREL でこの症例の器具を選択してください。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Restart Now</source>
        <translation>今すぐ再起動</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>ログアウト</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>アカウント</translation>
    </message>
    <message>
        <source>Please enter your username and password.</source>
        <translation>ユーザー名とパスワードを入力してください。</translation>
    </message>
    <message>
        <source>There is no connection to the server. Please check your internet connection and try again.</source>
        <translation>サーバーに接続できません。インターネット接続を確認して、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Authorization rejected by the server. Please try again later.</source>
        <translation>サーバーに認証を拒否されました。しばらくしてからもう一度お試しください。</translation>
    </message>
    <message>
        <source>The username or password is incorrect. Please try again.</source>
        <translation>ユーザー名またはパスワードが正しくありません。もう一度お試しください。</translation>
    </message>
    <message>
        <source>change &quot;%1&quot;</source>
        <translation>「%1」を変更</translation>
    </message>
    <message>
        <source>delete item</source>
        <translation>項目を削除</translation>
    </message>
    <message>
        <source>delete measurement &quot;%1&quot;</source>
        <translation>計測「%1」を削除</translation>
    </message>
    <message>
        <source>delete implant &quot;%1&quot;</source>
        <translation>インプラント「%1」を削除</translation>
    </message>
    <message>
        <source>delete &quot;%1&quot;</source>
        <translation>「%1」を削除</translation>
    </message>
    <message>
        <source>delete VANTOREL Guide &quot;%1&quot;</source>
        <translation>VANTOREL Guide「%1」を削除</translation>
    </message>
    <message>
        <source>add item</source>
        <translation>項目を追加</translation>
    </message>
    <message>
        <source>add &quot;%1&quot;</source>
        <translation>「%1」を追加</translation>
    </message>
    <message>
        <source>move measurement point of &quot;%1&quot;</source>
        <translation>計測「%1」の点を移動</translation>
    </message>
    <message>
        <source>set opacity for &quot;%1&quot;</source>
        <translation>「%1」の不透明度を設定</translation>
    </message>
    <message>
        <source>When adjusting the implants, the VANTOREL Guide design will be deleted because it will no longer fit your planning.&lt;br&gt;&lt;br&gt;Are you sure you want to continue?</source>
        <translation>インプラントを調整すると、プランニングに合わなくなるため VANTOREL Guide のデザインは削除されます。&lt;br&gt;&lt;br&gt;続行してもよろしいですか？</translation>
    </message>
    <message>
        <source>Continue editing</source>
        <translation>編集を続ける</translation>
    </message>
    <message>
        <source>transform &quot;%1&quot;</source>
        <translation>「%1」を変形</translation>
    </message>
    <message>
        <source>show &quot;%1&quot;</source>
        <translation>「%1」を表示</translation>
    </message>
    <message>
        <source>hide &quot;%1&quot;</source>
        <translation>「%1」を非表示</translation>
    </message>
    <message>
        <source>add objects</source>
        <translation>オブジェクトを追加</translation>
    </message>
    <message>
        <source>show objects</source>
        <translation>オブジェクトを表示</translation>
    </message>
    <message>
        <source>hide objects</source>
        <translation>オブジェクトを非表示</translation>
    </message>
    <message>
        <source>Collisions</source>
        <translation>衝突</translation>
    </message>
    <message>
        <source>no collisions are present</source>
        <translation>衝突はありません</translation>
    </message>
    <message>
        <source>Show or hide collisions</source>
        <translation>衝突を表示/非表示</translation>
    </message>
    <message>
        <source>Collision</source>
        <translation>衝突</translation>
    </message>
    <message>
        <source>%1 is too close to nerve</source>
        <translation>%1 が神経に近すぎます</translation>
    </message>
    <message>
        <source>%1 is too close to %2</source>
        <translation>%1 が %2 に近すぎます</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Implant %2</source>
        <translation>&lt;b&gt;補綴スペース&lt;/b&gt;が衝突しています：インプラント %1 とインプラント %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Implant %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;補綴スペース&lt;/b&gt;が衝突しています：インプラント %1 と固定スクリュー %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Implant %2</source>
        <translation>&lt;b&gt;補綴スペース&lt;/b&gt;が衝突しています：固定スクリュー %1 とインプラント %2</translation>
    </message>
    <message>
        <source>&lt;b&gt;Restorative space&lt;/b&gt; are collided. Fixation Screw %1 and Fixation Screw %2</source>
        <translation>&lt;b&gt;補綴スペース&lt;/b&gt;が衝突しています：固定スクリュー %1 と固定スクリュー %2</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Selected implant is intended to use with VANTOREL Pilot Guide. Notice that the VANTOREL Guide price may change.&lt;br&gt;&lt;br&gt;Do you want to change to a VANTOREL Pilot Guide?</source>
        <translation>選択したインプラントは VANTOREL Pilot Guide での使用を想定しています。VANTOREL Guide の価格が変わる場合がありますのでご注意ください。&lt;br&gt;&lt;br&gt;VANTOREL Pilot Guide に変更しますか？</translation>
    </message>
    <message>
        <source>Change implant</source>
        <translation>インプラントを変更</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot connect to the Implants library.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はインプラントライブラリに接続できません。&lt;br&gt;&lt;br&gt;インターネット接続を確認するか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>The implant manufacturer no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>インプラントのメーカーはインプラントライブラリにもう存在しません。&lt;br&gt;&lt;br&gt;インプラントを変更するには、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>The implant product line no longer exists in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to change the implant.</source>
        <translation>インプラントの製品ラインはインプラントライブラリにもう存在しません。&lt;br&gt;&lt;br&gt;インプラントを変更するには、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>This Implant cannot be used because there is no realistic representation in the Implants library.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt; to use the implant.</source>
        <translation>インプラントライブラリに実形状のデータがないため、このインプラントは使用できません。&lt;br&gt;&lt;br&gt;このインプラントを使用するには、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant.&lt;br&gt;&lt;br&gt;Please check your internet connection or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はインプラントを変更できません。&lt;br&gt;&lt;br&gt;インターネット接続を確認するか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot change the implant. The implant file contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はインプラントを変更できません。インプラントのファイルに無効なデータが含まれています。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>Updating the Implants library...</source>
        <translation>インプラントライブラリを更新しています...</translation>
    </message>
    <message>
        <source>The Implants library updating failed!</source>
        <translation>インプラントライブラリの更新に失敗しました！</translation>
    </message>
    <message>
        <source>rotate &quot;%1&quot;</source>
        <translation>「%1」を回転</translation>
    </message>
    <message>
        <source>translate &quot;%1&quot;</source>
        <translation>「%1」を移動</translation>
    </message>
    <message>
        <source>Reading the planning...</source>
        <translation>プランニングを読み込んでいます...</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>再試行</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを開けません。サーバーがリクエストを拒否しました。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. An&amp;nbsp;internal&amp;nbsp;error&amp;nbsp;occurred.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを開けません。内部エラーが発生しました。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains images with variable slice distance.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを開けません。プランニングにスライス間隔が一定でない画像が含まれています。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The planning contains invalid data.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを開けません。プランニングに無効なデータが含まれています。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The connection to the server was interrupted.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングをダウンロードできません。サーバーとの接続が中断されました。&lt;br&gt;&lt;br&gt;インターネット接続を確認してもう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングをダウンロードできません。サーバーがリクエストを拒否しました。&lt;br&gt;&lt;br&gt;しばらくしてからもう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning.&lt;br&gt;&lt;br&gt;Please check available space on your hard drive or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングをダウンロードできません。&lt;br&gt;&lt;br&gt;ハードディスクの空き容量を確認するか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. An internal error occurred.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングをダウンロードできません。内部エラーが発生しました。&lt;br&gt;&lt;br&gt;しばらくしてからもう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>The planning has modifications on your computer.&lt;br&gt;&lt;br&gt;Do you want to cancel ALL your changes and open the planning proposal from our VANTOREL technician?</source>
        <translation>このプランニングはお使いのコンピューター上で変更されています。&lt;br&gt;&lt;br&gt;変更をすべて破棄して、VANTOREL の技術者によるプランニング案を開きますか？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>No</source>
        <translation>いいえ</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save changes to the planning locally on your computer.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングの変更をコンピューターにローカル保存できません。&lt;br&gt;&lt;br&gt;もう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>The planning has been modified.&lt;br&gt;&lt;br&gt;Do you want to save your changes locally on your computer?</source>
        <translation>プランニングが変更されました。&lt;br&gt;&lt;br&gt;変更をコンピューターにローカル保存しますか？</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t save</source>
        <translation>保存しない</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server is unavailable.&lt;br&gt;&lt;br&gt;Please check your internet connection and try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを承認してアップロードできません。サーバーを利用できません。&lt;br&gt;&lt;br&gt;インターネット接続を確認してもう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. The server rejected the request.&lt;br&gt;&lt;br&gt;Please try again later or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを承認してアップロードできません。サーバーがリクエストを拒否しました。&lt;br&gt;&lt;br&gt;しばらくしてからもう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot approve and upload the planning. An internal error occurred in the application.&lt;br&gt;&lt;br&gt;Please try again or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを承認してアップロードできません。アプリケーションで内部エラーが発生しました。&lt;br&gt;&lt;br&gt;もう一度お試しいただくか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>The planning has already been approved.&lt;br&gt;&lt;br&gt;Please go to &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; and check the status of your order.</source>
        <translation>このプランニングは既に承認されています。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; でオーダーの状況をご確認ください。</translation>
    </message>
    <message>
        <source>You are going to approve the current planning.&lt;br&gt;&lt;br&gt;This action will send it to Guide Production and cannot be cancelled when approval process is finished.&lt;br&gt;&lt;br&gt;Do you want to continue?</source>
        <translation>現在のプランニングを承認しようとしています。&lt;br&gt;&lt;br&gt;この操作によりプランニングはガイド製作に送られ、承認処理の完了後は取り消せません。&lt;br&gt;&lt;br&gt;続行しますか？</translation>
    </message>
    <message>
        <source>Approve</source>
        <translation>承認</translation>
    </message>
    <message>
        <source>The approval is in progress.&lt;br&gt;If you close the application the upload will be canceled and the order will not be approved.&lt;br&gt;&lt;br&gt;Do you want to close the application?</source>
        <translation>承認処理中です。&lt;br&gt;アプリケーションを閉じるとアップロードはキャンセルされ、オーダーは承認されません。&lt;br&gt;&lt;br&gt;アプリケーションを閉じますか？</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Opening the planning...</source>
        <translation>プランニングを開いています...</translation>
    </message>
    <message>
        <source>Saving the planning...</source>
        <translation>プランニングを保存しています...</translation>
    </message>
    <message>
        <source>The upload is in progress. The planning will be approved when upload is finished.</source>
        <translation>アップロード中です。アップロードが完了するとプランニングは承認されます。</translation>
    </message>
    <message>
        <source>The planning contains invalid panoramic curve. Panoramic and Cross-sectional views will be disabled.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>プランニングに無効なパノラマ曲線が含まれています。パノラマビューとクロスセクションビューは無効になります。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>Open Archived Planning</source>
        <translation>アーカイブ済みプランニングを開く</translation>
    </message>
    <message>
        <source>VANTOREL files (*.%1)</source>
        <translation>VANTOREL ファイル (*.%1)</translation>
    </message>
    <message>
        <source>Implants</source>
        <translation>インプラント</translation>
    </message>
    <message>
        <source>no implants are present</source>
        <translation>インプラントはありません</translation>
    </message>
    <message>
        <source>Show or hide implants and fixation screws</source>
        <translation>インプラントと固定スクリューを表示/非表示</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>計測</translation>
    </message>
    <message>
        <source>no measurements are present</source>
        <translation>計測はありません</translation>
    </message>
    <message>
        <source>Show or hide measurements</source>
        <translation>計測を表示/非表示</translation>
    </message>
    <message>
        <source>You need to restart VANTOREL Editor before the language change will take effect.

Do you want to restart now?</source>
        <translation>言語の変更を有効にするには VANTOREL Editor を再起動する必要があります。

今すぐ再起動しますか？</translation>
    </message>
    <message>
        <source>An Error has occurred during translation change.&lt;br&gt;&lt;br&gt;Please &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>言語の変更中にエラーが発生しました。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot be launched. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor を起動できません。グラフィックシステムが最小要件を満たしていません。&lt;br&gt;&lt;br&gt;ビデオカードのドライバーを更新するか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor will be terminated. The graphics system does not support minimal requirements.&lt;br&gt;&lt;br&gt;Please update your video card drivers or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor を終了します。グラフィックシステムが最小要件を満たしていません。&lt;br&gt;&lt;br&gt;ビデオカードのドライバーを更新するか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>Archived Planning %1</source>
        <translation>アーカイブ済みプランニング %1</translation>
    </message>
    <message>
        <source>The archived planning is opened in read only mode.</source>
        <translation>アーカイブ済みプランニングを読み取り専用で開いています。</translation>
    </message>
    <message>
        <source>DEMO %1</source>
        <translation>デモ %1</translation>
    </message>
    <message>
        <source>Try VANTOREL Editor by using our DEMO planning.&lt;br&gt;&lt;br&gt;Please, be aware that it is not possible to save changes, upload to </source>
        <translation>デモ用プランニングで VANTOREL Editor をお試しください。&lt;br&gt;&lt;br&gt;このデモ用プランニングでは、変更の保存、</translation>
    </message>
    <message>
        <source> and receive the VANTOREL Guide for this DEMO planning.</source>
        <translation> へのアップロード、VANTOREL Guide の受け取りはできませんのでご了承ください。</translation>
    </message>
    <message>
        <source>Measurement %1</source>
        <translation>計測 %1</translation>
    </message>
    <message>
        <source>No file was named.</source>
        <translation>ファイルが指定されていません。</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>ファイル %1 は存在しません。</translation>
    </message>
    <message>
        <source>The file %1 cannot be read: %2.</source>
        <translation>ファイル %1 を読み込めません: %2。</translation>
    </message>
    <message>
        <source>%1 is a folder, not a planning file.</source>
        <translation>%1 はフォルダーです。プランニングファイルではありません。</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 は通常のファイルではありません。</translation>
    </message>
    <message>
        <source>The file %1 is empty.</source>
        <translation>ファイル %1 は空です。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning. The link or the command line does not name a valid order.&lt;br&gt;&lt;br&gt;Please open the planning again from &lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングを開けません。リンクまたはコマンドラインに有効なオーダーが指定されていません。&lt;br&gt;&lt;br&gt;&lt;a href=&apos;%1&apos;&gt;myVANTOREL&lt;/a&gt; からプランニングを開き直してください。</translation>
    </message>
    <message>
        <source>The file %1 is not a planning file, or it was encrypted with another key.</source>
        <translation>ファイル %1 はプランニングファイルではないか、別のキーで暗号化されています。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot download the planning. The folder for plannings on your computer cannot be used safely.&lt;br&gt;&lt;br&gt;Please have the folder named below checked, then start VANTOREL Editor again, or &lt;a href=&apos;%1&apos;&gt;contact&amp;nbsp;our&amp;nbsp;support&amp;nbsp;team&lt;/a&gt;.</source>
        <translation>VANTOREL Editor はプランニングをダウンロードできません。コンピューター上のプランニング用フォルダーを安全に使用できません。&lt;br&gt;&lt;br&gt;下に示したフォルダーを確認してもらってから VANTOREL Editor を起動し直すか、&lt;a href=&apos;%1&apos;&gt;サポートチーム&lt;/a&gt;にお問い合わせください。</translation>
    </message>
    <message>
        <source>%1 beside the planning is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>プランニングの横にある %1 はリンクであり、プランニングのデータが別のファイルに書き込まれるおそれがあります。</translation>
    </message>
    <message>
        <source>%1 beside the planning is not a file that this program can use.</source>
        <translation>プランニングの横にある %1 は、このプログラムが使用できるファイルではありません。</translation>
    </message>
    <message>
        <source>Someone else has saved this planning since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace their version with yours? Theirs stays in the planning&apos;s history. If you cancel, your changes stay here, not saved.</source>
        <translation>このプランニングは、開いた後に別のユーザーによって保存されました。&lt;br&gt;&lt;br&gt;相手のバージョンを自分のバージョンで置き換えますか？相手のバージョンはプランニングの履歴に残ります。キャンセルすると、変更は保存されないままここに残ります。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>No sign-in service is configured, so no connection was attempted.</source>
        <translation>サインインのサービスが設定されていないため、接続は試行されませんでした。</translation>
    </message>
    <message>
        <source>The file of this planning has been replaced by another file since you opened it.&lt;br&gt;&lt;br&gt;Do you want to replace that file with your planning? That file is then discarded. If you cancel, your changes stay here, not saved.</source>
        <translation>このプランニングのファイルは、開いた後に別のファイルに置き換えられました。&lt;br&gt;&lt;br&gt;そのファイルを自分のプランニングで置き換えますか？置き換えると、そのファイルは破棄されます。キャンセルすると、変更は保存されないままここに残ります。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot save the planning: its file was overwritten since you opened it, and the parts of the planning that you did not change are gone from it.&lt;br&gt;&lt;br&gt;Your changes stay here, not saved.</source>
        <translation>VANTOREL Editor はプランニングを保存できません。開いた後にファイルが上書きされ、変更していないプランニングの部分がファイルから失われています。&lt;br&gt;&lt;br&gt;変更は保存されないままここに残ります。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copies that an earlier opening kept of a planning in this folder as it was lie beside it: %1.</source>
        <translation>以前の読み込みで保存された、このフォルダー内のプランニングの元の状態のコピーが横にあります: %1。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>プランニング %1 を読み込めません。</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1 and the unfinished change that lay beside it in %2.</source>
        <translation>以前の読み込みで、元の状態のプランニングが %1 に、横にあった未完了の変更が %2 に保存されました。</translation>
    </message>
    <message>
        <source>An earlier opening kept the planning as it was in %1.</source>
        <translation>以前の読み込みで、元の状態のプランニングが %1 に保存されました。</translation>
    </message>
    <message>
        <source>An earlier opening kept the unfinished change that lay beside the planning in %1.</source>
        <translation>以前の読み込みで、プランニングの横にあった未完了の変更が %1 に保存されました。</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while opening or saving it)...</source>
        <translation>プランニング %1 を使用中の別のプログラム (読み込み中や保存中など) を待っています...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while opening or saving it). Try again when it has released it.</source>
        <translation>別のプログラムがプランニング %1 を使用中です (読み込み中や保存中など)。解放されてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and no copy to apply it to can be made beside the planning. %2</source>
        <translation>プランニングの横にある %1 には未完了の変更が含まれており、プランニングを開くとその変更がプランニングに適用されます。しかし、その変更を適用するコピーをプランニングの横に作成できません。%2</translation>
    </message>
    <message>
        <source>%1 beside the planning holds an unfinished change, which opening the planning would apply to it, and the folder %2, where it is applied to a copy first, cannot be written: %3.</source>
        <translation>プランニングの横にある %1 には未完了の変更が含まれており、プランニングを開くとその変更がプランニングに適用されます。しかし、変更をまずコピーに適用するためのフォルダー %2 に書き込めません: %3。</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 に書き込めません: %2。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; move %2 away to open the planning.</source>
        <translation>横にある %2 の未完了の変更を適用した状態では、プランニング %1 を開けません。この変更は別のファイルのものである可能性があります。どちらのファイルも変更されていません。プランニングを開くには、%2 を別の場所に移動してください。</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened. Open it again.</source>
        <translation>プランニング %1 は開いている間に別のプログラムによって置き換えられました。もう一度開いてください。</translation>
    </message>
    <message>
        <source>VANTOREL Editor cannot open the planning now.</source>
        <translation>VANTOREL Editor は現在プランニングを開けません。</translation>
    </message>
    <message>
        <source>No program on this computer can open %1 at %2.</source>
        <translation>このコンピューターには、%2 の%1を開けるプログラムがありません。</translation>
    </message>
    <message>
        <source>No address is configured for %1, so nothing was opened.</source>
        <translation>%1のアドレスが設定されていないため、何も開かれませんでした。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened: %2 beside it, which may hold an unfinished change of the planning, cannot be read: %3.</source>
        <translation>プランニング %1 を開けません。横にある %2 (プランニングの未完了の変更が含まれている可能性があります) を読み込めません: %3。</translation>
    </message>
    <message>
        <source>Applying it needs %1 of free space in %2, as much as the planning and its journal take together; %3 are free there.</source>
        <translation>適用するには、%2 に %1 の空き容量が必要です (プランニングとそのジャーナルを合わせたサイズ)。現在の空き容量は %3 です。</translation>
    </message>
    <message>
        <source>The planning %1 holds an unfinished change, kept in %2 beside it, which only a user who may write the planning can apply: %3. Neither file was changed; ask such a user to open the planning.</source>
        <translation>プランニング %1 には、横にある %2 に保存された未完了の変更があります。この変更は、プランニングへの書き込みが許可されたユーザーだけが適用できます: %3。どちらのファイルも変更されていません。そのようなユーザーにプランニングを開くよう依頼してください。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened, neither with the unfinished change that %2 beside it holds applied to it nor without it. Neither file was changed.</source>
        <translation>プランニング %1 は、横にある %2 の未完了の変更を適用した状態でも、適用しない状態でも開けません。どちらのファイルも変更されていません。</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed.</source>
        <translation>プランニングは、横にある %1 の未完了の変更を適用した状態で読み込まれました。どちらのファイルも変更されていません。</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens: move %1 away to open it so.</source>
        <translation>プランニングは、横にある %1 の未完了の変更を適用した状態で読み込まれました。どちらのファイルも変更されていません。その変更を適用しなければプランニングは開けます。そのように開くには、%1 を別の場所に移動してください。</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was recovered.</source>
        <translation>プランニング %1 は、開いている間に別のプログラムによって置き換えられました。そのプログラムが置いたファイルを元に戻せません: %2。そのファイルは %3 として保存されています。%1 という名前は、復元されたプランニングを指すようになりました。</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it: ask %4, its owner, to remove it.</source>
        <translation>プランニング %1 は、横にある %2 の未完了の変更を適用した状態で開かれましたが、%2 を削除できません: %3。%2 が横にある間は、プランニングを保存できません。所有者の %4 に削除を依頼してください。</translation>
    </message>
    <message>
        <source>The planning %1 was opened with the unfinished change that %2 beside it held applied to it, but %2 cannot be removed: %3. The planning cannot be saved while %2 lies beside it.</source>
        <translation>プランニング %1 は、横にある %2 の未完了の変更を適用した状態で開かれましたが、%2 を削除できません: %3。%2 が横にある間は、プランニングを保存できません。</translation>
    </message>
    <message>
        <source>The planning %1 was replaced by another program while it opened, and the file that program had put there can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was recovered. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>プランニング %1 は、開いている間に別のプログラムによって置き換えられました。そのプログラムが置いたファイルは、元に戻すことも (%2)、別に保存することもできません (%3)。そのファイルは %4 にあり、%1 という名前は、復元されたプランニングを指すようになりました。そのフォルダーのプランニングを再び開くか保存すると、このファイルは削除されます。その前に別の場所に移動してください。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed; only %3, its owner, can move %2 away: ask them to, then open the planning.</source>
        <translation>横にある %2 の未完了の変更を適用した状態では、プランニング %1 を開けません。この変更は別のファイルのものである可能性があります。どちらのファイルも変更されていません。%2 を移動できるのは所有者の %3 だけです。移動を依頼してから、プランニングを開いてください。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be opened with the unfinished change that %2 beside it holds applied to it: the change may belong to another file. Neither file was changed.</source>
        <translation>横にある %2 の未完了の変更を適用した状態では、プランニング %1 を開けません。この変更は別のファイルのものである可能性があります。どちらのファイルも変更されていません。</translation>
    </message>
    <message>
        <source>The planning was read with the unfinished change that %1 beside it holds applied to it; neither file was changed. Without that change the planning opens, but only %2, its owner, can move %1 away: ask them to, then open the planning.</source>
        <translation>プランニングは、横にある %1 の未完了の変更を適用した状態で読み込まれました。どちらのファイルも変更されていません。その変更を適用しなければプランニングは開けますが、%1 を移動できるのは所有者の %2 だけです。移動を依頼してから、プランニングを開いてください。</translation>
    </message>
    <message>
        <source>The planning %1 is read-only, and %2 beside it holds an unfinished change of it, which applies only to a planning that may be written. Neither file was changed; make the planning writable to open it with that change applied.</source>
        <translation>プランニング %1 は読み取り専用で、横にある %2 にはこのプランニングの未完了の変更が含まれています。この変更は書き込み可能なプランニングにのみ適用されます。どちらのファイルも変更されていません。その変更を適用して開くには、プランニングを書き込み可能にしてください。</translation>
    </message>
    <message>
        <source>The path of the file %1 is too long to open: it may be at most %2 bytes long. Move the planning to a folder with a shorter path, or give it a shorter name.</source>
        <translation>ファイル %1 のパスが長すぎるため開けません。パスは %2 バイト以下である必要があります。プランニングをパスの短いフォルダーに移動するか、短い名前に変更してください。</translation>
    </message>
</context>
<context>
    <name>Saving::Saver</name>
    <message>
        <source>Writing document file...</source>
        <translation>ドキュメントファイルを書き込んでいます...</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is a link, which could lead the planning&apos;s data into another file.</source>
        <translation>プランニング %2 の横にある %1 はリンクであり、プランニングのデータが別のファイルに書き込まれるおそれがあります。</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 is not a file that this program can use.</source>
        <translation>プランニング %2 の横にある %1 は、このプログラムで使用できるファイルではありません。</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it. Move that file away, then save again.</source>
        <translation>プランニング %2 の横にある %1 には未完了の変更が含まれており、プランニングを開くとその変更がプランニングに適用されます。このファイルを別の場所に移動してから、もう一度保存してください。</translation>
    </message>
    <message>
        <source>it is not a planning file, or it was encrypted with another key</source>
        <translation>プランニングファイルではないか、別のキーで暗号化されています</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: %2.</source>
        <translation>プランニング %1 を保存できません: %2。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved.</source>
        <translation>プランニング %1 を保存できません。</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written: %2.</source>
        <translation>フォルダー %1 に書き込めません: %2。</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be set: %2.</source>
        <translation>%1 のアクセス権を設定できません: %2。</translation>
    </message>
    <message>
        <source>The planning %1 is read-only.</source>
        <translation>プランニング %1 は読み取り専用です。</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here.</source>
        <translation>プランニング %1 は、ここで開いた後に別のユーザーによって保存されました。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read.</source>
        <translation>プランニング %1 を読み込めません。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be read: %2.</source>
        <translation>プランニング %1 を読み込めません: %2。</translation>
    </message>
    <message>
        <source>The file %1 does not hold the saved planning.</source>
        <translation>ファイル %1 には保存したプランニングが含まれていません。</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back.</source>
        <translation>保存したプランニング %1 を読み戻せません。</translation>
    </message>
    <message>
        <source>The saved planning %1 cannot be read back: %2.</source>
        <translation>保存したプランニング %1 を読み戻せません: %2。</translation>
    </message>
    <message>
        <source>The file %1 is no longer the planning that was opened here: it is another planning, an older copy of it, or no planning at all.</source>
        <translation>ファイル %1 は、ここで開いたプランニングではなくなっています。別のプランニング、その古いコピー、またはプランニングではないファイルです。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: its file was overwritten after it was opened here, and the parts of the planning that did not change are gone from it.</source>
        <translation>プランニング %1 を保存できません: ここで開いた後にファイルが上書きされ、変更されていないプランニングの部分がファイルから失われています。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the file it was opened from is gone, and the parts of the planning that did not change went with it.</source>
        <translation>プランニング %1 を保存できません: 開いたファイルが存在しなくなり、変更されていないプランニングの部分も失われました。</translation>
    </message>
    <message>
        <source>The planning %1 is not a file that this program can use.</source>
        <translation>プランニング %1 は、このプログラムで使用できるファイルではありません。</translation>
    </message>
    <message>
        <source>Waiting for another program that holds the planning %1 (for example while saving it)...</source>
        <translation>プランニング %1 を使用中の別のプログラム (保存中など) を待っています...</translation>
    </message>
    <message>
        <source>Another program holds the planning %1 (for example while saving it). Try again when it has released it.</source>
        <translation>別のプログラムがプランニング %1 を使用中です (保存中など)。解放されてから、もう一度お試しください。</translation>
    </message>
    <message>
        <source>%1 beside the planning %2 holds an unfinished change, which opening the planning would apply to it, and only %3, its owner, can move it away: ask them to, then save again.</source>
        <translation>プランニング %2 の横にある %1 には未完了の変更が含まれており、プランニングを開くとその変更がプランニングに適用されます。このファイルを移動できるのは所有者の %3 だけです。移動を依頼してから、もう一度保存してください。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Only someone who may write the folder, such as %4, its owner, can move that file away and save the planning there.</source>
        <translation>プランニング %1 を保存できません: フォルダー %2 に書き込めません。また、プランニングの横にある %3 には未完了の変更が含まれており、プランニングを開くとその変更がプランニングに適用されます。このファイルを移動してそこにプランニングを保存できるのは、所有者の %4 など、フォルダーへの書き込みが許可されたユーザーだけです。</translation>
    </message>
    <message>
        <source>The planning %1 cannot be saved: the folder %2 cannot be written, and %3 beside the planning holds an unfinished change, which opening the planning would apply to it. Make the folder writable, move that file away, then save again.</source>
        <translation>プランニング %1 を保存できません: フォルダー %2 に書き込めません。また、プランニングの横にある %3 には未完了の変更が含まれており、プランニングを開くとその変更がプランニングに適用されます。フォルダーを書き込み可能にし、このファイルを移動してから、もう一度保存してください。</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved cannot be put back: %2. That file is kept as %3; the name %1 now leads to the planning as it was saved here.</source>
        <translation>プランニング %1 は、ここで開いた後に別のユーザーによって保存されました。保存されたファイルを元に戻せません: %2。そのファイルは %3 として保存されています。%1 という名前は、ここで保存されたプランニングを指すようになりました。</translation>
    </message>
    <message>
        <source>Someone else saved the planning %1 after it was opened here, and the file they saved can be neither put back (%2) nor kept apart (%3): it lies in %4, and the name %1 now leads to the planning as it was saved here. Move that file elsewhere before a planning in its folder is opened or saved again, which would remove it.</source>
        <translation>プランニング %1 は、ここで開いた後に別のユーザーによって保存されました。保存されたファイルは、元に戻すことも (%2)、別に保存することもできません (%3)。そのファイルは %4 にあり、%1 という名前は、ここで保存されたプランニングを指すようになりました。そのフォルダーのプランニングを再び開くか保存すると、このファイルは削除されます。その前に別の場所に移動してください。</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentController</name>
    <message>
        <source>Order %1 - Approval required</source>
        <translation>オーダー %1 - 承認が必要です</translation>
    </message>
    <message>
        <source>Order %1</source>
        <translation>オーダー %1</translation>
    </message>
    <message>
        <source>Authorizing on the server...</source>
        <translation>サーバーで認証しています...</translation>
    </message>
    <message>
        <source>Checking for updates...</source>
        <translation>アップデートを確認しています...</translation>
    </message>
    <message>
        <source>The save of the planning was stopped before it finished: your changes are not saved.</source>
        <translation>プランニングの保存は完了前に中止されました。変更は保存されていません。</translation>
    </message>
</context>
<context>
    <name>ShellUi::DocumentUiController</name>
    <message>
        <source>Preparing 3D scene...</source>
        <translation>3D シーンを準備しています...</translation>
    </message>
    <message>
        <source>Undo %1</source>
        <translation>元に戻す: %1</translation>
    </message>
    <message>
        <source>Redo %1</source>
        <translation>やり直す: %1</translation>
    </message>
</context>
<context>
    <name>ShellUi::Internal::Pages</name>
    <message>
        <source>the instructions for use</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>取扱説明書</translation>
    </message>
    <message>
        <source>the technical support page</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>テクニカルサポートのページ</translation>
    </message>
    <message>
        <source>the page for a forgotten password</source>
        <extracomment>%1 of &quot;No program on this computer can open %1 at %2.&quot; and &quot;No address is configured for %1, so nothing was opened.&quot;</extracomment>
        <translation>パスワードを忘れた場合のページ</translation>
    </message>
</context>
<context>
    <name>ShellUi::SidePanelController</name>
    <message>
        <source>&lt;b&gt;Abutment&lt;/b&gt;</source>
        <translation>&lt;b&gt;アバットメント&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Change the implant</source>
        <translation>インプラントを変更</translation>
    </message>
    <message>
        <source>Show or hide the implant</source>
        <translation>インプラントを表示/非表示</translation>
    </message>
    <message>
        <source>Show or hide the fixation screw</source>
        <translation>固定スクリューを表示/非表示</translation>
    </message>
</context>
<context>
    <name>ShellUi::TranslationsMenu</name>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
</context>
<context>
    <name>SidePanelCollisionWidget</name>
    <message>
        <source>Collision</source>
        <translation>衝突</translation>
    </message>
    <message>
        <source>Show or hide the collision</source>
        <translation>衝突を表示/非表示</translation>
    </message>
</context>
<context>
    <name>SidePanelGroupWidget</name>
    <message>
        <source>Group Title</source>
        <translation>グループ名</translation>
    </message>
    <message>
        <source>no items</source>
        <translation>項目はありません</translation>
    </message>
</context>
<context>
    <name>SidePanelImplantWidget</name>
    <message>
        <source>Change implant</source>
        <translation>インプラントを変更</translation>
    </message>
</context>
<context>
    <name>SidePanelMeasurementWidget</name>
    <message>
        <source>Remove the measurement</source>
        <translation>計測を削除</translation>
    </message>
    <message>
        <source>Show or hide the measurement</source>
        <translation>計測を表示/非表示</translation>
    </message>
</context>
<context>
    <name>UiCommons::MessageDialog</name>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
</context>
<context>
    <name>Utilities::FileReplacement</name>
    <message>
        <source>%1 cannot be written: %2.</source>
        <translation>%1 に書き込めません: %2。</translation>
    </message>
    <message>
        <source>%1 cannot be written to the disk: %2.</source>
        <translation>%1 をディスクに書き込めません: %2。</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>%1 を読み込めません: %2。</translation>
    </message>
    <message>
        <source>%1 cannot be replaced: %2.</source>
        <translation>%1 を置き換えられません: %2。</translation>
    </message>
    <message>
        <source>The permissions of %1 cannot be kept: %2.</source>
        <translation>%1 のアクセス権を維持できません: %2。</translation>
    </message>
    <message>
        <source>%1 is not a regular file.</source>
        <translation>%1 は通常のファイルではありません。</translation>
    </message>
</context>
<context>
    <name>Utilities::SystemErrors</name>
    <message>
        <source>the disk is full</source>
        <translation>ディスクがいっぱいです</translation>
    </message>
    <message>
        <source>the disk space allowed to you is used up</source>
        <translation>割り当てられたディスク容量を使い切りました</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>ディスクは読み取り専用です</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>ファイルまたはフォルダーが存在しません</translation>
    </message>
    <message>
        <source>a part of its path is not a folder</source>
        <translation>パスの一部がフォルダーではありません</translation>
    </message>
    <message>
        <source>it is a folder</source>
        <translation>フォルダーです</translation>
    </message>
    <message>
        <source>its name is too long</source>
        <translation>名前が長すぎます</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>シンボリックリンクです</translation>
    </message>
    <message>
        <source>the disk could not be read or written</source>
        <translation>ディスクの読み取りまたは書き込みができませんでした</translation>
    </message>
    <message>
        <source>too many files are open</source>
        <translation>開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>the file would be larger than the system allows</source>
        <translation>ファイルがシステムで許可されているサイズを超えます</translation>
    </message>
    <message>
        <source>it is a socket or a device, not a file</source>
        <translation>ソケットまたはデバイスであり、ファイルではありません</translation>
    </message>
    <message>
        <source>the device is not available</source>
        <translation>デバイスを使用できません</translation>
    </message>
    <message>
        <source>it is in use</source>
        <translation>使用中です</translation>
    </message>
    <message>
        <source>it is busy for the moment</source>
        <translation>一時的にビジー状態です</translation>
    </message>
    <message>
        <source>the operation was interrupted</source>
        <translation>操作が中断されました</translation>
    </message>
    <message>
        <source>the network share no longer knows it</source>
        <translation>ネットワーク共有がこのファイルを認識しなくなりました</translation>
    </message>
    <message>
        <source>the network share does not answer</source>
        <translation>ネットワーク共有が応答しません</translation>
    </message>
    <message>
        <source>the file system does not support this</source>
        <translation>ファイルシステムがこの操作をサポートしていません</translation>
    </message>
    <message>
        <source>it lies on another file system</source>
        <translation>別のファイルシステム上にあります</translation>
    </message>
    <message>
        <source>it already exists</source>
        <translation>既に存在します</translation>
    </message>
    <message>
        <source>the folder is not empty</source>
        <translation>フォルダーが空ではありません</translation>
    </message>
    <message>
        <source>there is not enough memory</source>
        <translation>メモリが不足しています</translation>
    </message>
    <message>
        <source>it is too large for this system</source>
        <translation>このシステムでは大きすぎます</translation>
    </message>
    <message>
        <source>it has too many links</source>
        <translation>リンクが多すぎます</translation>
    </message>
    <message>
        <source>the system reports error %1 (%2)</source>
        <translation>システムがエラー %1 (%2) を報告しました</translation>
    </message>
</context>
<context>
    <name>ViewPanes::View2d::View2dController</name>
    <message>
        <source>R</source>
        <comment>orientation: the patient&apos;s right side</comment>
        <translation>右</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the patient&apos;s left side</comment>
        <translation>左</translation>
    </message>
    <message>
        <source>B</source>
        <comment>orientation: the buccal side</comment>
        <translation>頬側</translation>
    </message>
    <message>
        <source>L</source>
        <comment>orientation: the lingual side</comment>
        <translation>舌側</translation>
    </message>
</context>
</TS>
