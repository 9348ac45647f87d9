/*
 * Searches the files of a folder for loops on a worker thread and turns what it found into the
 * text of a task file. Start reads the window's format once and gives the worker its own copies;
 * Poll, called repeatedly, moves the caption on and builds the text when the worker has ended;
 * Save then writes it. The worker fills a shared result, which Poll reads only after TakeEnded has
 * reported the end.
 */
#include "ui/FolderLoopTask.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <thread>

#include "engine/FileStreams.h"
#include "ui/FormReading.h"
#include "ui/LocalFiles.h"
#include "ui/TextCatalog.h"

std::string NoLoopReasonText(NoLoopReason reason) {
    switch (reason) {
    case NoLoopReason::NoLoop:
        return Text(TextId::NoLoopFound);
    case NoLoopReason::NoExactLoop:
        return Text(TextId::NoExactLoop);
    case NoLoopReason::NameHasSpace:
        return Text(TextId::TaskNameHasSpace);
    case NoLoopReason::OpenFailed:
        return Text(TextId::OpenFailed);
    case NoLoopReason::ReadFailed:
        return Text(TextId::ReadFailed);
    // These two have no words of their own and share the final return.
    case NoLoopReason::Failed:
    case NoLoopReason::Stopped:
        break;
    }
    return Text(TextId::UnknownError);
}

std::string FolderTaskText(const std::vector<FileLoops>& results, PcmLayout layout, int32_t sampleRate) {
    return LoopTaskText(results, layout, sampleRate, NoLoopReasonText);
}

void FolderLoopTask::Start(const std::string& folder) {
    worker_.Cancel();
    folder_ = folder;
    taskText_.clear();
    // Kept for the whole search, so that edits made meanwhile cannot make Poll's text differ from
    // the format searched in.
    const AudioFormat format = ReadFormat(values_);
    layout_ = {format.Samples(), format.Channels};
    sampleRate_ = format.SampleRate;
    // A new result for each search, which the worker's copy of the pointer keeps alive; an earlier
    // search can never write into it.
    auto found = std::make_shared<Found>();
    found_ = found;
    worker_.Start([found, files = FilesToSearch({folder}), layout = layout_, rate = sampleRate_](
                      std::stop_token stop, AnalysisProgress& progress) {
        // hardware_concurrency may give 0 when the number is unknown.
        const unsigned workers = std::max(1U, std::thread::hardware_concurrency());
        found->Files = SuggestLoopsInFiles(files, 0, -1, layout, rate, workers, stop, progress);
    });
}

void FolderLoopTask::Stop() {
    if (!worker_.Running()) return;
    worker_.Cancel();
    platform_.SetCaption(Text(TextId::AppTitle), CaptionKind::Plain);
}

bool FolderLoopTask::Poll() {
    if (!worker_.Running()) return false;
    // Tested before TakeEnded, so a request to exit wins even over a search that has just ended.
    if (!values_.KeepRunning) {
        Stop();
        return false;
    }
    if (!worker_.TakeEnded()) {
        platform_.SetCaption(Text(TextId::ProgressCaption,
                                  {Text(TextId::Analysing), std::to_string(worker_.Percent()), folder_}),
                             CaptionKind::Progress);
        return false;
    }
    platform_.SetCaption(Text(TextId::AppTitle), CaptionKind::Plain);
    // Rethrown here only to get at its words; the task text stays empty, as Start left it.
    if (const std::exception_ptr failure = worker_.Failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            platform_.ShowError(e.what());
        } catch (...) {
            platform_.ShowError(Text(TextId::UnknownError));
        }
        return false;
    }
    // Named from the folder, which becomes the input folder when the file is saved.
    for (FileLoops& file : found_->Files) file.Path = std::filesystem::path(file.Path).filename().string();
    taskText_ = FolderTaskText(found_->Files, layout_, sampleRate_);
    return true;
}

std::string FolderLoopTask::DefaultTaskPath() const {
    return (std::filesystem::path(folder_) / "loops.txt").string();
}

bool FolderLoopTask::Save(const std::string& path) {
    OutputFile out = OutputFile::Create(path);
    const bool created = out.IsOpen();
    if (created) out.Write(taskText_);
    // Finish runs only on a file that was created.
    if (!created || !out.Finish()) {
        platform_.MessageBox(Text(created ? TextId::WriteFailed : TextId::CannotCreateOutput), path,
                             {.Path = WholePath(path), .Reason = out.FailureReason()});
        return false;
    }
    values_.SetText(ControlId::TaskFile, path);
    // InputPath joins folder and file name as they stand, so the folder must end with a separator.
    values_.SetText(ControlId::LoadFrom, folder_.ends_with(kFolderSeparator) ? folder_ : folder_ + kFolderSeparator);
    return true;
}
