#pragma once

#include <string_view>

// The system's own texts: captions, messages and fixed strings shown to the user.
namespace texts {

inline constexpr std::string_view AppTitle = "Dravolin";
inline constexpr std::string_view Converting = "変換中";
inline constexpr std::string_view TestJob = "テスト変換中";
inline constexpr std::string_view CutShort = "ファイルが途中で途切れました";
inline constexpr std::string_view Error = "エラー";

inline constexpr std::string_view OpenFailed = "ファイルのオープンに失敗";
inline constexpr std::string_view NoOutputName = "出力ファイル名がありません";
inline constexpr std::string_view BadPositions = "位置が何か変ですよ";
inline constexpr std::string_view SameFile = "入力ファイルと出力ファイルが同じです";
inline constexpr std::string_view CannotCreateOutput = "出力ファイルを作成できません";
inline constexpr std::string_view WriteFailed = "ファイルの書き込みに失敗しました";
inline constexpr std::string_view OutputTooLarge = "出力ファイルが大きすぎます";
inline constexpr std::string_view OutputFolderMissing = "出力フォルダが見つかりません";

inline constexpr std::string_view PreviewFile = "temp.wav";

}  // namespace texts

// Appended to folder texts; a folder text that already ends in it gets nothing.
inline constexpr char kFolderSeparator = '/';
