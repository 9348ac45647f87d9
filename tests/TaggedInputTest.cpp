// Tagged sound files as inputs: a WAV file with a sampler chunk, FLAC and Ogg Vorbis files with
// loop comments, extended on the command line, in task files and in the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sndfile.h>

#include "engine/LoopTagReading.h"
#include "tests/CommandFixture.h"
#include "tests/FakePlatform.h"
#include "ui/EditorInput.h"
#include "ui/FormReading.h"
#include "ui/MainForm.h"
#include "ui/SeamEditor.h"

namespace {

// The sources: 16-bit stereo, an intro of 1000 frames and a loop of 2500 (frames 1000 to
// 3500), the file ending with the loop.
constexpr const char* kSource = "--start 0 --end 4000 --loop-start 4000 --loop-end 14000 --loops 1 --no-fade";
constexpr int64_t kFrameBytes = 4;

// The 16-bit samples of a sound file as libsndfile, a reader of its own, decodes them.
std::vector<char> DecodedBySndfile(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return {};
    std::vector<short> samples(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(file, samples.data(), info.frames);
    sf_close(file);
    samples.resize(static_cast<size_t>(got * info.channels));
    std::vector<char> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        bytes[2 * i] = static_cast<char>(samples[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>((samples[i] >> 8) & 0xFF);
    }
    return bytes;
}

// The largest difference between two runs of 16-bit samples; -1 when their lengths differ.
int LargestDifference(const std::vector<char>& a, const std::vector<char>& b) {
    if (a.size() != b.size()) return -1;
    int largest = 0;
    for (size_t at = 0; at + 1 < a.size(); at += 2) largest = std::max(largest, std::abs(S16At(a, at) - S16At(b, at)));
    return largest;
}

class TaggedInput : public CommandFixture {
protected:
    void MakeSources() {
        ASSERT_EQ(Run("extract in.bin src.wav --smpl " + std::string(kSource)).status, 0);
        ASSERT_EQ(Run("extract in.bin src.flac " + std::string(kSource)).status, 0);
        // Lossy coding of full-scale noise overshoots and clips: a quieter tone for Ogg Vorbis.
        std::vector<char> tone(14000);
        for (size_t at = 0; at < tone.size(); at += 2) {
            const auto sample = static_cast<int16_t>(8000.0 * std::sin(static_cast<double>(at) * 0.01));
            tone[at] = static_cast<char>(sample & 0xFF);
            tone[at + 1] = static_cast<char>((sample >> 8) & 0xFF);
        }
        WriteBytes(dir / "tone.bin", tone);
        ASSERT_EQ(Run("extract tone.bin src.ogg " + std::string(kSource)).status, 0);
        // An independent writer's tags: LOOP_START and LOOP_END, the loop from 500 to 3000.
        ASSERT_EQ(Shell("cp src.flac other.flac && metaflac --remove-all-tags --set-tag=LOOP_START=500 "
                        "--set-tag=LOOP_END=3000 other.flac")
                      .status,
                  0);
    }

    // What a raw job writes from the source's samples, as libsndfile decodes them, with the
    // frame positions given in bytes.
    std::vector<char> Reference(const std::string& source, int64_t end, int64_t loopStart, int64_t loopEnd,
                                const std::string& options) {
        WriteBytes(dir / "reference.raw", DecodedBySndfile(dir / source));
        const auto bytes = [](int64_t frame) { return std::to_string(frame * kFrameBytes); };
        EXPECT_EQ(Run("extract reference.raw reference.wav --start 0 --end " + bytes(end) + " --loop-start " +
                      bytes(loopStart) + " --loop-end " + bytes(loopEnd) + " " + options)
                      .status,
                  0);
        return Data("reference.wav");
    }
};

TEST_F(TaggedInput, EachContainersLoopIsExtendedFromItsDecodedSamples) {
    MakeSources();
    const struct {
        const char* source;
        const char* output;
        int64_t loopStart;
        int64_t loopEnd;
        int tolerance;  // Ogg Vorbis: libsndfile rounds the decoder's floats on a scale of its own
    } cases[] = {
        {"src.wav", "w.wav", 1000, 3500, 0},
        {"src.flac", "f.wav", 1000, 3500, 0},
        {"other.flac", "o.wav", 500, 3000, 0},
        {"src.ogg", "v.wav", 1000, 3500, 1},
    };
    const std::string options = "--loops 3 --fade 1";
    for (const auto& c : cases) {
        const Result r = Run("extract " + std::string(c.source) + " " + c.output + " " + options);
        ASSERT_EQ(r.status, 0) << c.source << ": " << r.err;
        const std::vector<char> expected = Reference(c.source, c.loopStart, c.loopStart, c.loopEnd, options);
        ASSERT_EQ(expected.size(), size_t((c.loopStart + 3 * (c.loopEnd - c.loopStart) + (c.loopEnd - c.loopStart)) *
                                          kFrameBytes))
            << "intro, three passes and a fade as long as the loop (a second is longer)";
        const int difference = LargestDifference(Data(c.output), expected);
        EXPECT_GE(difference, 0) << c.source << ": lengths differ";
        EXPECT_LE(difference, c.tolerance) << c.source;
    }
    // A WAV source is the file's own bytes: its loop passes are its data chunk's bytes.
    const std::vector<char> wave = Data("w.wav");
    EXPECT_EQ(Slice(wave, 0, 14000), Slice(input, 0, 14000));
    EXPECT_EQ(Slice(wave, 14000, 24000), Slice(input, 4000, 14000));
}

TEST_F(TaggedInput, TheOutputTakesTheSourcesFormatAndLoop) {
    MakeSources();
    ASSERT_EQ(Run("extract in.bin mono.wav --smpl --mono --bits 8 --rate 22050 " + std::string(kSource)).status, 0);
    ASSERT_EQ(Run("extract mono.wav long.flac --loops 2 --no-fade").status, 0);
    ASSERT_EQ(Run("extract src.ogg long.ogg --loops 2 --no-fade").status, 0);
    const struct {
        const char* file;
        int channels;
        int64_t rate;
        int64_t frames;
        TaggedLoop loop;
    } cases[] = {
        {"long.flac", 1, 22050, 4000 + 2 * 10000, {4000, 14000}},
        {"long.ogg", 2, 44100, 1000 + 2 * 2500, {1000, 3500}},
    };
    for (const auto& c : cases) {
        const LoopReading reading = ReadSoundFileLoop(dir / c.file);
        ASSERT_TRUE(reading.File) << c.file;
        EXPECT_EQ(reading.File->Channels, c.channels) << c.file;
        EXPECT_EQ(reading.File->SampleRate, c.rate) << c.file;
        EXPECT_EQ(reading.File->LengthFrames, c.frames) << c.file;
        EXPECT_EQ(reading.File->Loop, c.loop) << c.file;
    }
}

TEST_F(TaggedInput, GivenPositionsOverrideTheTag) {
    MakeSources();
    // A FLAC or Ogg Vorbis file's positions count its frames; those not given come from the tag.
    ASSERT_EQ(Run("extract src.flac loop.wav --loop-start 2000 --loops 2 --no-fade").status, 0);
    EXPECT_EQ(Data("loop.wav"), Concat({Slice(input, 0, 8000), Slice(input, 8000, 14000), Slice(input, 8000, 14000)}));
    ASSERT_EQ(Run("extract src.flac all.wav --start 10 --end -1 --loops 0 --no-fade").status, 0);
    EXPECT_EQ(Data("all.wav"), Slice(input, 40, 14000));
    // A WAV file's positions keep their meaning: bytes of the file, its header included.
    ASSERT_EQ(Run("extract src.wav raw.wav --start 0 --end 100 --loops 0 --no-fade").status, 0);
    EXPECT_EQ(Data("raw.wav"), Slice(ReadBytes(dir / "src.wav"), 0, 100));
}

TEST_F(TaggedInput, AFileThatCannotBeUsedIsRefusedAndNothingIsWritten) {
    MakeSources();
    const std::vector<char> flac = ReadBytes(dir / "src.flac");
    WriteBytes(dir / "cut.flac", Slice(flac, 0, flac.size() * 2 / 3));
    ASSERT_EQ(Shell("cp src.flac untagged.flac && metaflac --remove-all-tags untagged.flac").status, 0);
    WriteText(dir / "earlier.wav", "earlier");
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"cut.flac", "The file is damaged or cut short"},
        {"untagged.flac", "The file carries no loop; give the positions"},
    };
    for (const auto& c : cases) {
        const Result r = Run(std::string("extract ") + c.input + " earlier.wav", "LANGUAGE=en LANG=en_US.UTF-8 ");
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.input), std::string::npos) << "the message names the file: " << r.err;
        EXPECT_EQ(ReadText(dir / "earlier.wav"), "earlier") << c.input;
        EXPECT_FALSE(std::filesystem::exists(dir / "new.wav"));
    }
    // The same file cut short names no output at all when none stood.
    EXPECT_EQ(Run("extract cut.flac new.wav").status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.wav"));
}

