/*
 * Holds the task runner's Japanese messages and captions as compile-time views of string literals,
 * which last as long as the program runs.
 */
#pragma once

#include <string_view>

// The task runner's own texts: its messages, their caption and its captions.
namespace texts {

inline constexpr std::string_view TaskFileOpenFailed = "タスクファイルのオープンに失敗";
inline constexpr std::string_view TaskFileError = "タスクファイルエラー";
inline constexpr std::string_view NameTooLong = "ファイル名が長すぎます";
inline constexpr std::string_view NumberOutOfRange = "数値が範囲外です";
inline constexpr std::string_view BlockSizeZero = "ブロックサイズが0です";
inline constexpr std::string_view CannotCreateTemp = "一時ファイルを作成できません";
inline constexpr std::string_view FirstInputMissing = "入力ファイル（前半）が見つかりません";
inline constexpr std::string_view SecondInputMissing = "入力ファイル（後半）が見つかりません";
// A fragment, not a whole caption: it opens a parenthesis that it does not close, so the rest has
// to be appended.
inline constexpr std::string_view Preparing = "... 準備中 (";
inline constexpr std::string_view Finished = "終了しました";
inline constexpr std::string_view FinishedCaption = "終了";

}  // namespace texts
