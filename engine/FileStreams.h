#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A file descriptor that closes itself.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    ~FileDescriptor() { Reset(); }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    int Release();
    // Closes; false (errno set) when the system reports a failure, a late write error say.
    bool Reset();

private:
    int fd_ = -1;
};

// Called from a stop signal's handler (async-signal-safe): from now on a read or write that a
// signal cuts short ends as failed (EINTR) instead of waiting on, as on a pipe nobody serves.
void NoteStopSignal();
// Forgets a noted stop signal: the next run that catches stop signals starts afresh.
void ForgetStopSignal();

// The system's words for an errno value.
std::string SystemReason(int error);

// Binary files that close themselves, moved to and from the system in large blocks.

class InputFile {
public:
    // A folder is refused: it would open here but have no bytes to give.
    static InputFile Open(const std::filesystem::path& path);

    bool IsOpen() const { return fd_.IsOpen(); }
    // Why Open or the last Read failed, in the system's words.
    std::string FailureReason() const { return SystemReason(error_); }
    bool IsRegularFile() const { return regular_; }
    // Positions the next read; false when the position cannot be reached (negative, say).
    bool Seek(int64_t position);
    int64_t Length() const;
    // Reads up to size bytes; fewer only at the end of the file or on a read error.
    size_t Read(char* into, size_t size);
    // Reads up to size bytes from position, leaving the file position and the failure
    // reason alone, so that several threads may read one file; fewer only at the end of the
    // file or on a read error. A negative position reads nothing.
    size_t ReadAt(int64_t position, char* into, size_t size) const;
    // Tells the system these bytes will be read soon, so that it fetches them meanwhile.
    void WillRead(int64_t position, int64_t size) const;
    bool ReadFailed() const { return error_ != 0; }
    void Close() { fd_.Reset(); }

private:
    FileDescriptor fd_;
    bool regular_ = false;
    int error_ = 0;
};

// An output that appears under its name only when it is finished. A name that is a link is
// followed to the file it stands for (relative links too), and that file is the one replaced:
// the link stays a link. The output is written to a new temporary file beside that file
// (created exclusively, with the earlier file's mode, and its owner and group where this
// user may give them) and renamed over it at Finish; a file that is never finished is
// removed, and an earlier file of that name stays as it was. An earlier file this user may
// not write is refused. Written directly instead, in place: a device or a pipe, an open
// file's descriptor (/proc/self/fd/N), and a file that cannot be replaced because its folder
// is not writable (or is another's sticky folder).
class OutputFile {
public:
    static constexpr size_t kBlockSize = size_t{1} << 20;

    static OutputFile Create(const std::filesystem::path& path);
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    ~OutputFile();

    bool IsOpen() const { return fd_.IsOpen(); }
    bool Failed() const { return error_ != 0; }
    // Why Create or a write failed, in the system's words.
    std::string FailureReason() const { return SystemReason(error_); }
    // The open file, for a writer of its own (an encoder) that uses no block of this one.
    int Descriptor() const { return fd_.Get(); }
    // Whether the output is written under a temporary name, so that Abandon leaves no trace.
    bool UnderTemporaryName() const { return !temporary_.empty(); }
    // Whether a file stands under the name the output would take, which Abandon leaves as it is.
    bool EarlierFileStands() const;
    // Whether the bytes written can be read back and rewritten: a regular file opened for both.
    bool CanReread() const { return seekable_ && readable_; }

    void Write(std::span<const char> bytes);
    // Room at the end of the block for the caller to fill, at least atLeast bytes (up to the
    // block size) while the file is open.
    std::span<char> FreeSpace(size_t atLeast = 1);
    // Takes the first count bytes of the free space as written.
    void Filled(size_t count) { used_ += count; }
    // Rewrites bytes already written at offset, a header's sizes say; false for a device or
    // a pipe, which cannot go back.
    bool Overwrite(int64_t offset, std::span<const char> bytes);
    // Writes out what is held and closes, leaving the file under its temporary name until
    // Finish, so that several files can all be written before any takes its name. False when
    // any write failed.
    bool Close();
    // Closes (unless Close did) and gives the file its name. False when any write failed;
    // the temporary file is gone then.
    bool Finish();
    // Closes and removes what was written under the temporary name; what was written in
    // place stays as it is.
    void Abandon();

private:
    OutputFile() = default;
    // The errno of the failure, or 0.
    int Open(const std::filesystem::path& path);
    int CreateTemporaryBeside(const std::filesystem::path& name);
    int OpenInPlace(const std::filesystem::path& path);
    void Flush();
    void NoteFailure(int error);

    FileDescriptor fd_;
    std::filesystem::path temporary_;  // empty when written in place
    std::filesystem::path final_;      // the name the temporary file takes
    bool seekable_ = false;
    bool readable_ = false;
    std::vector<char> block_;
    size_t used_ = 0;
    int error_ = 0;  // errno of the first failure
    bool closed_ = false;  // Close has written everything out
};
