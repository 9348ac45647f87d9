#pragma once

#include <cstdint>
#include <vector>

#include "engine/PcmSamples.h"

// Music-like stereo pieces made from a seed: a melody, an arpeggio, a bass line and drums
// through a reverb that carries over every section boundary. The same seed gives the same
// piece on every run.

// How a piece is built around its loop.
enum class PieceKind {
    PassesWithFade,     // intro, two or three passes of the loop, then a pass that fades out
    ShortTail,          // intro, one pass, then a few seconds of the loop's start
    IntroEndsLikeLoop,  // the intro's last bar is the loop's last bar; two passes and a tail
    PhraseInsideLoop,   // the loop plays one phrase twice; two passes and a tail
    NoRepeat,           // new music to the end, only the drum pattern repeats
};

struct PieceSettings {
    PieceKind Kind = PieceKind::PassesWithFade;
    uint32_t Seed = 1;
    int32_t SampleRate = 44100;
    int32_t LoopBars = 8;
};

struct Piece {
    int32_t SampleRate = 0;
    std::vector<float> Left;
    std::vector<float> Right;
    // The earliest frame from which the music repeats with LoopFrames (before the reverb has
    // settled); LoopFrames is 0 when nothing repeats.
    int64_t LoopStart = 0;
    int64_t LoopFrames = 0;

    int64_t Frames() const { return static_cast<int64_t>(Left.size()); }
};

Piece GeneratePiece(const PieceSettings& settings);

// How far a loop of the piece is from seamless: the share of the energy of the half second
// after loopStart that differs from the half second after loopEnd, in the piece as made.
double LoopSeamError(const Piece& piece, int64_t loopStart, int64_t loopEnd);

// The piece as raw frames: stereo as it is, mono as the mean of both channels; integers
// rounded and clipped to full scale.
std::vector<char> EncodePiece(const Piece& piece, PcmLayout layout);

// Bytes of no sound at all, the same for the same seed.
std::vector<char> RandomBytes(size_t count, uint32_t seed);
