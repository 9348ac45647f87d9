/*
 * Searches raw sound for loops and prints them as a table or as task-file text. Run sends one file
 * to RunOne, and a folder or several inputs to RunMany; both search on a worker thread and print
 * from the calling thread once it has ended. Candidates are counted in frames from the start
 * position, so a printed byte position is that start plus the frame times the frame size. An
 * interrupt, or a run that finds nothing, ends with a failing status.
 */
#include "cli/SuggestCommand.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "cli/AnalysisRun.h"
#include "engine/Containers.h"
#include "engine/DecimalReading.h"
#include "engine/analysis/FolderLoops.h"
#include "engine/analysis/LoopSearch.h"
#include "ui/FolderLoopTask.h"
#include "ui/TextCatalog.h"

namespace {

// The task file's output name for an input: its file name with the WAV extension.
std::string WaveName(const std::string& input) {
    // Folders are dropped and the last extension replaced, so rips/song.bin becomes song with the
    // WAV extension.
    return std::filesystem::path(input).filename().replace_extension(RowOf(Container::Wav).Extension).string();
}

// The loops as a table: their bytes and frames, length, confidence and seam.
void PrintTable(std::ostream& out, const std::vector<LoopCandidate>& candidates, int64_t start, PcmLayout layout,
                int32_t rate, int32_t top) {
    // With 16-bit stereo a frame is 4 bytes: frame 100 after a start of 4 lies at byte 4 + 400 =
    // 404.
    const auto byteOf = [&](int64_t frame) { return start + frame * layout.FrameBytes(); };
    // The cast relies on the option's check that top is positive; a negative number would turn
    // into a huge count.
    const size_t shown = std::min(candidates.size(), static_cast<size_t>(top));
    out << "#   start byte  end byte    start frame  end frame   seconds   confidence  seam dB\n";
    for (size_t i = 0; i < shown; ++i) {
        const LoopCandidate& c = candidates[i];
        // Three decimals serve the seconds and the confidence, one the seam. The precision stays
        // set on the stream, so every row sets it anew. The division needs a rate above zero,
        // which AddTo checks.
        out << std::left << std::setw(4) << i + 1 << std::setw(12) << byteOf(c.LoopStart) << std::setw(12)
            << byteOf(c.LoopEnd) << std::setw(13) << c.LoopStart << std::setw(12) << c.LoopEnd << std::fixed
            << std::setprecision(3) << std::setw(10) << static_cast<double>(c.LoopEnd - c.LoopStart) / rate
            << std::setw(12) << c.Confidence << std::setprecision(1) << c.SeamMismatchDb << '\n';
    }
}

}  // namespace

// Used by RunOne and RunMany alike, so one file and many are read the same way. The encoding's
// name wins over --bits.
PcmLayout SuggestCommand::Layout() const { return {Encoding.Resolve(ReadDecimal(Format.Bits)), Format.Mono ? 1 : 2}; }

void SuggestCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("suggest", "Suggest loops for the raw sound in a file, best first");
    command_->add_option("FILE", Inputs, "Files holding the raw sound data, or folders of them")->required();
    command_->add_option("--start", Start, "Where the sound starts, a byte position")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    command_->add_option("--end", End, "Where the sound ends, not included (-1: the file's end)")
        ->capture_default_str();
    command_->add_option("--top", Top, "How many loops to show at most")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    command_->add_flag("--task", Task,
                       "Print task-file data lines (FILE OUT START END LOOPSTART LOOPEND) instead; for several "
                       "files a whole task file");
    Format.AddFormatTo(*command_);
    // Comes after AddFormatTo, since get_option throws for an option not yet added. The text is
    // read with ReadDecimal, as in Run's two branches, so the number checked is the number used.
    command_->get_option("--rate")->check(
        [](const std::string& text) { return ReadDecimal(text) > 0 ? std::string() : "needs a rate above 0 Hz"; });
    // AddFormatTo leaves --encoding out, so this command binds its own member; Format.Encoding
    // stays unset here.
    Encoding.AddTo(*command_);
}

int SuggestCommand::Run(std::ostream& out) const {
    ConsolePlatform platform(std::cerr, isatty(STDERR_FILENO) == 1);
    std::error_code error;
    // With an error code, is_directory does not throw. A missing path counts as no folder and goes
    // to RunOne, where opening it fails with a message.
    if (Inputs.size() == 1 && !std::filesystem::is_directory(Inputs[0], error)) return RunOne(platform, out);
    return RunMany(platform, out);
}

