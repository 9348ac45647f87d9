/*
 * Describes the main window as constant tables, so creating, wiring, tooltips and visibility are
 * loops over data instead of code for each control. MainWindow creates kFocusControls first, in
 * order, and then kLabels, keeping each widget under its ControlId. That id joins the tables:
 * every id in kToolTips and kPathEdits must also have a place in kFocusControls or kLabels,
 * because the window looks the widget up and uses it without a null check. Ids must not repeat
 * across the two place tables, since a second widget would replace the first in the lookup.
 */
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "ui/ControlId.h"
#include "ui/TextCatalog.h"

// Chooses the widget class in MainWindow's MakeControl and the signal in ConnectControls, so a new
// kind needs a case in both. In MakeControl a kind without a case would leave the widget pointer
// null just before its geometry is set. Label and FixedLabel both become a QLabel; the difference
// matters again when the text changes, as a Label is resized to fit while a FixedLabel shortens
// the text to its width. Neither belongs in kFocusControls: ConnectControls gives them no signal,
// and IsAutoSizedLabel searches kLabels alone.
enum class ControlKind { Edit, Button, CheckBox, UpDown, ComboBox, Label, FixedLabel };

// Position and size are pixels in the window's client area. Left + Width, the right edge, also
// decides visibility: a control shows only if that edge is within the client width. At an outer
// width of 300 with, say, a 16 pixel frame, 284 remain, so LoadFrom (32 + 249 = 281) shows and
// Label8 (296 + 48 = 344) is hidden; at 790, 774 remain and Button1 (685 + 75 = 760) fits. The
// tables fill the members by position, so their order here must not change alone.
struct ControlPlace {
    ControlId Id;
    ControlKind Kind;
    int Left, Top, Width, Height;
    std::optional<TextId> Text;  // the caption of a button, check box or label
};

// The controls that take the focus, in tab order.
inline constexpr std::array kFocusControls = {
    ControlPlace{ControlId::LoadFrom, ControlKind::Edit, 32, 48, 249, 20, std::nullopt},
    ControlPlace{ControlId::SaveTo, ControlKind::Edit, 32, 104, 249, 20, std::nullopt},
    ControlPlace{ControlId::UpDown1, ControlKind::UpDown, 256, 200, 16, 24, std::nullopt},
    ControlPlace{ControlId::TaskFile, ControlKind::Edit, 32, 152, 249, 20, std::nullopt},
    ControlPlace{ControlId::Button2, ControlKind::Button, 120, 256, 75, 25, TextId::RunTaskButton},
    ControlPlace{ControlId::Button3, ControlKind::Button, 200, 256, 75, 25, TextId::ToManual},
    ControlPlace{ControlId::FadeTime, ControlKind::Edit, 32, 200, 121, 20, std::nullopt},
    ControlPlace{ControlId::FadeCheck, ControlKind::CheckBox, 16, 184, 193, 17, TextId::FadeCheckBox},
    ControlPlace{ControlId::Button4, ControlKind::Button, 32, 256, 75, 25, TextId::ExitButton},
    ControlPlace{ControlId::Button1, ControlKind::Button, 685, 260, 75, 25, TextId::CaptureButton},
    ControlPlace{ControlId::Start, ControlKind::Edit, 432, 56, 89, 20, std::nullopt},
    ControlPlace{ControlId::End, ControlKind::Edit, 432, 99, 89, 20, std::nullopt},
    ControlPlace{ControlId::LoopStart, ControlKind::Edit, 432, 149, 89, 20, std::nullopt},
    ControlPlace{ControlId::LoopEnd, ControlKind::Edit, 432, 191, 89, 20, std::nullopt},
    ControlPlace{ControlId::SaveToFile, ControlKind::Edit, 320, 96, 89, 20, std::nullopt},
    ControlPlace{ControlId::LoadFromFile, ControlKind::Edit, 320, 56, 89, 20, std::nullopt},
    ControlPlace{ControlId::ComboBox1, ControlKind::ComboBox, 560, 264, 81, 20, std::nullopt},
    ControlPlace{ControlId::SamplePerSec, ControlKind::Edit, 336, 264, 89, 20, std::nullopt},
    ControlPlace{ControlId::Bit, ControlKind::Edit, 448, 264, 89, 20, std::nullopt},
    ControlPlace{ControlId::StartTest, ControlKind::Button, 685, 56, 75, 25, TextId::TestButton},
    ControlPlace{ControlId::EndTest, ControlKind::Button, 685, 96, 75, 25, TextId::TestButton},
    ControlPlace{ControlId::L_StartTest, ControlKind::Button, 685, 144, 75, 25, TextId::TestButton},
    ControlPlace{ControlId::L_EndTest, ControlKind::Button, 685, 184, 75, 25, TextId::TestButton},
    ControlPlace{ControlId::L_Test, ControlKind::Button, 685, 224, 75, 25, TextId::LoopTestButton},
    ControlPlace{ControlId::EndAtten, ControlKind::CheckBox, 16, 232, 97, 17, TextId::NotifyCheckBox},
    ControlPlace{ControlId::LoopInfo, ControlKind::CheckBox, 304, 224, 137, 17, TextId::LoopInfoCheckBox},
    ControlPlace{ControlId::Split, ControlKind::CheckBox, 448, 224, 113, 17, TextId::SplitCheckBox},
    ControlPlace{ControlId::WaveButton, ControlKind::Button, 320, 136, 89, 25, TextId::WaveButton},
};

