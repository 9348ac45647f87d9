// Times the seam editor's peak pyramid on a 2 GiB input of 16-bit stereo, written once for the
// run and removed at its end: the first picture and the full pyramid, warm and with the input
// dropped from the page cache, the memory the pyramid takes, and the columns of a 1920-pixel
// view at several zooms. Every figure is printed with its limit; the disk here is noisy, so
// each is the median of several runs, with the worst beside it. The input is removed on every
// way out but a signal.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileStreams.h"
#include "engine/PeakPyramid.h"

namespace {

constexpr int64_t MiB = int64_t{1} << 20;
constexpr int64_t kInputBytes = 2048 * MiB;
constexpr int32_t kPixels = 1920;
constexpr int64_t kRate = 44100;
const FrameLayout kLayout{0, 2, SampleEncoding::S16LE};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A scratch folder of its own under a parent, with everything in it removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::filesystem::path& parent) {
        std::filesystem::create_directories(parent);
        std::string pattern = (parent / "editor-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);  // nothing made yet
        }
        path_ = pattern;
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Music enough for a pyramid: noise whose loudness wanders every 10 ms, on the disk for real
// (a sparse file would read back as zeros without touching it).
bool WriteInput(const std::filesystem::path& path) {
    std::vector<int16_t> block(MiB / sizeof(int16_t));
    std::mt19937 random(1);
    uint32_t noise = 12345;
    FileDescriptor fd(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    int32_t loudness = 0;
    for (int64_t written = 0; written < kInputBytes; written += MiB) {
        for (size_t i = 0; i < block.size(); ++i) {
            if (i % 1764 == 0) loudness = static_cast<int32_t>(random() % 32768);
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            block[i] = static_cast<int16_t>(static_cast<int32_t>(noise % 65536) * loudness / 65536 - loudness / 2);
        }
        if (!fd.IsOpen() || write(fd.Get(), block.data(), MiB) != MiB) {
            std::perror("writing the input");
            return false;
        }
    }
    return fdatasync(fd.Get()) == 0;  // clean pages, so that dropping them works
}

void DropFromCache(const std::filesystem::path& path) {
    const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    posix_fadvise(fd.Get(), 0, 0, POSIX_FADV_DONTNEED);
}

void ReadWhole(const std::filesystem::path& path) {
    const InputFile in = InputFile::Open(path);
    std::vector<char> block(MiB);
    for (int64_t at = 0; in.ReadAt(at, block.data(), block.size()) > 0; at += MiB) {
    }
}

// The heap in use, which the allocator's keeping of freed pages does not cloud as the resident
// size would.
int64_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures {
    std::vector<double> FirstPicture, Full;
    std::vector<double> HeldMiB;
};

// One pyramid from nothing: until the first picture of all of the input, then until complete.
bool BuildOnce(const std::filesystem::path& path, Figures& figures) {
    const int64_t before = HeapBytes();
    const double start = Now();
    PeakPyramid pyramid(path, kLayout);
    while (pyramid.CurrentStage() == PeakPyramid::Stage::Starting) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const PeakColumns picture = pyramid.Columns(0, pyramid.Frames(), kPixels);
    figures.FirstPicture.push_back(Now() - start);
    pyramid.WaitUntilSettled();
    figures.Full.push_back(Now() - start);
    figures.HeldMiB.push_back(static_cast<double>(HeapBytes() - before) / MiB);
    if (picture.Quality == PeakQuality::Missing || pyramid.CurrentStage() != PeakPyramid::Stage::Complete) {
        std::fprintf(stderr, "the pyramid did not build\n");
        return false;
    }
    return true;
}

template <typename T>
T Median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename T>
T Worst(const std::vector<T>& v) {
    return *std::max_element(v.begin(), v.end());
}

void Report(const char* what, const std::vector<double>& seconds, double limitSeconds, double unit, const char* unitName) {
    const double median = Median(seconds), worst = Worst(seconds);
    std::printf("%-34s median %8.2f %s, worst %8.2f %s   limit %6.0f %s  %s\n", what, median / unit, unitName, worst / unit,
                unitName, limitSeconds / unit, unitName, median <= limitSeconds ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path parent = argc > 1 ? argv[1] : "build/bench-data";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const ScratchFolder scratch(parent);
    const std::filesystem::path input = scratch.Path() / "input.raw";
    std::printf("writing %lld MiB of 16-bit stereo to %s\n", static_cast<long long>(kInputBytes / MiB), input.c_str());
    if (!WriteInput(input)) return 1;

    Figures cold, warm;
    const long residentBefore = PeakResidentKiB();
    for (int run = 0; run < runs; ++run) {
        DropFromCache(input);
        if (!BuildOnce(input, cold)) return 1;
        ReadWhole(input);
        if (!BuildOnce(input, warm)) return 1;
    }

    // Columns of a warm, complete pyramid, at zooms from all of the input to the closest
    // that still reads frame by frame, each at places spread over the input.
    const long peakResident = PeakResidentKiB();
    PeakPyramid pyramid(input, kLayout);
    pyramid.WaitUntilSettled();
    const struct {
        const char* what;
        int64_t frames;
    } zooms[] = {
        {"columns, all of the input", pyramid.Frames()},
        {"columns, 10 minutes", 600 * kRate},
        {"columns, 1 minute", 60 * kRate},
        {"columns, 512 frames a column", 512 * kPixels},
        {"columns, 10 s (frame by frame)", 10 * kRate},
        {"columns, 511 frames a column", 511 * kPixels},
        {"columns, 1 s (frame by frame)", kRate},
    };
    std::printf("%d runs; the first picture is the quick overview of all of the input over %d columns\n", runs, kPixels);
    Report("first picture, cold", cold.FirstPicture, 0.300, 1e-3, "ms");
    Report("first picture, warm", warm.FirstPicture, 0.050, 1e-3, "ms");
    Report("full pyramid, cold", cold.Full, 4.0, 1e-3, "ms");
    Report("full pyramid, warm", warm.Full, 1.0, 1e-3, "ms");
    std::vector<double> held = cold.HeldMiB;
    held.insert(held.end(), warm.HeldMiB.begin(), warm.HeldMiB.end());
    std::printf("%-34s median %8.2f MiB, worst %8.2f MiB   limit     20 MiB  %s\n", "pyramid memory, held when complete",
                Median(held), Worst(held), Worst(held) <= 20 ? "ok" : "OVER");
    std::printf("%-34s %.1f MiB, read buffers and the thread included\n", "peak resident growth, building",
                static_cast<double>(peakResident - residentBefore) / 1024);
    std::mt19937_64 random(2);
    for (const auto& zoom : zooms) {
        std::vector<double> seconds;
        for (int i = 0; i < 40; ++i) {
            const int64_t first = static_cast<int64_t>(random() % static_cast<uint64_t>(pyramid.Frames() - zoom.frames + 1));
            const double start = Now();
            const PeakColumns columns = pyramid.Columns(first, zoom.frames, kPixels);
            seconds.push_back(Now() - start);
            if (columns.Quality != PeakQuality::Exact) return 1;
        }
        Report(zoom.what, seconds, 0.008, 1e-3, "ms");
    }
    return 0;
}
