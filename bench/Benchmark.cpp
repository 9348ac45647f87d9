// Times a capture of about 1 GiB of output against a plain copy of the same bytes with 1 MiB
// blocks, in the same run, and reports the program's peak memory at two output sizes.
// The capture is timed in this process, through the same form and console platform as the
// command line, so that the program's start-up (loading its libraries) is not counted.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sstream>
#include <vector>

#include "cli/ConsolePlatform.h"
#include "ui/MainForm.h"

namespace {

constexpr int64_t MiB = int64_t{1} << 20;
constexpr int64_t kFadeSeconds = 20;
constexpr int64_t kBytePerSec = 176400;

struct Job {
    int64_t introStart, introEnd, loopStart, loopEnd, loops;
    int64_t OutputBytes() const {
        return (introEnd - introStart) + loops * (loopEnd - loopStart) + kFadeSeconds * kBytePerSec;
    }
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MakeInput(const std::string& path, int64_t size) {
    std::vector<char> block(MiB);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 31 + i / 4093) & 0xFF);
    std::ofstream out(path, std::ios::binary);
    for (int64_t done = 0; done < size; done += MiB) out.write(block.data(), MiB);
}

void Warm(const std::string& path) {
    std::vector<char> block(MiB);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    while (std::fread(block.data(), 1, block.size(), f) > 0) {
    }
    std::fclose(f);
}

std::vector<std::string> JobArguments(const Job& job) {
    return {"--start", std::to_string(job.introStart), "--end", std::to_string(job.introEnd),
            "--loop-start", std::to_string(job.loopStart), "--loop-end", std::to_string(job.loopEnd),
            "--loops", std::to_string(job.loops), "--fade", std::to_string(kFadeSeconds)};
}

// What the capture does beyond the copy.
enum class Variant { Plain, LoopChunk, BigEndian };

double CaptureInProcess(const std::string& in, const std::string& out, const Job& job, Variant variant) {
    std::ostringstream messages;
    ConsolePlatform platform(messages, false);
    TForm1 form(platform);
    FormValues& values = form.Values();
    values.SetChecked(ControlId::LoopInfo, variant == Variant::LoopChunk);
    if (variant == Variant::BigEndian) values.SetEncoding(SampleEncoding::S16BE);  // every sample swapped
    values.SetText(ControlId::LoadFromFile, in);
    values.SetText(ControlId::SaveToFile, out);
    values.SetText(ControlId::Start, std::to_string(job.introStart));
    values.SetText(ControlId::End, std::to_string(job.introEnd));
    values.SetText(ControlId::LoopStart, std::to_string(job.loopStart));
    values.SetText(ControlId::LoopEnd, std::to_string(job.loopEnd));
    values.ClickLoopCount(static_cast<int>(job.loops));
    values.SetText(ControlId::FadeTime, std::to_string(kFadeSeconds));
    const double start = Now();
    const ExtractOutcome outcome = form.Button1Click(ControlId::None);
    const double seconds = Now() - start;
    if (outcome != ExtractOutcome::Complete) {
        std::fprintf(stderr, "capture failed: %s\n", messages.str().c_str());
        std::exit(1);
    }
    return seconds;
}

// The whole program as a user runs it, for its peak memory.
long PeakMemoryKiB(const std::string& exe, const std::string& in, const std::string& out, const Job& job) {
    std::vector<std::string> args = {exe, "extract", in, out};
    for (auto& a : JobArguments(job)) args.push_back(std::move(a));
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "extraction failed with status %d\n", status);
        std::exit(1);
    }
    return usage.ru_maxrss;
}

