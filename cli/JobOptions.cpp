#include "JobOptions.h"

#include <charconv>

#include "DecimalReading.h"

namespace {

// A loop count as the arrows give it: 0 to 100; an empty text reads 0, as an empty edit does.
const CLI::Validator kLoopCount(
    [](std::string& text) -> std::string {
        if (text.empty()) return {};
        int value = -1;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > 100) {
            return "Value " + text + " not in range 0 to 100";
        }
        return {};
    },
    "0 to 100");

}  // namespace

void JobOptions::AddTo(CLI::App& command) {
    command.add_option("--loops", Loops, "Loop passes, 0 to 100")->check(kLoopCount)->capture_default_str();
    auto* fade = command.add_option("--fade", FadeSeconds, "Fade-out length in whole seconds")->capture_default_str();
    auto* noFade = command.add_flag("--no-fade", NoFade, "No fade-out after the loop passes");
    fade->excludes(noFade);
    command.add_option("--rate", Rate, "Sample rate in Hz")->capture_default_str();
    command.add_option("--bits", Bits, "Bits per sample of one channel")->capture_default_str();
    auto* mono = command.add_flag("--mono", Mono, "One channel");
    auto* stereo = command.add_flag("--stereo", Stereo, "Two channels (the default)");
    mono->excludes(stereo);
}

void JobOptions::ApplyTo(FormValues& values) const {
    values.SetText(ControlId::SamplePerSec, Rate);
    values.SetText(ControlId::Bit, Bits);
    values.ChooseChannel(Mono ? 1 : 0);
    values.ClickLoopCount(ReadDecimal(Loops));
    values.SetChecked(ControlId::FadeCheck, !NoFade);
    values.SetText(ControlId::FadeTime, FadeSeconds);
}
