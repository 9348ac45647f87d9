#pragma once

// The main window's controls, in declaration order. A handler's sender is one of these;
// None stands for "no sender" (a call from code rather than a click).
enum class ControlId {
    None,
    LoadFrom, Label3, SaveTo, Label4, Loops, UpDown1, TaskFile, Label9, Button2, Button3,
    FadeTime, FadeCheck, Label7, Button4, Label1, Label2, Label5, Label6, Label8, Label10,
    Label11, Label13, Label14, Label15, Button1, Start, End, LoopStart, LoopEnd, MediaPlayer1,
    SaveToFile, LoadFromFile, ComboBox1, SamplePerSec, Bit, Label16, Label17, Label18, Label19,
    Start_Sec, End_Sec, LStart_Sec, LEnd_Sec, StartTest, EndTest, L_StartTest, L_EndTest,
    L_Test, EndAtten, LoopInfo, WaveButton,
};
