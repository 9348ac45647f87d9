<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Dravolin</name>
    <message>
        <source>Dravolin</source>
        <comment>AppTitle</comment>
        <translation>Dravolin</translation>
    </message>
    <message>
        <source>変換中</source>
        <comment>Converting</comment>
        <translation>Converting</translation>
    </message>
    <message>
        <source>%1... %2％ %3</source>
        <comment>ProgressCaption</comment>
        <translation>%1... %2% %3</translation>
    </message>
    <message>
        <source>（%1→%2）</source>
        <comment>JobNames</comment>
        <translation>(%1 -&gt; %2)</translation>
    </message>
    <message>
        <source>テスト変換中</source>
        <comment>TestJob</comment>
        <translation>Test conversion</translation>
    </message>
    <message>
        <source>ファイルが途中で途切れました</source>
        <comment>CutShort</comment>
        <translation>The file ended early</translation>
    </message>
    <message>
        <source>%1... 準備中 (%2)</source>
        <comment>Preparing</comment>
        <translation>%1... preparing (%2)</translation>
    </message>
    <message>
        <source>中止しました。途中までのファイルを %1 として残しました</source>
        <comment>StoppedFragmentKept</comment>
        <translation>Stopped; the fragment was kept as %1</translation>
    </message>
    <message>
        <source>中止しました。以前のファイルはそのままです</source>
        <comment>StoppedEarlierFileLeft</comment>
        <translation>Stopped; the earlier file was left as it was</translation>
    </message>
    <message>
        <source>エラー</source>
        <comment>Error</comment>
        <translation>Error</translation>
    </message>
    <message>
        <source>ファイルのオープンに失敗</source>
        <comment>OpenFailed</comment>
        <translation>Could not open the file</translation>
    </message>
    <message>
        <source>出力ファイル名がありません</source>
        <comment>NoOutputName</comment>
        <translation>No output file name</translation>
    </message>
    <message>
        <source>位置が何か変ですよ</source>
        <comment>BadPositions</comment>
        <translation>The positions look wrong</translation>
    </message>
    <message>
        <source>入力ファイルと出力ファイルが同じです</source>
        <comment>SameFile</comment>
        <translation>The input and the output are the same file</translation>
    </message>
    <message>
        <source>出力ファイルを作成できません</source>
        <comment>CannotCreateOutput</comment>
        <translation>Could not create the output file</translation>
    </message>
    <message>
        <source>ファイルの書き込みに失敗しました</source>
        <comment>WriteFailed</comment>
        <translation>Could not write the file</translation>
    </message>
    <message>
        <source>出力ファイルが大きすぎます</source>
        <comment>OutputTooLarge</comment>
        <translation>The output file would be too large</translation>
    </message>
    <message>
        <source>出力フォルダが見つかりません</source>
        <comment>OutputFolderMissing</comment>
        <translation>The output folder was not found</translation>
    </message>
    <message>
        <source>タスクファイルのオープンに失敗</source>
        <comment>TaskFileOpenFailed</comment>
        <translation>Could not open the task file</translation>
    </message>
    <message>
        <source>タスクファイルエラー</source>
        <comment>TaskFileError</comment>
        <translation>Task file error</translation>
    </message>
    <message>
        <source>ファイル名が長すぎます</source>
        <comment>NameTooLong</comment>
        <translation>The file name is too long</translation>
    </message>
    <message>
        <source>数値が範囲外です</source>
        <comment>NumberOutOfRange</comment>
        <translation>A number is out of range</translation>
    </message>
    <message>
        <source>ブロックサイズが0です</source>
        <comment>BlockSizeZero</comment>
        <translation>The block size is 0</translation>
    </message>
    <message>
        <source>一時ファイルを作成できません</source>
        <comment>CannotCreateTemp</comment>
        <translation>Could not create a temporary file</translation>
    </message>
    <message>
        <source>入力ファイル（前半）が見つかりません</source>
        <comment>FirstInputMissing</comment>
        <translation>The first input file was not found</translation>
    </message>
    <message>
        <source>入力ファイル（後半）が見つかりません</source>
        <comment>SecondInputMissing</comment>
        <translation>The second input file was not found</translation>
    </message>
    <message>
        <source>終了しました</source>
        <comment>Finished</comment>
        <translation>Finished</translation>
    </message>
    <message>
        <source>終了</source>
        <comment>FinishedCaption</comment>
        <translation>Done</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <comment>UnknownError</comment>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>The media layer could not open %1.</source>
        <comment>PlayerOpenFailed</comment>
        <translation>The media layer could not open %1.</translation>
    </message>
    <message>
        <source>ファイルの読み込みに失敗しました</source>
        <comment>ReadFailed</comment>
        <translation>Could not read the file</translation>
    </message>
    <message>
        <source>出力ファイル名が不正です</source>
        <comment>BadOutputName</comment>
        <translation>The output file name is not allowed</translation>
    </message>
    <message>
        <source>ファイル名を読めません</source>
        <comment>UnreadableName</comment>
        <translation>A file name cannot be read</translation>
    </message>
    <message>
        <source>タスクファイルが通常のファイルではありません</source>
        <comment>TaskFileNotRegular</comment>
        <translation>The task file is not a regular file</translation>
    </message>
    <message>
        <source>タスクファイルに実行できる行がありません</source>
        <comment>NothingToRun</comment>
        <translation>The task file has no line to run</translation>
    </message>
    <message>
        <source>結合できない入力ファイルです</source>
        <comment>JoinInputUnusable</comment>
        <translation>This input file cannot be joined</translation>
    </message>
    <message>
        <source>%1 の %2 行目</source>
        <comment>TaskLinePlace</comment>
        <translation>%1, line %2</translation>
    </message>
    <message>
        <source>イントロの終了位置 %2 が開始位置 %1 より前です</source>
        <comment>IntroBackwards</comment>
        <translation>The intro ends at %2, before it starts at %1</translation>
    </message>
    <message>
        <source>ループの終了位置 %2 が開始位置 %1 より前です</source>
        <comment>LoopBackwards</comment>
        <translation>The loop ends at %2, before it starts at %1</translation>
    </message>
    <message numerus="yes">
        <source>%n回ループ</source>
        <comment>LoopCount</comment>
        <translation>
            <numerusform>%n loop</numerusform>
            <numerusform>%n loops</numerusform>
        </translation>
    </message>
    <message>
        <source>%1sec</source>
        <comment>Seconds</comment>
        <translation>%1sec</translation>
    </message>
    <message>
        <source>???sec</source>
        <comment>SecondsUnknown</comment>
        <translation>???sec</translation>
    </message>
    <message>
        <source>手動&gt;&gt;</source>
        <comment>ToManual</comment>
        <translation>Manual&gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt;自動</source>
        <comment>ToAutomatic</comment>
        <translation>&lt;&lt;Auto</translation>
    </message>
    <message>
        <source>入力フォルダ</source>
        <comment>InputFolderLabel</comment>
        <translation>Input folder</translation>
    </message>
    <message>
        <source>出力フォルダ</source>
        <comment>OutputFolderLabel</comment>
        <translation>Output folder</translation>
    </message>
    <message>
        <source>タスクファイル</source>
        <comment>TaskFileLabel</comment>
        <translation>Task file</translation>
    </message>
    <message>
        <source>sec</source>
        <comment>SecondsUnit</comment>
        <translation>sec</translation>
    </message>
    <message>
        <source>回ループ</source>
        <comment>LoopsLabel</comment>
        <translation>loops</translation>
    </message>
    <message>
        <source>手動設定</source>
        <comment>ManualHeading</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>入力ファイル名</source>
        <comment>InputFileLabel</comment>
        <translation>Input file</translation>
    </message>
    <message>
        <source>出力ファイル名</source>
        <comment>OutputFileLabel</comment>
        <translation>Output file</translation>
    </message>
    <message>
        <source>イントロ開始位置</source>
        <comment>IntroStartLabel</comment>
        <translation>Intro start</translation>
    </message>
    <message>
        <source>イントロ終了位置</source>
        <comment>IntroEndLabel</comment>
        <translation>Intro end</translation>
    </message>
    <message>
        <source>ループ開始位置</source>
        <comment>LoopStartLabel</comment>
        <translation>Loop start</translation>
    </message>
    <message>
        <source>ループ終了位置</source>
        <comment>LoopEndLabel</comment>
        <translation>Loop end</translation>
    </message>
    <message>
        <source>byte</source>
        <comment>ByteUnit</comment>
        <translation>byte</translation>
    </message>
    <message>
        <source>サンプル周波数</source>
        <comment>SampleRateLabel</comment>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>ビット数</source>
        <comment>BitsLabel</comment>
        <translation>Bits</translation>
    </message>
    <message>
        <source>チャンネル</source>
        <comment>ChannelsLabel</comment>
        <translation>Channels</translation>
    </message>
    <message>
        <source>タスク実行</source>
        <comment>RunTaskButton</comment>
        <translation>Run task</translation>
    </message>
    <message>
        <source>繰り返し後、フェードアウトさせる</source>
        <comment>FadeCheckBox</comment>
        <translation>Fade out after the loops</translation>
    </message>
    <message>
        <source>終了</source>
        <comment>ExitButton</comment>
        <translation>Exit</translation>
    </message>
    <message>
        <source>取り込み</source>
        <comment>CaptureButton</comment>
        <translation>Capture</translation>
    </message>
    <message>
        <source>テスト</source>
        <comment>TestButton</comment>
        <translation>Test</translation>
    </message>
    <message>
        <source>ループテスト</source>
        <comment>LoopTestButton</comment>
        <translation>Loop test</translation>
    </message>
    <message>
        <source>終了後に通知</source>
        <comment>NotifyCheckBox</comment>
        <translation>Notify</translation>
    </message>
    <message>
        <source>ステレオ</source>
        <comment>Stereo</comment>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>モノラル</source>
        <comment>Mono</comment>
        <translation>Mono</translation>
    </message>
    <message>
        <source>入力ファイルのあるフォルダ。空なら現在のフォルダ。末尾の / は自動で付きます</source>
        <comment>TipLoadFrom</comment>
        <translation>The folder of the input file. Empty: the current folder. A trailing / is added for you</translation>
    </message>
    <message>
        <source>WAVファイルを書き出すフォルダ（あるフォルダ）。空なら現在のフォルダ</source>
        <comment>TipSaveTo</comment>
        <translation>The folder the WAV file goes to; it must exist. Empty: the current folder</translation>
    </message>
    <message>
        <source>ループの回数、0〜100。矢印、上下キー、マウスホイールで変わります</source>
        <comment>TipLoops</comment>
        <translation>How many times the loop is written, 0 to 100. Arrows, Up and Down keys, or the mouse wheel</translation>
    </message>
    <message>
        <source>タスクファイルのパス（UTF-8 または Shift_JIS のテキスト）</source>
        <comment>TipTaskFile</comment>
        <translation>The path of the task file (UTF-8 or Shift_JIS text)</translation>
    </message>
    <message>
        <source>タスクファイルを実行します（Enter）</source>
        <comment>TipRunTask</comment>
        <translation>Runs the task file (Enter)</translation>
    </message>
    <message>
        <source>手動設定の表示と自動の表示を切り替えます</source>
        <comment>TipViewSwitch</comment>
        <translation>Shows or hides the manual settings</translation>
    </message>
    <message>
        <source>フェードアウトの長さ（整数の秒）。ループより長い分は切り詰めます</source>
        <comment>TipFadeTime</comment>
        <translation>Length of the fade-out in whole seconds; cut to the loop&apos;s length if longer</translation>
    </message>
    <message>
        <source>ループの後、ループ開始位置から続けてフェードアウトします</source>
        <comment>TipFadeCheck</comment>
        <translation>After the loops, fade out, carrying on from the loop start</translation>
    </message>
    <message>
        <source>実行中の処理を止めて終了します（Esc）</source>
        <comment>TipExit</comment>
        <translation>Stops what is running and closes (Esc)</translation>
    </message>
    <message>
        <source>イントロを1回、ループを指定の回数、WAVファイルに書き出します</source>
        <comment>TipCapture</comment>
        <translation>Writes the intro once and the loop the chosen number of times to the WAV file</translation>
    </message>
    <message>
        <source>イントロ開始位置（バイト）。負の値 -k は終了位置の k-1 バイト前</source>
        <comment>TipStart</comment>
        <translation>Where the intro starts, in bytes. A negative -k counts back k-1 bytes from the intro end</translation>
    </message>
    <message>
        <source>イントロ終了位置（バイト、この位置は含みません）。-1 はファイルの終わり</source>
        <comment>TipEnd</comment>
        <translation>Where the intro ends, in bytes (this byte is not included). -1: the end of the file</translation>
    </message>
    <message>
        <source>ループ開始位置（バイト）。負の値 -k はループ終了位置の k-1 バイト前</source>
        <comment>TipLoopStart</comment>
        <translation>Where the loop starts, in bytes. A negative -k counts back k-1 bytes from the loop end</translation>
    </message>
    <message>
        <source>ループ終了位置（バイト、この位置は含みません）。-1 はファイルの終わり</source>
        <comment>TipLoopEnd</comment>
        <translation>Where the loop ends, in bytes (this byte is not included). -1: the end of the file</translation>
    </message>
    <message>
        <source>出力ファイル名（出力フォルダの中）</source>
        <comment>TipSaveToFile</comment>
        <translation>The name of the output file, in the output folder</translation>
    </message>
    <message>
        <source>入力ファイル名（入力フォルダの中）</source>
        <comment>TipLoadFromFile</comment>
        <translation>The name of the input file, in the input folder</translation>
    </message>
    <message>
        <source>チャンネル数：ステレオ（2）またはモノラル（1）</source>
        <comment>TipChannels</comment>
        <translation>Channels: stereo (2) or mono (1)</translation>
    </message>
    <message>
        <source>サンプル周波数（Hz）、例えば 44100</source>
        <comment>TipSampleRate</comment>
        <translation>Sample rate in Hz, 44100 say</translation>
    </message>
    <message>
        <source>1サンプルのビット数：8, 16, 24 または 32</source>
        <comment>TipBits</comment>
        <translation>Bits per sample: 8, 16, 24 or 32</translation>
    </message>
    <message>
        <source>イントロ開始位置から5秒を再生します</source>
        <comment>TipStartTest</comment>
        <translation>Plays five seconds from the intro start</translation>
    </message>
    <message>
        <source>イントロ終了位置までの5秒を再生します</source>
        <comment>TipEndTest</comment>
        <translation>Plays the five seconds up to the intro end</translation>
    </message>
    <message>
        <source>ループ開始位置から5秒を再生します</source>
        <comment>TipLoopStartTest</comment>
        <translation>Plays five seconds from the loop start</translation>
    </message>
    <message>
        <source>ループ終了位置までの5秒を再生します</source>
        <comment>TipLoopEndTest</comment>
        <translation>Plays the five seconds up to the loop end</translation>
    </message>
    <message>
        <source>イントロの終わりの5秒からループの初めの5秒へ、つなぎ目を再生します</source>
        <comment>TipLoopTest</comment>
        <translation>Plays the seam: the last five seconds of the intro into the first five of the loop</translation>
    </message>
    <message>
        <source>タスクファイルの実行が終わったら知らせます</source>
        <comment>TipNotify</comment>
        <translation>Tells you when the task file has been run</translation>
    </message>
    <message>
        <source>左の位置を、今の形式で秒に直したもの</source>
        <comment>TipSeconds</comment>
        <translation>The position on the left, in seconds of the present format</translation>
    </message>
    <message>
        <source>フォルダを選ぶ</source>
        <comment>TipChooseFolder</comment>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>ファイルを選ぶ</source>
        <comment>TipChooseFile</comment>
        <translation>Choose a file</translation>
    </message>
    <message>
        <source>ウィンドウを開く画面がありません（DISPLAY を設定するか、dravolin --help のコマンドを使ってください）</source>
        <comment>NoDisplay</comment>
        <translation>there is no display to open the window on (set DISPLAY, or use a command of dravolin --help)</translation>
    </message>
    <message>
        <source>このビット数は出力の形式に書けません</source>
        <comment>WidthNotEncodable</comment>
        <translation>The output&apos;s format cannot hold this many bits</translation>
    </message>
    <message>
        <source>このサンプル周波数は出力の形式に書けません</source>
        <comment>RateNotEncodable</comment>
        <translation>The output&apos;s format cannot hold this sample rate</translation>
    </message>
    <message>
        <source>イントロかループの長さがフレームの倍数ではありません</source>
        <comment>NotWholeFrames</comment>
        <translation>The intro or the loop is not a whole number of frames</translation>
    </message>
    <message>
        <source>ループ情報は書き込みませんでした</source>
        <comment>LoopInfoSkipped</comment>
        <translation>The loop was not written into the file</translation>
    </message>
    <message>
        <source>ループ回数が0です</source>
        <comment>LoopInfoNoPasses</comment>
        <translation>The loop count is 0</translation>
    </message>
    <message>
        <source>ループが1フレームより短いです</source>
        <comment>LoopInfoTooShort</comment>
        <translation>The loop is shorter than one frame</translation>
    </message>
    <message>
        <source>イントロかループの長さがフレームの倍数ではありません</source>
        <comment>LoopInfoNotWholeFrames</comment>
        <translation>The intro or the loop is not a whole number of frames</translation>
    </message>
    <message>
        <source>ループ情報を書き込む</source>
        <comment>LoopInfoCheckBox</comment>
        <translation>Write the loop</translation>
    </message>
    <message>
        <source>WAVファイルにループの位置（smpl チャンク）を書き込みます。FLAC と Ogg には常に書き込みます</source>
        <comment>TipLoopInfo</comment>
        <translation>Writes the loop&apos;s position (a smpl chunk) into a WAV file; FLAC and Ogg files always carry it</translation>
    </message>
    <message>
        <source>長さが読めません（秒か 分:秒）</source>
        <comment>UnreadableLength</comment>
        <translation>The length cannot be read (seconds, or M:SS)</translation>
    </message>
    <message>
        <source>波形…</source>
        <comment>WaveButton</comment>
        <translation>Waveform...</translation>
    </message>
    <message>
        <source>入力ファイルの波形を別のウィンドウに開き、4つの位置をマーカーで合わせます</source>
        <comment>TipWaveButton</comment>
        <translation>Opens the input file&apos;s waveform in a window of its own, where markers set the four positions</translation>
    </message>
    <message>
        <source>波形 - %1</source>
        <comment>EditorTitle</comment>
        <translation>Waveform - %1</translation>
    </message>
    <message>
        <source>入力ファイルを開けないか、この形式では波形を描けません</source>
        <comment>EditorNoInput</comment>
        <translation>The input file does not open, or this format draws no waveform</translation>
    </message>
    <message>
        <source>バイト</source>
        <comment>BytesHeading</comment>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>フレーム</source>
        <comment>FramesHeading</comment>
        <translation>Frames</translation>
    </message>
    <message>
        <source>秒</source>
        <comment>SecondsHeading</comment>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>イントロ終了 → ループ開始</source>
        <comment>IntroSeamHeading</comment>
        <translation>Intro end -&gt; loop start</translation>
    </message>
    <message>
        <source>ループ終了 → ループ開始</source>
        <comment>LoopSeamHeading</comment>
        <translation>Loop end -&gt; loop start</translation>
    </message>
    <message>
        <source>再生</source>
        <comment>PlayButton</comment>
        <translation>Play</translation>
    </message>
    <message>
        <source>停止</source>
        <comment>StopButton</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>ループ終了の3秒前から</source>
        <comment>LeadInButton</comment>
        <translation>From 3 s before loop end</translation>
    </message>
    <message>
        <source>再生できません：%1</source>
        <comment>CannotPlay</comment>
        <translation>Cannot play: %1</translation>
    </message>
    <message>
        <source>音声出力を開けないか、この形式を受け付けません</source>
        <comment>SoundOutputFailed</comment>
        <translation>The sound output does not open or does not take this format</translation>
    </message>
    <message>
        <source>入力ファイル全体。クリックかドラッグで、下の拡大表示の場所を選びます</source>
        <comment>TipOverview</comment>
        <translation>The whole input file. Click or drag to choose what the zoomed view below shows</translation>
    </message>
    <message>
        <source>ホイールで拡大・縮小、背景のドラッグでスクロール、マーカーのドラッグで位置の変更。矢印キーで選んだマーカーを1フレーム、Shift+矢印で1000フレーム動かします。Ctrl+Z で元に戻し、Ctrl+Shift+Z でやり直します</source>
        <comment>TipZoomed</comment>
        <translation>Wheel to zoom, drag the background to scroll, drag a marker to move its position. Arrow keys move the selected marker by a frame, Shift+arrow by 1000 frames. Ctrl+Z undoes, Ctrl+Shift+Z redoes</translation>
    </message>
    <message>
        <source>イントロ終了位置までの50ミリ秒（左）と、ループ開始位置からの50ミリ秒（右）</source>
        <comment>TipIntroSeam</comment>
        <translation>The 50 ms up to the intro end (left) and the 50 ms from the loop start (right)</translation>
    </message>
    <message>
        <source>ループ終了位置までの50ミリ秒（左）と、ループ開始位置からの50ミリ秒（右）。右には、ループ終了位置の後に続く音を重ねて描きます：ずれがあればすぐ見えます</source>
        <comment>TipLoopSeam</comment>
        <translation>The 50 ms up to the loop end (left) and the 50 ms from the loop start (right). Over the right half, what follows the loop end in the file is drawn: a mismatch shows at once</translation>
    </message>
    <message>
        <source>イントロを1回、続けてループをくり返し再生します。Space で再生と停止、Esc で停止</source>
        <comment>TipPlay</comment>
        <translation>Plays the intro once, then the loop over and over. Space plays and stops, Esc stops</translation>
    </message>
    <message>
        <source>解析中</source>
        <comment>Analysing</comment>
        <translation>Analysing</translation>
    </message>
    <message>
        <source>PCMらしいデータが見つかりません</source>
        <comment>NoPcmFound</comment>
        <translation>No PCM-like data found</translation>
    </message>
    <message>
        <source>ループが見つかりません</source>
        <comment>NoLoopFound</comment>
        <translation>No loop found</translation>
    </message>
    <message>
        <source>ファイル名に空白文字があるため、タスクファイルの行に書けません</source>
        <comment>TaskNameHasSpace</comment>
        <translation>A task-file line cannot hold a file name with white space in it</translation>
    </message>
    <message>
        <source>完全一致するループがありません</source>
        <comment>NoExactLoop</comment>
        <translation>No loop repeats exactly</translation>
    </message>
    <message>
        <source>ビット数とサンプルの形式が合いません</source>
        <comment>EncodingMismatch</comment>
        <translation>The bits and the sample encoding do not agree</translation>
    </message>
    <message>
        <source>ループ終了位置の3秒前から再生し、ループ開始位置へのつなぎ目を聞きます</source>
        <comment>TipLeadIn</comment>
        <translation>Plays from three seconds before the loop end, to hear the seam into the loop start</translation>
    </message>
    <message>
        <source>サンプル形式</source>
        <comment>EncodingHeading</comment>
        <translation>Samples</translation>
    </message>
    <message>
        <source>形式推定</source>
        <comment>DetectFormatButton</comment>
        <translation>Detect format</translation>
    </message>
    <message>
        <source>ループ検出</source>
        <comment>FindLoopsButton</comment>
        <translation>Find loops</translation>
    </message>
    <message>
        <source>合わせる</source>
        <comment>FitLoopEndButton</comment>
        <translation>Fit</translation>
    </message>
    <message>
        <source>中止</source>
        <comment>CancelAnalysisButton</comment>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1、%2、データ開始 %3 byte（確からしさ %4%）</source>
        <comment>FormatFound</comment>
        <translation>%1, %2, data from byte %3 (confidence %4%)</translation>
    </message>
    <message numerus="yes">
        <source>ループ候補 %n 個</source>
        <comment>LoopsFound</comment>
        <translation>
            <numerusform>%n loop candidate</numerusform>
            <numerusform>%n loop candidates</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 → %2&#x3000;確からしさ %3%&#x3000;つなぎ目 %4 dB</source>
        <comment>LoopCandidate</comment>
        <translation>%1 -&gt; %2   confidence %3%   seam %4 dB</translation>
    </message>
    <message>
        <source>ループ終了位置を合わせました（つなぎ目 %1 dB）</source>
        <comment>LoopEndFitted</comment>
        <translation>Loop end fitted (seam %1 dB)</translation>
    </message>
    <message>
        <source>ループ終了位置を合わせられません：ループ開始位置の後が無音か、近くに合う位置がありません</source>
        <comment>CannotFitLoopEnd</comment>
        <translation>The loop end cannot be fitted: the sound after the loop start is silent, or nothing near fits</translation>
    </message>
    <message>
        <source>サンプルの形式：u8 は符号なし8ビット、s は符号付き整数、f32 は浮動小数点、le/be はバイト順。ビット数も合わせて変わります</source>
        <comment>TipEncoding</comment>
        <translation>How the samples are stored: u8 unsigned 8-bit, s signed integers, f32 floating point, le/be the byte order. The bits per sample follow</translation>
    </message>
    <message>
        <source>ファイルの先頭64MiBから、サンプルの形式・チャンネル・音の始まり（イントロ開始位置）を推定します。サンプル周波数はそのままです</source>
        <comment>TipDetectFormat</comment>
        <translation>Guesses from the first 64 MiB of the file how the samples are stored, the channels and where the sound starts (the intro start). The sample rate stays as it is</translation>
    </message>
    <message>
        <source>イントロ開始位置からファイルの終わりまで（最大10分）の音からループを探します。ループは、音がその先へ続いているところで見つかります</source>
        <comment>TipFindLoops</comment>
        <translation>Looks for loops in the sound from the intro start to the end of the file (10 minutes at most). A loop is found where the sound goes on past it</translation>
    </message>
    <message>
        <source>ループ終了位置を前後0.5秒の中で、ループ開始位置にいちばんよくつながるフレームへ動かします</source>
        <comment>TipFitLoopEnd</comment>
        <translation>Moves the loop end, within 0.5 seconds either way, to the frame that joins the loop start best</translation>
    </message>
    <message>
        <source>解析を中止します</source>
        <comment>TipCancelAnalysis</comment>
        <translation>Stops the analysis</translation>
    </message>
    <message>
        <source>見つかったループ。選ぶと、ループ開始・終了位置とイントロ終了位置（＝ループ終了位置）をマーカーに置きます</source>
        <comment>TipLoopList</comment>
        <translation>The loops found. Choosing one puts the loop start, the loop end and the intro end (on the loop end) on the markers</translation>
    </message>
    <message>
        <source>サンプルの形式が分かりません</source>
        <comment>UnknownEncoding</comment>
        <translation>Unknown sample encoding</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <comment>TaskLineWarning</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>ウィンドウのプログラム %1 を起動できません：%2</source>
        <comment>WindowNotStarted</comment>
        <translation>cannot start the window&apos;s program %1: %2</translation>
    </message>
    <message>
        <source>ウィンドウを開く画面に接続できません（%1）：DISPLAY を確かめるか、dravolin --help のコマンドを使ってください</source>
        <comment>DisplayUnreachable</comment>
        <translation>cannot connect to the display to open the window on (%1): check DISPLAY, or use a command of dravolin --help</translation>
    </message>
    <message>
        <source>ループ100回でも長さ %1 秒に届きませんでした（%2 秒）</source>
        <comment>TargetLengthShort</comment>
        <translation>100 loop passes fell short of %1 seconds (the file is %2 seconds long)</translation>
    </message>
    <message>
        <source>WAV・FLAC・Ogg Vorbis のファイルとして読めません</source>
        <comment>NotASoundFile</comment>
        <translation>Not readable as a WAV, FLAC or Ogg Vorbis file</translation>
    </message>
    <message>
        <source>入力ファイルが空です（0 バイト）</source>
        <comment>EmptyInput</comment>
        <translation>The input file is empty (0 bytes)</translation>
    </message>
    <message>
        <source>ループの範囲にファイルのデータがないため、イントロだけを再生して止まります</source>
        <comment>NoLoopToPlay</comment>
        <translation>The loop holds no bytes of the file, so only the intro plays, then the sound stops</translation>
    </message>
    <message>
        <source>(フレームに合わせました)</source>
        <comment>SnappedToFrame</comment>
        <translation>(snapped to a frame)</translation>
    </message>
    <message>
        <source>%1のマーカーを選びます。←→でそのマーカーを動かします</source>
        <comment>TipMarkerName</comment>
        <translation>Selects the %1 marker; the left and right arrow keys move it</translation>
    </message>
    <message>
        <source>中止しました。分割したファイルはどれも残していません</source>
        <comment>PartsStopped</comment>
        <translation>Stopped; none of the part files was kept</translation>
    </message>
    <message>
        <source>ファイルが途中で途切れたため、分割したファイルはどれも残していません</source>
        <comment>PartsCutShort</comment>
        <translation>The input ended early; none of the part files was kept</translation>
    </message>
    <message>
        <source>空になる部分は書き込みませんでした: %1</source>
        <comment>EmptyPartsNotWritten</comment>
        <translation>Parts that would be empty were not written: %1</translation>
    </message>
    <message>
        <source>分割して保存</source>
        <comment>SplitCheckBox</comment>
        <translation>Save as parts</translation>
    </message>
    <message>
        <source>導入部・ループ1回・その後（フェードアウト）を NAME.intro・NAME.loop・NAME.outro の3つのファイルに分けて書き込みます</source>
        <comment>TipSplit</comment>
        <translation>Writes the intro, one loop pass and what follows (the fade-out) as three files: NAME.intro, NAME.loop and NAME.outro</translation>
    </message>
    <message>
        <source>ループがないため、loop.txt には書きませんでした</source>
        <comment>LoopTextNoLoop</comment>
        <translation>No loop, so nothing was written to loop.txt</translation>
    </message>
    <message>
        <source>TXTH では %1 のサンプルを表せないため、.txth は書きませんでした</source>
        <comment>TxthEncoding</comment>
        <translation>TXTH cannot state %1 samples; no .txth file was written</translation>
    </message>
    <message>
        <source>導入部がループの開始か終了で終わらないため、.txth は書きませんでした</source>
        <comment>TxthNotOneStream</comment>
        <translation>The intro does not end where the loop starts or ends; no .txth file was written</translation>
    </message>
    <message>
        <source>ループが1フレームに満たないか、導入部の開始から整数フレームでないため、.txth は書きませんでした</source>
        <comment>TxthNoLoop</comment>
        <translation>The loop is shorter than a frame, or not whole frames from the intro start; no .txth file was written</translation>
    </message>
    <message>
        <source>フォルダのループを検出…</source>
        <comment>FindFolderLoops</comment>
        <translation>Find the loops in a folder...</translation>
    </message>
    <message>
        <source>フォルダを選ぶと、その中のファイルのループを探してタスクファイルを作り、ここに入れます（dravolin suggest --task と同じ）</source>
        <comment>TipFindFolderLoops</comment>
        <translation>Choose a folder: the loops of its files are looked for and a task file is made from them and put here (as dravolin suggest --task does)</translation>
    </message>
    <message>
        <source>ファイルにループ情報がありません。位置を指定してください</source>
        <comment>TaggedNoLoop</comment>
        <translation>The file carries no loop; give the positions</translation>
    </message>
    <message>
        <source>この形式の音は使えません（1〜2チャンネル、8・16・24・32ビットのみ）</source>
        <comment>TaggedFormatUnusable</comment>
        <translation>This file's sound cannot be used (one or two channels of 8, 16, 24 or 32 bits only)</translation>
    </message>
    <message>
        <source>ファイルが壊れているか、途中で切れています</source>
        <comment>SoundFileBroken</comment>
        <translation>The file is damaged or cut short</translation>
    </message>
    <message>
        <source>音が2GiBを超えるため、位置を表せません</source>
        <comment>TaggedTooLarge</comment>
        <translation>The sound is larger than 2 GiB, beyond what positions hold</translation>
    </message>
    <message>
        <source>%1... デコード中 %3％（%2）</source>
        <comment>Decoding</comment>
        <translation>%1... decoding %3% (%2)</translation>
    </message>
    <message>
        <source>%1 の形式とループを使います</source>
        <comment>TaggedTaken</comment>
        <translation>Format and loop taken from %1</translation>
    </message>
</context>
</TS>
