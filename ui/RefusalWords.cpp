/*
 * Turns a refusal into the message the user reads, and adds the two offending positions when a
 * range was refused.
 */
#include "ui/RefusalWords.h"

#include "ui/TextCatalog.h"

namespace {

TextId MessageOf(Refusal refusal) {
    // Without a default label, a compiler that checks enum switches can point out a Refusal that
    // has no case; EncodingMismatch leaves the switch for the return below.
    switch (refusal) {
    case Refusal::InputOpenFailed:
        return TextId::OpenFailed;
    case Refusal::NoOutputName:
        return TextId::NoOutputName;
    case Refusal::BadIntroRange:
    case Refusal::BadLoopRange:
        return TextId::BadPositions;
    case Refusal::SameFile:
        return TextId::SameFile;
    case Refusal::TooLarge:
        return TextId::OutputTooLarge;
    case Refusal::OutputCreateFailed:
        return TextId::CannotCreateOutput;
    case Refusal::WidthNotEncodable:
        return TextId::WidthNotEncodable;
    case Refusal::RateNotEncodable:
        return TextId::RateNotEncodable;
    case Refusal::NotWholeFrames:
        return TextId::NotWholeFrames;
    case Refusal::EncodingMismatch:
        break;
    }
    return TextId::EncodingMismatch;
}

}  // namespace

RefusalWords WordsFor(Refusal refusal, const ExtractJob& job) {
    RefusalWords words{Text(MessageOf(refusal)), {}};
    // Both range refusals share the BadPositions message, so the note tells them apart: an intro
    // from 500 to 100 is named with those two numbers.
    if (refusal == Refusal::BadIntroRange) {
        words.Note = Text(TextId::IntroBackwards, {std::to_string(job.IntroStart), std::to_string(job.IntroEnd)});
    } else if (refusal == Refusal::BadLoopRange) {
        words.Note = Text(TextId::LoopBackwards, {std::to_string(job.LoopStart), std::to_string(job.LoopEnd)});
    }
    return words;
}
