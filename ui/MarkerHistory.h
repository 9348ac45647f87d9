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
// of the user moved (a drag, a nudge, a chosen loop). A new step forgets what was undone.
class MarkerHistory {
public:
    using Step = std::vector<MarkerMove>;

    void Record(Step step) {
        if (step.empty()) return;
        done_.push_back(std::move(step));
        undone_.clear();
    }
    // The step to take back (give its edits From, last move first), if any.
    std::optional<Step> Undo() { return Shift(done_, undone_); }
    // The step to make again (give its edits To), if any.
    std::optional<Step> Redo() { return Shift(undone_, done_); }

private:
    static std::optional<Step> Shift(std::vector<Step>& from, std::vector<Step>& to) {
        if (from.empty()) return std::nullopt;
        to.push_back(std::move(from.back()));
        from.pop_back();
        return to.back();
    }

    std::vector<Step> done_;
    std::vector<Step> undone_;
};
