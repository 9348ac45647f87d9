#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// The caller's open file as an encoder writes it: every operation checked, the first
// failure of the file or of the encoder's library kept in words. Never closes the file.
class CheckedFile {
public:
    explicit CheckedFile(std::FILE* file) : file_(file) {}

    bool Write(const void* bytes, size_t size);
    bool Seek(int64_t position);
    std::optional<int64_t> Tell();
    // Hands what stdio holds to the system, where a full disk shows at the latest.
    bool Flush();

    // Notes a failure of the library's, unless one was noted before.
    void Fail(const std::string& reason);
    bool Failed() const { return !failure_.empty(); }
    const std::string& FailureReason() const { return failure_; }

private:
    bool SystemFailure();

    std::FILE* file_;
    std::string failure_;
};
