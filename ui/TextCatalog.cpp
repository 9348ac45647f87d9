#include "TextCatalog.h"

#include <array>
#include <utility>

namespace {

constexpr std::pair<TextId, std::string_view> kTexts[] = {
    {TextId::AppTitle, "Dravolin"},
    {TextId::Converting, "変換中"},
    {TextId::ProgressCaption, "%1... %2％ %3"},
    {TextId::JobNames, "（%1→%2）"},
    {TextId::TestJob, "テスト変換中"},
    {TextId::CutShort, "ファイルが途中で途切れました"},
    {TextId::Preparing, "%1... 準備中 (%2)"},
    {TextId::Error, "エラー"},
    {TextId::OpenFailed, "ファイルのオープンに失敗"},
    {TextId::NoOutputName, "出力ファイル名がありません"},
    {TextId::BadPositions, "位置が何か変ですよ"},
    {TextId::SameFile, "入力ファイルと出力ファイルが同じです"},
    {TextId::CannotCreateOutput, "出力ファイルを作成できません"},
    {TextId::WriteFailed, "ファイルの書き込みに失敗しました"},
    {TextId::OutputTooLarge, "出力ファイルが大きすぎます"},
    {TextId::OutputFolderMissing, "出力フォルダが見つかりません"},
    {TextId::TaskFileOpenFailed, "タスクファイルのオープンに失敗"},
    {TextId::TaskFileError, "タスクファイルエラー"},
    {TextId::NameTooLong, "ファイル名が長すぎます"},
    {TextId::NumberOutOfRange, "数値が範囲外です"},
    {TextId::BlockSizeZero, "ブロックサイズが0です"},
    {TextId::CannotCreateTemp, "一時ファイルを作成できません"},
    {TextId::FirstInputMissing, "入力ファイル（前半）が見つかりません"},
    {TextId::SecondInputMissing, "入力ファイル（後半）が見つかりません"},
    {TextId::Finished, "終了しました"},
    {TextId::FinishedCaption, "終了"},
    {TextId::UnknownError, "Unknown error"},
    {TextId::PlayerOpenFailed, "The media layer could not open %1."},
    {TextId::Analysing, "解析中"},
    {TextId::NoPcmFound, "PCMらしいデータが見つかりません"},
    {TextId::NoLoopFound, "ループが見つかりません"},
    {TextId::LoopCount, "%1回ループ"},
    {TextId::Seconds, "%1sec"},
    {TextId::SecondsUnknown, "???sec"},
    {TextId::ToManual, "手動>>"},
    {TextId::ToAutomatic, "<<自動"},
    {TextId::InputFolderLabel, "入力フォルダ"},
    {TextId::OutputFolderLabel, "出力フォルダ"},
    {TextId::TaskFileLabel, "タスクファイル"},
    {TextId::SecondsUnit, "sec"},
    {TextId::LoopsLabel, "回ループ"},
    {TextId::ManualHeading, "手動設定"},
    {TextId::InputFileLabel, "入力ファイル名"},
    {TextId::OutputFileLabel, "出力ファイル名"},
    {TextId::IntroStartLabel, "イントロ開始位置"},
    {TextId::IntroEndLabel, "イントロ終了位置"},
    {TextId::LoopStartLabel, "ループ開始位置"},
    {TextId::LoopEndLabel, "ループ終了位置"},
    {TextId::ByteUnit, "byte"},
    {TextId::SampleRateLabel, "サンプル周波数"},
    {TextId::BitsLabel, "ビット数"},
    {TextId::ChannelsLabel, "チャンネル"},
    {TextId::RunTaskButton, "タスク実行"},
    {TextId::FadeCheckBox, "繰り返し後、フェードアウトさせる"},
    {TextId::ExitButton, "終了"},
    {TextId::CaptureButton, "取り込み"},
    {TextId::TestButton, "テスト"},
    {TextId::LoopTestButton, "ループテスト"},
    {TextId::NotifyCheckBox, "終了後に通知"},
    {TextId::Stereo, "ステレオ"},
    {TextId::Mono, "モノラル"},
};

// The table in enum order, so that a lookup is an index; a missing or misplaced row stops
// the build.
constexpr auto kTable = [] {
    std::array<std::string_view, std::size(kTexts)> table{};
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        if (static_cast<size_t>(kTexts[i].first) != i) throw "the catalog's rows must follow the enum";
        table[i] = kTexts[i].second;
    }
    return table;
}();
static_assert(kTable.size() == static_cast<size_t>(TextId::Mono) + 1, "every text has a row");

}  // namespace

std::string Text(TextId id) { return std::string(kTable[static_cast<size_t>(id)]); }

std::string Text(TextId id, std::initializer_list<std::string_view> arguments) {
    const std::string_view pattern = kTable[static_cast<size_t>(id)];
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const size_t n = i + 1 < pattern.size() ? static_cast<size_t>(pattern[i + 1] - '1') : arguments.size();
        if (pattern[i] == '%' && n < arguments.size()) {
            out += arguments.begin()[n];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
