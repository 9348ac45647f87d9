#include "tests/analysis/MusicGenerator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Draws from the engine's raw output only, whose sequence the standard fixes, so that a seed
// gives the same piece with every standard library.
class Rng {
public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    int32_t Int(int32_t low, int32_t high) {
        return low + static_cast<int32_t>(engine_() % static_cast<uint32_t>(high - low + 1));
    }
    double Real(double low, double high) { return low + (high - low) * (engine_() / 4294967296.0); }
    bool Chance(double p) { return Real(0, 1) < p; }

private:
    std::mt19937 engine_;
};

enum class Instrument { Lead, Arp, Bass, Kick, Snare, Hat };

struct Note {
    int64_t Start = 0;  // frames from the start of its section
    Instrument Plays = Instrument::Lead;
    int32_t Pitch = 0;  // MIDI note number; drums have none
    int64_t Length = 0;
    double Velocity = 1;
};

// What stays the same through a piece: tempo, key and drum pattern.
struct Style {
    int64_t Step = 0;  // an eighth note, in frames
    int32_t Root = 0;
    std::array<int32_t, 5> Scale{};
    std::array<bool, 8> Kick{}, Snare{};
};

constexpr int64_t kStepsPerBar = 8;

Style MakeStyle(Rng& rng, int32_t sampleRate) {
    Style style;
    const double bpm = rng.Real(90, 150);
    style.Step = static_cast<int64_t>(std::lround(30.0 / bpm * sampleRate));
    style.Root = rng.Int(45, 52);
    style.Scale = rng.Chance(0.5) ? std::array<int32_t, 5>{0, 2, 4, 7, 9} : std::array<int32_t, 5>{0, 3, 5, 7, 10};
    for (int64_t s = 0; s < kStepsPerBar; ++s) {
        style.Kick[s] = s == 0 || s == 4 || rng.Chance(0.2);
        style.Snare[s] = s == 2 || s == 6;
    }
    return style;
}

int32_t ScaleNote(const Style& style, int32_t degree) {
    const int32_t octave = degree >= 0 ? degree / 5 : (degree - 4) / 5;
    return style.Root + 12 * octave + style.Scale[static_cast<size_t>(degree - 5 * octave)];
}

// Bars of new music from frame 0: a chord per bar, a lead line, an arpeggio, a bass line, and
// the drum pattern with a fill in the last bar.
std::vector<Note> Compose(Rng& rng, const Style& style, int32_t bars) {
    std::vector<Note> notes;
    const int64_t step = style.Step;
    int32_t lead = rng.Int(5, 9);
    for (int32_t bar = 0; bar < bars; ++bar) {
        const int64_t at = bar * kStepsPerBar * step;
        const int32_t chord = rng.Int(0, 4);
        for (int64_t s = 0; s < kStepsPerBar;) {
            const int64_t length = std::min<int64_t>(rng.Int(1, 3), kStepsPerBar - s);
            lead = std::clamp(lead + rng.Int(-2, 2), 3, 12);
            if (!rng.Chance(0.15)) {
                notes.push_back({at + s * step, Instrument::Lead, ScaleNote(style, lead + 5), length * step * 9 / 10,
                                 rng.Real(0.6, 1.0)});
            }
            s += length;
        }
        for (int64_t s = 0; s < kStepsPerBar; ++s) {
            const int32_t degree = chord + 2 * static_cast<int32_t>(s % 3);
            notes.push_back({at + s * step, Instrument::Arp, ScaleNote(style, degree + 10), step, rng.Real(0.3, 0.5)});
            const bool fill = bar == bars - 1 && s >= 4;
            if (style.Kick[s]) notes.push_back({at + s * step, Instrument::Kick, 0, 0, 1.0});
            if (style.Snare[s] || (fill && rng.Chance(0.7))) {
                notes.push_back({at + s * step, Instrument::Snare, 0, 0, rng.Real(0.7, 1.0)});
            }
            notes.push_back({at + s * step, Instrument::Hat, 0, 0, s % 2 == 0 ? 0.25 : 0.15});
        }
        for (int64_t half = 0; half < 2; ++half) {
            notes.push_back({at + half * 4 * step, Instrument::Bass, ScaleNote(style, chord + 5 * (half % 2)),
                             4 * step - step / 4, 0.9});
        }
    }
    return notes;
}

void Place(std::vector<Note>& timeline, const std::vector<Note>& notes, int64_t origin) {
    for (Note note : notes) {
        note.Start += origin;
        timeline.push_back(note);
    }
}

// One cycle of a tone with the given harmonic amplitudes, read with a phase that starts at 0
// on every note, so that a note sounds the same wherever it falls.
struct Wavetable {
    static constexpr size_t kSize = 4096;
    std::vector<double> Cycle = std::vector<double>(kSize + 1);

