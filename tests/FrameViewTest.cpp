/*
 * Checks the mapping between pixels and frames of a zoomable, scrollable view, mostly on randomly
 * placed views. Seeds are fixed, so a failing round number can be replayed. The properties are
 * that a round trip does not drift, that zooming holds the frame under the pointer, and that
 * dragging is reversible. The last test covers the limits, where the view is clamped to the input
 * and to the closest zoom.
 */
#include <gtest/gtest.h>

#include <random>

#include "ui/FrameView.h"

namespace {

// A view somewhere inside total frames, zoomed and scrolled at random.
FrameView RandomView(std::mt19937_64& random) {
    // May be 0, an empty input; the moduli below still never reach zero, as they use total + 1 and
    // a width of at least 1.
    const int64_t total = static_cast<int64_t>(random() % 50000000);
    FrameView view(total, static_cast<int32_t>(random() % 3000 + 1));
    view.ZoomAt(static_cast<int32_t>(random() % static_cast<uint64_t>(view.Pixels())), static_cast<int>(random() % 80));
    view.Put(static_cast<int64_t>(random() % static_cast<uint64_t>(total + 1)),
             static_cast<int32_t>(random() % static_cast<uint64_t>(view.Pixels())));
    return view;
}

bool AwayFromTheEnds(const FrameView& view, int64_t total) {
    // Strict on both sides: a view touching an end may have been clamped there, and then it cannot
    // hold its anchor.
    return view.First() > 0 && view.First() + view.Frames() < total;
}

}  // namespace

TEST(FrameView, PixelsAndFramesMapBackWithoutDrift) {
    std::mt19937_64 random(21);
    for (int round = 0; round < 300; ++round) {
        const FrameView view = RandomView(random);
        for (int32_t x = 0; x < view.Pixels(); ++x) {
            const int64_t frame = view.FrameAt(x);
            // With fewer frames than pixels several pixels share a frame, so the exact way back to
            // x holds only from one frame a pixel upward.
            if (view.Frames() >= view.Pixels()) {
                ASSERT_EQ(view.PixelOf(frame), x) << "round " << round;
            }
            ASSERT_LE(view.PixelOf(frame), x) << "a frame is drawn where it begins, round " << round;
            ASSERT_EQ(view.FrameAt(view.PixelOf(frame)), frame) << "round " << round;
        }
        // Capped at 5000 frames, since a view zoomed far out can span millions in each of 300
        // rounds.
        for (int64_t f = view.First(); f < view.First() + std::min<int64_t>(view.Frames(), 5000); ++f) {
            ASSERT_GE(view.FrameAt(view.PixelOf(f)), f) << "round " << round;
            if (view.Frames() <= view.Pixels()) {
                ASSERT_EQ(view.FrameAt(view.PixelOf(f)), f) << "round " << round;
            }
        }
    }
}

TEST(FrameView, ZoomingKeepsTheFrameUnderThePointer) {
    std::mt19937_64 random(22);
    for (int round = 0; round < 300; ++round) {
        const int64_t total = 100000000;
        FrameView view(total, 1920);
        view.ZoomAt(960, 20);
        const auto x = static_cast<int32_t>(random() % 1920);
        for (int i = 0; i < 200; ++i) {
            // Read again before each zoom, because a step clamped at an end may have moved another
            // frame under x.
            const int64_t anchor = view.FrameAt(x);
            view.ZoomAt(x, static_cast<int>(random() % 7) - 3);
            if (AwayFromTheEnds(view, total)) {
                ASSERT_EQ(view.FrameAt(x), anchor) << "round " << round << " step " << i;
            }
        }
    }
}

TEST(FrameView, DraggingTheBackgroundBackAndForthReturnsToTheSameFrames) {
    std::mt19937_64 random(23);
    for (int round = 0; round < 300; ++round) {
        FrameView view = RandomView(random);
        const int64_t first = view.First();
        const auto start = static_cast<int32_t>(random() % static_cast<uint64_t>(view.Pixels()));
        const int64_t anchor = view.FrameAt(start);
        // Pointer positions run from -1000 to 2999, often outside the view; the anchor stays the
        // same, so no rounding or clamping on the way may carry over into the last Put.
        for (int i = 0; i < 50; ++i) view.Put(anchor, static_cast<int32_t>(random() % 4000) - 1000);
        view.Put(anchor, start);
        ASSERT_EQ(view.First(), first) << "round " << round;
    }
}

TEST(FrameView, StaysWithinTheInputAndTheClosestZoom) {
    FrameView view(100000, 1000);
    view.ZoomAt(500, -1000);
    EXPECT_EQ(view.First(), 0);
    EXPECT_EQ(view.Frames(), 100000) << "never wider than the input";
    view.ZoomAt(999, 200);
    // 1000 / 32 is 31, and 31 frames of 32 pixels cover only 992, so a 32nd frame fills the rest.
    EXPECT_EQ(view.Frames(), 1000 / FrameView::kMaxPixelsPerFrame + 1) << "at most 32 pixels a frame";
    view.Put(105000, 999);
    EXPECT_EQ(view.First() + view.Frames(), 100000) << "dragged past the end, it stays inside";
    view.Put(-5000, 0);
    EXPECT_EQ(view.First(), 0);
    view.Resize(64);
    // Narrowing keeps the span: 32 frames on 64 pixels is 2 pixels a frame, within the limit.
    EXPECT_EQ(view.Frames(), 32);

    // An empty input still spans one frame, and its last pixel maps to frame 0.
    FrameView empty(0, 500);
    empty.ZoomAt(100, 3);
    EXPECT_EQ(empty.FrameAt(499), 0);
    EXPECT_EQ(empty.Frames(), 1);
}
