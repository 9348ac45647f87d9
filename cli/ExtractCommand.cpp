#include "cli/ExtractCommand.h"

#include "cli/ConsoleForm.h"

void ExtractCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("extract", "Write one looping WAV, FLAC or Ogg file from raw PCM bytes");
    command_->add_option("INPUT", Input, "File holding the raw sound data")->required();
    command_->add_option("OUTPUT", Output, "WAV, FLAC or Ogg file to write, as its extension says")->required();
    command_->add_option("--start", Start, "Intro start, a byte position (negative: from the end)")->capture_default_str();
    command_->add_option("--end", End, "Intro end, not included (-1: the input's end)")->capture_default_str();
    command_->add_option("--loop-start", LoopStart, "Loop start, a byte position")->capture_default_str();
    command_->add_option("--loop-end", LoopEnd, "Loop end, not included (-1: the input's end)")->capture_default_str();
    Job.AddTo(*command_);
}

int ExtractCommand::Run() const {
    ConsoleForm console;
    FormValues& values = console.Form.Values();
    values.SetText(ControlId::LoadFrom, "");
    values.SetText(ControlId::SaveTo, "");
    values.SetText(ControlId::LoadFromFile, Input);
    values.SetText(ControlId::SaveToFile, Output);
    values.SetText(ControlId::Start, Start);
    values.SetText(ControlId::End, End);
    values.SetText(ControlId::LoopStart, LoopStart);
    values.SetText(ControlId::LoopEnd, LoopEnd);
    Job.ApplyTo(values);
    const ExtractOutcome outcome = console.Form.Button1Click(ControlId::None);
    return console.Platform.ExitStatus(outcome == ExtractOutcome::Complete);
}