    explicit Wavetable(const std::vector<double>& harmonics) {
        for (size_t i = 0; i <= kSize; ++i) {
            double v = 0;
            for (size_t h = 0; h < harmonics.size(); ++h) {
                v += harmonics[h] * std::sin(kTwoPi * static_cast<double>((h + 1) * i) / kSize);
            }
            Cycle[i] = v;
        }
    }
    double At(double phase) const {  // phase in cycles, 0 to 1
        const double x = phase * kSize;
        const auto i = static_cast<size_t>(x);
        return Cycle[i] + (Cycle[i + 1] - Cycle[i]) * (x - static_cast<double>(i));
    }
};

class Renderer {
public:
    Renderer(int32_t sampleRate, Rng& rng, int64_t frames)
        : rate_(sampleRate),
          left_(static_cast<size_t>(frames)),
          right_(static_cast<size_t>(frames)),
          snareNoise_(static_cast<size_t>(sampleRate / 2)),
          hatNoise_(snareNoise_.size()) {
        // Drum noise recorded once, so that every hit of a drum is the same: the snare's below
        // about 5 kHz, the hat's between about 5 and 10 kHz (both below half the rate).
        auto lowPass = [sampleRate](double hertz) {
            return 1 - std::exp(-kTwoPi * std::min(hertz, 0.4 * sampleRate) / sampleRate);
        };
        const double snareA = lowPass(5000), hatLowA = lowPass(5000), hatHighA = lowPass(10000);
        double snare = 0, hatLow = 0, hatHigh = 0;
        for (size_t i = 0; i < snareNoise_.size(); ++i) {
            const double white = rng.Real(-1, 1);
            snare += snareA * (white - snare);
            hatLow += hatLowA * (white - hatLow);
            hatHigh += hatHighA * (white - hatHigh);
            snareNoise_[i] = snare;
            hatNoise_[i] = hatHigh - hatLow;
        }
    }

    void Render(const Note& note) {
        switch (note.Plays) {
        case Instrument::Lead:
            Tone(note, lead_, -0.4, 0.005, 0.06, 0.25);
            break;
        case Instrument::Arp:
            Tone(note, arp_, 0.5, 0.002, 0.15, 0.0);
            break;
        case Instrument::Bass:
            Tone(note, bass_, 0.0, 0.01, 0.3, 0.6);
            break;
        case Instrument::Kick:
            Drum(note, 0.0, 0.4, [this](double t, size_t) {
                phase_ += (45 + 80 * std::exp(-t / 0.03)) / rate_;
                return std::sin(kTwoPi * phase_) * std::exp(-t / 0.2);
            });
            break;
        case Instrument::Snare:
            Drum(note, 0.1, 0.3, [this](double t, size_t i) {
                return 0.8 * snareNoise_[i] * std::exp(-t / 0.12) +
                       0.4 * std::sin(kTwoPi * 190 * t) * std::exp(-t / 0.08);
            });
            break;
        case Instrument::Hat:
            Drum(note, 0.3, 0.08, [this](double t, size_t i) { return 0.6 * hatNoise_[i] * std::exp(-t / 0.025); });
            break;
        }
    }

    std::vector<double>& Left() { return left_; }
    std::vector<double>& Right() { return right_; }

private:
    // A note with an attack, a decay towards a sustain level, and a release after its length.
    void Tone(const Note& note, const Wavetable& table, double pan, double attack, double decay, double sustain) {
        const double frequency = 440 * std::exp2((note.Pitch - 69) / 12.0);
        const double release = 0.05;
        const int64_t frames = note.Length + static_cast<int64_t>(release * rate_);
        double phase = 0;
        Add(note, pan, frames, [&](double t, size_t) {
            double envelope = t < attack ? t / attack : sustain + (1 - sustain) * std::exp(-(t - attack) / decay);
            const double held = static_cast<double>(note.Length) / rate_;
            if (t > held) envelope *= std::max(0.0, 1 - (t - held) / release);
            const double v = table.At(phase) * envelope;
            phase += frequency / rate_;
            phase -= std::floor(phase);
            return v;
        });
    }

    template <typename Sound>
    void Drum(const Note& note, double pan, double seconds, Sound sound) {
        phase_ = 0;
        Add(note, pan, static_cast<int64_t>(seconds * rate_), sound);
    }

