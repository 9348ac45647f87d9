/*
 * An analysis runs on a worker thread while the calling thread redraws the progress caption,
 * waiting at most 50 ms between draws, and turns an interrupt into a stop request. AnalyseFile
 * opens the byte range, hands it to RunAnalysis and folds the ways a run can end into one bool.
 * The two threads share the progress, the semaphore and the exception slot, all locals of
 * RunAnalysis.
 */
#include "cli/AnalysisRun.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <semaphore>
#include <thread>

#include "engine/analysis/FileBytes.h"
#include "ui/TextCatalog.h"

void RunAnalysis(ConsolePlatform& platform, const std::string& subject,
                 const std::function<void(std::stop_token, AnalysisProgress&)>& analysis) {
    AnalysisProgress progress;
    std::binary_semaphore finished(0);
    std::exception_ptr failure;
    // Declared last, so it is destroyed and joined first, while the locals its lambda refers to
    // still exist.
    std::jthread worker([&](std::stop_token stop) {
        try {
            analysis(stop, progress);
        } catch (...) {  // out of memory, say: thrown again on this thread
            failure = std::current_exception();
        }
        // Released after the catch, so that a throwing analysis ends the wait below too and its
        // failure is already stored.
        finished.release();
    });
    do {
        if (platform.Interrupted()) worker.request_stop();
        const std::string percent = std::to_string(progress.Percent.load(std::memory_order_relaxed));
        platform.SetCaption(Text(TextId::ProgressCaption, {Text(TextId::Analysing), percent, subject}),
                            CaptionKind::Progress);
    } while (!finished.try_acquire_for(std::chrono::milliseconds(50)));
    platform.SetCaption(Text(TextId::AppTitle), CaptionKind::Plain);
    if (failure) std::rethrow_exception(failure);
}

bool AnalyseFile(ConsolePlatform& platform, const std::string& path, int64_t start, int64_t end,
                 const std::function<AnalysisEnd(const ByteSource&, std::stop_token, AnalysisProgress&)>& analysis) {
    const std::optional<FileBytes> bytes = FileBytes::Open(path, start, end);
    if (!bytes) {
        platform.MessageBox(Text(TextId::OpenFailed), path, {});
        return false;
    }
    AnalysisEnd ended = AnalysisEnd::Complete;
    try {
        RunAnalysis(platform, path, [&](std::stop_token stop, AnalysisProgress& progress) {
            ended = analysis(*bytes, stop, progress);
        });
    } catch (const std::exception& e) {
        platform.ShowError(e.what());
        return false;
    }
    if (ended == AnalysisEnd::ReadFailed) {
        platform.MessageBox(Text(TextId::ReadFailed), path, {});
        return false;
    }
    // A stopped analysis returns normally, so only the interrupt flag tells its partial result
    // from a full one.
    return !platform.Interrupted();
}
