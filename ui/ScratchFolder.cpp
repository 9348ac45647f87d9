#include "ui/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ui/LocalFiles.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder's name: this prefix, the owner's process id, '-' and six characters of
// mkdtemp's choosing.
constexpr std::string_view kPrefix = "dravolin-scratch-";
constexpr std::string_view kLockName = "lock";

bool IsScratchName(std::string_view name) {
    if (!name.starts_with(kPrefix)) return false;
    name.remove_prefix(kPrefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != 6) return false;
    return name.substr(0, dash).find_first_not_of("0123456789") == std::string_view::npos;
}

// The held lock of a new scratch folder. It is taken under a passing name and only then
// given the name others test, so that a folder's "lock" is never seen free while its owner
// lives.
FileDescriptor LockFolder(const fs::path& folder) {
    const fs::path passing = folder / ".lock-new";
    FileDescriptor lock(open(passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock.IsOpen() || flock(lock.Get(), LOCK_EX | LOCK_NB) != 0 ||
        std::rename(passing.c_str(), (folder / kLockName).c_str()) != 0) {
        return {};
    }
    return lock;
}

// Whether the folder at path is one this user may take away: a real folder of theirs (not a
// link) whose owner no longer holds its lock. The lock stays taken while lock lives.
bool IsAbandoned(const fs::path& path, FileDescriptor& lock) {
    const FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.IsOpen() || fstat(folder.Get(), &info) != 0 || info.st_uid != geteuid()) return false;
    lock = FileDescriptor(openat(folder.Get(), kLockName.data(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return lock.IsOpen() && fstat(lock.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
           flock(lock.Get(), LOCK_EX | LOCK_NB) == 0;
}

}  // namespace

std::string ScratchFolder::Folder() {
    if (folder_.empty()) {
        std::error_code ec;
        const std::string name = std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX";
        std::string pattern = (fs::temp_directory_path(ec) / name).string();
        if (ec || mkdtemp(pattern.data()) == nullptr) return {};
        folder_ = pattern;
        lock_ = LockFolder(folder_);
        if (!lock_.IsOpen()) {
            Remove();
            return {};
        }
    }
    return folder_.string() + kFolderSeparator;
}

std::string ScratchFolder::PathOf(std::string_view name) {
    const std::string folder = Folder();
    return folder.empty() ? folder : folder + std::string(name);
}

void ScratchFolder::Remove() {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
    lock_.Reset();
}

void ScratchFolder::RemoveAbandoned() {
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    if (ec) return;
    for (fs::directory_iterator it(temporary, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        FileDescriptor lock;
        if (!IsScratchName(path.filename().string()) || !IsAbandoned(path, lock)) continue;
        std::error_code ignored;
        fs::remove_all(path, ignored);  // removes links inside, never what they point to
    }
}
