// Times the FLAC and Vorbis encoders on ten minutes of a synthetic, music-like 44.1 kHz
// stereo 16-bit signal, in one thread, and prints each as a multiple of real time. The
// signal is made before the clock starts; the output goes to a temporary file.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "engine/encoders/EncodedOutput.h"
#include "engine/FileStreams.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int kChannels = 2;
constexpr int64_t kSeconds = 600;
constexpr int64_t kFrames = kSeconds * kRate;
constexpr int64_t kBeatFrames = kRate / 2;  // 120 beats a minute
constexpr size_t kPieceBytes = size_t{1} << 20;

// One period of a tone with a few decaying harmonics.
std::vector<float> ToneTable() {
    std::vector<float> table(4096);
    for (size_t i = 0; i < table.size(); ++i) {
        const double phase = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(table.size());
        double value = 0;
        for (int harmonic = 1; harmonic <= 6; ++harmonic) value += std::sin(harmonic * phase) / (harmonic * harmonic);
        table[i] = static_cast<float>(value * 0.6);
    }
    return table;
}

struct Voice {
    double Hertz = 0;
    double Phase = 0;  // in periods
    double Pan = 0.5;  // 0 left, 1 right
};

// Three notes of a pentatonic scale and a bass note every beat, each decaying, with a burst of
// noise on every half beat, panned apart.
std::vector<char> MusicLikePcm() {
    const std::vector<float> table = ToneTable();
    constexpr std::array<double, 5> kScale{1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3};
    std::mt19937 random(2024);
    std::uniform_int_distribution<size_t> degree(0, kScale.size() - 1);
    std::uniform_int_distribution<int> octave(0, 2);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);

    std::vector<char> pcm(static_cast<size_t>(kFrames * kChannels * 2));
    std::array<Voice, 4> voices{};
    for (int64_t frame = 0; frame < kFrames; ++frame) {
        const int64_t inBeat = frame % kBeatFrames;
        if (inBeat == 0) {
            for (size_t v = 0; v < 3; ++v) {
                voices[v].Hertz = 220.0 * kScale[degree(random)] * (1 << octave(random));
                voices[v].Pan = 0.2 + 0.3 * static_cast<double>(v);
            }
            voices[3].Hertz = 55.0 * kScale[degree(random)];
        }
        const double seconds = static_cast<double>(inBeat) / kRate;
        const double toneEnvelope = std::exp(-3.0 * seconds);
        const double hatEnvelope = std::exp(-60.0 * static_cast<double>(inBeat % (kBeatFrames / 2)) / kRate);
        std::array<double, kChannels> out{};
        for (Voice& voice : voices) {
            const auto at = static_cast<size_t>(voice.Phase * static_cast<double>(table.size())) % table.size();
            const double value = table[at] * toneEnvelope * 0.25;
            out[0] += value * (1 - voice.Pan);
            out[1] += value * voice.Pan;
            voice.Phase = std::fmod(voice.Phase + voice.Hertz / kRate, 1.0);
        }
        const double hat = noise(random) * hatEnvelope * 0.1;
        for (int c = 0; c < kChannels; ++c) {
            const auto sample = static_cast<int16_t>(std::clamp(out[static_cast<size_t>(c)] + hat, -1.0, 1.0) * 32767);
            const auto offset = static_cast<size_t>((frame * kChannels + c) * 2);
            pcm[offset] = static_cast<char>(sample & 0xFF);
            pcm[offset + 1] = static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    return pcm;
}

using Maker = std::function<std::unique_ptr<EncodedOutput>(std::FILE*)>;

// Encodes the whole signal in pieces like the copy loop's; the seconds it took and the bytes written.
std::pair<double, int64_t> TimeEncoding(const Maker& make, std::span<const char> pcm) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::tmpfile());
    if (!file) {
        std::perror("tmpfile");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<EncodedOutput> output = make(file.get());
    for (size_t at = 0; at < pcm.size(); at += kPieceBytes) {
        output->Write(pcm.subspan(at, std::min(kPieceBytes, pcm.size() - at)));
    }
    if (!output->Finish()) {
        std::fprintf(stderr, "encoding failed: %s\n", output->FailureReason().c_str());
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fseek(file.get(), 0, SEEK_END);  // FLAC ends where it rewrote its header
    return {seconds, static_cast<int64_t>(std::ftell(file.get()))};
}

void Report(const char* name, const Maker& make, std::span<const char> pcm) {
    const auto [seconds, bytes] = TimeEncoding(make, pcm);
    std::printf("%-22s %6.2f s  %6.1fx real time  %6.1f MB  %4.0f kbit/s\n", name, seconds,
                static_cast<double>(kSeconds) / seconds, static_cast<double>(bytes) / 1e6,
                static_cast<double>(bytes) * 8 / 1000 / static_cast<double>(kSeconds));
}

}  // namespace

int main() {
    std::printf("making %lld s of 44.1 kHz stereo 16-bit...\n", static_cast<long long>(kSeconds));
    const std::vector<char> pcm = MusicLikePcm();
    const EncoderFormat format{kRate, kChannels, SampleEncoding::S16LE};
    Report("FLAC, level 5", [&](std::FILE* f) { return MakeFlacOutput(f, format, LoopPoints{0, kFrames}, kFrames); },
           pcm);
    Report("Ogg Vorbis, q 0.6",
           [&](std::FILE* f) { return MakeVorbisOutput(f, format, LoopPoints{0, kFrames}, kDefaultVorbisQuality); },
           pcm);
    return 0;
}