int SuggestCommand::RunOne(ConsolePlatform& platform, std::ostream& out) const {
    const std::string& input = Inputs[0];
    // A task line's fields are parted by white space: such a name would make no data line.
    if (Task && std::any_of(input.begin(), input.end(), IsTextSpace)) {
        // Refused before the search, which could take long and would yield no usable line.
        platform.MessageBox(Text(TextId::TaskNameHasSpace), input, {});
        return platform.ExitStatus(false);
    }
    const int32_t rate = ReadDecimal(Format.Rate);
    const PcmLayout layout = Layout();
    LoopSuggestions result;
    const auto suggest = [&](const ByteSource& bytes, std::stop_token stop, AnalysisProgress& progress) {
        // Written on the worker and read below only after AnalyseFile has returned, when that
        // thread has been joined.
        result = SuggestLoops(bytes, layout, rate, stop, progress);
        return result.End;
    };
    if (!AnalyseFile(platform, input, Start, End, suggest)) return platform.ExitStatus(false);
    if (result.Candidates.empty()) {
        platform.MessageBox(Text(TextId::NoLoopFound), "", {});
        return platform.ExitStatus(false);
    }
    const int64_t frameBytes = layout.FrameBytes();
    const auto byteOf = [&](int64_t frame) { return Start + frame * frameBytes; };
    const size_t shown = std::min(result.Candidates.size(), static_cast<size_t>(Top));
    if (!Task) {
        PrintTable(out, result.Candidates, Start, layout, rate, Top);
        return platform.ExitStatus(true);
    }
    for (size_t i = 0; i < shown; ++i) {
        const LoopCandidate& c = result.Candidates[i];
        // The intro's end is the loop's end, so the first pass belongs to the intro. With a start
        // of 0, 4-byte frames and a loop from frame 100 to 300, the numbers are 0, 1200, 400 and
        // 1200.
        out << input << '\t' << WaveName(input) << '\t' << Start << '\t' << byteOf(c.LoopEnd) << '\t'
            << byteOf(c.LoopStart) << '\t' << byteOf(c.LoopEnd) << '\n';
    }
    return platform.ExitStatus(true);
}

int SuggestCommand::RunMany(ConsolePlatform& platform, std::ostream& out) const {
    const std::vector<std::string> files = FilesToSearch(Inputs);
    const int32_t rate = ReadDecimal(Format.Rate);
    const PcmLayout layout = Layout();
    std::string subject;
    for (const std::string& input : Inputs) subject += (subject.empty() ? "" : " ") + input;
    std::vector<FileLoops> results;
    try {
        RunAnalysis(platform, subject, [&](std::stop_token stop, AnalysisProgress& progress) {
            // hardware_concurrency may return 0 when the count is unknown, hence at least one
            // thread.
            results = SuggestLoopsInFiles(files, Start, End, layout, rate, std::max(1U, std::thread::hardware_concurrency()),
                                          stop, progress);
        });
    } catch (const std::exception& e) {
        platform.ShowError(e.what());
        return platform.ExitStatus(false);
    }
    // A stopped search may have left only part of the results, so none are printed.
    if (platform.Interrupted()) return platform.ExitStatus(false);

    bool found = false;
    for (const FileLoops& file : results) {
        const bool exact = std::any_of(file.Candidates.begin(), file.Candidates.end(),
                                       [](const LoopCandidate& c) { return c.Exact; });
        // For a task file only an exact candidate counts as found; for the tables any candidate
        // does. One such file is enough for success.
        found = found || (Task ? exact : !file.Candidates.empty());
    }
    if (Task) {
        // The text is written even when nothing exact was found; the status alone tells.
        out << FolderTaskText(results, layout, rate);
        return platform.ExitStatus(found);
    }
    for (const FileLoops& file : results) {
        // A file that failed gets its message and the loop goes on, so the tables of the others
        // still appear. An end that is neither an open nor a read failure is reported as Failed.
        if (file.End != FileLoopEnd::Searched) {
            platform.MessageBox(NoLoopReasonText(file.End == FileLoopEnd::OpenFailed   ? NoLoopReason::OpenFailed
                                           : file.End == FileLoopEnd::ReadFailed ? NoLoopReason::ReadFailed
                                                                                 : NoLoopReason::Failed),
                                file.Path, {});
        } else if (file.Candidates.empty()) {
            platform.MessageBox(Text(TextId::NoLoopFound), file.Path, {});
        } else {
            out << file.Path << '\n';
            PrintTable(out, file.Candidates, Start, layout, rate, Top);
        }
    }
    return platform.ExitStatus(found);
}
