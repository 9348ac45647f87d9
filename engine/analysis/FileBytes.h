#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/analysis/ByteSource.h"
#include "engine/FileStreams.h"

// The bytes of a file from start to end (negative: the file's end), cut to the file, read
// where an analysis asks for them.
class FileBytes final : public ByteSource {
public:
    // None when the file cannot be opened (a folder cannot either).
    static std::optional<FileBytes> Open(const std::string& path, int64_t start, int64_t end);
    // The same over a file opened already.
    static FileBytes Over(InputFile file, int64_t start, int64_t end);

    int64_t Size() const override { return size_; }
    size_t ReadAt(int64_t position, char* into, size_t size) const override;

private:
    FileBytes(InputFile file, int64_t start, int64_t size) : file_(std::move(file)), start_(start), size_(size) {}

    InputFile file_;
    int64_t start_;
    int64_t size_;
};
