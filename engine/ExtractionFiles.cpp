#include "ExtractionFiles.h"

#include <filesystem>
#include <system_error>

namespace {

bool IsSameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::variant<OpenedExtraction, Refusal> OpenExtraction(const ExtractJob& job) {
    InputFile input = InputFile::Open(job.InputPath);
    if (!input.IsOpen()) return Refusal::InputOpenFailed;
    auto planned = PlanExtraction(job, input.Length());
    if (const Refusal* refusal = std::get_if<Refusal>(&planned)) return *refusal;
    if (IsSameFile(job.InputPath, job.OutputPath)) return Refusal::SameFile;
    OutputFile output = OutputFile::Create(job.OutputPath);
    if (!output.IsOpen()) return Refusal::OutputCreateFailed;
    return OpenedExtraction{std::get<ExtractionPlan>(std::move(planned)), std::move(input), std::move(output)};
}
