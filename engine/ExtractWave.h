#pragma once

#include <cstdint>
#include <string>

#include "FileStreams.h"
#include "FormValues.h"
#include "JobHost.h"

struct ExtractRequest {
    std::string InputPath;
    std::string OutputPath;
    int32_t IntroStart = 0;
    int32_t IntroEnd = 0;  // not included
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;   // not included
    int32_t LoopCount = 0;
    bool Fade = false;
    bool Test = false;
};

enum class ExtractOutcome {
    Refused,      // a message box said why; no output file was made
    Complete,     // every planned byte written (or the exit button stopped the copy)
    CutShort,     // the input ended before a part did
    WriteFailed,  // the output could not be written; a message box said so
};

enum class PartResult { Complete, CutShort, WriteFailed };

// What the parts of one extraction share: the window's values, the host, the planned size.
struct JobContext {
    FormValues& Values;
    JobHost& Host;
    int64_t DataSize;
};

// Writes one WAV file: the intro once, the loop loopCount times, then the optional fade.
ExtractOutcome ExtractWave(const ExtractRequest& request, FormValues& values, JobHost& host);

// Copies count bytes of the input from start to the end of the output. base is the number
// of data bytes written before this part; it serves only the percentage.
PartResult CopyPart(JobContext& job, OutputFile& out, InputFile& in, int64_t start, int64_t count, int64_t base);

// Reads count samples of sampleBytes from start and writes them faded linearly to silence:
// sample k of n is scaled by (n - k) / n.
PartResult FadePart(JobContext& job, OutputFile& out, InputFile& in, int64_t start, int64_t count,
                    int sampleBytes, int64_t base);

// One progress point: the progress caption for bytesDone, then the window's pending events.
void ShowProgress(JobContext& job, int64_t bytesDone);

// Enables or disables the capture button and the five test buttons.
void SetConvertButtons(JobHost& host, bool enabled);

// The width in bytes of the samples the fade scales: whole samples for 1, 3 and 4 bytes,
// 16-bit units for every other width.
int FadeSampleBytes(int bytePerSample);
