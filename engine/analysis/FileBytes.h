#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The bytes of a file from start to end (negative: the file's end), cut to the file; none
// when it cannot be opened or read. What an analysis looks at.
std::optional<std::vector<char>> ReadFileBytes(const std::string& path, int64_t start, int64_t end);
