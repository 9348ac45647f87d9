/*
 * Runs the seam editor's three analyses in the background and applies what they find. A request
 * goes through Start, by way of StartOnFrames when it works in frames; Start copies the input and
 * gives the worker a fresh Findings to fill. Poll notices the end, and Conclude either turns a
 * failure into status text or hands the findings to the Use method that running_ names. The
 * editor, the values and the status are changed on the polling side, not by the worker's function.
 * analysed_, from_ and fitted_ remember what a run began with, so that a late result can be
 * shifted into place or dropped.
 */
#include "ui/SeamAnalyses.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/analysis/FileBytes.h"
#include "ui/TextCatalog.h"

namespace {

// Halves round away from zero: a share of 0.875 reads "88".
std::string PercentText(double share) { return std::to_string(std::lround(share * 100)); }

std::string Decibels(double db) {
    // snprintf cuts a longer number to fit instead of writing past the array; -12.34 becomes
    // "-12.3".
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

}  // namespace

void SeamAnalyses::DetectFormat() {
    // Goes straight to Start, without the HasInput test of StartOnFrames: guessing the layout
    // needs none to begin with.
    Start(Kind::Format, 0,
          [](const ByteSource& bytes, Findings& findings, std::stop_token stop, AnalysisProgress& progress) {
              // The leading :: is needed: inside a member function the bare name would find the
              // member, not the free function.
              findings.Format = ::DetectFormat(bytes, stop, progress);
              return findings.Format.End;
          });
}

void SeamAnalyses::FindLoops() {
    StartOnFrames(Kind::Loops, editor_.MarkerFrame(SeamMarker::IntroStart),
                  [](const ByteSource& bytes, PcmLayout layout, int32_t rate, Findings& findings, std::stop_token stop,
                     AnalysisProgress& progress) {
                      findings.Loops = SuggestLoops(bytes, layout, rate, stop, progress);
                      return findings.Loops.End;
                  });
}

void SeamAnalyses::FitLoopEnd() {
    const int64_t loopStart = editor_.MarkerFrame(SeamMarker::LoopStart);
    const int64_t loopEnd = editor_.MarkerFrame(SeamMarker::LoopEnd);
    // Kept for UseFit, which drops the result if either marker has moved by then.
    fitted_ = {loopStart, loopEnd};
    // From the loop start on, so that the fit's coarse steps are whole steps of the loop: it
    // finds the same end wherever the loop lies. It reads only what it compares.
    StartOnFrames(
        Kind::Fit, loopStart,
        [roughEnd = loopEnd - loopStart](const ByteSource& bytes, PcmLayout layout, int32_t rate, Findings& findings,
                                         std::stop_token stop, AnalysisProgress& progress) {
            // Positions here count from the loop start: a loop from 1000 to 5000 is passed as 0
            // and 4000, and an end found at 4010 becomes 5010 in UseFit.
            findings.Fit = ::FitLoopEnd(bytes, layout, rate, 0, roughEnd, stop, progress);
            return findings.Fit.End;
        });
}

void SeamAnalyses::StartOnFrames(Kind kind, int64_t from, FramesAnalysis analysis) {
    if (!editor_.HasInput()) {
        // Nothing is started. statusOf_ has to be set along with the text, or Status() would hide
        // it.
        status_ = InputProblem(editor_.Input());
        statusOf_ = editor_.Input();
        return;
    }
    const FrameLayout layout = *editor_.Input().Layout;
    const int32_t rate = editor_.Input().Format.SampleRate;
    from_ = from;
    // The worker's bytes begin at frame from, which is therefore frame 0 to the analysis. Layout
    // and rate are captured by value, so the worker does not read the editor while the user
    // changes it.
    Start(kind, layout.ByteOf(from),
          [layout, rate, analysis = std::move(analysis)](const ByteSource& bytes, Findings& findings,
                                                         std::stop_token stop, AnalysisProgress& progress) {
              return analysis(bytes, {layout.Encoding, layout.Channels}, rate, findings, stop, progress);
          });
}

void SeamAnalyses::Start(Kind kind, int64_t start, BytesAnalysis analysis) {
    running_ = kind;
    analysed_ = editor_.Input();
    status_ = Text(TextId::Analysing);
    statusOf_ = analysed_;
    // A new object for each run: a cancelled worker may still write, and its own shared pointer
    // keeps the old Findings alive and apart from this one.
    findings_ = std::make_shared<Findings>();
    worker_.Start([findings = findings_, path = analysed_.Path, start, analysis = std::move(analysis)](
                      std::stop_token stop, AnalysisProgress& progress) {
        InputFile file = InputFile::Open(path);
        if (!file.IsOpen()) {
            findings->OpenFailure = file.FailureReason();
            return;
        }
        const FileBytes bytes = FileBytes::Over(std::move(file), start, -1);
        // Only a read failure is passed on as an ending; after any other, Conclude goes by what
        // the findings hold.
        findings->ReadFailed = analysis(bytes, *findings, stop, progress) == AnalysisEnd::ReadFailed;
    });
}

void SeamAnalyses::Cancel() {
    // With nothing running, the last result's text stays; otherwise the "analysing" text is
    // cleared.
    if (!worker_.Running()) return;
    worker_.Cancel();
    status_.clear();
}

bool SeamAnalyses::Poll() {
    if (!worker_.TakeEnded()) return false;
    // Must come before statusOf_ is renewed: UseFormat changes the values the input is read from,
    // and Status() would then compare against the old input and return nothing.
    Conclude();
    statusOf_ = editor_.Input();  // after a format found, the input it is read as now
    return true;
}

void SeamAnalyses::Conclude() {
    // Failures are tested before results, because an analysis that threw or could not read may
    // have left its findings half filled.
    if (const std::exception_ptr failure = worker_.Failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            status_ = e.what();
        } catch (...) {
            status_ = Text(TextId::UnknownError);
        }
        return;
    }
    const Findings& findings = *findings_;
    if (!findings.OpenFailure.empty()) {
        status_ = OpenFailedText(findings.OpenFailure);
        return;
    }
    if (findings.ReadFailed) {
        status_ = Text(TextId::ReadFailed) + ": " + analysed_.Path;
        return;
    }
    // Loops and fits in frames of another file or layout mean nothing now.
    if (running_ != Kind::Format && editor_.Input() != analysed_) {
        status_.clear();
        return;
    }
    switch (running_) {
    case Kind::Format:
        UseFormat(findings.Format);
        break;
    case Kind::Loops:
        UseLoops(findings.Loops);
        break;
    case Kind::Fit:
        UseFit(findings.Fit);
        break;
    }
}

