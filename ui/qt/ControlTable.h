#pragma once

#include <array>

#include "ControlId.h"

enum class ControlKind { Edit, Button, CheckBox, UpDown, ComboBox, Label, FixedLabel };

struct ControlPlace {
    ControlId Id;
    ControlKind Kind;
    int Left, Top, Width, Height;
    const char* Text;  // the caption of a button, check box or label; empty for the others
};

// The controls that take the focus, in tab order. MediaPlayer1 (tab 14) is the preview
// player, which has no widget.
inline constexpr std::array kFocusControls = {
    ControlPlace{ControlId::LoadFrom, ControlKind::Edit, 32, 48, 249, 20, ""},
    ControlPlace{ControlId::SaveTo, ControlKind::Edit, 32, 104, 249, 20, ""},
    ControlPlace{ControlId::UpDown1, ControlKind::UpDown, 256, 200, 16, 24, ""},
    ControlPlace{ControlId::TaskFile, ControlKind::Edit, 32, 152, 249, 20, ""},
    ControlPlace{ControlId::Button2, ControlKind::Button, 120, 256, 75, 25, "タスク実行"},
    ControlPlace{ControlId::Button3, ControlKind::Button, 200, 256, 75, 25, "手動>>"},
    ControlPlace{ControlId::FadeTime, ControlKind::Edit, 32, 200, 121, 20, ""},
    ControlPlace{ControlId::FadeCheck, ControlKind::CheckBox, 16, 184, 193, 17, "繰り返し後、フェードアウトさせる"},
    ControlPlace{ControlId::Button4, ControlKind::Button, 32, 256, 75, 25, "終了"},
    ControlPlace{ControlId::Button1, ControlKind::Button, 685, 260, 75, 25, "取り込み"},
    ControlPlace{ControlId::Start, ControlKind::Edit, 432, 56, 89, 20, ""},
    ControlPlace{ControlId::End, ControlKind::Edit, 432, 99, 89, 20, ""},
    ControlPlace{ControlId::LoopStart, ControlKind::Edit, 432, 149, 89, 20, ""},
    ControlPlace{ControlId::LoopEnd, ControlKind::Edit, 432, 191, 89, 20, ""},
    ControlPlace{ControlId::SaveToFile, ControlKind::Edit, 320, 96, 89, 20, ""},
    ControlPlace{ControlId::LoadFromFile, ControlKind::Edit, 320, 56, 89, 20, ""},
    ControlPlace{ControlId::ComboBox1, ControlKind::ComboBox, 560, 264, 81, 20, ""},
    ControlPlace{ControlId::SamplePerSec, ControlKind::Edit, 336, 264, 89, 20, ""},
    ControlPlace{ControlId::Bit, ControlKind::Edit, 448, 264, 89, 20, ""},
    ControlPlace{ControlId::StartTest, ControlKind::Button, 685, 56, 75, 25, "テスト"},
    ControlPlace{ControlId::EndTest, ControlKind::Button, 685, 96, 75, 25, "テスト"},
    ControlPlace{ControlId::L_StartTest, ControlKind::Button, 685, 144, 75, 25, "テスト"},
    ControlPlace{ControlId::L_EndTest, ControlKind::Button, 685, 184, 75, 25, "テスト"},
    ControlPlace{ControlId::L_Test, ControlKind::Button, 685, 224, 75, 25, "ループテスト"},
    ControlPlace{ControlId::EndAtten, ControlKind::CheckBox, 16, 232, 97, 17, "終了後に通知"},
};

// The labels. A Label sizes itself to its text; a FixedLabel keeps its size and aligns right.
inline constexpr std::array kLabels = {
    ControlPlace{ControlId::Label3, ControlKind::Label, 16, 32, 67, 12, "入力フォルダ"},
    ControlPlace{ControlId::Label4, ControlKind::Label, 16, 88, 67, 12, "出力フォルダ"},
    ControlPlace{ControlId::Label9, ControlKind::Label, 16, 136, 71, 12, "タスクファイル"},
    ControlPlace{ControlId::Label7, ControlKind::Label, 160, 208, 18, 12, "sec"},
    ControlPlace{ControlId::Loops, ControlKind::FixedLabel, 184, 208, 73, 12, "回ループ"},
    ControlPlace{ControlId::Label8, ControlKind::Label, 296, 8, 48, 12, "手動設定"},
    ControlPlace{ControlId::Label11, ControlKind::Label, 304, 40, 77, 12, "入力ファイル名"},
    ControlPlace{ControlId::Label10, ControlKind::Label, 304, 80, 77, 12, "出力ファイル名"},
    ControlPlace{ControlId::Label1, ControlKind::Label, 416, 40, 86, 12, "イントロ開始位置"},
    ControlPlace{ControlId::Label2, ControlKind::Label, 416, 82, 86, 12, "イントロ終了位置"},
    ControlPlace{ControlId::Label5, ControlKind::Label, 416, 132, 83, 12, "ループ開始位置"},
    ControlPlace{ControlId::Label6, ControlKind::Label, 416, 174, 83, 12, "ループ終了位置"},
    ControlPlace{ControlId::Label16, ControlKind::Label, 528, 65, 22, 12, "byte"},
    ControlPlace{ControlId::Label17, ControlKind::Label, 528, 108, 22, 12, "byte"},
    ControlPlace{ControlId::Label18, ControlKind::Label, 528, 157, 22, 12, "byte"},
    ControlPlace{ControlId::Label19, ControlKind::Label, 528, 200, 22, 12, "byte"},
    ControlPlace{ControlId::Start_Sec, ControlKind::FixedLabel, 568, 66, 106, 12, "sec"},
    ControlPlace{ControlId::End_Sec, ControlKind::FixedLabel, 568, 107, 106, 12, "sec"},
    ControlPlace{ControlId::LStart_Sec, ControlKind::FixedLabel, 568, 158, 106, 12, "sec"},
    ControlPlace{ControlId::LEnd_Sec, ControlKind::FixedLabel, 568, 200, 106, 12, "sec"},
    ControlPlace{ControlId::Label14, ControlKind::Label, 328, 248, 81, 12, "サンプル周波数"},
    ControlPlace{ControlId::Label15, ControlKind::Label, 432, 248, 39, 12, "ビット数"},
    ControlPlace{ControlId::Label13, ControlKind::Label, 544, 248, 54, 12, "チャンネル"},
};

// The designed client height; the view switch changes only the width.
inline constexpr int kClientHeight = 297;
