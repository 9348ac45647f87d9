// dravolin info: the format and the loop of the files we write, and of FLAC and Ogg Vorbis
// files tagged the ways other tools tag them (rewritten here with metaflac and vorbiscomment).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/CommandFixture.h"

namespace {

using InfoCommand = CommandFixture;

// The intro is 1000 frames of 16-bit stereo, the loop 2500: one pass, no fade.
constexpr const char* kExtract =
    "extract in.bin OUT --start 0 --end 4000 --loop-start 4000 --loop-end 14000 --loops 1 --no-fade";

// Swaps the first OUT in the command for the file name and appends further options at the end, so
// the extraction itself stays the same from case to case.
std::string ExtractTo(const std::string& name, const std::string& more = "") {
    std::string args = kExtract;
    args.replace(args.find("OUT"), 3, name);
    return args + more;
}

// Positions are frames of the written file, and the end is exclusive: 1000 of intro plus one pass
// of 2500 ends at 3500.
constexpr const char* kLoop = "frames       3500\nloop start   1000\nloop end     3500\nloop length  2500\n";

// FLAC and Ogg Vorbis carry their loop without an option, while a WAV file tells one only when
// written with --smpl. The mono 8-bit row has frames of one byte, so the same byte offsets give
// 4000 frames of intro and a loop of 10000.
TEST_F(InfoCommand, TellsTheFormatAndTheLoopOfEachContainerWeWrite) {
    const struct {
        const char* name;
        const char* options;
        std::string expected;
    } cases[] = {
        {"out.wav", " --smpl",
         std::string("format       WAV\nchannels     2\nrate         44100\nbits         16\n") + kLoop},
        {"plain.wav", "", "format       WAV\nchannels     2\nrate         44100\nbits         16\nframes       3500\n"
                          "loop         none\n"},
        {"out.flac", "",
         std::string("format       FLAC\nchannels     2\nrate         44100\nbits         16\n") + kLoop},
        {"out.ogg", "", std::string("format       Ogg Vorbis\nchannels     2\nrate         44100\n") + kLoop},
        {"mono8.wav", " --smpl --mono --bits 8 --rate 22050",
         "format       WAV\nchannels     1\nrate         22050\nbits         8\nframes       14000\n"
         "loop start   4000\nloop end     14000\nloop length  10000\n"},
    };
    for (const auto& c : cases) {
        // Stops here if the file was not written, since info would then report on nothing.
        ASSERT_EQ(Run(ExtractTo(c.name, c.options)).status, 0) << c.name;
        const Result info = Shell("'" DRAVOLIN_EXE "' info " + std::string(c.name));
        EXPECT_EQ(info.status, 0) << c.name;
        EXPECT_EQ(info.err, c.expected) << c.name;  // Shell's text is standard output
    }
}

// A loop needs a start; its end comes from an end tag, from a length tag, or from the end of the
// file when neither is given. Names match in either case, with or without the underscore. A loop
// that is empty, runs past frame 3500 or has a malformed number is reported as none.
TEST_F(InfoCommand, ReadsTheLoopTagsOtherToolsWrite) {
    // Encoded once and copied for each row, so the tags of one row cannot reach the next.
    ASSERT_EQ(Run(ExtractTo("out.flac")).status, 0);
    ASSERT_EQ(Run(ExtractTo("out.ogg")).status, 0);
    const struct {
        const char* file;
        const char* tags;  // NAME=value words
        const char* loop;  // what info prints from "loop" on
    } cases[] = {
        {"flac", "LOOPSTART=1000 LOOPEND=3500", "loop start   1000\nloop end     3500\nloop length  2500\n"},
        {"flac", "LOOP_START=10 LOOP_END=20", "loop start   10\nloop end     20\nloop length  10\n"},
        {"flac", "loopstart=100 looplength=50", "loop start   100\nloop end     150\nloop length  50\n"},
        {"flac", "LOOPSTART=1200", "loop start   1200\nloop end     3500\nloop length  2300\n"},  // to the end
        {"flac", "LOOPSTART=1000 LOOPLENGTH=2501", "loop         none\n"},  // past the end
        {"flac", "LOOPSTART=3500", "loop         none\n"},                  // nothing left to loop
        {"flac", "LOOPSTART=1s LOOPLENGTH=20", "loop         none\n"},
        {"flac", "LOOPSTART=-5 LOOPLENGTH=20", "loop         none\n"},
        {"flac", "LOOPLENGTH=20", "loop         none\n"},
        {"ogg", "LOOP_START=0 LOOP_END=3500", "loop start   0\nloop end     3500\nloop length  3500\n"},
        {"ogg", "LoopStart=7 LoopLength=3", "loop start   7\nloop end     10\nloop length  3\n"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("tagged.") + c.file;
        // Both tools drop the tags that extract wrote before setting the row's own; left in place,
        // the old LOOPSTART would answer for the row that has no start. Each edits the copy in
        // place, which is why the file name comes last.
        std::string rewrite = std::string(c.file) == "flac" ? "cp out.flac " + name + " && metaflac --remove-all-tags"
                                                            : "cp out.ogg " + name + " && vorbiscomment -w";
        std::istringstream tags(c.tags);
        // Splits at white space, so a tag value in the table cannot contain a space.
        for (std::string tag; tags >> tag;) rewrite += (std::string(c.file) == "flac" ? " --set-tag=" : " -t ") + tag;
        ASSERT_EQ(Shell(rewrite + " " + name).status, 0) << c.tags;
        const Result info = Shell("'" DRAVOLIN_EXE "' info " + name);
        EXPECT_EQ(info.status, 0) << c.tags;
        // Cuts off the format lines, which other cases cover. If the report had no "loop" at all,
        // substr would throw and fail the test.
        EXPECT_EQ(info.err.substr(info.err.find("loop")), c.loop) << c.file << ' ' << c.tags;
    }
}

TEST_F(InfoCommand, RefusesWhatIsNoSoundFile) {
    WriteText(dir / "short.wav", "RIFF\x04\x00\x00\x00WAVE");  // a header and no chunks
    // Two kinds of refusal: files that open but cannot be read as sound, and paths that cannot be
    // opened, which add the system's reason. Linux lets a folder be opened for reading, so "."
    // checks that it is still reported as an open failure.
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"in.bin", "dravolin: WAV・FLAC・Ogg Vorbis のファイルとして読めません (in.bin)"},
        {"short.wav", "dravolin: WAV・FLAC・Ogg Vorbis のファイルとして読めません (short.wav)"},
        {"missing.wav", "dravolin: ファイルのオープンに失敗 (missing.wav): No such file or directory"},
        {".", "dravolin: ファイルのオープンに失敗 (.): Is a directory"},
    };
    for (const auto& c : cases) {
        const Result r = Run(std::string("info ") + c.name);
        // Status 1 is a run that failed, as opposed to 2 for a command line that is wrong.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
