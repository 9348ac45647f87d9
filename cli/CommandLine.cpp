#include "CommandLine.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "DetectCommand.h"
#include "ExtractCommand.h"
#include "SuggestCommand.h"
#include "TaskCommand.h"

namespace {

constexpr int kUsageError = 2;

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app("Turns raw PCM sound inside another file into a looping WAV file.", "dravolin");
    app.footer("Without arguments, dravolin opens its window.");
    app.set_version_flag("--version", "dravolin " DRAVOLIN_VERSION);
    app.require_subcommand(1);
    ExtractCommand extract;
    extract.AddTo(app);
    TaskCommand task;
    task.AddTo(app);
    DetectCommand detect;
    detect.AddTo(app);
    SuggestCommand suggest;
    suggest.AddTo(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : kUsageError;
    }
    if (extract.Chosen()) return extract.Run();
    if (task.Chosen()) return task.Run();
    if (detect.Chosen()) return detect.Run(std::cout);
    if (suggest.Chosen()) return suggest.Run(std::cout);
    return kUsageError;
}