TEST_F(TaggedInput, ATaskLineTakesTheTagAndLeavesTheFormatToTheLinesAfter) {
    MakeSources();
    WriteText(dir / "task.txt",
              "22050Hz\t8bit\tmono\n"
              "/tag\tsrc.ogg\tfromtag.wav\n"
              "src.flac\tframes.wav\t0\t2000\t2000\t3500\n"
              "in.bin\traw.wav\t0\t100\t100\t200\n");
    const Result r = Run("task task.txt --quiet --loops 1 --no-fade");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Data("fromtag.wav").size(), size_t(1000 + 2500) * kFrameBytes);
    EXPECT_EQ(U32At(ReadBytes(dir / "fromtag.wav"), 24), 44100u) << "the file's own rate";
    EXPECT_EQ(Data("frames.wav"), Concat({Slice(input, 0, 8000), Slice(input, 8000, 14000)}));
    // The raw line after them is read in the task file's own format: 8-bit mono.
    const std::vector<char> raw = ReadBytes(dir / "raw.wav");
    EXPECT_EQ(U32At(raw, 24), 22050u);
    EXPECT_EQ(Data("raw.wav"), Concat({Slice(input, 0, 100), Slice(input, 100, 200)}));
}

// The window: a chosen tagged file fills the format and the positions, and the seam editor
// shows its loop on the markers.
class TaggedWindow : public TaggedInput {
protected:
    FakePlatform platform;
    TForm1 form{platform};
    FormValues& values = form.Values();

