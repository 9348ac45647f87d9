#pragma once

#include <optional>

#include "engine/PcmSamples.h"

// The width in bits of an encoding that stores integers; none for an encoding of any other
// kind, which an integer encoder refuses.
std::optional<int> IntegerBits(SampleEncoding encoding);