void SeamAnalyses::UseFormat(const FormatDetection& format) {
    // Without a guess the form's values stay as they are.
    if (format.Guesses.empty()) {
        status_ = Text(TextId::NoPcmFound);
        return;
    }
    const FormatGuess best = format.Guesses.front();
    // The editor watches these values, so it reloads itself as they change. The start is set last
    // and not through the editor's Write, so the editor hands it to its history like a typed text.
    editor_.ChooseEncoding(best.Layout.Encoding);
    values_.ChooseChannel(best.Layout.Channels == 1 ? 1 : 0);
    values_.SetText(ControlId::Start, std::to_string(best.DataStart));
    status_ = Text(TextId::FormatFound,
                   {EncodingName(best.Layout.Encoding), Text(best.Layout.Channels == 1 ? TextId::Mono : TextId::Stereo),
                    std::to_string(best.DataStart), PercentText(best.Confidence)});
}

void SeamAnalyses::UseLoops(const LoopSuggestions& loops) {
    found_.clear();
    // Lets Loops() hide the list once the editor's input differs from the one searched.
    foundIn_ = analysed_;
    for (const LoopCandidate& c : loops.Candidates) {
        // Candidates count from where the search began: with from_ at 44100, a loop from 1000 to
        // 5000 is stored as 45100 to 49100.
        found_.push_back({from_ + c.LoopStart, from_ + c.LoopEnd, c.Confidence, c.SeamMismatchDb});
    }
    status_ = found_.empty() ? Text(TextId::NoLoopFound) : CountText(TextId::LoopsFound, static_cast<int64_t>(found_.size()));
}

void SeamAnalyses::UseFit(const LoopEndFit& fit) {
    if (fitted_ != std::pair(editor_.MarkerFrame(SeamMarker::LoopStart), editor_.MarkerFrame(SeamMarker::LoopEnd))) {
        status_.clear();  // fitted to a loop the user has moved since
        return;
    }
    if (!fit.LoopEnd) {
        status_ = Text(TextId::CannotFitLoopEnd);
        return;
    }
    const int64_t end = from_ + *fit.LoopEnd;
    // Gathered first and moved in one call, so that a single undo takes back both. The intro end
    // has to be compared before the loop end moves.
    std::vector<std::pair<SeamMarker, int64_t>> moves;
    // An intro that ran to the loop end, as a chosen loop leaves it, stays with it.
    if (editor_.MarkerFrame(SeamMarker::IntroEnd) == editor_.MarkerFrame(SeamMarker::LoopEnd)) {
        moves.emplace_back(SeamMarker::IntroEnd, end);
    }
    moves.emplace_back(SeamMarker::LoopEnd, end);
    editor_.MoveMarkers(moves);
    status_ = Text(TextId::LoopEndFitted, {Decibels(fit.SeamMismatchDb)});
}

std::vector<FoundLoop> SeamAnalyses::Loops() const {
    // The list is hidden, not erased: it shows again if the input returns to the one searched.
    return editor_.Input() == foundIn_ ? found_ : std::vector<FoundLoop>{};
}

std::string SeamAnalyses::LoopText(const FoundLoop& loop) const {
    return Text(TextId::LoopCandidate, {editor_.TextsAt(loop.LoopStart).Seconds, editor_.TextsAt(loop.LoopEnd).Seconds,
                                        PercentText(loop.Confidence), Decibels(loop.SeamMismatchDb)});
}

void SeamAnalyses::Choose(size_t index) {
    // Taken from Loops(), not found_, so that an index into a list whose input has changed is out
    // of range and does nothing.
    const std::vector<FoundLoop> loops = Loops();
    if (index >= loops.size()) return;
    const FoundLoop& loop = loops[index];
    // One call makes one history step, so a single undo restores all three markers.
    editor_.MoveMarkers({{SeamMarker::IntroEnd, loop.LoopEnd},
                         {SeamMarker::LoopStart, loop.LoopStart},
                         {SeamMarker::LoopEnd, loop.LoopEnd}});
}
