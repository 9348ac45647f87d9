#include "engine/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

// Whether a transfer that took less than it asked for was cut short by a stop signal; errno
// says so then.
bool CutByStopSignal() {
    if (stopSignalled == 0) return false;
    errno = EINTR;
    return true;
}

// write() until everything is out; errno is set when it returns false.
bool WriteAll(int fd, const char* data, size_t size, int64_t* at = nullptr) {
    while (size > 0) {
        // A stop signal ends a write blocked on a pipe nobody reads, whether it interrupts the
        // write before any byte went (EINTR) or after some did.
        const ssize_t n = at ? pwrite(fd, data, size, static_cast<off_t>(*at)) : write(fd, data, size);
        if (n <= 0 || (static_cast<size_t>(n) < size && CutByStopSignal())) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        if (at) *at += n;
    }
    return true;
}

// The longest name the folder takes.
size_t NameMax(const std::filesystem::path& folder) {
    const long max = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<size_t>(max) : 255;
}

// How many of the first bytes of a UTF-8 name fit in room without cutting a character.
size_t WholeCharactersWithin(const std::string& name, size_t room) {
    if (name.size() <= room) return name.size();
    while (room > 0 && (static_cast<unsigned char>(name[room]) & 0xC0) == 0x80) --room;
    return room;
}

// A name beside path that nobody uses: hidden, with a random part, and no longer than the
// folder takes (the copied name is shortened).
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path, size_t nameMax) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    const auto suffixSize = static_cast<size_t>(
        std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(random())));
    const std::string name = path.filename().string();
    const size_t room = nameMax > 1 + suffixSize ? nameMax - 1 - suffixSize : 0;
    std::string temporary(1, '.');
    temporary.append(name, 0, WholeCharactersWithin(name, room));
    temporary.append(suffix, suffixSize);
    return path.parent_path() / temporary;
}

// A link that lives on /proc stands for an open file, which may have no name to reach.
bool IsDescriptorLink(const std::filesystem::path& link) {
    struct statfs folder {};
    const std::filesystem::path parent = link.parent_path();
    return statfs(parent.empty() ? "." : parent.c_str(), &folder) == 0 && folder.f_type == PROC_SUPER_MAGIC;
}

// Where a chain of links from path ends: the name of the file it stands for, which need not
// exist yet.
struct LinkEnd {
    std::filesystem::path Name;
    bool Descriptor = false;  // a link on the way stands for an open file (see IsDescriptorLink)
    int Error = 0;
};

LinkEnd FollowLinks(std::filesystem::path name) {
    constexpr int kMaxLinks = 40;  // the system's own limit
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {name};
        if (IsDescriptorLink(name)) return {name, true};
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(name, error);
        if (error) return {name, false, error.value()};
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return {name, false, ELOOP};
}

// Whether a sticky folder keeps this user from removing, and so from replacing, its file.
bool StickyFolderForbidsReplacing(const std::filesystem::path& name, const struct stat& file) {
    struct stat folder {};
    const std::filesystem::path parent = name.parent_path();
    if (stat(parent.empty() ? "." : parent.c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
    const uid_t me = geteuid();
    return me != 0 && file.st_uid != me && folder.st_uid != me;
}

// Gives a new file the earlier file's mode, and its owner and group where this user may.
int KeepRights(int fd, const struct stat& earlier) {
    if (fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
        if (errno != EPERM) return errno;
        if (fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) != 0 && errno != EPERM) return errno;
    }
    return fchmod(fd, earlier.st_mode & 07777) == 0 ? 0 : errno;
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

void NoteStopSignal() { stopSignalled = 1; }

void ForgetStopSignal() { stopSignalled = 0; }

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
        if (n < 0) error_ = errno;  // EINTR too: a stop signal ends a read that waits on a pipe
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got < size && CutByStopSignal()) {
            error_ = errno;
            break;
        }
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
    out.error_ = out.Open(path);
    if (out.error_ != 0) {
        out.Abandon();  // a temporary file whose rights could not be set goes too
        return out;
    }
    out.block_.resize(kBlockSize);
    return out;
}

int OutputFile::Open(const std::filesystem::path& path) {
    const LinkEnd end = FollowLinks(path);
    if (end.Error != 0) return end.Error;
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) return EISDIR;
    if (exists && !S_ISREG(info.st_mode)) {
        fd_ = FileDescriptor(open(path.c_str(), O_WRONLY | O_CLOEXEC));
        return fd_.IsOpen() ? 0 : errno;
    }
    // The caller holds the descriptor and reads what is written through it; its file may
    // have no name left to replace.
    if (end.Descriptor) return OpenInPlace(path);
    if (exists && faccessat(AT_FDCWD, end.Name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
    if (exists && StickyFolderForbidsReplacing(end.Name, info)) return OpenInPlace(end.Name);
    const int error = CreateTemporaryBeside(end.Name);
    // A folder this user may not write: the file itself is the only way.
    if (exists && (error == EACCES || error == EPERM)) return OpenInPlace(end.Name);
    if (error != 0) return error;
    final_ = end.Name;
    return exists ? KeepRights(fd_.Get(), info) : 0;
}

int OutputFile::CreateTemporaryBeside(const std::filesystem::path& name) {
    const size_t nameMax = NameMax(name.parent_path());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = TemporaryNameBeside(name, nameMax);
        fd_ = FileDescriptor(open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (fd_.IsOpen()) {
            seekable_ = readable_ = true;
            return 0;
        }
        if (errno != EEXIST) break;
    }
    const int error = errno;
    temporary_.clear();
    return error;
}

int OutputFile::OpenInPlace(const std::filesystem::path& path) {
    fd_ = FileDescriptor(open(path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC));
    readable_ = fd_.IsOpen();
    // A file this user may write but not read.
    if (!fd_.IsOpen() && errno == EACCES) fd_ = FileDescriptor(open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    seekable_ = fd_.IsOpen();
    return fd_.IsOpen() ? 0 : errno;
}

bool OutputFile::EarlierFileStands() const {
    struct stat info {};
    return !temporary_.empty() && lstat(final_.c_str(), &info) == 0;
}

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Abandon();
        fd_ = std::move(other.fd_);
        temporary_ = std::exchange(other.temporary_, {});
        final_ = std::exchange(other.final_, {});
        seekable_ = std::exchange(other.seekable_, false);
        readable_ = std::exchange(other.readable_, false);
        block_ = std::exchange(other.block_, {});
        used_ = std::exchange(other.used_, 0);
        error_ = std::exchange(other.error_, 0);
        closed_ = std::exchange(other.closed_, false);
    }
    return *this;
}

OutputFile::~OutputFile() { Abandon(); }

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
        if (room.empty()) return;  // not open: nothing can be held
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
    if (!seekable_ || Failed()) return false;
    if (!WriteAll(fd_.Get(), bytes.data(), bytes.size(), &offset)) NoteFailure(errno);
    return !Failed();
}

bool OutputFile::Close() {
    if (!fd_.IsOpen()) return false;
    Flush();
    if (!fd_.Reset()) NoteFailure(errno);
    block_ = {};
    closed_ = true;
    return !Failed();
}

bool OutputFile::Finish() {
    if (!closed_) Close();
    if (!closed_) return false;
    if (!Failed() && !temporary_.empty()) {
        if (std::rename(temporary_.c_str(), final_.c_str()) == 0) {
            temporary_.clear();
        } else {
            NoteFailure(errno);
        }
    }
    Abandon();
    return !Failed();
}

void OutputFile::Abandon() {
    fd_.Reset();
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}
