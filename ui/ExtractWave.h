#pragma once

#include <cstdint>
#include <string>

#include "engine/ExtractJob.h"
#include "ui/FormValues.h"
#include "engine/LoopedWave.h"
#include "ui/Platform.h"

// One extraction as the window starts it: the job with every number read, whether it is a
// test's preview (its own job text, and the file is played at the end), and the file names
// the progress caption shows.
struct WindowJob {
    ExtractJob Job;
    bool Preview = false;
    std::string InputName;
    std::string OutputName;
};


// Carries out one extraction for the window: releases the preview, hands the job to the
// engine, shows its progress in the caption (values' CaptText and JobText) and its refusal
// or outcome in a message box or the caption, and plays a preview's file. The capture and
// test buttons are off while the bytes move; values' KeepRunning going false stops them.
// Returns how it ended: a refusal, a failed read and a failed write have been told in a
// message box, a stop and a file cut short in the caption.
ExtractOutcome ExtractWave(const WindowJob& windowJob, FormValues& values, Platform& platform);

// One progress point: the progress caption for bytesDone of dataSize, then the window's
// pending events.
void ShowProgress(const FormValues& values, Platform& platform, int64_t bytesDone, int64_t dataSize);

// Enables or disables the capture button and the five test buttons.
void SetConvertButtons(Platform& platform, bool enabled);
