/*
 * Checks each stdio call and keeps the first failure in words. Operations clear errno beforehand,
 * so that an old error is not blamed, and end in SystemFailure when they fail.
 */
#include "engine/encoders/CheckedFile.h"

#include <cerrno>
#include <cstring>

#include <sys/types.h>

bool CheckedFile::Write(const void* bytes, size_t size) {
    errno = 0;
    return std::fwrite(bytes, 1, size, file_) == size || SystemFailure();
}

bool CheckedFile::Seek(int64_t position) {
    errno = 0;
    return fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0 || SystemFailure();
}

std::optional<int64_t> CheckedFile::Tell() {
    errno = 0;
    const off_t position = ftello(file_);
    if (position >= 0) return int64_t{position};
    SystemFailure();
    return std::nullopt;
}

bool CheckedFile::Flush() {
    errno = 0;
    return std::fflush(file_) == 0 || SystemFailure();
}

void CheckedFile::Fail(const std::string& reason) {
    if (failure_.empty()) failure_ = reason;
}

// Always false, so that a failed call can end in it.
bool CheckedFile::SystemFailure() {
    // stdio can fail without setting errno; EIO then keeps the reason from reading as success.
    Fail(std::strerror(errno != 0 ? errno : EIO));
    return false;
}
