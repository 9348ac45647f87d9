/*
 * Turns one extraction job into up to three, an intro, one loop pass and an outro, and runs them
 * as a unit. PartJobs derives the jobs, OpenParts plans each against the length of their shared
 * input and opens those that hold bytes, and WriteParts takes the opened files over, writes them
 * in order and then finishes them. WriteParts works only from the plans and open outputs that
 * OpenParts gathered.
 */
#include "engine/SplitParts.h"

#include <filesystem>

namespace {

const char* PartName(PartKind kind) {
    switch (kind) {
    case PartKind::Intro:
        return "intro";
    case PartKind::Loop:
        return "loop";
    case PartKind::Outro:
        break;
    }
    return "outro";
}

// The input's length, or the refusal of an input that does not open.
std::variant<int64_t, JobRefusal> InputLength(const std::string& path) {
    const InputFile input = InputFile::Open(path);
    if (!input.IsOpen()) return JobRefusal{Refusal::InputOpenFailed, input.FailureReason()};
    return input.Length();
}

}  // namespace

// The extension comes off first and goes back on behind the part's name: song.wav becomes song,
// then song.loop.wav. Only the last extension moves, so a.b.wav gives a.b.intro.wav.
std::string PartPath(const std::string& outputPath, PartKind kind) {
    std::filesystem::path path(outputPath);
    const std::string extension = path.extension().string();
    path.replace_extension();
    return path.string() + "." + PartName(kind) + extension;
}

std::vector<PartJob> PartJobs(const ExtractJob& job) {
    ExtractJob part = job;
    // Cleared before the three copies are made, so that none carries a target length beside the
    // loop count set for it.
    part.Options.TargetSeconds.reset();

    ExtractJob intro = part;
    intro.OutputPath = PartPath(job.OutputPath, PartKind::Intro);
    intro.LoopStart = intro.LoopEnd = 0;
    intro.LoopCount = 0;
    intro.FadeBytes = 0;
    intro.Options.LoopChunk = false;

    ExtractJob loop = part;
    loop.OutputPath = PartPath(job.OutputPath, PartKind::Loop);
    loop.IntroStart = loop.IntroEnd = 0;
    loop.LoopCount = 1;
    loop.FadeBytes = 0;

    ExtractJob outro = part;
    outro.OutputPath = PartPath(job.OutputPath, PartKind::Outro);
    outro.IntroStart = outro.IntroEnd = 0;
    outro.LoopCount = 0;  // no pass, so no loop; the fade still reads from the loop start
    outro.Options.LoopChunk = false;

    return {{PartKind::Intro, intro}, {PartKind::Loop, loop}, {PartKind::Outro, outro}};
}

std::variant<OpenedParts, PartRefusal> OpenParts(const ExtractJob& job) {
    const std::variant<int64_t, JobRefusal> length = InputLength(job.InputPath);
    if (const JobRefusal* refusal = std::get_if<JobRefusal>(&length)) return PartRefusal{*refusal, job};
    const int64_t inputLength = std::get<int64_t>(length);
    OpenedParts opened;
    for (PartJob& part : PartJobs(job)) {
        // An empty part is planned only, so that no file of its name is touched.
        const auto planned = PlanExtraction(part.Job, inputLength);
        // Returning here or below destroys opened, and with it the files of the parts opened so
        // far.
        if (const Refusal* refusal = std::get_if<Refusal>(&planned)) return PartRefusal{{*refusal, {}}, part.Job};
        if (std::get<ExtractionPlan>(planned).DataSize == 0) {
            opened.Empty.push_back(part.Kind);
            continue;
        }
        auto files = OpenExtraction(part.Job);
        if (JobRefusal* refusal = std::get_if<JobRefusal>(&files)) return PartRefusal{std::move(*refusal), part.Job};
        OpenedExtraction& open = std::get<OpenedExtraction>(files);
        opened.DataSize += open.Plan.DataSize;
        opened.Parts.push_back({part.Kind, part.Job.OutputPath, std::move(open)});
    }
    return opened;
}

PartsOutcome WriteParts(OpenedParts parts, const CopyControl& control) {
    int64_t base = 0;
    for (OpenedPart& part : parts.Parts) {
        const CopyControl partControl{
            .Progress = [&](int64_t bytesDone) { control.Progress(base + bytesDone); },
            .KeepGoing = control.KeepGoing,
        };
        WriteOutcome outcome = WriteAndClose(part.Files, partControl);
        if (outcome.Status != ExtractOutcome::Complete) {
            // A part short of whole is no part: every one goes when parts does.
            if (outcome.Status != ExtractOutcome::WriteFailed && part.Files.Output.UnderTemporaryName()) {
                outcome.Discarded = true;
            }
            return {outcome, part.Path};
        }
        base += part.Files.Plan.DataSize;
    }
    // Finishing waits for a loop of its own: a part that ends short above returns before any
    // output is finished.
    for (OpenedPart& part : parts.Parts) {
        if (!part.Files.Output.Finish()) {
            return {{ExtractOutcome::WriteFailed, part.Files.Output.FailureReason()}, part.Path};
        }
    }
    return {};
}
