#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "AnalysisWorker.h"
#include "EditorInput.h"
#include "FormValues.h"
#include "FormatDetection.h"
#include "LoopSearch.h"
#include "SeamEditor.h"

// A loop found in the editor's input, in its frames.
struct FoundLoop {
    int64_t LoopStart = 0;
    int64_t LoopEnd = 0;  // not included
    double Confidence = 0;
    double SeamMismatchDb = 0;
};

// The seam editor's analyses of its input, one at a time on a worker, for the window to poll:
//   - "形式推定" reads the start of the file for the encoding, the channels and where the sound
//     starts, and sets them through the user's road (the sample rate stays as typed);
//   - "ループ検出" looks for loops in the sound from the intro start on, as far as the input goes
//     or kLoopSearchSeconds, to choose from: a loop shows only where the sound goes on past it;
//   - "合わせる" moves the loop end, within half a second, to the frame that joins the loop
//     start best.
class SeamAnalyses {
public:
    enum class Kind { Format, Loops, Fit };

    // How much of the file's start the format is looked for in.
    static constexpr int64_t kDetectionBytes = int64_t{64} << 20;
    // How much sound from the intro start the loops are looked for in.
    static constexpr int64_t kLoopSearchSeconds = 600;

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
    // What the last analysis came to, for the status line; empty while one runs.
    const std::string& Status() const { return status_; }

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
        bool ReadFailed = false;
        FormatDetection Format;
        LoopSuggestions Loops;
        LoopEndFit Fit;
    };
    using BytesAnalysis = std::function<void(std::span<const char>, Findings&, std::stop_token, AnalysisProgress&)>;
    using FramesAnalysis = std::function<void(std::span<const char>, PcmLayout, int32_t sampleRate, Findings&,
                                              std::stop_token, AnalysisProgress&)>;

    // Runs analysis over the input's bytes in ranges (a range's end negative: the input's end),
    // joined.
    void Start(Kind kind, std::vector<std::pair<int64_t, int64_t>> ranges, BytesAnalysis analysis);
    // Runs analysis over the editor's frames in spans (each cut to the input), one after the
    // other as if they were one stretch, in its layout. Without an input, says so instead.
    void StartOnFrames(Kind kind, std::vector<FrameSpan> spans, FramesAnalysis analysis);
    // The editor's frame of frame index of the analysed stretch.
    int64_t AnalysedFrame(int64_t index) const;
    int64_t Rate() const;
    void UseFormat(const FormatDetection& format);
    void UseLoops(const LoopSuggestions& loops);
    void UseFit(const LoopEndFit& fit);

    SeamEditor& editor_;
    FormValues& values_;
    Kind running_ = Kind::Format;
    EditorInput analysed_;   // the input as it was when the running analysis started
    std::vector<FrameSpan> spans_;  // the analysed frames
    std::pair<int64_t, int64_t> fitted_;  // the loop start and end a fit started from
    std::shared_ptr<Findings> findings_;  // the running analysis's
    std::vector<FoundLoop> found_;
    EditorInput foundIn_;
    std::string status_;
    AnalysisWorker worker_;
};
