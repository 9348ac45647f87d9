#include "SuggestCommand.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>

#include <unistd.h>

#include "AnalysisRun.h"
#include "Containers.h"
#include "DecimalReading.h"
#include "LoopSearch.h"
#include "TextCatalog.h"

namespace {

// The task file's output name for an input: its file name with the WAV extension.
std::string WaveName(const std::string& input) {
    return std::filesystem::path(input).filename().replace_extension(RowOf(Container::Wav).Extension).string();
}

}  // namespace

void SuggestCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("suggest", "Suggest loops for the raw sound in a file, best first");
    command_->add_option("FILE", Input, "File holding the raw sound data")->required();
    command_->add_option("--start", Start, "Where the sound starts, a byte position")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command_->add_option("--end", End, "Where the sound ends, not included (-1: the file's end)")
        ->capture_default_str();
    command_->add_option("--top", Top, "How many loops to show at most")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command_->add_flag("--task", Task, "Print task-file data lines (FILE OUT START END LOOPSTART LOOPEND) instead");
    Format.AddFormatTo(*command_);
    command_->get_option("--rate")->check(
        [](const std::string& text) { return ReadDecimal(text) > 0 ? std::string() : "needs a rate above 0 Hz"; });
    Encoding.AddTo(*command_);
}

int SuggestCommand::Run(std::ostream& out) const {
    ConsolePlatform platform(std::cerr, isatty(STDERR_FILENO) == 1);
    // A task line's fields are parted by white space: such a name would make no data line.
    if (Task && std::any_of(Input.begin(), Input.end(), IsTextSpace)) {
        platform.MessageBox(Text(TextId::TaskNameHasSpace), Input, {});
        return platform.ExitStatus(false);
    }
    const int32_t rate = ReadDecimal(Format.Rate);
    const PcmLayout layout{Encoding.Resolve(ReadDecimal(Format.Bits)), Format.Mono ? 1 : 2};
    LoopSuggestions result;
    const auto suggest = [&](const ByteSource& bytes, std::stop_token stop, AnalysisProgress& progress) {
        result = SuggestLoops(bytes, layout, rate, stop, progress);
        return result.End;
    };
    if (!AnalyseFile(platform, Input, Start, End, suggest)) return platform.ExitStatus(false);
    if (result.Candidates.empty()) {
        platform.MessageBox(Text(TextId::NoLoopFound), "", {});
        return platform.ExitStatus(false);
    }

    const int64_t frameBytes = layout.FrameBytes();
    const auto byteOf = [&](int64_t frame) { return Start + frame * frameBytes; };
    const size_t shown = std::min(result.Candidates.size(), static_cast<size_t>(Top));
    if (!Task) out << "#   start byte  end byte    start frame  end frame   seconds   confidence  seam dB\n";
    for (size_t i = 0; i < shown; ++i) {
        const LoopCandidate& c = result.Candidates[i];
        if (Task) {
            out << Input << '\t' << WaveName(Input) << '\t' << Start << '\t' << byteOf(c.LoopEnd) << '\t'
                << byteOf(c.LoopStart) << '\t' << byteOf(c.LoopEnd) << '\n';
            continue;
        }
        out << std::left << std::setw(4) << i + 1 << std::setw(12) << byteOf(c.LoopStart) << std::setw(12)
            << byteOf(c.LoopEnd) << std::setw(13) << c.LoopStart << std::setw(12) << c.LoopEnd << std::fixed
            << std::setprecision(3) << std::setw(10) << static_cast<double>(c.LoopEnd - c.LoopStart) / rate
            << std::setw(12) << c.Confidence << std::setprecision(1) << c.SeamMismatchDb << '\n';
    }
    return platform.ExitStatus(true);
}
