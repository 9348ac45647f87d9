#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class SeamMarker { IntroStart, IntroEnd, LoopStart, LoopEnd };

// A marker's position edit before and after a move, as the user typed it or the move wrote
// it: undoing gives back the very text, a position counted from the end or inside a frame.
struct MarkerMove {
    SeamMarker Marker;
    std::string From;
    std::string To;
};

// The marker moves that can be undone and redone, a step at a time: a step is what one action
// of the user moved (a drag, a nudge, a chosen loop, a position typed). A new step forgets what
// was undone.
class MarkerHistory {
public:
    using Step = std::vector<MarkerMove>;

    void Record(Step step) {
        typing_ = false;
        if (step.empty()) return;
        done_.push_back(std::move(step));
        undone_.clear();
    }
    // A position typed into its edit. Keys typed one after another into the same edit, with
    // nothing recorded between, are one step: its From is the text before the first key.
    void RecordTyped(MarkerMove move) {
        if (typing_ && !done_.empty() && done_.back().front().Marker == move.Marker) {
            move.From = done_.back().front().From;
            done_.pop_back();
        }
        const bool changed = move.From != move.To;
        Record(changed ? Step{std::move(move)} : Step{});
        typing_ = changed;
    }
    // The step to take back (give its edits From, last move first), if any.
    std::optional<Step> Undo() { return Shift(done_, undone_); }
    // The step to make again (give its edits To), if any.
    std::optional<Step> Redo() { return Shift(undone_, done_); }

private:
    std::optional<Step> Shift(std::vector<Step>& from, std::vector<Step>& to) {
        typing_ = false;
        if (from.empty()) return std::nullopt;
        to.push_back(std::move(from.back()));
        from.pop_back();
        return to.back();
    }

    std::vector<Step> done_;
    std::vector<Step> undone_;
    bool typing_ = false;  // the last step is keys typed into one edit, and may take more
};
