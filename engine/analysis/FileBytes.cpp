/*
 * Presents a stretch of an open file as a source whose position 0 is the stretch's start; Over
 * fixes the bounds from the file's length, and ReadAt cuts each read to them.
 */
#include "engine/analysis/FileBytes.h"

#include <algorithm>

std::optional<FileBytes> FileBytes::Open(const std::string& path, int64_t start, int64_t end) {
    InputFile in = InputFile::Open(path);
    if (!in.IsOpen()) return std::nullopt;
    return Over(std::move(in), start, end);
}

FileBytes FileBytes::Over(InputFile in, int64_t start, int64_t end) {
    const int64_t length = in.Length();
    const int64_t from = std::clamp<int64_t>(start, 0, length);
    // An end before the start gives an empty stretch.
    const int64_t to = end < 0 ? length : std::clamp(end, from, length);
    return FileBytes(std::move(in), from, to - from);
}

size_t FileBytes::ReadAt(int64_t position, char* into, size_t size) const {
    if (position < 0 || position >= size_) return 0;
    return file_.ReadAt(start_ + position, into, std::min(size, static_cast<size_t>(size_ - position)));
}
