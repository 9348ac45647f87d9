#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/AudioFormat.h"
#include "engine/ExtractJob.h"
#include "ui/ExtractWave.h"
#include "ui/FormValues.h"

// The one reading of the main window's texts into typed values: every handler, the seam
// editor and the captures of a task run read the window through these, so that they all
// read the same numbers from the same texts.

// The input's and the output's whole paths: the folder text and the file text joined as they
// stand; for the input, the file a job reads: its decoded copy while it has one (Decoded).
std::string TypedInputPath(const FormValues& values);
std::string InputPath(const FormValues& values);
std::string OutputPath(const FormValues& values);

// The four positions as the edits hold them, each read as a 32-bit decimal (ReadDecimal).
struct WindowPositions {
    int32_t IntroStart = 0;
    int32_t IntroEnd = 0;
    int32_t LoopStart = 0;
    int32_t LoopEnd = 0;
};
WindowPositions ReadPositions(const FormValues& values);

// The window's four positions read as a capture reads them, resolved against length.
ResolvedPositions TypedPositions(const FormValues& values, int64_t length);

// The format of the raw data as typed: sample rate text, bits-per-sample text and the
// channel item (0 stereo, 1 mono). Nothing is bounded; every width wraps as stored.
AudioFormat DeriveAudioFormat(std::string_view samplePerSec, std::string_view bit, int channelIndex);
// The format the window's SamplePerSec, Bit and channel choice derive.
AudioFormat ReadFormat(const FormValues& values);
// Derives Format from SamplePerSec, Bit and the channel choice.
void SamplePerSecChange(FormValues& values);

// The fade time's text in bytes of the window's format, whether the fade is checked or not.
int64_t ReadFadeBytes(const FormValues& values);

// What a sender asks the extraction for: the capture (the capture button, or ControlId::None
// for a capture from code), a preview (the five test buttons), or nothing.
enum class JobKind { None, Capture, Preview };
JobKind JobKindOf(ControlId sender);

// The job the sender asks for; none when it asks for none (JobKindOf). A capture takes the positions, the loop count, the
// fade and the output options; a test writes five seconds around the edit it tests to
// previewPath as a plain WAV file.
std::optional<WindowJob> ReadWindowJob(const FormValues& values, ControlId sender, const std::string& previewPath);

// The caption of a seconds label for a position text at bytePerSec: "%03.5fsec", or
// "???sec" when the seconds are negative or not a number.
std::string SecondsLabel(const std::string& positionText, int32_t bytePerSec);
