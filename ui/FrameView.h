#pragma once

#include <cstdint>

// Which frames a strip of pixels shows: pixel x shows the frames from FrameAt(x) =
// First() + floor(x * Frames() / Pixels()) on. Everything is kept in whole frames and
// recomputed from them, so zooming and scrolling never drift.
class FrameView {
public:
    static constexpr int64_t kMaxPixelsPerFrame = 32;  // the closest zoom

    FrameView() = default;
    // All of total frames over pixels pixels.
    FrameView(int64_t total, int32_t pixels);

    int64_t First() const { return first_; }
    int64_t Frames() const { return frames_; }
    int32_t Pixels() const { return pixels_; }

    // The frame under pixel x.
    int64_t FrameAt(int64_t x) const;
    // The first pixel whose frame is frame or later: where a marker at frame is drawn. Within
    // a view's width beyond either side.
    int32_t PixelOf(int64_t frame) const;

    // A new width; the frames shown stay.
    void Resize(int32_t pixels);
    // steps wheel notches closer (negative: farther), the frame under pixel x staying there
    // as far as the input's ends allow.
    void ZoomAt(int32_t x, int steps);
    // Scrolls so that frame lies under pixel x, as far as the input's ends allow.
    void Put(int64_t frame, int32_t x);

private:
    void Clamp();

    int64_t total_ = 0;
    int64_t first_ = 0;
    int64_t frames_ = 1;
    int32_t pixels_ = 1;
};
