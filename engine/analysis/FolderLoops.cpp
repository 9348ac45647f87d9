/*
 * Turns paths into a flat list of files, searches those files for loops in parallel and writes the
 * outcomes as the text of a task file. FilesToSearch gives the list SuggestLoopsInFiles takes, and
 * the result at index i belongs to file i whichever thread did it, so LoopTaskText writes its
 * lines in the list's order. How a file's search ended travels as a value in FileLoops, so a file
 * that failed still gets a line. Candidates are in frames counted from Start, so the text needs
 * the same layout as the search to turn them into bytes.
 */
#include "engine/analysis/FolderLoops.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/DecimalReading.h"
#include "engine/analysis/FileBytes.h"

namespace {

FileLoops SearchFile(const std::string& path, int64_t start, int64_t end, PcmLayout layout, int32_t sampleRate,
                     std::stop_token stop, AnalysisProgress& progress) {
    // OpenFailed stands until a search has run, so the early return below needs no further
    // setting.
    FileLoops result{path, start, FileLoopEnd::OpenFailed, {}, {}};
    const std::optional<FileBytes> bytes = FileBytes::Open(path, start, end);
    if (!bytes) return result;
    // An exception that escaped a worker thread's function would end the whole program.
    try {
        LoopSuggestions found = SuggestLoops(*bytes, layout, sampleRate, stop, progress);
        result.Candidates = std::move(found.Candidates);
        result.End = found.End == AnalysisEnd::Complete ? FileLoopEnd::Searched
                     : found.End == AnalysisEnd::Stopped ? FileLoopEnd::Stopped
                                                         : FileLoopEnd::ReadFailed;
    } catch (const std::exception& e) {  // out of memory, say: this file fails, the others go on
        result.End = FileLoopEnd::Failed;
        result.Error = e.what();
    }
    return result;
}

}  // namespace

std::vector<std::string> FilesToSearch(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code error;
        // A path that cannot be looked at also counts as no folder here: it stays in the list and
        // gets a result of its own.
        if (!std::filesystem::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> inFolder;
        // A folder that cannot be opened gives an end iterator and so adds no files.
        for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
            std::error_code kindError;
            if (entry.is_regular_file(kindError)) inFolder.push_back(entry.path().string());
        }
        // Folder iteration has no set order. The sort compares characters, so "10.raw" comes
        // before "9.raw".
        std::sort(inFolder.begin(), inFolder.end());
        files.insert(files.end(), inFolder.begin(), inFolder.end());
    }
    return files;
}

std::vector<FileLoops> SuggestLoopsInFiles(const std::vector<std::string>& files, int64_t start, int64_t end,
                                           PcmLayout layout, int32_t sampleRate, unsigned workers, std::stop_token stop,
                                           AnalysisProgress& progress) {
    std::vector<FileLoops> results(files.size());
    // Filled in beforehand, so that a file no worker takes after a stop request still has its name
    // and reads as Stopped.
    for (size_t i = 0; i < files.size(); ++i) results[i] = {files[i], start, FileLoopEnd::Stopped, {}, {}};
    // Each file has its own progress; the whole is their mean.
    std::vector<AnalysisProgress> each(files.size());
    std::atomic<size_t> next{0};
    std::mutex progressLock;
    const auto work = [&] {
        // The atomic counter hands each index to one worker, which is why results[i] can be
        // written without the lock.
        for (size_t i = next++; i < files.size() && !stop.stop_requested(); i = next++) {
            results[i] = SearchFile(files[i], start, end, layout, sampleRate, stop, each[i]);
            // A file that failed counts as finished too; otherwise the mean would never reach 100.
            each[i].Set(100);
            // Summing and setting under one lock keeps a slower worker from putting an older,
            // lower mean over a newer one. With four files at 100, 60, 0 and 0 the whole is 40.
            const std::lock_guard lock(progressLock);
            int64_t sum = 0;
            for (const AnalysisProgress& p : each) sum += p.Percent.load(std::memory_order_relaxed);
            progress.Set(static_cast<int32_t>(sum / static_cast<int64_t>(files.size())));
        }
    };
    {
        std::vector<std::jthread> threads;
        // The inner max keeps the upper bound at 1 when there are no files, as clamp needs bounds
        // in order. With 8 workers and 3 files this gives 3: two new threads and the calling one.
        const size_t count = std::clamp<size_t>(workers, 1, std::max<size_t>(files.size(), 1));
        for (size_t t = 1; t < count; ++t) threads.emplace_back(work);
        work();
    }
    // With no files the loop in work never runs, so nothing else would set the progress.
    if (files.empty()) progress.Set(100);
    return results;
}

std::string LoopTaskText(const std::vector<FileLoops>& files, PcmLayout layout, int32_t sampleRate,
                         const std::function<std::string(NoLoopReason)>& reasonText) {
    std::ostringstream text;
    text << sampleRate << "Hz\t" << 8 * SampleBytes(layout.Encoding) << "bit\t"
         << (layout.Channels == 1 ? "mono" : "stereo") << '\t' << EncodingName(layout.Encoding) << '\n';
    const int64_t frameBytes = layout.FrameBytes();
    for (const FileLoops& file : files) {
        std::optional<NoLoopReason> reason;
        // SuggestLoops puts exact loops first, the one with the most matching sound in front, so
        // the first exact one is the best. It is dereferenced only when no reason was set, which
        // implies it was found.
        const auto exact = std::find_if(file.Candidates.begin(), file.Candidates.end(),
                                        [](const LoopCandidate& c) { return c.Exact; });
        switch (file.End) {
        case FileLoopEnd::Searched:
            // Tested before the loops: white space in the name would split it into several fields
            // of a data line.
            if (std::any_of(file.Path.begin(), file.Path.end(), IsTextSpace)) {
                reason = NoLoopReason::NameHasSpace;
            } else if (file.Candidates.empty()) {
                reason = NoLoopReason::NoLoop;
            } else if (exact == file.Candidates.end()) {
                reason = NoLoopReason::NoExactLoop;
            }
            break;
        case FileLoopEnd::OpenFailed:
            reason = NoLoopReason::OpenFailed;
            break;
        case FileLoopEnd::ReadFailed:
            reason = NoLoopReason::ReadFailed;
            break;
        case FileLoopEnd::Failed:
            reason = NoLoopReason::Failed;
            break;
        case FileLoopEnd::Stopped:
            reason = NoLoopReason::Stopped;
            break;
        }
        if (!reason) {
            const std::string output = std::filesystem::path(file.Path).filename().replace_extension(".wav").string();
            // With the sound starting at byte 44 and 4-byte frames, frame 1000 lies at byte 4044.
            const auto byteOf = [&](int64_t frame) { return file.Start + frame * frameBytes; };
            text << file.Path << '\t' << output << '\t' << file.Start << '\t' << byteOf(exact->LoopEnd) << '\t'
                 << byteOf(exact->LoopStart) << '\t' << byteOf(exact->LoopEnd) << '\n';
            continue;
        }
        // The reason as one field, so that the quoted name stands where a data line's numbers
        // begin.
        std::string why = reasonText(*reason);
        std::replace_if(why.begin(), why.end(), IsTextSpace, '_');
        text << "#\t" << why << "\t\"" << file.Path << '"';
        if (*reason == NoLoopReason::NoExactLoop) {
            // front() exists here, since NoExactLoop is chosen only after an empty list has been
            // ruled out. It is the best near loop, and its mismatch shows how close it came.
            text << '\t' << std::fixed << std::setprecision(1) << file.Candidates.front().SeamMismatchDb << "dB";
        }
        text << '\n';
    }
    return text.str();
}
