#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

struct kiss_fftr_state;

// Normalised cross-correlation of stretches of a signal against the whole of it, through the
// FFT: the signal is transformed once, each template once more and back.
class TemplateMatcher {
public:
    explicit TemplateMatcher(std::span<const float> signal);
    ~TemplateMatcher();
    TemplateMatcher(const TemplateMatcher&) = delete;
    TemplateMatcher& operator=(const TemplateMatcher&) = delete;

    // For q from 0 to count - 1: Σ s[q+i]·t[i] / √(Σ s[q+i]² · Σ t[i]²) over i < length, where
    // t is the signal from at. 0 where the signal there has less than minShare of the
    // template's energy, since a near-silent stretch matches anything. The values stay until the
    // next call: the buffers are kept, so that their pages are touched once.
    std::span<const float> Correlate(size_t at, size_t length, size_t count, double minShare);

private:
    struct PlanFree {
        void operator()(kiss_fftr_state* plan) const;
    };
    using Plan = std::unique_ptr<kiss_fftr_state, PlanFree>;

    std::span<const float> signal_;
    int size_;
    Plan forward_;
    Plan inverse_;
    std::vector<std::complex<float>> spectrum_;  // the signal's
    std::vector<double> energy_;                 // energy_[i]: Σ s[j]² for j < i
    std::vector<float> buffer_;                  // the template, then the correlations
    std::vector<std::complex<float>> product_;   // the template's spectrum times the signal's
};