    template <typename Sound>
    void Add(const Note& note, double pan, int64_t frames, Sound sound) {
        const double left = std::cos((pan + 1) * std::numbers::pi / 4) * note.Velocity;
        const double right = std::sin((pan + 1) * std::numbers::pi / 4) * note.Velocity;
        const int64_t end = std::min(note.Start + frames, static_cast<int64_t>(left_.size()));
        for (int64_t f = note.Start; f < end; ++f) {
            const auto i = static_cast<size_t>(f - note.Start);
            const double v = sound(static_cast<double>(i) / rate_, i % snareNoise_.size());
            left_[static_cast<size_t>(f)] += left * v;
            right_[static_cast<size_t>(f)] += right * v;
        }
    }

    double rate_;
    std::vector<double> left_, right_;
    std::vector<double> snareNoise_, hatNoise_;
    double phase_ = 0;
    Wavetable lead_{{1, 0.5, 0.33, 0.25, 0.2, 0.16, 0.14, 0.12}};
    Wavetable arp_{{1, 0.5, 0.2}};
    Wavetable bass_{{1, 0, 1.0 / 9, 0, 1.0 / 25}};
};

// A delay line with feedback (comb) or with the feed-forward that makes it an all-pass.
class Delay {
public:
    Delay(int32_t sampleRate, double milliseconds, double gain)
        : line_(static_cast<size_t>(sampleRate * milliseconds / 1000)), gain_(gain) {}
    double Comb(double in) {
        const double out = line_[at_];
        line_[at_] = in + gain_ * out;
        at_ = (at_ + 1) % line_.size();
        return out;
    }
    double AllPass(double in) {
        const double delayed = line_[at_];
        const double w = in + gain_ * delayed;
        line_[at_] = w;
        at_ = (at_ + 1) % line_.size();
        return delayed - gain_ * w;
    }

private:
    std::vector<double> line_;
    double gain_;
    size_t at_ = 0;
};

// Parallel combs and two all-passes per channel, fed by both channels, with delays that
// differ between the channels so that the reverb widens the picture.
void AddReverb(std::vector<double>& left, std::vector<double>& right, int32_t rate, double seconds) {
    auto feedback = [seconds](double ms) { return std::pow(10.0, -3 * ms / 1000 / seconds); };
    auto channel = [&](std::array<double, 4> combMs, double allPassMs) {
        std::vector<Delay> combs;
        for (double ms : combMs) combs.emplace_back(rate, ms, feedback(ms));
        std::array<Delay, 2> allPasses{Delay(rate, allPassMs, 0.7), Delay(rate, allPassMs / 3, 0.7)};
        std::vector<double> wet(left.size());
        for (size_t i = 0; i < left.size(); ++i) {
            const double in = 0.5 * (left[i] + right[i]);
            double sum = 0;
            for (Delay& comb : combs) sum += comb.Comb(in);
            wet[i] = allPasses[1].AllPass(allPasses[0].AllPass(sum / 4));
        }
        return wet;
    };
    const std::vector<double> wetLeft = channel({29.7, 37.1, 41.1, 43.7}, 5.0);
    const std::vector<double> wetRight = channel({30.5, 36.3, 40.3, 44.9}, 5.3);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] += 0.35 * wetLeft[i];
        right[i] += 0.35 * wetRight[i];
    }
}

void WriteFloat(char* p, bool bigEndian, float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) p[bigEndian ? 3 - i : i] = static_cast<char>(static_cast<uint8_t>(bits >> (8 * i)));
}

}  // namespace

