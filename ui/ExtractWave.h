#pragma once

#include <cstdint>
#include <string>

#include "FormValues.h"
#include "Platform.h"

// One extraction as the window asks for it: positions as read from its edits.
struct ExtractRequest {
    std::string InputPath;
    std::string OutputPath;
    int32_t IntroStart = 0;
    int32_t IntroEnd = 0;  // not included
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;   // not included
    int32_t LoopCount = 0;
    bool Fade = false;
    bool Test = false;  // a preview: its own job text, and the file is played at the end
};

enum class ExtractOutcome {
    Refused,      // a message box said why; no output file was made
    Complete,     // every planned byte written
    Stopped,      // the exit button stopped the copy; the fragment ends properly, or goes
                  // where an earlier file of its name stands (the caption says which)
    CutShort,     // the input ended before a segment did
    ReadFailed,   // the input could not be read to the end; a message box said so, and
                  // the name holds what it held before
    WriteFailed,  // the output could not be written; a message box said so
};

// Carries out one extraction for the window: derives the format, releases the preview,
// turns the request and the window's values into a job for the engine, shows its progress
// in the caption and its refusal or outcome in a message box or the caption, and plays a
// test's file. The capture and test buttons are off while the bytes move.
ExtractOutcome ExtractWave(const ExtractRequest& request, FormValues& values, Platform& platform);

// One progress point: the progress caption for bytesDone of dataSize, then the window's
// pending events.
void ShowProgress(const FormValues& values, Platform& platform, int64_t bytesDone, int64_t dataSize);

// Enables or disables the capture button and the five test buttons.
void SetConvertButtons(Platform& platform, bool enabled);
