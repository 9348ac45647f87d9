#include "JobOptions.h"

void JobOptions::AddTo(CLI::App& command) {
    command.add_option("--loops", Loops, "Loop passes, 0 to 100")->check(CLI::Range(0, 100))->capture_default_str();
    auto* fade = command.add_option("--fade", FadeSeconds, "Fade-out length in whole seconds")->capture_default_str();
    auto* noFade = command.add_flag("--no-fade", NoFade, "No fade-out after the loop passes");
    fade->excludes(noFade);
    AddFormatTo(command);
}

void JobOptions::AddFormatTo(CLI::App& command) {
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
    values.ClickLoopCount(Loops);
    values.SetChecked(ControlId::FadeCheck, !NoFade);
    values.SetText(ControlId::FadeTime, FadeSeconds);
}
