// Our looped files in the programs users loop them in: SDL2_mixer playing them (rendered to a
// file by SDL's disk audio driver and compared sample by sample with what the loop must play),
// Godot 3 importing a WAV file, and libsndfile's instrument data. Where a client is known to
// read a loop wrongly, the test pins what it does, so that a change in it shows.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/CommandFixture.h"

namespace {

constexpr int kRate = 44100;
constexpr int64_t kIntroFrames = 11025;
constexpr int64_t kLoopFrames = 22050;
constexpr int64_t kLoopEnd = kIntroFrames + kLoopFrames;  // one past the loop's last frame

// Two tones and a slow drift on two channels, none of its frames silent, as signed little-endian samples of the width
// asked for (8-bit ones too: they play no part in a comparison): music-like enough for Ogg Vorbis to keep.
std::vector<char> ToneBytes(int64_t frames, int bytesPerSample) {
    std::vector<char> bytes;
    bytes.reserve(static_cast<size_t>(frames * 2 * bytesPerSample));
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double left = 0.35 * std::sin(2 * M_PI * 440 * t) + 0.1 * std::cos(0.0123 * static_cast<double>(i));
        const double right = 0.3 * std::sin(2 * M_PI * 330 * t);
        for (const double v : {left, right}) {
            const auto sample = static_cast<int32_t>(std::lround(v * 8388607.0));  // 24-bit scale
            const int32_t scaled =
                bytesPerSample >= 3 ? sample << (8 * (bytesPerSample - 3)) : sample >> (8 * (3 - bytesPerSample));
            for (int b = 0; b < bytesPerSample; ++b) bytes.push_back(static_cast<char>(scaled >> (8 * b)));
        }
    }
    return bytes;
}

// What a player must play from stereo samples holding an intro and one loop pass: the intro,
// then the loop again and again, to count frames.
std::vector<int32_t> LoopedPlay(const std::vector<int32_t>& samples, int64_t loopStart, int64_t loopEnd, int64_t count) {
    std::vector<int32_t> play;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t from = i < loopEnd ? i : loopStart + (i - loopStart) % (loopEnd - loopStart);
        play.push_back(samples[static_cast<size_t>(2 * from)]);
        play.push_back(samples[static_cast<size_t>(2 * from + 1)]);
    }
    return play;
}

// Little-endian signed samples of a width as numbers, each moved to the top of 32 bits when
// wide (the device's samples for 24-bit sound are 32-bit ones).
std::vector<int32_t> Samples(const std::vector<char>& bytes, size_t bytesPerSample, bool wide) {
    std::vector<int32_t> samples;
    for (size_t at = 0; at + bytesPerSample <= bytes.size(); at += bytesPerSample) {
        uint32_t v = 0;
        for (size_t b = 0; b < bytesPerSample; ++b) v |= uint32_t{static_cast<uint8_t>(bytes[at + b])} << (8 * b);
        v <<= 8 * (4 - bytesPerSample);  // to the top, keeping the sign
        samples.push_back(wide ? static_cast<int32_t>(v) : static_cast<int32_t>(v) >> (8 * (4 - bytesPerSample)));
    }
    return samples;
}

// An Ogg Vorbis file decoded by libvorbisfile into 16-bit little-endian samples.
std::vector<char> DecodeVorbis16(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return {};
    std::vector<char> samples;
    char block[8192];
    int section = 0;
    for (long got; (got = ov_read(&file, block, sizeof block, 0, 2, 1, &section)) > 0;) {
        samples.insert(samples.end(), block, block + got);
    }
    ov_clear(&file);
    return samples;
}

// The first stereo frame where a rendering differs from what should play by more than
// tolerance in any sample, or -1; a rendering that runs out first differs where it ends.
int64_t FirstDifference(const std::vector<int32_t>& played, const std::vector<int32_t>& expected, int64_t tolerance) {
    for (size_t i = 0; i < expected.size(); ++i) {
        if (i >= played.size() || std::abs(int64_t{played[i]} - expected[i]) > tolerance) {
            return static_cast<int64_t>(i / 2);
        }
    }
    return -1;
}

