/*
 * Reads a sound file's format and loop and prints them as lines of name and value. There is no
 * progress to draw, so the platform serves just for messages and the exit status. A file that
 * cannot be read as sound gives a message and a failing status, while one without a loop still
 * succeeds and shows the loop as none.
 */
#include "cli/InfoCommand.h"

#include <iomanip>
#include <iostream>

#include "cli/ConsolePlatform.h"
#include "engine/FileStreams.h"
#include "engine/LoopTagReading.h"
#include "ui/TextCatalog.h"

namespace {

const char* ContainerName(SoundContainer container) {
    switch (container) {
    case SoundContainer::Wave: return "WAV";
    case SoundContainer::Flac: return "FLAC";
    case SoundContainer::OggVorbis: return "Ogg Vorbis";
    }
    // Reached only by a value outside the enumeration.
    return "";
}

}  // namespace

void InfoCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("info", "Show a WAV, FLAC or Ogg Vorbis file's format and the loop it carries");
    command_->add_option("FILE", Input, "The sound file")->required();
}

int InfoCommand::Run(std::ostream& out) const {
    ConsolePlatform platform(std::cerr, false);
    const LoopReading reading = ReadSoundFileLoop(Input);
    if (!reading.File) {
        const bool opened = reading.Failure != LoopReadFailure::OpenFailed;
        platform.MessageBox(Text(opened ? TextId::NotASoundFile : TextId::OpenFailed), Input,
                            {.Reason = opened ? "" : SystemReason(reading.Error)});
        return platform.ExitStatus(false);
    }
    const SoundFileLoop& file = *reading.File;
    const auto line = [&](const char* name, const auto& value) {
        // The width pads the name alone: the longest, "loop length", has 11 letters and so keeps
        // two spaces before its value.
        out << std::left << std::setw(13) << name << value << '\n';
    };
    line("format", ContainerName(file.Container));
    line("channels", file.Channels);
    line("rate", file.SampleRate);
    // A bit depth of 0 leaves the line out.
    if (file.BitsPerSample > 0) line("bits", file.BitsPerSample);
    line("frames", file.LengthFrames);
    if (!file.Loop) {
        line("loop", "none");
    } else {
        line("loop start", file.Loop->StartFrame);
        line("loop end", file.Loop->EndFrame);
        // The end frame is not part of the loop: 100 to 300 is 200 frames.
        line("loop length", file.Loop->EndFrame - file.Loop->StartFrame);
    }
    return platform.ExitStatus(true);
}