// What `dd bs=1M` does, segment by segment: read a block, write it.
double PlainCopy(const std::string& in, const std::string& out, const Job& job) {
    std::vector<char> block(MiB);
    const double start = Now();
    std::FILE* src = std::fopen(in.c_str(), "rb");
    std::FILE* dst = std::fopen(out.c_str(), "wb");
    std::setvbuf(src, nullptr, _IONBF, 0);
    std::setvbuf(dst, nullptr, _IONBF, 0);
    auto copy = [&](int64_t from, int64_t count) {
        fseeko(src, from, SEEK_SET);
        while (count > 0) {
            const auto n = static_cast<size_t>(std::min<int64_t>(count, MiB));
            const size_t got = std::fread(block.data(), 1, n, src);
            std::fwrite(block.data(), 1, got, dst);
            count -= static_cast<int64_t>(got);
            if (got < n) break;
        }
    };
    copy(job.introStart, job.introEnd - job.introStart);
    for (int64_t i = 0; i < job.loops; ++i) copy(job.loopStart, job.loopEnd - job.loopStart);
    copy(job.loopStart, kFadeSeconds * kBytePerSec);
    std::fclose(src);
    std::fclose(dst);
    return Now() - start;
}

// Drops a finished output and lets the disk settle, so that one run's clean-up (write-back,
// discards) is not billed to the next.
void Discard(const std::string& path) {
    std::filesystem::remove(path);
    sync();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DRAVOLIN SCRATCH_DIR [ROUNDS]\n", argv[0]);
        return 2;
    }
    const std::string exe = argv[1];
    const std::filesystem::path dir = argv[2];
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 9;
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "input.bin").string();
    const std::string out = (dir / "output.wav").string();

    const Job big{0, 100 * MiB, 100 * MiB, 250 * MiB, 6};  // whole frames, so that samples can be converted
    const Job small{4, 10 * MiB, 10 * MiB, 20 * MiB, 6};
    MakeInput(in, 260 * MiB);
    sync();
    Warm(in);

    // Rounds of the copy and the three captures, each round's order turned from the last, so
    // that drift and the clean-up of the previous run weigh on all alike; the ratios are taken
    // round by round.
    constexpr int kSides = 4;
    const Variant variants[kSides] = {Variant::Plain, Variant::Plain, Variant::LoopChunk, Variant::BigEndian};
    std::vector<double> seconds[kSides], ratios[kSides];
    for (int round = 0; round < rounds; ++round) {
        double taken[kSides] = {};
        for (int side = 0; side < kSides; ++side) {
            const int which = (side + round) % kSides;
            taken[which] = which == 0 ? PlainCopy(in, out, big) : CaptureInProcess(in, out, big, variants[which]);
            Discard(out);
        }
        for (int which = 0; which < kSides; ++which) {
            seconds[which].push_back(taken[which]);
            ratios[which].push_back(taken[0] / taken[which]);
        }
    }
    const long peakBig = PeakMemoryKiB(exe, in, out, big);
    Discard(out);
    const long peakSmall = PeakMemoryKiB(exe, in, out, small);
    Discard(out);
    std::filesystem::remove(in);

    const double bytes = static_cast<double>(big.OutputBytes());
    auto rate = [&](int which) { return bytes / Median(seconds[which]) / MiB; };
    std::printf("output:          %.1f MiB, median of %d rounds\n", bytes / MiB, rounds);
    std::printf("plain copy:      %.0f MiB/s (1 MiB blocks)\n", rate(0));
    std::printf("extraction:      %.0f MiB/s, ratio %.3f (target: at least 1)\n", rate(1), Median(ratios[1]));
    std::printf("with loop chunk: %.0f MiB/s, ratio %.3f (target: at least 1)\n", rate(2), Median(ratios[2]));
    std::printf("from s16be:      %.0f MiB/s, ratio %.3f (target: at least 0.8)\n", rate(3), Median(ratios[3]));
    std::printf("peak memory:     %ld KiB for %.0f MiB of output, %ld KiB for %.0f MiB (the whole program)\n",
                peakBig, bytes / MiB, peakSmall, static_cast<double>(small.OutputBytes()) / MiB);
    return 0;
}
