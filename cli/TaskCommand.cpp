/*
 * Runs a task file through the same form code the window uses. AddTo binds the command line to the
 * members; once parsed, Run copies them into the form's values, calls the button's handler and
 * turns its outcome into an exit status.
 */
#include "cli/TaskCommand.h"

#include <exception>

#include "cli/ConsoleForm.h"

void TaskCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("task", "Run a task file: one WAV, FLAC or Ogg file for each of its data lines");
    command_->add_option("TASKFILE", TaskFile, "The task file")->required();
    command_->add_option("--in", InputFolder, "Folder of the input files the task file names (default: here)");
    command_->add_option("--out", OutputFolder, "Folder the WAV, FLAC or Ogg files go to (default: here)");
    command_->add_flag("--quiet", Quiet, "No completion notice");
    Job.AddTo(*command_);
}

int TaskCommand::Run() const {
    ConsoleForm console;
    FormValues& values = console.Form.Values();
    values.SetText(ControlId::TaskFile, TaskFile);
    values.SetText(ControlId::LoadFrom, InputFolder);
    values.SetText(ControlId::SaveTo, OutputFolder);
    Job.ApplyTo(values);
    values.SetChecked(ControlId::EndAtten, !Quiet);
    // Starts as a failure, so a run ended by an exception, whose text is shown, still reports one.
    TaskRunOutcome outcome = TaskRunOutcome::SomeFailed;
    try {
        outcome = console.Form.Button2Click(ControlId::Button2);
    } catch (const std::exception& e) {
        console.Platform.ShowError(e.what());
    }
    return console.Platform.ExitStatus(outcome == TaskRunOutcome::AllWritten);
}
