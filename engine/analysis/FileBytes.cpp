#include "FileBytes.h"

#include <algorithm>

#include "FileStreams.h"

std::optional<std::vector<char>> ReadFileBytes(const std::string& path, int64_t start, int64_t end) {
    InputFile in = InputFile::Open(path);
    if (!in.IsOpen()) return std::nullopt;
    const int64_t length = in.Length();
    const int64_t from = std::clamp<int64_t>(start, 0, length);
    const int64_t to = end < 0 ? length : std::clamp(end, from, length);
    std::vector<char> bytes(static_cast<size_t>(to - from));
    if (!in.Seek(from) || in.Read(bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
    return bytes;
}
