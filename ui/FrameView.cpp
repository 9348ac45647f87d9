/*
 * Maps between an input's frames and a strip's pixels from a first frame, a frame count and a
 * width; every change to them ends in Clamp, which keeps both divisors at 1 or more.
 */
#include "ui/FrameView.h"

#include <algorithm>
#include <cmath>

#include "engine/Rounding.h"

namespace {

constexpr double kCloserPerStep = 0.8;

}  // namespace

FrameView::FrameView(int64_t total, int32_t pixels) : total_(total), frames_(total), pixels_(std::max(pixels, 1)) {
    Clamp();
}

int64_t FrameView::FrameAt(int64_t x) const { return first_ + MulDivFloor(x, frames_, pixels_); }

int32_t FrameView::PixelOf(int64_t frame) const {
    const int64_t near = std::clamp(frame - first_, -frames_, 2 * frames_);
    // Rounds up where FrameAt rounds down: with first_ 0 and 10 frames over 4 pixels, frame 3
    // gives ceil(12 / 10) = 2, since pixel 1 starts at frame 2 and pixel 2 at frame 5.
    return static_cast<int32_t>(MulDivCeil(near, pixels_, frames_));
}

void FrameView::Resize(int32_t pixels) {
    pixels_ = std::max(pixels, 1);
    Clamp();
}

void FrameView::ZoomAt(int32_t x, int steps) {
    const int64_t anchor = FrameAt(x);
    const double wanted = static_cast<double>(frames_) * std::pow(kCloserPerStep, steps);
    // Bounded before rounding: many notches out would not fit an integer.
    auto frames = static_cast<int64_t>(std::llround(std::min(wanted, static_cast<double>(total_) + 1)));
    // One step closer from 2 frames wants 1.6, which rounds back to 2, so 1 is taken.
    if (frames == frames_ && steps != 0) frames += steps > 0 ? -1 : 1;  // even a small view moves a frame a step
    frames_ = frames;
    // Put places the anchor by the final frame count, so the limits must apply first.
    Clamp();
    Put(anchor, x);
}

void FrameView::Put(int64_t frame, int32_t x) {
    first_ = frame - MulDivFloor(x, frames_, pixels_);
    Clamp();
}

void FrameView::Clamp() {
    const int64_t closest = std::min(CeilDiv(pixels_, kMaxPixelsPerFrame), total_);
    frames_ = std::clamp<int64_t>(frames_, std::max<int64_t>(closest, 1), std::max<int64_t>(total_, 1));
    first_ = std::clamp<int64_t>(first_, 0, std::max<int64_t>(total_ - frames_, 0));
}
