#pragma once

// The main window's controls. A handler's sender is one of these; None stands for "no
// sender" (a call from code rather than a click).
enum class ControlId {
    None,
    LoadFrom,      // edit: the input folder
    Label3,        // label of LoadFrom
    SaveTo,        // edit: the output folder
    Label4,        // label of SaveTo
    Loops,         // label: the loop count ("2回ループ")
    UpDown1,       // arrows: the loop count, 0 to 100
    TaskFile,      // edit: the task file's path
    Label9,        // label of TaskFile
    Button2,       // button: runs the task file
    Button3,       // button: switches the narrow automatic and the wide manual view
    FadeTime,      // edit: the fade-out's seconds
    FadeCheck,     // check box: fade out after the loop passes
    Label7,        // label: the seconds unit after FadeTime
    Button4,       // button: stops a running job and closes the window
    Label1,        // label of Start
    Label2,        // label of End
    Label5,        // label of LoopStart
    Label6,        // label of LoopEnd
    Label8,        // label: the manual side's heading
    Label10,       // label of SaveToFile
    Label11,       // label of LoadFromFile
    Label13,       // label of ComboBox1
    Label14,       // label of SamplePerSec
    Label15,       // label of Bit
    Button1,       // button: the capture of the typed positions
    Start,         // edit: the intro's first byte
    End,           // edit: the intro's end byte (not included)
    LoopStart,     // edit: the loop's first byte
    LoopEnd,       // edit: the loop's end byte (not included)
    SaveToFile,    // edit: the output file's name
    LoadFromFile,  // edit: the input file's name
    ComboBox1,     // choice: stereo or mono
    SamplePerSec,  // edit: the sample rate
    Bit,           // edit: the bits per sample
    Label16,       // label: the byte unit after Start
    Label17,       // label: the byte unit after End
    Label18,       // label: the byte unit after LoopStart
    Label19,       // label: the byte unit after LoopEnd
    Start_Sec,     // label: Start in seconds
    End_Sec,       // label: End in seconds
    LStart_Sec,    // label: LoopStart in seconds
    LEnd_Sec,      // label: LoopEnd in seconds
    StartTest,     // button: plays the five seconds after Start
    EndTest,       // button: plays the five seconds before End
    L_StartTest,   // button: plays the five seconds after LoopStart
    L_EndTest,     // button: plays the five seconds before LoopEnd
    L_Test,        // button: plays the seam, the intro's last seconds then the loop's first
    EndAtten,      // check box: a message when the task run ends
    LoopInfo,      // check box: the loop written into the output's header or tags
    WaveButton,    // button: opens the seam editor
    Split,         // check box: the output written as an intro, a loop and an outro file
};