// The labels. A Label sizes itself to its text; a FixedLabel keeps its size and aligns right.
inline constexpr std::array kLabels = {
    ControlPlace{ControlId::Label3, ControlKind::Label, 16, 32, 67, 12, TextId::InputFolderLabel},
    ControlPlace{ControlId::Label4, ControlKind::Label, 16, 88, 67, 12, TextId::OutputFolderLabel},
    ControlPlace{ControlId::Label9, ControlKind::Label, 16, 136, 71, 12, TextId::TaskFileLabel},
    ControlPlace{ControlId::Label7, ControlKind::Label, 160, 208, 18, 12, TextId::SecondsUnit},
    ControlPlace{ControlId::Loops, ControlKind::FixedLabel, 184, 208, 73, 12, TextId::LoopsLabel},
    ControlPlace{ControlId::Label8, ControlKind::Label, 296, 8, 48, 12, TextId::ManualHeading},
    ControlPlace{ControlId::Label11, ControlKind::Label, 304, 40, 77, 12, TextId::InputFileLabel},
    ControlPlace{ControlId::Label10, ControlKind::Label, 304, 80, 77, 12, TextId::OutputFileLabel},
    ControlPlace{ControlId::Label1, ControlKind::Label, 416, 40, 86, 12, TextId::IntroStartLabel},
    ControlPlace{ControlId::Label2, ControlKind::Label, 416, 82, 86, 12, TextId::IntroEndLabel},
    ControlPlace{ControlId::Label5, ControlKind::Label, 416, 132, 83, 12, TextId::LoopStartLabel},
    ControlPlace{ControlId::Label6, ControlKind::Label, 416, 174, 83, 12, TextId::LoopEndLabel},
    ControlPlace{ControlId::Label16, ControlKind::Label, 528, 65, 22, 12, TextId::ByteUnit},
    ControlPlace{ControlId::Label17, ControlKind::Label, 528, 108, 22, 12, TextId::ByteUnit},
    ControlPlace{ControlId::Label18, ControlKind::Label, 528, 157, 22, 12, TextId::ByteUnit},
    ControlPlace{ControlId::Label19, ControlKind::Label, 528, 200, 22, 12, TextId::ByteUnit},
    ControlPlace{ControlId::Start_Sec, ControlKind::FixedLabel, 568, 66, 106, 12, TextId::SecondsUnit},
    ControlPlace{ControlId::End_Sec, ControlKind::FixedLabel, 568, 107, 106, 12, TextId::SecondsUnit},
    ControlPlace{ControlId::LStart_Sec, ControlKind::FixedLabel, 568, 158, 106, 12, TextId::SecondsUnit},
    ControlPlace{ControlId::LEnd_Sec, ControlKind::FixedLabel, 568, 200, 106, 12, TextId::SecondsUnit},
    ControlPlace{ControlId::Label14, ControlKind::Label, 328, 248, 81, 12, TextId::SampleRateLabel},
    ControlPlace{ControlId::Label15, ControlKind::Label, 432, 248, 39, 12, TextId::BitsLabel},
    ControlPlace{ControlId::Label13, ControlKind::Label, 544, 248, 54, 12, TextId::ChannelsLabel},
};

