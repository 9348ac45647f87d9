/*
 * Checks how loop results for many files become a task file, and how those results are gathered by
 * a varying number of workers. LoopTaskText gets hand-made results, and its lines are compared
 * word for word and then parsed again with ParseTaskLine, so that writer and reader agree on what
 * is data. SuggestLoopsInFiles gets paths that do not exist, which tests order, progress and
 * stopping without any audio.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/analysis/FolderLoops.h"
#include "tasks/TaskLine.h"

namespace {

// The spaces are deliberate: the text below must carry them as no_loop_here, which keeps the
// reason a single word.
std::string Reason(NoLoopReason reason) { return reason == NoLoopReason::NoLoop ? "no loop here" : "why"; }

}  // namespace

TEST(FolderLoops, ATaskFileHoldsEachFilesBestExactLoopAndNamesWhyOthersHaveNone) {
    const LoopCandidate near{100, 50100, 0.9, -45, false};
    // Lower in score than the one above but marked exact, so it is the one that must be written
    // for sub/both.bin.
    const LoopCandidate exact{200, 40200, 0.8, -120, true};
    const std::vector<FileLoops> files{
        {"sub/near.bin", 16, FileLoopEnd::Searched, {near}, {}},
        {"sub/both.bin", 16, FileLoopEnd::Searched, {near, exact}, {}},
        // Names whose words would read as a data line's numbers, were they not quoted.
        {"1 2 3 4 5", 0, FileLoopEnd::Searched, {exact}, {}},
        {"plain.bin", 0, FileLoopEnd::Searched, {}, {}},
        {"f 0 0 0 0", 0, FileLoopEnd::ReadFailed, {}, {}},
    };
    const std::string text = LoopTaskText(files, {SampleEncoding::S24LE, 1}, 32000, Reason);
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::vector<std::string> expected{
        "32000Hz\t24bit\tmono\ts24le",
        "#\twhy\t\"sub/near.bin\"\t-45.0dB",
        "sub/both.bin\tboth.wav\t16\t120616\t616\t120616",
        "#\twhy\t\"1 2 3 4 5\"",
        "#\tno_loop_here\t\"plain.bin\"",
        "#\twhy\t\"f 0 0 0 0\"",
    };
    EXPECT_EQ(lines, expected);
    for (const std::string& line : lines) {
        const TaskLine parsed = ParseTaskLine(line);
        // Lines that start with # must not parse as data, even when the file name in them is made
        // of numbers.
        EXPECT_EQ(std::holds_alternative<DataLine>(parsed), line.rfind("sub/both.bin", 0) == 0) << line;
    }
    const FormatLine format = std::get<FormatLine>(ParseTaskLine(lines[0]));
    EXPECT_EQ(format.Rate, 32000);
    EXPECT_EQ(format.Bits, 24);
    EXPECT_EQ(format.Encoding, SampleEncoding::S24LE);
}

TEST(FolderLoops, EveryFileIsSearchedOnceWhateverTheWorkersAndAStopLeavesTheRestStopped) {
    // Files that cannot be opened come back in their order, each as it ended.
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) names.push_back("/nonexistent/file" + std::to_string(i));
    // No workers at all must still finish the list, and 16 is more than the 7 files.
    for (const unsigned workers : {0U, 1U, 3U, 16U}) {
        AnalysisProgress progress;
        const std::vector<FileLoops> results =
            SuggestLoopsInFiles(names, 0, -1, {SampleEncoding::S16LE, 2}, 44100, workers, {}, progress);
        ASSERT_EQ(results.size(), names.size()) << workers;
        for (size_t i = 0; i < names.size(); ++i) {
            // Results keep the order of the names, whichever worker handled them.
            EXPECT_EQ(results[i].Path, names[i]);
            EXPECT_EQ(results[i].End, FileLoopEnd::OpenFailed);
        }
        // Files that failed to open count as done, so progress still reaches the end.
        EXPECT_EQ(progress.Percent.load(), 100);
    }
    std::stop_source stop;
    // Requested before the search starts, so these paths report Stopped rather than the OpenFailed
    // they gave above.
    stop.request_stop();
    AnalysisProgress progress;
    for (const FileLoops& f : SuggestLoopsInFiles(names, 0, -1, {SampleEncoding::S16LE, 2}, 44100, 2,
                                                  stop.get_token(), progress)) {
        EXPECT_EQ(f.End, FileLoopEnd::Stopped) << f.Path;
    }
}
