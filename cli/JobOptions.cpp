/*
 * Declares the options of a job, checks them while parsing and later carries them into the form's
 * values. The validators judge one text each; the callback set in AddTo then compares --bits with
 * --encoding, which needs both to have been read. ApplyTo runs after a successful parse and relies
 * on it for the limits of the loop count and the quality. AddFormatTo can also be used alone by a
 * command that needs just the format.
 */
#include "cli/JobOptions.h"

#include <charconv>
#include <cmath>

#include "engine/DecimalReading.h"
#include "tasks/Duration.h"

namespace {

// A loop count as the arrows give it: 0 to 100; an empty text reads 0, as an empty edit does.
const CLI::Validator kLoopCount(
    [](std::string& text) -> std::string {
        if (text.empty()) return {};
        int value = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The end test refuses trailing characters: "5x" reads as 5 but stops before the x. The
        // value test refuses "-1", which does parse.
        if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > 100) {
            return "Value " + text + " not in range 0 to 100";
        }
        return {};
    },
    "0 to 100");

// An Ogg Vorbis quality: a finite number from -0.1 to 1 (a range check alone lets "nan" by).
const CLI::Validator kQuality(
    [](std::string& text) -> std::string {
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Written as what must hold, so anything else falls through to the message; "0.5x" fails
        // because reading stops before the x.
        if (error == std::errc{} && end == text.data() + text.size() && std::isfinite(value) && value >= -0.1 &&
            value <= 1.0) {
            return {};
        }
        return "Value " + text + " not in range -0.1 to 1";
    },
    "-0.1 to 1");

// A length in seconds or minutes and seconds; an empty text is no length.
const CLI::Validator kDuration(
    [](std::string& text) -> std::string {
        // Tests that a length could be read, not its value: one read as 0 passes here and becomes
        // no target in ApplyTo.
        if (text.empty() || ReadDuration(text)) return {};
        return "Value " + text + " is no length in SECONDS or M:SS";
    },
    "SECONDS or M:SS");

}  // namespace

void JobOptions::AddTo(CLI::App& command) {
    auto* loops = command.add_option("--loops", Loops, "Loop passes, 0 to 100")->check(kLoopCount)->capture_default_str();
    auto* fade = command.add_option("--fade", FadeSeconds, "Fade-out length in whole seconds")->capture_default_str();
    auto* noFade = command.add_flag("--no-fade", NoFade, "No fade-out after the loop passes");
    fade->excludes(noFade);
    AddFormatTo(command);
    command.add_flag("--smpl", LoopChunk, "Write the loop into a WAV file's header (a smpl chunk)");
    command.add_flag("--split", Split, "Write the intro, one loop pass and the fade as three files NAME.intro.EXT, NAME.loop.EXT, NAME.outro.EXT");
    command.add_flag("--loop-txt", LoopText, "Append the loop as START END FILE (frames, END its last) to loop.txt beside the output");
    command.add_flag("--txth", Txth, "Write INPUT.txth, which plays the raw input in place with its loop");
    command.add_option("--quality", Quality, "Ogg Vorbis quality, -0.1 to 1")
        ->check(kQuality)
        ->capture_default_str();
    command.add_option("--length", Length, "A length in SECONDS or M:SS that chooses the loop count (1 to 100)")
        ->check(kDuration)
        ->excludes(loops);
    Encoding.AddTo(command);
    // The callback keeps this pointer, so the object must stay at its address until parsing is
    // over.
    command.parse_complete_callback([this] {
        const std::optional<SampleEncoding> encoding = EncodingFromName(Encoding.Name);
        // Only a --bits that was typed can conflict; the default 16 does not. With s24le and
        // --bits 16, 16 / 8 is 2 against 3 bytes, and the message names 24 bits.
        if (encoding && bits_->count() > 0 && ReadDecimal(Bits) / 8 != SampleBytes(*encoding)) {
            throw CLI::ValidationError("--encoding", Encoding.Name + " holds samples of " +
                                                         std::to_string(8 * SampleBytes(*encoding)) + " bits, not " + Bits);
        }
    });
}

void JobOptions::AddFormatTo(CLI::App& command) {
    command.add_option("--rate", Rate, "Sample rate in Hz")->capture_default_str();
    // Kept for the callback in AddTo, which asks whether --bits was given.
    bits_ = command.add_option("--bits", Bits, "Bits per sample of one channel")->capture_default_str();
    auto* mono = command.add_flag("--mono", Mono, "One channel");
    // The channel count is taken from Mono alone; this flag states the default and is refused
    // together with --mono.
    auto* stereo = command.add_flag("--stereo", Stereo, "Two channels (the default)");
    mono->excludes(stereo);
}

void JobOptions::ApplyTo(FormValues& values) const {
    const std::optional<SampleEncoding> encoding = EncodingFromName(Encoding.Name);
    values.SetText(ControlId::SamplePerSec, Rate);
    // A named encoding decides the width: s24le writes 8 * 3 = 24 here, though Bits still holds
    // its default 16.
    values.SetText(ControlId::Bit, encoding ? std::to_string(8 * SampleBytes(*encoding)) : Bits);
    values.SetEncoding(encoding);
    // Not a number of channels: 1 chooses mono and 0 chooses stereo.
    values.ChooseChannel(Mono ? 1 : 0);
    values.ClickLoopCount(ReadDecimal(Loops));
    values.SetChecked(ControlId::FadeCheck, !NoFade);
    values.SetText(ControlId::FadeTime, FadeSeconds);
    values.SetChecked(ControlId::LoopInfo, LoopChunk);
    values.SetChecked(ControlId::Split, Split);
    values.LoopText = LoopText;
    values.Txth = Txth;
    values.VorbisQuality = Quality;
    const std::optional<double> seconds = Length.empty() ? std::nullopt : ReadDuration(Length);
    // Unset unless the length is above zero, so an empty text or a zero length chooses no loop
    // count.
    values.TargetSeconds = seconds && *seconds > 0 ? seconds : std::nullopt;
}