class ClientLoop : public CommandFixture {
protected:
    // Writes a stereo input of the given width (its first kLoopEnd frames: the intro and the
    // loop) and extracts it to name with one loop pass and no fade.
    void Extract(const std::string& name, int bits, const std::string& options = "") {
        const int bytes = bits / 8;
        WriteBytes(dir / "tone.raw", ToneBytes(kLoopEnd, bytes));
        const int64_t frameBytes = 2 * bytes;
        std::ostringstream args;
        args << "extract tone.raw " << name << " --start 0 --end " << kIntroFrames * frameBytes << " --loop-start "
             << kIntroFrames * frameBytes << " --loop-end " << kLoopEnd * frameBytes << " --loops 1 --no-fade --bits "
             << bits << ' ' << options;
        const Result r = Run(args.str());
        ASSERT_EQ(r.status, 0) << r.err;
    }

    struct Rendering {
        std::string Loop;  // the loop as the mixer reports it: "START END" in frames, or "none"
        std::vector<int32_t> Samples;
    };

    // Plays name through SDL2_mixer, looping for ever, and returns the first frames the disk
    // driver wrote from the music's first frame on (the silence the device may play before it
    // left out), in 16- or 32-bit samples.
    Rendering RenderWithSdl(const std::string& name, bool wide, int64_t frames) const {
        const std::string raw = dir / "sdl.raw";
        // Under the address sanitizer the leaks of the system's audio libraries are not ours.
        const Result r = Shell("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw +
                               "' SDL_DISKAUDIODELAY=0 '" SDL_LOOP_RENDER_EXE "' " + name + " " +
                               std::to_string(kRate) + " 2 " + (wide ? "s32" : "s16") + " " +
                               std::to_string(frames + kRate) + " 2>/dev/null");  // a second for the silence
        EXPECT_EQ(r.status, 0);
        Rendering rendering;
        const std::string& out = r.err;  // Shell's text is the command's standard output
        if (out.starts_with("loop ")) rendering.Loop = out.substr(5, out.find('\n') - 5);
        const std::vector<char> all = ReadBytes(raw);
        const size_t frameBytes = wide ? 8 : 4;
        size_t from = 0;
        while (from + frameBytes <= all.size() &&
               std::all_of(all.begin() + static_cast<std::ptrdiff_t>(from),
                           all.begin() + static_cast<std::ptrdiff_t>(from + frameBytes), [](char b) { return b == 0; })) {
            from += frameBytes;
        }
        const size_t to = std::min(all.size(), from + static_cast<size_t>(frames) * frameBytes);
        if (from < to) rendering.Samples = Samples(Slice(all, from, to), wide ? 4 : 2, wide);
        return rendering;
    }
};

// Two loop passes and a little of the third.
constexpr int64_t kRenderFrames = kLoopEnd + 2 * kLoopFrames;

TEST_F(ClientLoop, SdlMixerPlaysTheLoopOfEachContainerOnTheExactFrame) {
    const struct {
        const char* name;
        int bits;
        const char* options;
        const char* reported;  // what Mix_GetMusicLoopStartTime and EndTime tell, in frames
        int64_t tolerance;     // how far a sample may be from the file's
    } cases[] = {
        {"loop16.wav", 16, "--smpl", "none", 0},  // it plays the sampler loop but reports none
        {"loop16.flac", 16, "", "11025 33075", 0},
        {"loop16.ogg", 16, "", "11025 33075", 0},  // as libvorbisfile decodes it
        {"loop24.flac", 24, "", "11025 33075", 0xFFFF},  // it keeps 16 bits of each sample
    };
    for (const auto& c : cases) {
        Extract(c.name, c.bits, c.options);
        const bool wide = c.bits > 16;
        const std::string name = c.name;
        const std::vector<int32_t> file =
            name.ends_with(".ogg") ? Samples(DecodeVorbis16(dir / name), 2, false)
                                   : Samples(ToneBytes(kLoopEnd, c.bits / 8), static_cast<size_t>(c.bits / 8), wide);
        ASSERT_GE(file.size(), static_cast<size_t>(2 * kLoopEnd)) << c.name;

        const Rendering played = RenderWithSdl(c.name, wide, kRenderFrames);
        EXPECT_EQ(played.Loop, c.reported) << c.name;
        EXPECT_EQ(FirstDifference(played.Samples, LoopedPlay(file, kIntroFrames, kLoopEnd, kRenderFrames), c.tolerance),
                  -1)
            << c.name;
    }
}

