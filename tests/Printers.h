/*
 * Turns the engine's two refusal enums into their enumerator names for test output.
 * PlanExtractionTest also compares refusals through these strings, so each name has to stay
 * distinct within its enum.
 */
#pragma once

#include <ostream>
#include <string>

#include "engine/encoders/EncodedOutput.h"
#include "engine/ExtractJob.h"

// Refusals by name in test messages: gtest finds PrintTo, and a description says it too.

inline std::string NameOf(Refusal refusal) {
    // Without a default label, compilers can warn when an enumerator has no case here.
    switch (refusal) {
    case Refusal::InputOpenFailed:
        return "InputOpenFailed";
    case Refusal::NoOutputName:
        return "NoOutputName";
    case Refusal::BadIntroRange:
        return "BadIntroRange";
    case Refusal::BadLoopRange:
        return "BadLoopRange";
    case Refusal::SameFile:
        return "SameFile";
    case Refusal::TooLarge:
        return "TooLarge";
    case Refusal::OutputCreateFailed:
        return "OutputCreateFailed";
    case Refusal::WidthNotEncodable:
        return "WidthNotEncodable";
    case Refusal::RateNotEncodable:
        return "RateNotEncodable";
    case Refusal::NotWholeFrames:
        return "NotWholeFrames";
    case Refusal::EncodingMismatch:
        return "EncodingMismatch";
    }
    // Reached by a value without a case, which then shows as its number instead of as nothing.
    return "Refusal " + std::to_string(static_cast<int>(refusal));
}

inline std::string NameOf(EncoderRefusal refusal) {
    switch (refusal) {
    case EncoderRefusal::UnsupportedWidth:
        return "UnsupportedWidth";
    case EncoderRefusal::UnsupportedRate:
        return "UnsupportedRate";
    case EncoderRefusal::UnsupportedChannels:
        return "UnsupportedChannels";
    }
    return "EncoderRefusal " + std::to_string(static_cast<int>(refusal));
}

// Argument-dependent lookup finds these, so they must stay in the namespace of the enums.
inline void PrintTo(Refusal refusal, std::ostream* out) { *out << NameOf(refusal); }
inline void PrintTo(EncoderRefusal refusal, std::ostream* out) { *out << NameOf(refusal); }
