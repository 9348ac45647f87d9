/*
 * Holds the user's texts in Japanese or English and hands them out by TextId, translated if a
 * translator has been set. kTexts lists the rows, and at build time they are copied into kTable,
 * whose index is the enum value. Both forms of Text and CountText go through Translated, which
 * picks the row and asks gTranslate, the one piece of state that can change. Placeholders are
 * filled in only after that, by Filled, so the translator sees the bare pattern and a language may
 * put %1 and %2 in its own order. Set the translator before the first text is asked for, since
 * texts already handed out don't change.
 */
#include "ui/TextCatalog.h"

#include <array>
#include <functional>
#include <string>

// Marks the catalog's texts for Qt's translation tools, which read this file: the text and
// its key, the name of its TextId, which tells apart texts that read alike in Japanese.
#define QT_TRANSLATE_NOOP3(context, text, key) text, key
// The same for a text shown with a count (CountText), which a language may say in several
// forms: Linguist asks for each.
#define QT_TRANSLATE_N_NOOP3(context, text, key) text, key

namespace {

// One text of the catalog. It holds nothing but an enum value and views of string literals, so the
// whole table can be built by the compiler, and the views stay valid for as long as the program
// runs.
struct Row {
    // Serves only the build-time check of the row order; a lookup goes by index and never compares
    // it.
    TextId Id;
    // Shown as it stands when no translator is set, so it has to read well by itself, placeholders
    // included.
    std::string_view Source;
    // Has to be spelled like the enumerator in the same row. The compiler compares Id with the
    // row's place but not this string, so a slip here builds and then sends the translator the
    // wrong key.
    std::string_view Key;
};

// Empty until SetTextTranslator is called, and an empty one means the catalog's own texts. No lock
// guards it, so it must not be replaced while another thread is asking for a text.
TextTranslator gTranslate;

// The rows stand in the order of TextId, and a new text goes to the same place in both lists. Each
// macro call drops its context and leaves two values, which fill Source and Key. Some sources
// occur twice: 終了 is both FinishedCaption and ExitButton, and only the key lets a translation tell
// them apart. A pattern may use its placeholders out of order, as Decoding does with %3 before %2;
// the numbers must keep the meaning noted beside the enumerator, because callers pass their
// arguments by that numbering.
constexpr Row kTexts[] = {
    {TextId::AppTitle, QT_TRANSLATE_NOOP3("Dravolin", "Dravolin", "AppTitle")},
    {TextId::Converting, QT_TRANSLATE_NOOP3("Dravolin", "変換中", "Converting")},
    {TextId::ProgressCaption, QT_TRANSLATE_NOOP3("Dravolin", "%1... %2％ %3", "ProgressCaption")},
    {TextId::JobNames, QT_TRANSLATE_NOOP3("Dravolin", "（%1→%2）", "JobNames")},
    {TextId::TestJob, QT_TRANSLATE_NOOP3("Dravolin", "テスト変換中", "TestJob")},
    {TextId::CutShort, QT_TRANSLATE_NOOP3("Dravolin", "ファイルが途中で途切れました", "CutShort")},
    {TextId::Preparing, QT_TRANSLATE_NOOP3("Dravolin", "%1... 準備中 (%2)", "Preparing")},
    {TextId::StoppedFragmentKept, QT_TRANSLATE_NOOP3("Dravolin", "中止しました。途中までのファイルを %1 として残しました", "StoppedFragmentKept")},
    {TextId::StoppedEarlierFileLeft, QT_TRANSLATE_NOOP3("Dravolin", "中止しました。以前のファイルはそのままです", "StoppedEarlierFileLeft")},
    {TextId::PartsStopped, QT_TRANSLATE_NOOP3("Dravolin", "中止しました。分割したファイルはどれも残していません", "PartsStopped")},
    {TextId::PartsCutShort, QT_TRANSLATE_NOOP3("Dravolin", "ファイルが途中で途切れたため、分割したファイルはどれも残していません", "PartsCutShort")},
    {TextId::EmptyPartsNotWritten, QT_TRANSLATE_NOOP3("Dravolin", "空になる部分は書き込みませんでした: %1", "EmptyPartsNotWritten")},
    {TextId::LoopTextNoLoop, QT_TRANSLATE_NOOP3("Dravolin", "ループがないため、loop.txt には書きませんでした", "LoopTextNoLoop")},
    {TextId::TxthEncoding, QT_TRANSLATE_NOOP3("Dravolin", "TXTH では %1 のサンプルを表せないため、.txth は書きませんでした", "TxthEncoding")},
    {TextId::TxthNotOneStream, QT_TRANSLATE_NOOP3("Dravolin", "導入部がループの開始か終了で終わらないため、.txth は書きませんでした", "TxthNotOneStream")},
    {TextId::TxthNoLoop, QT_TRANSLATE_NOOP3("Dravolin", "ループが1フレームに満たないか、導入部の開始から整数フレームでないため、.txth は書きませんでした", "TxthNoLoop")},
    {TextId::Error, QT_TRANSLATE_NOOP3("Dravolin", "エラー", "Error")},
    {TextId::OpenFailed, QT_TRANSLATE_NOOP3("Dravolin", "ファイルのオープンに失敗", "OpenFailed")},
    {TextId::NoOutputName, QT_TRANSLATE_NOOP3("Dravolin", "出力ファイル名がありません", "NoOutputName")},
    {TextId::BadPositions, QT_TRANSLATE_NOOP3("Dravolin", "位置が何か変ですよ", "BadPositions")},
    {TextId::SameFile, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイルと出力ファイルが同じです", "SameFile")},
    {TextId::CannotCreateOutput, QT_TRANSLATE_NOOP3("Dravolin", "出力ファイルを作成できません", "CannotCreateOutput")},
    {TextId::WriteFailed, QT_TRANSLATE_NOOP3("Dravolin", "ファイルの書き込みに失敗しました", "WriteFailed")},
    {TextId::OutputTooLarge, QT_TRANSLATE_NOOP3("Dravolin", "出力ファイルが大きすぎます", "OutputTooLarge")},
    {TextId::OutputFolderMissing, QT_TRANSLATE_NOOP3("Dravolin", "出力フォルダが見つかりません", "OutputFolderMissing")},
    {TextId::TaskFileOpenFailed, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルのオープンに失敗", "TaskFileOpenFailed")},
    {TextId::TaskFileError, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルエラー", "TaskFileError")},
    {TextId::NameTooLong, QT_TRANSLATE_NOOP3("Dravolin", "ファイル名が長すぎます", "NameTooLong")},
    {TextId::NumberOutOfRange, QT_TRANSLATE_NOOP3("Dravolin", "数値が範囲外です", "NumberOutOfRange")},
    {TextId::BlockSizeZero, QT_TRANSLATE_NOOP3("Dravolin", "ブロックサイズが0です", "BlockSizeZero")},
    {TextId::CannotCreateTemp, QT_TRANSLATE_NOOP3("Dravolin", "一時ファイルを作成できません", "CannotCreateTemp")},
    {TextId::FirstInputMissing, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイル（前半）が見つかりません", "FirstInputMissing")},
    {TextId::SecondInputMissing, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイル（後半）が見つかりません", "SecondInputMissing")},
    {TextId::Finished, QT_TRANSLATE_NOOP3("Dravolin", "終了しました", "Finished")},
    {TextId::FinishedCaption, QT_TRANSLATE_NOOP3("Dravolin", "終了", "FinishedCaption")},
    {TextId::UnknownError, QT_TRANSLATE_NOOP3("Dravolin", "Unknown error", "UnknownError")},
    {TextId::PlayerOpenFailed, QT_TRANSLATE_NOOP3("Dravolin", "The media layer could not open %1.", "PlayerOpenFailed")},
    {TextId::ReadFailed, QT_TRANSLATE_NOOP3("Dravolin", "ファイルの読み込みに失敗しました", "ReadFailed")},
    {TextId::BadOutputName, QT_TRANSLATE_NOOP3("Dravolin", "出力ファイル名が不正です", "BadOutputName")},
    {TextId::UnreadableName, QT_TRANSLATE_NOOP3("Dravolin", "ファイル名を読めません", "UnreadableName")},
    {TextId::TaskFileNotRegular, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルが通常のファイルではありません", "TaskFileNotRegular")},
    {TextId::NothingToRun, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルに実行できる行がありません", "NothingToRun")},
    {TextId::JoinInputUnusable, QT_TRANSLATE_NOOP3("Dravolin", "結合できない入力ファイルです", "JoinInputUnusable")},
    {TextId::TaskLinePlace, QT_TRANSLATE_NOOP3("Dravolin", "%1 の %2 行目", "TaskLinePlace")},
    {TextId::IntroBackwards, QT_TRANSLATE_NOOP3("Dravolin", "イントロの終了位置 %2 が開始位置 %1 より前です", "IntroBackwards")},
    {TextId::LoopBackwards, QT_TRANSLATE_NOOP3("Dravolin", "ループの終了位置 %2 が開始位置 %1 より前です", "LoopBackwards")},
    {TextId::WidthNotEncodable, QT_TRANSLATE_NOOP3("Dravolin", "このビット数は出力の形式に書けません", "WidthNotEncodable")},
    {TextId::RateNotEncodable, QT_TRANSLATE_NOOP3("Dravolin", "このサンプル周波数は出力の形式に書けません", "RateNotEncodable")},
    {TextId::NotWholeFrames, QT_TRANSLATE_NOOP3("Dravolin", "イントロかループの長さがフレームの倍数ではありません", "NotWholeFrames")},
    {TextId::LoopInfoSkipped, QT_TRANSLATE_NOOP3("Dravolin", "ループ情報は書き込みませんでした", "LoopInfoSkipped")},
    {TextId::LoopInfoNoPasses, QT_TRANSLATE_NOOP3("Dravolin", "ループ回数が0です", "LoopInfoNoPasses")},
    {TextId::LoopInfoTooShort, QT_TRANSLATE_NOOP3("Dravolin", "ループが1フレームより短いです", "LoopInfoTooShort")},
    {TextId::LoopInfoNotWholeFrames, QT_TRANSLATE_NOOP3("Dravolin", "イントロかループの長さがフレームの倍数ではありません", "LoopInfoNotWholeFrames")},
    {TextId::UnreadableLength, QT_TRANSLATE_NOOP3("Dravolin", "長さが読めません（秒か 分:秒）", "UnreadableLength")},
    {TextId::EncodingMismatch, QT_TRANSLATE_NOOP3("Dravolin", "ビット数とサンプルの形式が合いません", "EncodingMismatch")},
    {TextId::Analysing, QT_TRANSLATE_NOOP3("Dravolin", "解析中", "Analysing")},
    {TextId::NoPcmFound, QT_TRANSLATE_NOOP3("Dravolin", "PCMらしいデータが見つかりません", "NoPcmFound")},
    {TextId::NotASoundFile, QT_TRANSLATE_NOOP3("Dravolin", "WAV・FLAC・Ogg Vorbis のファイルとして読めません", "NotASoundFile")},
    {TextId::TaggedNoLoop, QT_TRANSLATE_NOOP3("Dravolin", "ファイルにループ情報がありません。位置を指定してください", "TaggedNoLoop")},
    {TextId::TaggedFormatUnusable, QT_TRANSLATE_NOOP3("Dravolin", "この形式の音は使えません（1〜2チャンネル、8・16・24・32ビットのみ）", "TaggedFormatUnusable")},
    {TextId::SoundFileBroken, QT_TRANSLATE_NOOP3("Dravolin", "ファイルが壊れているか、途中で切れています", "SoundFileBroken")},
    {TextId::TaggedTooLarge, QT_TRANSLATE_NOOP3("Dravolin", "音が2GiBを超えるため、位置を表せません", "TaggedTooLarge")},
    {TextId::Decoding, QT_TRANSLATE_NOOP3("Dravolin", "%1... デコード中 %3％（%2）", "Decoding")},
    {TextId::TaggedTaken, QT_TRANSLATE_NOOP3("Dravolin", "%1 の形式とループを使います", "TaggedTaken")},
    {TextId::NoLoopFound, QT_TRANSLATE_NOOP3("Dravolin", "ループが見つかりません", "NoLoopFound")},
    {TextId::UnknownEncoding, QT_TRANSLATE_NOOP3("Dravolin", "サンプルの形式が分かりません", "UnknownEncoding")},
    {TextId::TaskLineWarning, QT_TRANSLATE_NOOP3("Dravolin", "%1（%2）", "TaskLineWarning")},
    {TextId::TaskNameHasSpace, QT_TRANSLATE_NOOP3("Dravolin", "ファイル名に空白文字があるため、タスクファイルの行に書けません", "TaskNameHasSpace")},
    {TextId::NoExactLoop, QT_TRANSLATE_NOOP3("Dravolin", "完全一致するループがありません", "NoExactLoop")},
    {TextId::TargetLengthShort, QT_TRANSLATE_NOOP3("Dravolin", "ループ100回でも長さ %1 秒に届きませんでした（%2 秒）", "TargetLengthShort")},
    {TextId::LoopCount, QT_TRANSLATE_N_NOOP3("Dravolin", "%n回ループ", "LoopCount")},
    {TextId::Seconds, QT_TRANSLATE_NOOP3("Dravolin", "%1sec", "Seconds")},
    {TextId::SecondsUnknown, QT_TRANSLATE_NOOP3("Dravolin", "???sec", "SecondsUnknown")},
    {TextId::ToManual, QT_TRANSLATE_NOOP3("Dravolin", "手動>>", "ToManual")},
    {TextId::ToAutomatic, QT_TRANSLATE_NOOP3("Dravolin", "<<自動", "ToAutomatic")},
    {TextId::InputFolderLabel, QT_TRANSLATE_NOOP3("Dravolin", "入力フォルダ", "InputFolderLabel")},
    {TextId::OutputFolderLabel, QT_TRANSLATE_NOOP3("Dravolin", "出力フォルダ", "OutputFolderLabel")},
    {TextId::TaskFileLabel, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイル", "TaskFileLabel")},
    {TextId::SecondsUnit, QT_TRANSLATE_NOOP3("Dravolin", "sec", "SecondsUnit")},
    {TextId::LoopsLabel, QT_TRANSLATE_NOOP3("Dravolin", "回ループ", "LoopsLabel")},
    {TextId::ManualHeading, QT_TRANSLATE_NOOP3("Dravolin", "手動設定", "ManualHeading")},
    {TextId::InputFileLabel, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイル名", "InputFileLabel")},
    {TextId::OutputFileLabel, QT_TRANSLATE_NOOP3("Dravolin", "出力ファイル名", "OutputFileLabel")},
    {TextId::IntroStartLabel, QT_TRANSLATE_NOOP3("Dravolin", "イントロ開始位置", "IntroStartLabel")},
    {TextId::IntroEndLabel, QT_TRANSLATE_NOOP3("Dravolin", "イントロ終了位置", "IntroEndLabel")},
    {TextId::LoopStartLabel, QT_TRANSLATE_NOOP3("Dravolin", "ループ開始位置", "LoopStartLabel")},
    {TextId::LoopEndLabel, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置", "LoopEndLabel")},
    {TextId::ByteUnit, QT_TRANSLATE_NOOP3("Dravolin", "byte", "ByteUnit")},
    {TextId::SampleRateLabel, QT_TRANSLATE_NOOP3("Dravolin", "サンプル周波数", "SampleRateLabel")},
    {TextId::BitsLabel, QT_TRANSLATE_NOOP3("Dravolin", "ビット数", "BitsLabel")},
    {TextId::ChannelsLabel, QT_TRANSLATE_NOOP3("Dravolin", "チャンネル", "ChannelsLabel")},
    {TextId::RunTaskButton, QT_TRANSLATE_NOOP3("Dravolin", "タスク実行", "RunTaskButton")},
    {TextId::FadeCheckBox, QT_TRANSLATE_NOOP3("Dravolin", "繰り返し後、フェードアウトさせる", "FadeCheckBox")},
    {TextId::ExitButton, QT_TRANSLATE_NOOP3("Dravolin", "終了", "ExitButton")},
    {TextId::CaptureButton, QT_TRANSLATE_NOOP3("Dravolin", "取り込み", "CaptureButton")},
    {TextId::TestButton, QT_TRANSLATE_NOOP3("Dravolin", "テスト", "TestButton")},
    {TextId::LoopTestButton, QT_TRANSLATE_NOOP3("Dravolin", "ループテスト", "LoopTestButton")},
    {TextId::NotifyCheckBox, QT_TRANSLATE_NOOP3("Dravolin", "終了後に通知", "NotifyCheckBox")},
    {TextId::LoopInfoCheckBox, QT_TRANSLATE_NOOP3("Dravolin", "ループ情報を書き込む", "LoopInfoCheckBox")},
    {TextId::SplitCheckBox, QT_TRANSLATE_NOOP3("Dravolin", "分割して保存", "SplitCheckBox")},
    {TextId::Stereo, QT_TRANSLATE_NOOP3("Dravolin", "ステレオ", "Stereo")},
    {TextId::Mono, QT_TRANSLATE_NOOP3("Dravolin", "モノラル", "Mono")},
    {TextId::WaveButton, QT_TRANSLATE_NOOP3("Dravolin", "波形…", "WaveButton")},
    {TextId::TipLoadFrom, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイルのあるフォルダ。空なら現在のフォルダ。末尾の / は自動で付きます", "TipLoadFrom")},
    {TextId::TipSaveTo, QT_TRANSLATE_NOOP3("Dravolin", "WAVファイルを書き出すフォルダ（あるフォルダ）。空なら現在のフォルダ", "TipSaveTo")},
    {TextId::TipLoops, QT_TRANSLATE_NOOP3("Dravolin", "ループの回数、0〜100。矢印、上下キー、マウスホイールで変わります", "TipLoops")},
    {TextId::TipTaskFile, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルのパス（UTF-8 または Shift_JIS のテキスト）", "TipTaskFile")},
    {TextId::TipRunTask, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルを実行します（Enter）", "TipRunTask")},
    {TextId::TipViewSwitch, QT_TRANSLATE_NOOP3("Dravolin", "手動設定の表示と自動の表示を切り替えます", "TipViewSwitch")},
    {TextId::TipFadeTime, QT_TRANSLATE_NOOP3("Dravolin", "フェードアウトの長さ（整数の秒）。ループより長い分は切り詰めます", "TipFadeTime")},
    {TextId::TipFadeCheck, QT_TRANSLATE_NOOP3("Dravolin", "ループの後、ループ開始位置から続けてフェードアウトします", "TipFadeCheck")},
    {TextId::TipExit, QT_TRANSLATE_NOOP3("Dravolin", "実行中の処理を止めて終了します（Esc）", "TipExit")},
    {TextId::TipCapture, QT_TRANSLATE_NOOP3("Dravolin", "イントロを1回、ループを指定の回数、WAVファイルに書き出します", "TipCapture")},
    {TextId::TipStart, QT_TRANSLATE_NOOP3("Dravolin", "イントロ開始位置（バイト）。負の値 -k は終了位置の k-1 バイト前", "TipStart")},
    {TextId::TipEnd, QT_TRANSLATE_NOOP3("Dravolin", "イントロ終了位置（バイト、この位置は含みません）。-1 はファイルの終わり", "TipEnd")},
    {TextId::TipLoopStart, QT_TRANSLATE_NOOP3("Dravolin", "ループ開始位置（バイト）。負の値 -k はループ終了位置の k-1 バイト前", "TipLoopStart")},
    {TextId::TipLoopEnd, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置（バイト、この位置は含みません）。-1 はファイルの終わり", "TipLoopEnd")},
    {TextId::TipSaveToFile, QT_TRANSLATE_NOOP3("Dravolin", "出力ファイル名（出力フォルダの中）", "TipSaveToFile")},
    {TextId::TipLoadFromFile, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイル名（入力フォルダの中）", "TipLoadFromFile")},
    {TextId::TipChannels, QT_TRANSLATE_NOOP3("Dravolin", "チャンネル数：ステレオ（2）またはモノラル（1）", "TipChannels")},
    {TextId::TipSampleRate, QT_TRANSLATE_NOOP3("Dravolin", "サンプル周波数（Hz）、例えば 44100", "TipSampleRate")},
    {TextId::TipBits, QT_TRANSLATE_NOOP3("Dravolin", "1サンプルのビット数：8, 16, 24 または 32", "TipBits")},
    {TextId::TipStartTest, QT_TRANSLATE_NOOP3("Dravolin", "イントロ開始位置から5秒を再生します", "TipStartTest")},
    {TextId::TipEndTest, QT_TRANSLATE_NOOP3("Dravolin", "イントロ終了位置までの5秒を再生します", "TipEndTest")},
    {TextId::TipLoopStartTest, QT_TRANSLATE_NOOP3("Dravolin", "ループ開始位置から5秒を再生します", "TipLoopStartTest")},
    {TextId::TipLoopEndTest, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置までの5秒を再生します", "TipLoopEndTest")},
    {TextId::TipLoopTest, QT_TRANSLATE_NOOP3("Dravolin", "イントロの終わりの5秒からループの初めの5秒へ、つなぎ目を再生します", "TipLoopTest")},
    {TextId::TipNotify, QT_TRANSLATE_NOOP3("Dravolin", "タスクファイルの実行が終わったら知らせます", "TipNotify")},
    {TextId::TipLoopInfo, QT_TRANSLATE_NOOP3("Dravolin", "WAVファイルにループの位置（smpl チャンク）を書き込みます。FLAC と Ogg には常に書き込みます", "TipLoopInfo")},
    {TextId::TipSplit, QT_TRANSLATE_NOOP3("Dravolin", "導入部・ループ1回・その後（フェードアウト）を NAME.intro・NAME.loop・NAME.outro の3つのファイルに分けて書き込みます", "TipSplit")},
    {TextId::FindFolderLoops, QT_TRANSLATE_NOOP3("Dravolin", "フォルダのループを検出…", "FindFolderLoops")},
    {TextId::TipFindFolderLoops, QT_TRANSLATE_NOOP3("Dravolin", "フォルダを選ぶと、その中のファイルのループを探してタスクファイルを作り、ここに入れます（dravolin suggest --task と同じ）", "TipFindFolderLoops")},
    {TextId::TipSeconds, QT_TRANSLATE_NOOP3("Dravolin", "左の位置を、今の形式で秒に直したもの", "TipSeconds")},
    {TextId::TipChooseFolder, QT_TRANSLATE_NOOP3("Dravolin", "フォルダを選ぶ", "TipChooseFolder")},
    {TextId::TipChooseFile, QT_TRANSLATE_NOOP3("Dravolin", "ファイルを選ぶ", "TipChooseFile")},
    {TextId::TipWaveButton, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイルの波形を別のウィンドウに開き、4つの位置をマーカーで合わせます", "TipWaveButton")},
    {TextId::EditorTitle, QT_TRANSLATE_NOOP3("Dravolin", "波形 - %1", "EditorTitle")},
    {TextId::EditorNoInput, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイルを開けないか、この形式では波形を描けません", "EditorNoInput")},
    {TextId::BytesHeading, QT_TRANSLATE_NOOP3("Dravolin", "バイト", "BytesHeading")},
    {TextId::FramesHeading, QT_TRANSLATE_NOOP3("Dravolin", "フレーム", "FramesHeading")},
    {TextId::SecondsHeading, QT_TRANSLATE_NOOP3("Dravolin", "秒", "SecondsHeading")},
    {TextId::IntroSeamHeading, QT_TRANSLATE_NOOP3("Dravolin", "イントロ終了 → ループ開始", "IntroSeamHeading")},
    {TextId::LoopSeamHeading, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了 → ループ開始", "LoopSeamHeading")},
    {TextId::PlayButton, QT_TRANSLATE_NOOP3("Dravolin", "再生", "PlayButton")},
    {TextId::StopButton, QT_TRANSLATE_NOOP3("Dravolin", "停止", "StopButton")},
    {TextId::LeadInButton, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了の3秒前から", "LeadInButton")},
    {TextId::CannotPlay, QT_TRANSLATE_NOOP3("Dravolin", "再生できません：%1", "CannotPlay")},
    {TextId::SoundOutputFailed, QT_TRANSLATE_NOOP3("Dravolin", "音声出力を開けないか、この形式を受け付けません", "SoundOutputFailed")},
    {TextId::EmptyInput, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイルが空です（0 バイト）", "EmptyInput")},
    {TextId::NoLoopToPlay, QT_TRANSLATE_NOOP3("Dravolin", "ループの範囲にファイルのデータがないため、イントロだけを再生して止まります", "NoLoopToPlay")},
    {TextId::SnappedToFrame, QT_TRANSLATE_NOOP3("Dravolin", "(フレームに合わせました)", "SnappedToFrame")},
    {TextId::TipOverview, QT_TRANSLATE_NOOP3("Dravolin", "入力ファイル全体。クリックかドラッグで、下の拡大表示の場所を選びます", "TipOverview")},
    {TextId::TipZoomed, QT_TRANSLATE_NOOP3("Dravolin", "ホイールで拡大・縮小、背景のドラッグでスクロール、マーカーのドラッグで位置の変更。矢印キーで選んだマーカーを1フレーム、Shift+矢印で1000フレーム動かします。Ctrl+Z で元に戻し、Ctrl+Shift+Z でやり直します", "TipZoomed")},
    {TextId::TipIntroSeam, QT_TRANSLATE_NOOP3("Dravolin", "イントロ終了位置までの50ミリ秒（左）と、ループ開始位置からの50ミリ秒（右）", "TipIntroSeam")},
    {TextId::TipLoopSeam, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置までの50ミリ秒（左）と、ループ開始位置からの50ミリ秒（右）。右には、ループ終了位置の後に続く音を重ねて描きます：ずれがあればすぐ見えます", "TipLoopSeam")},
    {TextId::TipPlay, QT_TRANSLATE_NOOP3("Dravolin", "イントロを1回、続けてループをくり返し再生します。Space で再生と停止、Esc で停止", "TipPlay")},
    {TextId::TipLeadIn, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置の3秒前から再生し、ループ開始位置へのつなぎ目を聞きます", "TipLeadIn")},
    {TextId::TipMarkerName, QT_TRANSLATE_NOOP3("Dravolin", "%1のマーカーを選びます。←→でそのマーカーを動かします", "TipMarkerName")},
    {TextId::EncodingHeading, QT_TRANSLATE_NOOP3("Dravolin", "サンプル形式", "EncodingHeading")},
    {TextId::DetectFormatButton, QT_TRANSLATE_NOOP3("Dravolin", "形式推定", "DetectFormatButton")},
    {TextId::FindLoopsButton, QT_TRANSLATE_NOOP3("Dravolin", "ループ検出", "FindLoopsButton")},
    {TextId::FitLoopEndButton, QT_TRANSLATE_NOOP3("Dravolin", "合わせる", "FitLoopEndButton")},
    {TextId::CancelAnalysisButton, QT_TRANSLATE_NOOP3("Dravolin", "中止", "CancelAnalysisButton")},
    {TextId::FormatFound, QT_TRANSLATE_NOOP3("Dravolin", "%1、%2、データ開始 %3 byte（確からしさ %4%）", "FormatFound")},
    {TextId::LoopsFound, QT_TRANSLATE_N_NOOP3("Dravolin", "ループ候補 %n 個", "LoopsFound")},
    {TextId::LoopCandidate, QT_TRANSLATE_NOOP3("Dravolin", "%1 → %2　確からしさ %3%　つなぎ目 %4 dB", "LoopCandidate")},
    {TextId::LoopEndFitted, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置を合わせました（つなぎ目 %1 dB）", "LoopEndFitted")},
    {TextId::CannotFitLoopEnd, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置を合わせられません：ループ開始位置の後が無音か、近くに合う位置がありません", "CannotFitLoopEnd")},
    {TextId::TipEncoding, QT_TRANSLATE_NOOP3("Dravolin", "サンプルの形式：u8 は符号なし8ビット、s は符号付き整数、f32 は浮動小数点、le/be はバイト順。ビット数も合わせて変わります", "TipEncoding")},
    {TextId::TipDetectFormat, QT_TRANSLATE_NOOP3("Dravolin", "ファイルの先頭64MiBから、サンプルの形式・チャンネル・音の始まり（イントロ開始位置）を推定します。サンプル周波数はそのままです", "TipDetectFormat")},
    {TextId::TipFindLoops, QT_TRANSLATE_NOOP3("Dravolin", "イントロ開始位置からファイルの終わりまで（最大10分）の音からループを探します。ループは、音がその先へ続いているところで見つかります", "TipFindLoops")},
    {TextId::TipFitLoopEnd, QT_TRANSLATE_NOOP3("Dravolin", "ループ終了位置を前後0.5秒の中で、ループ開始位置にいちばんよくつながるフレームへ動かします", "TipFitLoopEnd")},
    {TextId::TipCancelAnalysis, QT_TRANSLATE_NOOP3("Dravolin", "解析を中止します", "TipCancelAnalysis")},
    {TextId::TipLoopList, QT_TRANSLATE_NOOP3("Dravolin", "見つかったループ。選ぶと、ループ開始・終了位置とイントロ終了位置（＝ループ終了位置）をマーカーに置きます", "TipLoopList")},
    {TextId::NoDisplay, QT_TRANSLATE_NOOP3("Dravolin", "ウィンドウを開く画面がありません（DISPLAY を設定するか、dravolin --help のコマンドを使ってください）", "NoDisplay")},
    {TextId::WindowNotStarted, QT_TRANSLATE_NOOP3("Dravolin", "ウィンドウのプログラム %1 を起動できません：%2", "WindowNotStarted")},
    {TextId::DisplayUnreachable, QT_TRANSLATE_NOOP3("Dravolin", "ウィンドウを開く画面に接続できません（%1）：DISPLAY を確かめるか、dravolin --help のコマンドを使ってください", "DisplayUnreachable")},
};

// The table in enum order, so that a lookup is an index; a missing or misplaced row stops
// the build.
constexpr auto kTable = [] {
    // The size follows the rows that are there, not the enum, so this function alone can't notice
    // rows missing at the end; the static_assert below does. The braces give each Id a value
    // before the loop fills it in.
    std::array<Row, std::size(kTexts)> table{};
    // Goes by the row's place, so i is both the index a lookup will use and the enum value the row
    // must carry.
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        // The initializer of a constexpr variable may not reach a throw, so this line becomes a
        // build error and never runs in the program. If the rows of AppTitle (0) and Converting
        // (1) changed places, row 0 would hold Id 1 and the build would stop there. A row left out
        // in the middle is caught at the row after it, which has moved up by one, and a row
        // entered twice is caught at its second copy.
        if (static_cast<size_t>(kTexts[i].Id) != i) throw "the catalog's rows must follow the enum";
        // Copies the enum value and the two views, not the characters; Source and Key go on
        // pointing at the literals.
        table[i] = kTexts[i];
    }
    // From here on table[id] is the row of id for each row present, which is what Translated
    // relies on.
    return table;
}();
// Catches rows missing at the end, which the loop above can't see. It has to name the last
// enumerator: when a text is added after DisplayUnreachable, that new name takes its place here,
// or the check no longer covers the end of the enum.
static_assert(kTable.size() == static_cast<size_t>(TextId::DisplayUnreachable) + 1, "every text has a row");

}  // namespace

// Takes effect from the next lookup. Texts are returned as strings of their own, so a caption
// already on the screen keeps its old language until someone sets it again. Passing an empty
// function goes back to the catalog's own texts.
void SetTextTranslator(TextTranslator translate) { gTranslate = std::move(translate); }

namespace {

// The one way from an id to its text, shared by Text and CountText. The result may still hold %1
// or %n, which is for Filled to replace. count is empty for a plain text and set for a counted
// one, so that the translator can tell the two apart and choose a plural form.
std::string Translated(TextId id, std::optional<int64_t> count) {
    // No search is needed, because the build has proved that the row at index id belongs to id.
    // The index isn't range-checked here, so id must be one of the named enumerators, not a number
    // cast to TextId.
    const Row& row = kTable[static_cast<size_t>(id)];
    // Calling an empty std::function throws, hence the test first. With a translator set, its
    // answer is used whatever it is: there is no falling back to Source here, so a translator that
    // doesn't know a key has to return the source itself.
    return gTranslate ? gTranslate(row.Source, row.Key, count) : std::string(row.Source);
}

// pattern with each %1 to %9 replaced by its argument and each %n by count.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> arguments,
                   std::string_view count) {
    // Built apart from the pattern, so text that is put in is never scanned again. With （%1→%2）
    // and the names a%2.raw and b.wav the result is （a%2.raw→b.wav）: the %2 inside the file name
    // stays as it is.
    std::string out;
    // Works byte by byte, which suits UTF-8: each byte of a multi-byte character is 0x80 or above,
    // so none can be mistaken for a percent sign. The full-width ％ in ProgressCaption is such a
    // character and is simply copied.
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Past the end the next character counts as '\0', which is neither n nor a digit, so a
        // percent sign that closes the pattern is copied like other text.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Turns the digit into an index, '1' into 0 and '9' into 8. A character below '1' gives a
        // negative difference, which wraps to a huge size_t; the test next >= '1' below keeps such
        // characters out as well, so %0 is left alone.
        const size_t n = static_cast<size_t>(next - '1');
        // An empty count means that the caller has none, and %n then stays in the text. A count of
        // zero isn't empty: it arrives as the text "0" and is put in.
        if (pattern[i] == '%' && next == 'n' && !count.empty()) {
            out += count;
            // Steps over the n; the loop's own step has only moved past the percent sign.
            ++i;
        } else if (pattern[i] == '%' && next >= '1' && n < arguments.size()) {
            // An initializer_list has no index operator, but begin() is a pointer to its first
            // element. The branch has checked n < arguments.size(), so the element exists. Only
            // one digit is read: %12 means the first argument followed by a 2.
            out += arguments.begin()[n];
            // Skips the digit, so that it isn't copied after the argument it stood for.
            ++i;
        } else {
            // Everything else passes unchanged, including a placeholder without an argument: given
            // a single argument, %2 stays visible in the text. There is no escape for a percent
            // sign and none is needed in FormatFound, where the % after %4 is followed by a
            // bracket and so is copied.
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

// Goes round Filled, so any placeholder is returned as written. That suits fixed texts, and also a
// caller that wants the bare pattern.
std::string Text(TextId id) { return Translated(id, std::nullopt); }

// The arguments are only views, so the strings behind them must live until the call returns;
// temporaries made in the call itself do. Fewer arguments than placeholders is no error: the rest
// stay in the text.
std::string Text(TextId id, std::initializer_list<std::string_view> arguments) {
    // Filled gets a view of the temporary string from Translated. It lives until the end of this
    // statement, and Filled returns a string of its own, so nothing points at it afterwards. The
    // empty count leaves %n untouched.
    return Filled(Translated(id, std::nullopt), arguments, {});
}

// Uses the number twice: the translator gets it to choose the form, and Filled writes it in.
// CountText(TextId::LoopsFound, 3) without a translator gives ループ候補 3 個.
std::string CountText(TextId id, int64_t count) {
    // If the translator has already put the number in, Filled finds no %n and changes nothing. The
    // empty argument list means that %1 to %9 are left as they are.
    return Filled(Translated(id, count), {}, std::to_string(count));
}