// The designed client height; the view switch changes only the width.
inline constexpr int kClientHeight = 297;

// What each control takes, shown as its tooltip.
inline constexpr std::pair<ControlId, TextId> kToolTips[] = {
    {ControlId::LoadFrom, TextId::TipLoadFrom},         {ControlId::SaveTo, TextId::TipSaveTo},
    {ControlId::UpDown1, TextId::TipLoops},             {ControlId::Loops, TextId::TipLoops},
    {ControlId::TaskFile, TextId::TipTaskFile},         {ControlId::Button2, TextId::TipRunTask},
    {ControlId::Button3, TextId::TipViewSwitch},        {ControlId::FadeTime, TextId::TipFadeTime},
    {ControlId::FadeCheck, TextId::TipFadeCheck},       {ControlId::Button4, TextId::TipExit},
    {ControlId::Button1, TextId::TipCapture},           {ControlId::Start, TextId::TipStart},
    {ControlId::End, TextId::TipEnd},                   {ControlId::LoopStart, TextId::TipLoopStart},
    {ControlId::LoopEnd, TextId::TipLoopEnd},           {ControlId::SaveToFile, TextId::TipSaveToFile},
    {ControlId::LoadFromFile, TextId::TipLoadFromFile}, {ControlId::ComboBox1, TextId::TipChannels},
    {ControlId::SamplePerSec, TextId::TipSampleRate},   {ControlId::Bit, TextId::TipBits},
    {ControlId::StartTest, TextId::TipStartTest},       {ControlId::EndTest, TextId::TipEndTest},
    {ControlId::L_StartTest, TextId::TipLoopStartTest}, {ControlId::L_EndTest, TextId::TipLoopEndTest},
    {ControlId::L_Test, TextId::TipLoopTest},           {ControlId::EndAtten, TextId::TipNotify},
    {ControlId::LoopInfo, TextId::TipLoopInfo},         {ControlId::WaveButton, TextId::TipWaveButton},
    {ControlId::Split, TextId::TipSplit},
    {ControlId::Start_Sec, TextId::TipSeconds},         {ControlId::End_Sec, TextId::TipSeconds},
    {ControlId::LStart_Sec, TextId::TipSeconds},        {ControlId::LEnd_Sec, TextId::TipSeconds},
};

// The edits whose text is a path, and what their "…" action asks the user for.
enum class PathKind { Folder, OpenFile, SaveFile };
// Each id must be of kind Edit, as the window casts its widget to QLineEdit to put the browse
// action inside. The kind picks the dialog and its tooltip: Folder gets the folder wording, the
// other two the file wording. Listing an edit here also makes its tooltip show the whole path
// above the usual tip. A chosen path goes to the form's PathChosen with this id, and an empty
// result, from a cancelled dialog, changes nothing.
inline constexpr std::pair<ControlId, PathKind> kPathEdits[] = {
    {ControlId::LoadFrom, PathKind::Folder},         {ControlId::SaveTo, PathKind::Folder},
    {ControlId::TaskFile, PathKind::OpenFile},       {ControlId::LoadFromFile, PathKind::OpenFile},
    {ControlId::SaveToFile, PathKind::SaveFile},
};