    // Where a WAV file's samples start: after its sampler chunk, in what --smpl writes.
    int64_t DataOffset(const std::string& name) const {
        const LoopReading reading = ReadSoundFileLoop(dir / name);
        return reading.File ? reading.File->DataOffset : -1;
    }

    std::vector<std::string> Positions() const {
        return {values.Text(ControlId::Start), values.Text(ControlId::End), values.Text(ControlId::LoopStart),
                values.Text(ControlId::LoopEnd)};
    }
};

TEST_F(TaggedWindow, AChosenTaggedFileFillsTheFormatAndThePositions) {
    MakeSources();
    ASSERT_EQ(Run("extract in.bin mono.wav --smpl --mono --bits 8 --rate 22050 " + std::string(kSource)).status, 0);
    const struct {
        const char* file;
        std::vector<std::string> format;  // rate, bits, channel item
        std::vector<int64_t> positions;  // bytes from the samples' start
        bool decoded;
    } cases[] = {
        {"src.wav", {"44100", "16", "0"}, {0, 4000, 4000, 14000}, false},
        {"mono.wav", {"22050", "8", "1"}, {0, 4000, 4000, 14000}, false},
        {"other.flac", {"44100", "16", "0"}, {0, 2000, 2000, 12000}, true},
        {"src.ogg", {"44100", "16", "0"}, {0, 4000, 4000, 14000}, true},
    };
    for (const auto& c : cases) {
        const int64_t offset = c.decoded ? 0 : DataOffset(c.file);
        ASSERT_GT(offset, c.decoded ? -1 : 44) << "a WAV file's sampler chunk comes first";
        std::vector<std::string> positions;
        for (int64_t at : c.positions) positions.push_back(std::to_string(offset + at));
        form.PathChosen(ControlId::LoadFromFile, dir / c.file);
        EXPECT_EQ((std::vector<std::string>{values.Text(ControlId::SamplePerSec), values.Text(ControlId::Bit),
                                            std::to_string(values.ChannelIndex())}),
                  c.format)
            << c.file;
        EXPECT_EQ(Positions(), positions) << c.file;
        EXPECT_EQ(InputPath(values) != dir / c.file, c.decoded) << c.file;
        ASSERT_FALSE(platform.captions.empty());
        EXPECT_NE(platform.captions.back().find(c.file), std::string::npos) << "the caption says what was done";
    }
    // A raw input leaves everything as typed, and the decoded copy goes with the input it stood for.
    const std::string decoded = InputPath(values);
    ASSERT_TRUE(std::filesystem::exists(decoded));
    form.PathChosen(ControlId::LoadFromFile, dir / "in.bin");
    EXPECT_EQ(Positions(), (std::vector<std::string>{"0", "4000", "4000", "14000"}));
    EXPECT_EQ(InputPath(values), dir / "in.bin");
    EXPECT_FALSE(std::filesystem::exists(decoded));
}

