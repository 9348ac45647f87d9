/*
 * Detects the format of raw sound over a whole file and prints the guesses as a table. The lambda
 * keeps the full result in a local and returns just its end state to AnalyseFile, so the guesses
 * are read after the worker has finished. Finding no guess gives a message and a failing status,
 * without the table's header.
 */
#include "cli/DetectCommand.h"

#include <iomanip>
#include <iostream>

#include <unistd.h>

#include "cli/AnalysisRun.h"
#include "engine/analysis/FormatDetection.h"
#include "ui/TextCatalog.h"

void DetectCommand::AddTo(CLI::App& app) {
    command_ = app.add_subcommand("detect", "Guess the format of raw sound in a file and where it lies");
    command_->add_option("FILE", Input, "File holding the raw sound data")->required();
}

int DetectCommand::Run(std::ostream& out) const {
    ConsolePlatform platform(std::cerr, isatty(STDERR_FILENO) == 1);
    FormatDetection result;
    const auto detect = [&](const ByteSource& bytes, std::stop_token stop, AnalysisProgress& progress) {
        result = DetectFormat(bytes, stop, progress);
        return result.End;
    };
    // AnalyseFile has shown its message by now; after Ctrl-C there is none, and the status becomes
    // 130.
    if (!AnalyseFile(platform, Input, 0, -1, detect)) return platform.ExitStatus(false);
    if (result.Guesses.empty()) {
        platform.MessageBox(Text(TextId::NoPcmFound), "", {});
        return platform.ExitStatus(false);
    }
    out << "encoding  channels  alignment  confidence  start       end\n";
    for (const FormatGuess& g : result.Guesses) {
        // A width holds for one item only, so it is set again for each column, matching the
        // header's 10, 10, 11, 12 and 12.
        out << std::left << std::setw(10) << EncodingName(g.Layout.Encoding) << std::setw(10) << g.Layout.Channels
            << std::setw(11) << g.Alignment << std::setw(12) << std::fixed << std::setprecision(3) << g.Confidence
            << std::setw(12) << g.DataStart << g.DataEnd << '\n';
    }
    return platform.ExitStatus(true);
}
