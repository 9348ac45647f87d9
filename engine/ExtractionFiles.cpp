/*
 * Turns a job into a plan with both files open, or into the first refusal met; an input already
 * open closes itself on refusal.
 */
#include "engine/ExtractionFiles.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsSameFile(const std::string& a, const std::string& b) {
    // An output that does not exist yet yields false here, with or without an error, so it passes
    // as a different file.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::variant<OpenedExtraction, JobRefusal> OpenExtraction(const ExtractJob& job) {
    InputFile input = InputFile::Open(job.InputPath);
    if (!input.IsOpen()) return JobRefusal{Refusal::InputOpenFailed, input.FailureReason()};
    auto planned = PlanExtraction(job, input.Length());
    if (const Refusal* refusal = std::get_if<Refusal>(&planned)) return JobRefusal{*refusal, {}};
    if (IsSameFile(job.InputPath, job.OutputPath)) return JobRefusal{Refusal::SameFile, {}};
    // Must follow the same-file check: an output opened in place is truncated at once, which would
    // empty the input.
    OutputFile output = OutputFile::Create(job.OutputPath);
    if (!output.IsOpen()) return JobRefusal{Refusal::OutputCreateFailed, output.FailureReason()};
    return OpenedExtraction{std::get<ExtractionPlan>(std::move(planned)), std::move(input), std::move(output)};
}
