/*
 * Reads a length into seconds, from one plain decimal number or from minutes and seconds split at
 * the first colon.
 */
#include "tasks/Duration.h"

#include <charconv>
#include <cmath>

namespace {

// A whole text that is a non-negative decimal number.
std::optional<double> ReadNumber(std::string_view text) {
    // from_chars takes a leading minus itself, so without this test "-0" would pass as zero.
    if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> ReadDuration(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return ReadNumber(text);
    const std::string_view minutesText = text.substr(0, colon);
    const std::optional<double> minutes = ReadNumber(minutesText);
    const std::optional<double> seconds = ReadNumber(text.substr(colon + 1));
    // Minutes must be whole and seconds below 60: "1:35.5" gives 95.5, while "1:60" and "1.5:00"
    // are refused.
    if (!minutes || !seconds || minutesText.find('.') != std::string_view::npos || *seconds >= 60) return std::nullopt;
    return *minutes * 60 + *seconds;
}
