#pragma once

#include <cstdint>
#include <optional>
#include <vector>

enum class SeamMarker { IntroStart, IntroEnd, LoopStart, LoopEnd };

struct MarkerMove {
    SeamMarker Marker;
    int64_t From;  // frames
    int64_t To;
};

// The marker moves that can be undone and redone; a new move forgets what was undone.
class MarkerHistory {
public:
    void Record(const MarkerMove& move) {
        done_.push_back(move);
        undone_.clear();
    }
    // The move to take back (put its marker at From), if any.
    std::optional<MarkerMove> Undo() { return Shift(done_, undone_); }
    // The move to make again (put its marker at To), if any.
    std::optional<MarkerMove> Redo() { return Shift(undone_, done_); }

private:
    static std::optional<MarkerMove> Shift(std::vector<MarkerMove>& from, std::vector<MarkerMove>& to) {
        if (from.empty()) return std::nullopt;
        to.push_back(from.back());
        from.pop_back();
        return to.back();
    }

    std::vector<MarkerMove> done_;
    std::vector<MarkerMove> undone_;
};
