#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Binary files that close themselves. Both go to the system in large blocks: the input
// reads straight into the caller's memory, the output gathers into its own block.

class InputFile {
public:
    static InputFile Open(const std::filesystem::path& path);

    bool IsOpen() const { return file_ != nullptr; }
    // Positions the next read; false when the position cannot be reached (negative, say).
    bool Seek(int64_t position);
    int64_t Length();
    // Reads up to size bytes; fewer only at the end of the file or on a read error.
    size_t Read(char* into, size_t size);
    void Close() { file_.reset(); }

private:
    std::unique_ptr<std::FILE, FileCloser> file_;
};

class OutputFile {
public:
    static constexpr size_t kBlockSize = size_t{1} << 20;

    static OutputFile Create(const std::filesystem::path& path);
    OutputFile(OutputFile&&) = default;
    OutputFile& operator=(OutputFile&&) = default;
    ~OutputFile();

    bool IsOpen() const { return file_ != nullptr; }
    bool Failed() const { return error_ != 0; }
    // The system's reason for the first failed write; empty while none failed.
    std::string FailureReason() const;

    void Write(std::span<const char> bytes);
    // Room at the end of the block for the caller to fill, at least atLeast bytes (up to the
    // block size) while the file is open.
    std::span<char> FreeSpace(size_t atLeast = 1);
    // Takes the first count bytes of the free space as written.
    void Commit(size_t count) { used_ += count; }
    // Writes out what is held and closes; false when any write failed.
    bool Close();

private:
    OutputFile() = default;
    void Flush();
    void NoteFailure();

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<char> block_;
    size_t used_ = 0;
    int error_ = 0;  // errno of the first failed write
};
