#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/AnalysisWorker.h"
#include "ui/EditorInput.h"
#include "ui/FormValues.h"
#include "engine/analysis/FormatDetection.h"
#include "engine/analysis/LoopSearch.h"
#include "ui/SeamEditor.h"

// A loop found in the editor's input, in its frames.
struct FoundLoop {
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;  // not included
    double Confidence = 0;
    double SeamMismatchDb = 0;
};

// The seam editor's analyses of its input, one at a time on a worker, for the window to poll:
//   - "形式推定" reads the start of the file (kDetectionBytes) for the encoding, the channels and
//     where the sound starts, and sets them through the user's road (the sample rate stays as
//     typed);
//   - "ループ検出" looks for loops in the sound from the intro start on, as far as the input goes
//     or kLoopSearchSeconds, to choose from: a loop shows only where the sound goes on past it;
//   - "合わせる" moves the loop end, within half a second, to the frame that joins the loop
//     start best.
class SeamAnalyses {
public:
    enum class Kind { Format, Loops, Fit };

    // Works on editor's input and markers, and values; neither may go before this.
    SeamAnalyses(SeamEditor& editor, FormValues& values) : editor_(editor), values_(values) {}

    void DetectFormat();
    void FindLoops();
    void FitLoopEnd();
    // Stops the running analysis without waiting for it; nothing it found is used.
    void Cancel();
    // Uses what an analysis that has ended found; true when one ended (the window shows it).
    bool Poll();

    std::optional<Kind> Running() const { return worker_.Running() ? std::optional(running_) : std::nullopt; }
    int32_t Percent() const { return worker_.Percent(); }
    // What the last analysis came to, for the status line, while the input is the one it
    // speaks of; empty otherwise.
    std::string Status() const { return editor_.Input() == statusOf_ ? status_ : std::string(); }

    // The loops found last, best first, while the input is the one they were found in.
    std::vector<FoundLoop> Loops() const;
    // How a loop reads in the list: its start and end in seconds, its confidence and its seam.
    std::string LoopText(const FoundLoop& loop) const;
    // Puts the markers on loops()[index]: the loop start and end, and the intro end on the loop
    // end, so that the first play-through is the intro, as `dravolin suggest --task` writes it.
    void Choose(size_t index);

private:
    // What one analysis finds, held by it alone: one that was stopped may still be writing.
    struct Findings {
        std::string OpenFailure;  // the system's reason the file did not open
        bool ReadFailed = false;
        FormatDetection Format;
        LoopSuggestions Loops;
        LoopEndFit Fit;
    };
    // Each returns how it ended: a read failure is told.
    using BytesAnalysis = std::function<AnalysisEnd(const ByteSource&, Findings&, std::stop_token, AnalysisProgress&)>;
    using FramesAnalysis = std::function<AnalysisEnd(const ByteSource&, PcmLayout, int32_t sampleRate, Findings&,
                                                     std::stop_token, AnalysisProgress&)>;

    // Runs analysis over the input's bytes from start to the end, reading on the worker.
    void Start(Kind kind, int64_t start, BytesAnalysis analysis);
    // Runs analysis over the editor's frames from the frame `from` on, in its layout; what it
    // finds counts frames from there. Without an input, says so instead.
    void StartOnFrames(Kind kind, int64_t from, FramesAnalysis analysis);
    // Uses what the analysis that ended found, and says what it came to.
    void Conclude();
    void UseFormat(const FormatDetection& format);
    void UseLoops(const LoopSuggestions& loops);
    void UseFit(const LoopEndFit& fit);

    SeamEditor& editor_;
    FormValues& values_;
    Kind running_ = Kind::Format;
    EditorInput analysed_;                // the input as it was when the running analysis started
    int64_t from_ = 0;                    // the frame the running analysis counts from
    std::pair<int64_t, int64_t> fitted_;  // the loop start and end a fit started from
    std::shared_ptr<Findings> findings_;  // the running analysis's
    std::vector<FoundLoop> found_;
    EditorInput foundIn_;
    std::string status_;
    EditorInput statusOf_;  // the input status_ speaks of
    AnalysisWorker worker_;
};
