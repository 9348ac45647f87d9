/*
 * Correlates by multiplying spectra, which costs far less than sliding a long template. The
 * constructor transforms the signal once and sums its energy; Correlate then transforms one
 * template, multiplies, transforms back and scales by the energies. Calls share buffer_ and
 * product_, so each overwrites the result of the one before.
 */
#include "engine/analysis/TemplateMatcher.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace {

// The library's complex numbers are laid out as std::complex<float>.
kiss_fft_cpx* Cpx(std::vector<std::complex<float>>& values) { return reinterpret_cast<kiss_fft_cpx*>(values.data()); }

}  // namespace

void TemplateMatcher::PlanFree::operator()(kiss_fftr_state* plan) const { kiss_fftr_free(plan); }

TemplateMatcher::TemplateMatcher(std::span<const float> signal)
    : signal_(signal),
      size_(kiss_fftr_next_fast_size_real(static_cast<int>(std::max<size_t>(signal.size(), 2)))),
      forward_(kiss_fftr_alloc(size_, 0, nullptr, nullptr)),
      inverse_(kiss_fftr_alloc(size_, 1, nullptr, nullptr)),
      spectrum_(static_cast<size_t>(size_ / 2 + 1)),
      energy_(signal.size() + 1, 0.0),
      buffer_(static_cast<size_t>(size_), 0.0F),
      product_(spectrum_.size()) {
    std::copy(signal.begin(), signal.end(), buffer_.begin());
    kiss_fftr(forward_.get(), buffer_.data(), Cpx(spectrum_));
    // Running sums give the energy of any stretch by one subtraction: for 1, 2, 3 they are 0, 1,
    // 5, 14, and the last two samples have 14 - 1 = 13. Doubles keep small differences of large
    // sums.
    for (size_t i = 0; i < signal.size(); ++i) energy_[i + 1] = energy_[i] + double{signal[i]} * signal[i];
}

TemplateMatcher::~TemplateMatcher() = default;

// Both at + length and count - 1 + length must stay within the signal: energy_ ends there, and up
// to there the FFT's circular correlation does not wrap round.
std::span<const float> TemplateMatcher::Correlate(size_t at, size_t length, size_t count, double minShare) {
    std::fill(buffer_.begin(), buffer_.end(), 0.0F);
    std::copy_n(signal_.begin() + static_cast<std::ptrdiff_t>(at), length, buffer_.begin());
    kiss_fftr(forward_.get(), buffer_.data(), Cpx(product_));
    // The template's conjugate: correlation rather than convolution.
    for (size_t k = 0; k < product_.size(); ++k) product_[k] = spectrum_[k] * std::conj(product_[k]);
    kiss_fftri(inverse_.get(), Cpx(product_), buffer_.data());

    // Each correlation becomes its normalised value in place: no second signal-sized buffer.
    const double templateEnergy = energy_[at + length] - energy_[at];
    count = std::min(count, buffer_.size());
    for (size_t q = 0; q < count; ++q) {
        const double energy = energy_[q + length] - energy_[q];
        const bool comparable = templateEnergy > 0 && energy > 0 && energy >= minShare * templateEnergy;
        // kissfft leaves the inverse unscaled, hence the division by size_.
        buffer_[q] = comparable ? static_cast<float>(buffer_[q] / size_ / std::sqrt(energy * templateEnergy)) : 0.0F;
    }
    return std::span<const float>(buffer_).first(count);
}
