#include "cli/CommandLine.h"

#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/DetectCommand.h"
#include "cli/ExtractCommand.h"
#include "cli/InfoCommand.h"
#include "cli/SuggestCommand.h"
#include "cli/TaskCommand.h"

namespace {

constexpr int kUsageError = 2;

// The arguments for the parser, each "--name=" (an empty value) split into "--name" and an
// empty text, so that the parser never takes the next argument as its value.
std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = argc - 1; i > 0; --i) {  // the parser wants them in reverse order
        const std::string arg = argv[i];
        if (arg.size() > 3 && arg.starts_with("--") && arg.back() == '=' && arg.find('=') == arg.size() - 1) {
            args.emplace_back();
            args.push_back(arg.substr(0, arg.size() - 1));
        } else {
            args.push_back(arg);
        }
    }
    return args;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app("Turns raw PCM sound inside another file into a looping WAV, FLAC or Ogg file.", "dravolin");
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
    InfoCommand info;
    info.AddTo(app);
    try {
        app.parse(Arguments(argc, argv));
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? 0 : kUsageError;
    }
    if (extract.Chosen()) return extract.Run();
    if (task.Chosen()) return task.Run();
    if (detect.Chosen()) return detect.Run(std::cout);
    if (suggest.Chosen()) return suggest.Run(std::cout);
    if (info.Chosen()) return info.Run(std::cout);
    return kUsageError;
}