Piece GeneratePiece(const PieceSettings& settings) {
    Rng rng(settings.Seed);
    const int32_t rate = settings.SampleRate;
    const Style style = MakeStyle(rng, rate);
    const int64_t bar = kStepsPerBar * style.Step;
    const int32_t introBars = rng.Int(2, 4);
    const int64_t leadIn = static_cast<int64_t>(rng.Real(0.1, 0.9) * rate);
    const int64_t intro = leadIn + introBars * bar;
    const int64_t loop = settings.LoopBars * bar;

    Piece piece;
    piece.SampleRate = rate;
    piece.LoopStart = intro;
    piece.LoopFrames = loop;
    std::vector<Note> timeline;
    std::vector<Note> body;
    int64_t frames = 0;
    int64_t fade = 0;
    switch (settings.Kind) {
    case PieceKind::PassesWithFade: {
        body = Compose(rng, style, settings.LoopBars);
        const int32_t passes = rng.Int(2, 3);
        fade = static_cast<int64_t>(rng.Real(6, 10) * rate);
        frames = intro + passes * loop + fade;
        break;
    }
    case PieceKind::ShortTail:
        body = Compose(rng, style, settings.LoopBars);
        frames = intro + loop + static_cast<int64_t>(rng.Real(2.5, 5) * rate);
        break;
    case PieceKind::IntroEndsLikeLoop:
        body = Compose(rng, style, settings.LoopBars);
        for (Note note : body) {  // the loop's last bar ends the intro as well
            if (note.Start < loop - bar) continue;
            note.Start += intro - loop;
            timeline.push_back(note);
        }
        piece.LoopStart = intro - bar;
        frames = intro + 2 * loop + static_cast<int64_t>(rng.Real(2, 4) * rate);
        break;
    case PieceKind::PhraseInsideLoop: {
        const int32_t phraseBars = settings.LoopBars / 4;
        const std::vector<Note> phrase = Compose(rng, style, phraseBars);
        Place(body, phrase, 0);
        Place(body, Compose(rng, style, phraseBars), phraseBars * bar);
        Place(body, phrase, 2 * phraseBars * bar);
        Place(body, Compose(rng, style, settings.LoopBars - 3 * phraseBars), 3 * phraseBars * bar);
        frames = intro + 2 * loop + static_cast<int64_t>(rng.Real(2, 4) * rate);
        break;
    }
    case PieceKind::NoRepeat:
        piece.LoopStart = 0;
        piece.LoopFrames = 0;
        frames = intro + 2 * loop + static_cast<int64_t>(rng.Real(2, 4) * rate);
        Place(timeline, Compose(rng, style, static_cast<int32_t>((frames - leadIn) / bar) + 1), leadIn);
        if (rng.Chance(0.5)) fade = static_cast<int64_t>(rng.Real(4, 8) * rate);
        break;
    }
    if (piece.LoopFrames > 0) {
        const bool introShared = settings.Kind == PieceKind::IntroEndsLikeLoop;
        Place(timeline, Compose(rng, style, introShared ? introBars - 1 : introBars), leadIn);
        for (int64_t pass = intro; pass < frames; pass += loop) Place(timeline, body, pass);
    }
    std::stable_sort(timeline.begin(), timeline.end(), [](const Note& a, const Note& b) { return a.Start < b.Start; });

    Renderer renderer(rate, rng, frames);
    for (const Note& note : timeline) renderer.Render(note);
    std::vector<double>& left = renderer.Left();
    std::vector<double>& right = renderer.Right();
    AddReverb(left, right, rate, rng.Real(0.8, 1.6));

    double peak = 1e-9;
    for (size_t i = 0; i < left.size(); ++i) peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    const double gain = std::pow(10.0, -rng.Real(1, 9) / 20) / peak;
    piece.Left.resize(left.size());
    piece.Right.resize(right.size());
    for (size_t i = 0; i < left.size(); ++i) {
        const int64_t fromEnd = frames - static_cast<int64_t>(i);
        const double fadeGain = fromEnd < fade ? static_cast<double>(fromEnd) / static_cast<double>(fade) : 1.0;
        piece.Left[i] = static_cast<float>(left[i] * gain * fadeGain);
        piece.Right[i] = static_cast<float>(right[i] * gain * fadeGain);
    }
    return piece;
}

double LoopSeamError(const Piece& piece, int64_t loopStart, int64_t loopEnd) {
    const int64_t length = std::min<int64_t>(piece.SampleRate / 2, piece.Frames() - loopEnd);
    double difference = 0, energy = 0;
    for (int64_t i = 0; i < length; ++i) {
        const auto a = static_cast<size_t>(loopStart + i), b = static_cast<size_t>(loopEnd + i);
        const double x = piece.Left[a] + piece.Right[a], y = piece.Left[b] + piece.Right[b];
        difference += (x - y) * (x - y);
        energy += x * x;
    }
    return energy > 0 ? difference / energy : 1;
}

std::vector<char> EncodePiece(const Piece& piece, PcmLayout layout) {
    const SampleEncoding encoding = layout.Encoding;
    const int sampleBytes = SampleBytes(encoding);
    const double fullScale = std::ldexp(1.0, 8 * sampleBytes - 1);
    std::vector<char> bytes(static_cast<size_t>(piece.Frames() * layout.FrameBytes()));
    char* p = bytes.data();
    for (size_t i = 0; i < piece.Left.size(); ++i) {
        const std::array<double, 2> frame{piece.Left[i], piece.Right[i]};
        for (int32_t c = 0; c < layout.Channels; ++c, p += sampleBytes) {
            const double value = layout.Channels == 1 ? 0.5 * (frame[0] + frame[1]) : frame[static_cast<size_t>(c)];
            if (IsFloat(encoding)) {
                WriteFloat(p, encoding == SampleEncoding::F32BE, static_cast<float>(value));
            } else {
                const double scaled = std::clamp(std::round(value * fullScale), -fullScale, fullScale - 1);
                EncodeSample(p, encoding, static_cast<int64_t>(scaled));
            }
        }
    }
    return bytes;
}

std::vector<char> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 engine(seed);
    std::vector<char> bytes(count);
    for (char& b : bytes) b = static_cast<char>(engine() >> 24);
    return bytes;
}
