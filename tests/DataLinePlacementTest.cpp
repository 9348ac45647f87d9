/*
 * Checks how PlaceDataLine turns the four numbers of a task line into positions, given the flags,
 * the end of the previous line and the size of a unit. Each row's result is compared as text,
 * which lets one table hold both placements and refusals.
 */
#include <gtest/gtest.h>

#include "tasks/DataLinePlacement.h"

namespace {

constexpr RunnerFlags kNone{};
constexpr RunnerFlags kBlocks{.BlockUnits = true};
constexpr RunnerFlags kRelative{.RelativeToStart = true};
constexpr RunnerFlags kBlocksRelative{.BlockUnits = true, .RelativeToStart = true};
// Chained rows are scaled by the unit although BlockUnits is off here.
constexpr RunnerFlags kChained{.RelativeToStart = true, .ChainFromPrevious = true};

std::string Text(const std::optional<Placement>& p) {
    if (!p) return "out of range";
    return std::to_string(p->Start) + " " + std::to_string(p->End) + " " + std::to_string(p->LoopStart) + " " +
           std::to_string(p->LoopEnd);
}

}  // namespace

TEST(DataLinePlacement, UnitsRelativeStartsAndChaining) {
    // Chaining adds the previous end in units before scaling: 10 after 400 in units of 2 gives (10
    // + 400 / 2) * 2 = 420, and the end 60 counts from there, 540. A negative end or loop position
    // becomes -1 and is neither scaled nor shifted. A result beyond 32 bits is refused, as
    // 600000000 * 4 is.
    const struct {
        RunnerFlags flags;
        int32_t s, e, ls, le, prevEnd, unit;
        std::string placed;
    } cases[] = {
        {kNone, 10, 200, 50, -1, 0, 1, "10 200 50 -1"},
        {kNone, -1001, -1, -7, 20, 0, 1, "-1001 -1 -1 20"},
        {kBlocks, 10, 200, 50, -1, 0, 2, "20 400 100 -1"},
        {kRelative, 10, 20, 5, 30, 0, 1, "10 30 15 40"},
        {kBlocksRelative, 10, 20, -5, 30, 0, 4, "40 120 -1 160"},
        {kChained, 0, 100, 0, 100, 0, 2, "0 200 0 200"},
        {kChained, 0, 100, 20, 100, 200, 2, "200 400 240 400"},
        {kChained, 10, 60, 0, 60, 400, 2, "420 540 420 540"},
        // A chained line after a negative end: -1 / 1 moves the base, -1 / 2 does not.
        {kChained, 10, 5, 0, 5, -1, 1, "9 14 9 14"},
        {kChained, 10, 5, 0, 5, -1, 2, "20 30 20 30"},
        {kChained, 10, 5, 0, 5, -3, 2, "18 28 18 28"},  // the quotient truncates toward zero
        {kBlocks, 600000000, 1, 1, 1, 0, 4, "out of range"},
        {kRelative, 2147483647, 1, -1, -1, 0, 1, "out of range"},
        {kRelative, 2147483647, -1, -1, -1, 0, 1, "2147483647 -1 -1 -1"},
        {kChained, -2147483647, 0, 0, 0, -2147483647, 1, "out of range"},
    };
    for (const auto& c : cases) {
        const DataLine line{"in", "out", c.s, c.e, c.ls, c.le};
        EXPECT_EQ(Text(PlaceDataLine(line, c.flags, c.prevEnd, c.unit)), c.placed)
            << c.s << " " << c.e << " " << c.ls << " " << c.le << " after " << c.prevEnd << " in units of " << c.unit;
    }
}