TEST_F(TaggedWindow, ATaggedFileDroppedOnTheInputFolderBecomesTheInput) {
    MakeSources();
    ASSERT_EQ(Run("extract in.bin plain.wav " + std::string(kSource)).status, 0);
    const DropGeometry geometry{{0, 0, 200, 20}, {0, 40, 200, 20}, {0, 80, 200, 20}, {300, 0, 200, 20}};
    EXPECT_EQ(form.Drop(10, 5, geometry, {dir / "src.flac"}), ControlId::LoadFromFile);
    EXPECT_EQ(values.Text(ControlId::LoadFrom), dir.Path().string() + "/");
    EXPECT_EQ(values.Text(ControlId::LoadFromFile), "src.flac");
    EXPECT_EQ(Positions(), (std::vector<std::string>{"0", "4000", "4000", "14000"}));
    // A WAV file without a loop is taken as a folder, as every dropped file was before.
    EXPECT_EQ(form.Drop(10, 5, geometry, {dir / "plain.wav"}), ControlId::LoadFrom);
    EXPECT_EQ(values.Text(ControlId::LoadFrom), dir / "plain.wav" + "/");
}

TEST_F(TaggedWindow, TheSeamEditorShowsTheLoopOnItsMarkers) {
    MakeSources();
    // A WAV file is shown whole, its header as the frames before the intro.
    const int64_t header = DataOffset("src.wav") / kFrameBytes;
    for (const auto& [file, before] : {std::pair{"src.wav", header}, std::pair{"src.flac", int64_t{0}}}) {
        form.PathChosen(ControlId::LoadFromFile, dir / file);
        const SeamEditor editor(values);
        ASSERT_TRUE(editor.HasInput()) << file;
        EXPECT_EQ(editor.Frames(), before + 3500) << file;
        EXPECT_EQ((std::vector<int64_t>{editor.MarkerFrame(SeamMarker::IntroStart),
                                        editor.MarkerFrame(SeamMarker::IntroEnd),
                                        editor.MarkerFrame(SeamMarker::LoopStart),
                                        editor.MarkerFrame(SeamMarker::LoopEnd)}),
                  (std::vector<int64_t>{before, before + 1000, before + 1000, before + 3500}))
            << file;
    }
}

}  // namespace
