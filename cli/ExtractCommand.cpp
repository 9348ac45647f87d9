/*
 * Runs an extraction by filling in the form and pressing its button. The options go into the
 * form's values first, then TakeTaggedInput may supply the format and the positions that were not
 * given, and Button1Click does the job. AddTo has to run before Run, as it stores the option
 * pointers that tell a given position from a default.
 */
#include "cli/ExtractCommand.h"

#include "cli/ConsoleForm.h"
#include "engine/DecimalReading.h"

namespace {

// In the order of positions_ and of the slots in Run: one index must mean the same position in all
// three.
constexpr ControlId kPositionEdits[] = {ControlId::Start, ControlId::End, ControlId::LoopStart, ControlId::LoopEnd};

}  // namespace

void ExtractCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("extract", "Write one looping WAV, FLAC or Ogg file from raw PCM bytes, or from a file that carries its loop");
    command_->add_option("INPUT", Input, "File holding the raw sound data")->required();
    command_->add_option("OUTPUT", Output, "WAV, FLAC or Ogg file to write, as its extension says")->required();
    positions_[0] = command_->add_option("--start", Start, "Intro start, a byte position (a frame of a FLAC or Ogg input; negative: from the end)")
                        ->capture_default_str();
    positions_[1] =
        command_->add_option("--end", End, "Intro end, not included (-1: the input's end)")->capture_default_str();
    positions_[2] = command_->add_option("--loop-start", LoopStart, "Loop start, a byte position (a frame of a FLAC or Ogg input)")->capture_default_str();
    positions_[3] = command_->add_option("--loop-end", LoopEnd, "Loop end, not included (-1: the input's end)")
                        ->capture_default_str();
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
    // A tagged sound file gives the format and whatever positions are not given; a FLAC or Ogg
    // Vorbis file's positions count its frames. Raw inputs go on as they always did.
    GivenFrames given;
    std::optional<int64_t>* slots[] = {&given.Start, &given.End, &given.LoopStart, &given.LoopEnd};
    for (int i = 0; i < 4; ++i) {
        // The count is above zero only when the option was on the command line. A typed --start 4
        // therefore sets given.Start to 4, while the equal default leaves it empty for a tagged
        // file to fill.
        if (positions_[i]->count() > 0) *slots[i] = ReadDecimal(values.Text(kPositionEdits[i]));
    }
    switch (console.Form.TakeTaggedInput(given)) {
    case TaggedUse::Refused:
    case TaggedUse::Stopped:
        // After Ctrl-C this is 130, otherwise 1.
        return console.Platform.ExitStatus(false);
    case TaggedUse::Raw:
    case TaggedUse::Taken:
        break;
    }
    const ExtractOutcome outcome = console.Form.Button1Click(ControlId::None);
    // Even a complete job gives 1 if an unexpected error was shown on the way.
    return console.Platform.ExitStatus(outcome == ExtractOutcome::Complete);
}
