#include "FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write() until everything is out; errno is set when it returns false.
bool WriteAll(int fd, const char* data, size_t size, int64_t* at = nullptr) {
    while (size > 0) {
        const ssize_t n = at ? pwrite(fd, data, size, static_cast<off_t>(*at)) : write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        if (at) *at += n;
    }
    return true;
}

// A name beside path that nobody uses: hidden, with a random part.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return path.parent_path() / ("." + path.filename().string() + "." + suffix + ".part");
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        Reset();
        fd_ = other.Release();
    }
    return *this;
}

int FileDescriptor::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool FileDescriptor::Reset() {
    if (fd_ < 0) return true;
    const bool closed = close(Release()) == 0;
    return closed || errno == EINTR;
}

std::string SystemReason(int error) { return error != 0 ? std::strerror(error) : ""; }

InputFile InputFile::Open(const std::filesystem::path& path) {
    InputFile in;
    in.fd_ = FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.fd_.IsOpen()) {
        in.error_ = errno;
        return in;
    }
    struct stat info {};
    if (fstat(in.fd_.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        in.error_ = S_ISDIR(info.st_mode) ? EISDIR : errno;
        in.fd_.Reset();
        return in;
    }
    in.regular_ = S_ISREG(info.st_mode);
    return in;
}

bool InputFile::Seek(int64_t position) {
    return position >= 0 && lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) == position;
}

int64_t InputFile::Length() const {
    struct stat info {};
    if (regular_ && fstat(fd_.Get(), &info) == 0) return info.st_size;
    const off_t at = lseek(fd_.Get(), 0, SEEK_CUR);
    const off_t end = lseek(fd_.Get(), 0, SEEK_END);
    lseek(fd_.Get(), at, SEEK_SET);
    return std::max<int64_t>(end, 0);
}

size_t InputFile::Read(char* into, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = read(fd_.Get(), into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error_ = errno;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

size_t InputFile::ReadAt(int64_t position, char* into, size_t size) const {
    if (position < 0) return 0;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd_.Get(), into + got, size - got, static_cast<off_t>(position) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

void InputFile::WillRead(int64_t position, int64_t size) const {
    posix_fadvise(fd_.Get(), static_cast<off_t>(position), static_cast<off_t>(size), POSIX_FADV_WILLNEED);
}

OutputFile OutputFile::Create(const std::filesystem::path& path) {
    OutputFile out;
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        out.error_ = EISDIR;
        return out;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        out.fd_ = FileDescriptor(open(path.c_str(), O_WRONLY | O_CLOEXEC));
    } else {
        for (int attempt = 0; attempt < 100 && !out.fd_.IsOpen(); ++attempt) {
            out.temporary_ = TemporaryNameBeside(path);
            out.fd_ = FileDescriptor(
                open(out.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (!out.fd_.IsOpen() && errno != EEXIST) break;
        }
    }
    if (!out.fd_.IsOpen()) {
        out.error_ = errno;
        out.temporary_.clear();
        return out;
    }
    out.final_ = path;
    out.block_.resize(kBlockSize);
    return out;
}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Discard();
        fd_ = std::move(other.fd_);
        temporary_ = std::exchange(other.temporary_, {});
        final_ = std::exchange(other.final_, {});
        block_ = std::exchange(other.block_, {});
        used_ = std::exchange(other.used_, 0);
        error_ = std::exchange(other.error_, 0);
    }
    return *this;
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::NoteFailure(int error) {
    if (error_ == 0) error_ = error != 0 ? error : EIO;
}

void OutputFile::Flush() {
    if (used_ > 0 && !Failed() && !WriteAll(fd_.Get(), block_.data(), used_)) NoteFailure(errno);
    used_ = 0;
}

void OutputFile::Write(std::span<const char> bytes) {
    while (!bytes.empty()) {
        std::span<char> room = FreeSpace();
        const size_t n = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), n);
        Filled(n);
        bytes = bytes.subspan(n);
    }
}

std::span<char> OutputFile::FreeSpace(size_t atLeast) {
    if (block_.size() - used_ < atLeast) Flush();
    return std::span<char>(block_).subspan(used_);
}

bool OutputFile::Overwrite(int64_t offset, std::span<const char> bytes) {
    Flush();
    if (temporary_.empty() || Failed()) return false;
    if (!WriteAll(fd_.Get(), bytes.data(), bytes.size(), &offset)) NoteFailure(errno);
    return !Failed();
}

bool OutputFile::Finish() {
    if (!fd_.IsOpen()) return false;
    Flush();
    if (!fd_.Reset()) NoteFailure(errno);
    block_ = {};
    if (!Failed() && !temporary_.empty()) {
        if (std::rename(temporary_.c_str(), final_.c_str()) == 0) {
            temporary_.clear();
        } else {
            NoteFailure(errno);
        }
    }
    Discard();
    return !Failed();
}

void OutputFile::Discard() {
    fd_.Reset();
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}
