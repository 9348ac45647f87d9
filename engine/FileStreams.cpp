#include "FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>

InputFile InputFile::Open(const std::filesystem::path& path) {
    InputFile in;
    in.file_.reset(std::fopen(path.c_str(), "rb"));
    if (!in.file_) return in;
    // A folder opens for reading here but has no bytes to give.
    struct stat info {};
    if (fstat(fileno(in.file_.get()), &info) != 0 || S_ISDIR(info.st_mode)) {
        in.file_.reset();
        return in;
    }
    // Unbuffered: the copy loops read large blocks straight into their destination.
    std::setvbuf(in.file_.get(), nullptr, _IONBF, 0);
    return in;
}

bool InputFile::Seek(int64_t position) {
    return position >= 0 && fseeko(file_.get(), static_cast<off_t>(position), SEEK_SET) == 0;
}

int64_t InputFile::Length() {
    fseeko(file_.get(), 0, SEEK_END);
    const int64_t length = ftello(file_.get());
    fseeko(file_.get(), 0, SEEK_SET);
    return length;
}

size_t InputFile::Read(char* into, size_t size) { return std::fread(into, 1, size, file_.get()); }

OutputFile OutputFile::Create(const std::filesystem::path& path) {
    OutputFile out;
    out.file_.reset(std::fopen(path.c_str(), "wb"));
    if (out.file_) {
        std::setvbuf(out.file_.get(), nullptr, _IONBF, 0);
        out.block_.resize(kBlockSize);
    }
    return out;
}

OutputFile::~OutputFile() { Close(); }

void OutputFile::Flush() {
    if (used_ > 0 && !Failed() && std::fwrite(block_.data(), 1, used_, file_.get()) != used_) NoteFailure();
    used_ = 0;
}

void OutputFile::NoteFailure() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

std::string OutputFile::FailureReason() const { return error_ != 0 ? std::strerror(error_) : ""; }

void OutputFile::Write(std::span<const char> bytes) {
    while (!bytes.empty()) {
        std::span<char> room = FreeSpace();
        const size_t n = std::min(room.size(), bytes.size());
        std::memcpy(room.data(), bytes.data(), n);
        Commit(n);
        bytes = bytes.subspan(n);
    }
}

std::span<char> OutputFile::FreeSpace(size_t atLeast) {
    if (block_.size() - used_ < atLeast) Flush();
    return std::span<char>(block_).subspan(used_);
}

bool OutputFile::Close() {
    if (!file_) return !Failed();
    Flush();
    if (std::fclose(file_.release()) != 0) NoteFailure();
    block_ = {};
    return !Failed();
}
