#include "ExtractCommand.h"

#include <iostream>

#include <unistd.h>

#include "ConsolePlatform.h"
#include "Unit1.h"

void ExtractCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("extract", "Write one looping WAV file from raw PCM bytes");
    command_->add_option("INPUT", Input, "File holding the raw sound data")->required();
    command_->add_option("OUTPUT", Output, "WAV file to write")->required();
    command_->add_option("--start", Start, "Intro start, a byte position (negative: from the end)")->capture_default_str();
    command_->add_option("--end", End, "Intro end, not included (-1: the input's end)")->capture_default_str();
    command_->add_option("--loop-start", LoopStart, "Loop start, a byte position")->capture_default_str();
    command_->add_option("--loop-end", LoopEnd, "Loop end, not included (-1: the input's end)")->capture_default_str();
    Job.AddTo(*command_);
}

int ExtractCommand::Run() const {
    ConsolePlatform platform(std::cerr, isatty(STDERR_FILENO) == 1);
    TForm1 form(platform);
    platform.OnInterrupt([&form] { form.Button4Click(); });
    FormValues& values = form.Values();
    values.SetText(ControlId::LoadFrom, "");
    values.SetText(ControlId::SaveTo, "");
    values.SetText(ControlId::LoadFromFile, Input);
    values.SetText(ControlId::SaveToFile, Output);
    values.SetText(ControlId::Start, Start);
    values.SetText(ControlId::End, End);
    values.SetText(ControlId::LoopStart, LoopStart);
    values.SetText(ControlId::LoopEnd, LoopEnd);
    Job.ApplyTo(values);
    form.Button1Click(ControlId::None);
    return platform.ExitStatus();
}
