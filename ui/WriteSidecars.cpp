/*
 * Writes a job's two optional extra files one after the other: a line appended to the loop text,
 * and the TXTH file. Each step turns a refusal into a warning caption and returns, so the TXTH
 * step still runs when there is no loop to note. File errors go to a message box instead, and
 * nothing is passed back to the caller either way.
 */
#include "ui/WriteSidecars.h"

#include <filesystem>

#include "engine/FileStreams.h"
#include "engine/Sidecars.h"
#include "ui/LocalFiles.h"
#include "ui/TextCatalog.h"

namespace {

void ShowWriteFailure(const std::string& path, const std::string& reason, Platform& platform) {
    platform.MessageBox(Text(TextId::WriteFailed), path, {.Path = WholePath(path), .Reason = reason});
}

void WriteLoopText(const std::variant<LoopPoints, LoopGap>& loop, const std::string& loopFilePath,
                   Platform& platform) {
    const auto* points = std::get_if<LoopPoints>(&loop);
    if (!points) {
        platform.SetCaption(Text(TextId::LoopTextNoLoop), CaptionKind::Warning);
        return;
    }
    // The line names the file without its folder: for /out/a.wav it gets a.wav, while the path
    // written to is derived from the whole loopFilePath.
    const std::string fileName = std::filesystem::path(loopFilePath).filename().string();
    const std::string path = LoopTextPath(loopFilePath);
    if (const auto failure = AppendLine(path, LoopTextLine(*points, fileName))) ShowWriteFailure(path, *failure, platform);
}

TextId WhyNoTxth(TxthRefusal refusal) {
    switch (refusal) {
    case TxthRefusal::EncodingNotStated:
        return TextId::TxthEncoding;
    case TxthRefusal::NotOneStream:
        return TextId::TxthNotOneStream;
    case TxthRefusal::NoLoop:
        break;
    }
    // NoLoop breaks out to this return, which also gives a text to a value the switch does not
    // list.
    return TextId::TxthNoLoop;
}

void WriteTxth(const ExtractJob& job, Platform& platform) {
    const InputFile input = InputFile::Open(job.InputPath);
    if (!input.IsOpen()) {
        platform.MessageBox(Text(TextId::OpenFailed), job.InputPath,
                            {.Path = WholePath(job.InputPath), .Reason = input.FailureReason()});
        return;
    }
    const auto text = TxthText(job, input.Length());
    if (const auto* refusal = std::get_if<TxthRefusal>(&text)) {
        const TextId why = WhyNoTxth(*refusal);
        platform.SetCaption(why == TextId::TxthEncoding ? Text(why, {EncodingName(job.Format.Samples())}) : Text(why),
                            CaptionKind::Warning);
        return;
    }
    const std::string path = TxthPath(job.InputPath);
    OutputFile out = OutputFile::Create(path);
    if (out.IsOpen()) out.Write(std::get<std::string>(text));
    // Short-circuiting calls Finish() only on an open file, and FailureReason() then serves a
    // failed open and a failed finish alike.
    if (!out.IsOpen() || !out.Finish()) ShowWriteFailure(path, out.FailureReason(), platform);
}

}  // namespace

void WriteSidecars(const ExtractJob& job, const std::variant<LoopPoints, LoopGap>& loop,
                   const std::string& loopFilePath, Platform& platform) {
    if (job.Options.LoopText) WriteLoopText(loop, loopFilePath, platform);
    if (job.Options.Txth) WriteTxth(job, platform);
}