TEST_F(ClientLoop, SdlMixerIgnoresTheSamplerLoopOf24BitWaveFilesAndRepeatsTheWholeFile) {
    Extract("loop24.wav", 24, "--smpl");
    const std::vector<int32_t> file = Samples(ToneBytes(kLoopEnd, 3), 3, true);
    const Rendering played = RenderWithSdl("loop24.wav", true, kRenderFrames);
    EXPECT_EQ(played.Loop, "none");
    // Its samples come through floats: a step of 24 bits at most from the file's.
    EXPECT_EQ(FirstDifference(played.Samples, LoopedPlay(file, 0, kLoopEnd, kRenderFrames), 0xFF), -1)
        << "the whole file again from its first frame, as Mix_PlayMusic loops a file without a loop";
}

TEST_F(ClientLoop, GodotImportsTheSamplerLoopWithItsEndOneFrameShort) {
    // Godot keeps its settings, caches and imports under the home and project folders: both
    // live in the scratch folder.
    const std::string project = dir / "project";
    std::filesystem::create_directories(project);
    WriteText(project + "/project.godot", "config_version=4\n");
    WriteText(project + "/print_loop.gd",
              "extends SceneTree\n"
              "\n"
              "func _init():\n"
              "\tvar sample = load(\"res://loop.wav\")\n"
              "\tif sample == null:\n"
              "\t\tprint(\"loop unreadable\")\n"
              "\telse:\n"
              "\t\tprint(\"loop \", sample.loop_mode, \" \", sample.loop_begin, \" \", sample.loop_end)\n"
              "\tquit()\n");
    Extract("project/loop.wav", 16, "--smpl");
    const std::string home = dir / "home";
    const std::string environment = "HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/config' XDG_DATA_HOME='" + home +
                                    "/data' XDG_CACHE_HOME='" + home + "/cache' ";
    // The editor imports the project's files when it opens; --quit ends it after.
    ASSERT_EQ(Shell(environment + "'" GODOT3_SERVER_EXE "' --editor --quit --path project >/dev/null 2>&1").status, 0);
    const Result printed =
        Shell(environment + "'" GODOT3_SERVER_EXE "' --path project --script res://print_loop.gd 2>/dev/null");
    ASSERT_EQ(printed.status, 0);
    // Mode 1 is a forward loop. Godot plays up to loop_end, not including it, so the sampler
    // chunk's inclusive end leaves the loop's last frame out.
    EXPECT_NE(printed.err.find("loop 1 " + std::to_string(kIntroFrames) + " " + std::to_string(kLoopEnd - 1) + "\n"),
              std::string::npos)
        << printed.err;
}

TEST_F(ClientLoop, LibsndfileReadsTheSamplerLoopOfEveryWidth) {
    for (const int bits : {8, 16, 24, 32}) {
        const std::string name = "loop" + std::to_string(bits) + ".wav";
        Extract(name, bits, "--smpl");
        SF_INFO info{};
        SNDFILE* file = sf_open((dir / name).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << name << ": " << sf_strerror(nullptr);
        SF_INSTRUMENT instrument{};
        EXPECT_EQ(sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE) << name;
        sf_close(file);
        EXPECT_EQ(instrument.loop_count, 1) << name;
        EXPECT_EQ(instrument.loops[0].mode, SF_LOOP_FORWARD) << name;
        EXPECT_EQ(instrument.loops[0].start, static_cast<unsigned>(kIntroFrames)) << name;
        EXPECT_EQ(instrument.loops[0].end, static_cast<unsigned>(kLoopEnd)) << name << ": one past the last frame";
    }
}

}  // namespace
