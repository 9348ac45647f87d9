#pragma once

#include <optional>
#include <string_view>

// A length as users write it: seconds ("95", "95.5") or minutes and seconds ("1:35",
// "1:35.5"). Empty when the text is neither; 0 for a zero length.
std::optional<double> ReadDuration(std::string_view text);
