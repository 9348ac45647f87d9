#pragma once

#include <cstdint>
#include <string>

#include "ExtractJob.h"
#include "FormValues.h"
#include "Platform.h"

// One extraction as the window starts it: the job with every number read, whether it is a
// test's preview (its own job text, and the file is played at the end), and the file names
// the progress caption shows.
struct WindowJob {
    ExtractJob Job;
    bool Preview = false;
    std::string InputName;
    std::string OutputName;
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

// Carries out one extraction for the window: releases the preview, hands the job to the
// engine, shows its progress in the caption (values' CaptText and JobText) and its refusal
// or outcome in a message box or the caption, and plays a preview's file. The capture and
// test buttons are off while the bytes move; values' KeepRunning going false stops them.
ExtractOutcome ExtractWave(const WindowJob& windowJob, FormValues& values, Platform& platform);

// One progress point: the progress caption for bytesDone of dataSize, then the window's
// pending events.
void ShowProgress(const FormValues& values, Platform& platform, int64_t bytesDone, int64_t dataSize);

// Enables or disables the capture button and the five test buttons.
void SetConvertButtons(Platform& platform, bool enabled);
